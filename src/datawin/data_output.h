#pragma once
// What a Data Display window hands on: the description of its grid's
// columns for an export, the title of Print Data, and the texts its status
// bars show whole when clicked.
//
// UI thread only.
#include <string>
#include <vector>

#include "odbc/result_buffers.h"
#include "output/row_source.h"
#include "platform/grid_model.h"

namespace vyx {

// One entry per grid column (1 to col_count, in grid order): its caption
// as the name, and the SQL type, size and digits of the result column its
// key names in cols (1-based; a key outside it describes a text column).
std::vector<export_column> describe_grid_columns(const platform::grid_model& grid,
                                                 const std::vector<result_col>& cols);

// The time zone a MariaDB session of connection dbnum reads its TIMESTAMPs
// in, when the described columns hold timestamps ("" otherwise, or when the
// server does not say): a grid shows them as wall-clock times of that zone,
// and a script of its rows sets the zone first, so that a client in any
// zone stores the same instants (a DATETIME takes no zone).
std::string grid_time_zone(int dbnum, const std::vector<export_column>& described);

// The same for a workbook: a column whose type is not text but which holds
// a cell that is no number (the null text, say) is described as text.
std::vector<export_column> excel_grid_columns(const platform::grid_model& grid,
                                              const std::vector<result_col>& cols);

// "(" + conn_name + ") " + the statement on one line cut to 80 characters,
// and "..." when it was longer.
std::string data_print_title(const std::string& conn_name, const std::string& sql);

// The text an information panel shows whole when clicked: "" for a panel
// text of 40 characters or fewer; the whole statement when the panel shows
// the statement (their first 40 characters on one line agree); otherwise
// the panel's text.
std::string panel_view_text(const std::string& panel, const std::string& sql);

// True when a message line is long enough (over 40 characters) to be
// shown whole in a message box when clicked.
bool message_line_shown_whole(const std::string& text);

}  // namespace vyx
