/*
 * Builds a table of a result grid's columns in a second grid, asking the caller's functions for
 * each type code and length.
 */
#include "datawin/column_list.h"

#include "core/grid_columns.h"
#include "sqltext/type_list.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using namespace platform;

void fill_column_list(grid_model& list, const grid_model& grid, int group,
                      const std::function<int(std::int32_t)>& type_of,
                      const std::function<std::int32_t(std::int32_t)>& len_of) {
    grid_init_styles(list, true, false);
    list.edit_style(style_name::normal).font.bold = true;
    grid_set_columns(list, "Column,Type,Len,Source", "2500,1200,700,3000", false);
    // List row c stands for grid column c, so the row count includes hidden columns and skipping
    // one never shifts the rows after it.
    list.set_row_count(grid.col_count());
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        const grid_column& col = grid.column(c);
        if (col.hidden) continue;
        bool prefix = false;
        list.set_cell(c, 1, col.caption);
        std::string type = col_type_name(group, type_of(c), prefix);
        // A code without a name in this group is shown as its number.
        list.set_cell(c, 2, type.empty() ? std::to_string(type_of(c)) : type);
        list.set_cell(c, 3, std::to_string(len_of(c)));
        list.set_cell(c, 4, col.tag);
    }
}

}  // namespace vyx
