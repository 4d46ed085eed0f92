/*
 * Fills an explorer grid with a table's columns and returns the caption to show with it. Grid row
 * r takes cols[r], since entry 0 of the vector holds no column. The grid must have its columns set
 * up beforehand: their count decides which of the optional fields are written. Redraw is off while
 * the cells are filled, and both the normal and the failing path turn it on again.
 */
#include "catalog/column_display.h"

#include <algorithm>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/state.h"
#include "sqltext/ident_quote.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

std::string disp_column_info(int dbnum, platform::grid_model& grid,
                             const std::vector<col_info>& cols, const std::string& creator,
                             const std::string& table) {
    if (debug_on) write_debug("disp_column_info", std::to_string(dbnum), creator, table);
    std::string caption;
    try {
        caption =
            "Column list for " + qualify_name(user_naming_rules(), dbnum, creator, table, false);
        // Three columns arrive as a vector of size 4, giving n = 3; a wholly empty vector gives
        // -1, which the test below treats like 0.
        const int n = static_cast<int>(cols.size()) - 1;
        if (n <= 0) {
            grid.set_row_count(0);
            grid_autosize_cols(grid, 1.4);
            current_host().restore_cursor();
            return caption;
        }
        grid.set_redraw(false);
        grid.set_row_count(std::max(n, 1));
        for (std::int32_t c = 1; c <= grid.col_count(); ++c)
            grid_set_col_type(grid, c, c == 3 || c == 4 ? "N" : "C");
        for (int r = 1; r <= n; ++r) {
            const col_info& col = cols[static_cast<size_t>(r)];
            set_cell_if(grid, r, 1, col.col_name);
            set_cell_if(grid, r, 2, col.col_type);
            // A length of 0 is shown; no length (a numeric declared
            // without precision) is empty, as scale 0 is.
            set_cell_if(grid, r, 3, col.no_length ? "" : std::to_string(col.col_len));
            // A scale of 0 looks the same whether it was declared or not: NUMERIC(10,0) and
            // INTEGER both leave this cell empty.
            set_cell_if(grid, r, 4, col.col_scale == 0 ? "" : std::to_string(col.col_scale));
            set_cell_if(grid, r, 5, col.col_nulls);
            if (grid.col_count() > 5) grid.set_cell(r, 6, col.col_remarks);
            if (grid.col_count() > 6) grid.set_cell(r, 7, col.col_default);
            if (grid.col_count() > 7) grid.set_cell(r, 8, col.col_auto ? "Y" : "");
            if (grid.col_count() >= 1) grid.set_cell_style(r, 1, platform::style_name::normal);
        }
        grid_autosize_cols(grid, 1.2);
        grid_set_db_rowheight(grid);
        grid.set_redraw(true);
        if (grid.col_count() > 0) grid.set_current(1, 1);
    } catch (const std::exception& e) {
        report_error("disp_column_info", e);
        // The exception may have struck while redraw was off, and the grid would then stay frozen.
        // The caption returned is empty if building the name itself failed.
        grid.set_redraw(true);
        grid.edit_appearance().visible = true;
    }
    current_host().restore_cursor();
    return caption;
}

}  // namespace vyx
