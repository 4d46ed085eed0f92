/*
 * Tests the visible columns of a grid for one shared value and prepares the text that test
 * compares with.
 */
#include "datawin/column_hiding.h"

#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "datawin/totals.h"

namespace vyx {

std::string hide_compare_value(const std::string& answer) {
    return answer == "<b>" ? "" : trim(answer);
}

std::vector<std::int32_t> uniform_columns(const platform::grid_model& grid, bool nulls,
                                          const std::string& value) {
    std::vector<std::int32_t> cols;
    const std::int32_t totals = totals_row(grid);
    // Without a data row no cell would be tested and every visible column would pass: one row that
    // is the totals row gives 1 - 1 = 0.
    if (grid.row_count() - (totals > 0 ? 1 : 0) < 1) return cols;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        if (grid.column(c).hidden) continue;
        bool all = true;
        // The first cell that fails ends the column's scan.
        for (std::int32_t r = 1; r <= grid.row_count() && all; ++r) {
            if (r == totals || grid.is_group_row(r)) continue;
            const std::string cell(grid.cell(r, c));
            all = nulls ? is_null_text(cell) : cell == value;
        }
        if (all) cols.push_back(c);
    }
    return cols;
}

}  // namespace vyx
