#pragma once
// A column's description from the column store (catalog/catalog_state.h)
// for the windows that show it in a status bar or a label: the join and
// where-clause dialogs and the admin object window's column grid.
//
// UI thread only. Slots 1 to 4, columns from 1; 0 means none.
#include <array>
#include <string>

#include "core/status_text.h"

namespace vyx {

// The type text (type name with length and scale) of the column.
std::string get_coltype_text(int slot, int col);
// The same, or "" when the slot or the column is 0 or less.
std::string get_coltype_text_chk(int slot, int col);

// Panel 1 the column name, panel 2 the type text, panel 3 the description.
// Nothing happens when either number is 0 (or outside the slot).
void show_col_status(const std::array<status_text*, 3>& panels, int slot, int col);
// The label becomes the name, a blank, the type text, a blank and the
// description. Nothing happens when either number is 0 (or outside the slot).
void show_col_text(status_text& label, int slot, int col);

}  // namespace vyx
