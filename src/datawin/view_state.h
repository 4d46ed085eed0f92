#pragma once
// The view of a result grid that a refresh carries over to the new rows:
// the sorted column, the grouping, whether a row filter was on, the first
// visible column and row and the row-number column.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

struct grid_view_state {
    std::string sort_key;  // the last column with a sort order ("" none)
    int sort_order = 0;
    int sort_type = 0;
    std::string grouping;  // the grouping definition as text
    bool had_filter = false;
    std::int32_t left_col = 1;
    std::int32_t top_row = 1;
    bool rownum_hidden = false;
};

grid_view_state capture_view(const platform::grid_model& grid);

// Gives the view back to a grid that holds the new rows (a plain refresh):
// grouping (text of more than 10 characters) and sort only when no layout
// was applied by the run; the first visible column and row when they lie
// inside the new grid; the row-number column's state. The row filter is
// the window's business.
void restore_view(platform::grid_model& grid, const grid_view_state& view, bool layout_applied);

}  // namespace vyx
