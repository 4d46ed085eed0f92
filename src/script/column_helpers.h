#pragma once
// A column's description from the columns a lookup handed its caller
// (table_columns::cols, catalog/catalog_state.h) for the windows that show
// it in a status bar or a label: the join and where-clause dialogs and the
// admin object window's column grid.
//
// UI thread only. Columns from 1; 0 means none.
#include <array>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "core/status_text.h"

namespace vyx {

// The type text (type name with length and scale) of the column.
std::string get_coltype_text(const std::vector<col_info>& cols, int col);
// The same, or "" when the column is 0 or less.
std::string get_coltype_text_chk(const std::vector<col_info>& cols, int col);

// Panel 1 the column name, panel 2 the type text, panel 3 the description.
// Nothing happens when the column is 0 (or outside cols).
void show_col_status(const std::array<status_text*, 3>& panels, const std::vector<col_info>& cols,
                     int col);
// The label becomes the name, a blank, the type text, a blank and the
// description. Nothing happens when the column is 0 (or outside cols).
void show_col_text(status_text& label, const std::vector<col_info>& cols, int col);

}  // namespace vyx
