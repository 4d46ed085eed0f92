#pragma once
// The Data Loader's look at a source: the names, types and first values of
// its columns, read only as far as that needs (two lines of a file, two
// rows of a worksheet, one row of a table or query), through the same
// readers a load uses. And the worksheet list and used area of a workbook.
//
// UI thread only (a table or query runs a statement).
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "loader/load_options.h"
#include "platform/grid_model.h"

namespace vyx {

// What a look at a source found. Columns 1..col_count (element 0 unused).
struct load_sample {
    std::vector<std::string> names{std::string()}, types{std::string()}, samples{std::string()};
    int col_count = 0;
    // Why nothing could be read (a message for the user), or "".
    std::string error;
    // The columns were read but there is no sample row: the warning.
    std::string warning;
};

// A delimited file: with colheadings the first line names the columns and
// the second gives the samples, else the names are Field1, Field2 ... and
// the first line gives the samples. delim "tab" (any case) is a tab, ""
// a comma. At most 1000 columns.
load_sample read_file_sample(const std::string& fname, const std::string& delim,
                             const std::string& sdelim, bool colheadings);

// Columns scol..ecol of a worksheet from row srow (names from that row with
// colheadings, else "Field" + the column number); the entries run to the
// larger of ecol and the sheet's last used column, those outside the area
// empty.
load_sample read_sheet_sample(const std::string& fname, const std::string& sheet, std::int32_t srow,
                              int scol, int ecol, bool colheadings);

// A table (its name as typed; "select * from " it) or a query on dbnum:
// the result's names and types, and its first row.
load_sample read_sql_sample(int dbnum, const std::string& source, bool is_table);

// The worksheet names of a workbook in its order; "" or why not.
std::string load_sheet_names(const std::string& fname, std::vector<std::string>& names);
// The last used row and column of a worksheet; "" or why not.
std::string load_sheet_area(const std::string& fname, const std::string& sheet,
                            std::int32_t& last_row, int& last_col);

// The source the options name (a file or a worksheet area) into a grid, one
// row per line or sheet row, its values in columns "Column 1" ...: at most
// the first max_bytes of a file and 500 values a line. Stops when the abort
// flag is set. "" or why nothing could be shown ("End cell less than start
// cell" for a reversed column range).
std::string load_view_source(const load_options& options, platform::grid_model& grid,
                             status_text* status, std::int64_t max_bytes = 100000);

}  // namespace vyx
