/*
 * Computes column sums over a grid and keeps them in one extra row marked by a key. Both the sums
 * and the row's upkeep find that row through totals_row, so it is left out of its own total and
 * can be moved or removed after a sort.
 */
#include "datawin/totals.h"

#include <algorithm>

#include "core/startup.h"
#include "core/text_helpers.h"
#include "platform/grid_value.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using namespace platform;

std::string totals_label(bool partial) {
    return partial ? "(total of rows fetched so far)" : "(total)";
}

// Adds the visible, non-null cells: 10, null and 5 give 15. A single text that is not a number
// drops the whole total instead of being skipped, so 10 and "abc" give the label or "", not 10.
std::string calc_col_tot(const grid_model& grid, std::int32_t col, bool partial) {
    const std::string none = col == 1 ? totals_label(partial) : "";
    double sum = 0;
    bool found = false;
    // The totals row, or the last row, which is to become it.
    std::int32_t totals = totals_row(grid);
    if (totals == 0) totals = grid.row_count();
    for (std::int32_t row = 1; row <= grid.row_count(); ++row) {
        if (row == totals || grid.is_group_row(row) || grid.row_hidden(row)) continue;
        std::string text(grid.cell(row, col));
        if (is_null_text(text)) continue;
        auto n = display_number(text);
        if (!n) return none;
        sum += *n;
        found = true;
    }
    if (!found) return none;
    std::string text = number_text(sum);
    if (decimal_comma) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Tries the bottom row first, its usual place, and searches by key only when that fails.
std::int32_t totals_row(const grid_model& grid) {
    const std::int32_t last = grid.row_count();
    if (last > 0 && !grid.is_group_row(last) && grid.row_key(last) == totals_key) return last;
    return grid.find_row(totals_key);
}

bool has_totals_row(const grid_model& grid) {
    return totals_row(grid) > 0;
}

void put_totals_row(grid_model& grid, bool partial) {
    if (grid.row_count() == 0 || grid.col_count() == 0) return;
    // Removing and adding keeps the row count the same; a totals row already at the bottom is
    // reused and its cells overwritten.
    if (const std::int32_t row = totals_row(grid); row > 0 && row < grid.row_count()) {
        grid.remove_rows(row, 1);  // a sort took it away from the bottom
        grid.add_row();
    } else if (row == 0) {
        grid.add_row();
    }
    if (!grid.has_style(totals_key)) {
        grid_style& s = grid.edit_style(totals_key);
        s.back = grid_colour::rgb(224, 224, 224);
        s.fore = grid_colour::rgb(0, 0, 255);
        s.font.bold = true;
        s.alignment = align::left;
    }
    const std::int32_t last = grid.row_count();
    grid.set_row_style(last, totals_key);
    grid.set_row_key(last, totals_key);
    // A reused row may have been hidden meanwhile.
    grid.set_row_hidden(last, false);
    for (std::int32_t col = 1; col <= grid.col_count(); ++col)
        grid.set_cell(last, col, calc_col_tot(grid, col, partial));
}

void remove_totals_row(grid_model& grid) {
    if (const std::int32_t row = totals_row(grid)) grid.remove_rows(row, 1);
}

}  // namespace vyx
