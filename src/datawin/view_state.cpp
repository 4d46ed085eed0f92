/*
 * Copies a grid's sort, grouping and scroll position into a plain value before a refresh and
 * applies them to the refilled grid, finding the sorted column by its key and not by its position.
 */
#include "datawin/view_state.h"

#include "core/text_basics.h"

namespace vyx {

using namespace platform;

grid_view_state capture_view(const grid_model& grid) {
    grid_view_state v;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        const grid_column& col = grid.column(c);
        if (col.order == sort_order::none) continue;
        v.sort_key = col.key;
        v.sort_order = col.order;
        v.sort_type = col.sort;
    }
    v.grouping = grid.grouping_text();
    v.had_filter = !grid.filter_conditions().empty();
    v.left_col = grid.left_col();
    v.top_row = grid.top_row();
    v.rownum_hidden = grid.column(0).hidden;
    return v;
}

void restore_view(grid_model& grid, const grid_view_state& v, bool layout_applied) {
    if (!layout_applied) {
        if (v.grouping.size() > 10) {
            grid.set_grouping_text(v.grouping);
            grid.refresh_groups();
        }
        // Keys are compared as numbers with the column count first: key "7" is not looked up in a
        // grid of five columns. A key that is not found leaves the rows unsorted.
        if (!v.sort_key.empty() && val_int(v.sort_key) <= grid.col_count()) {
            if (std::int32_t col = grid.find_column(v.sort_key); col > 0) {
                grid.edit_column(col).sort = v.sort_type;
                grid.sort_by_column(col, v.sort_order);
            }
        }
    }
    if (v.left_col < grid.col_count()) grid.set_left_col(v.left_col);
    grid.edit_column(0).hidden = v.rownum_hidden;
    if (v.top_row < grid.row_count()) grid.set_top_row(v.top_row);
}

}  // namespace vyx
