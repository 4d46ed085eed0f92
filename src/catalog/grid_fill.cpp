/*
 * Holds the last steps of filling a catalog list's grid: cells are written within its bounds, null
 * texts become blanks, and finish_list_grid sizes the columns and switches painting back on.
 */
#include "catalog/grid_fill.h"

#include "catalog/catalog_hooks.h"
#include "core/options.h"
#include "core/text_helpers.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

void grid_autosize_cols(platform::grid_model& grid, double factor) {
    if (grid.row_count() < 1 || grid.col_count() < 1) return;
    grid.autosize_columns(factor);
}

void set_list_col_limit(platform::grid_model& grid) {
    grid.edit_appearance().max_col_width = list_max_col_width;
}

void finish_list_grid(platform::grid_model& grid, double factor) {
    // The limit has to be set first, because the sizing after it is bound by it.
    set_list_col_limit(grid);
    grid_autosize_cols(grid, factor);
    grid_set_db_rowheight(grid);
    if (grid.row_count() > 0 && grid.col_count() > 0) grid.set_current(1, 1);
    grid.set_redraw(true);
}

void set_cell_if(platform::grid_model& grid, std::int32_t row, std::int32_t col,
                 const std::string& text) {
    if (col >= 1 && col <= grid.col_count() && row >= 1 && row <= grid.row_count())
        grid.set_cell(row, col, text);
}

bool is_empty_cell(const std::string& value) {
    // With an empty null-text option, is_null_text alone decides.
    return is_null_text(value) || (!null_text.empty() && value == null_text);
}

std::string cell_value(const std::string& value) {
    return is_empty_cell(value) ? std::string() : value;
}

}  // namespace vyx
