#pragma once
// The totals row of a Data Display window's grid: one extra row at the
// bottom (key and style "tot") with the sum of each column over the visible
// data rows.
//
// Numbers are read in the form the grid shows them (display_number): with
// a decimal point "1,234.50" adds 1234.5, with a decimal comma "1.234,50"
// does. A column with any other text (not null) has no total.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

inline const std::string totals_key = "tot";

// The label of the totals row, in column 1 when that column has no total:
// "(total)", or, while the window's query has rows not fetched yet,
// "(total of rows fetched so far)".
std::string totals_label(bool partial);

// The total of column col over rows 1 to the last row but one (group rows,
// hidden rows and null texts skipped): the sum as text, or the label for
// column 1 and "" for others when there is no number or a text that is not
// numeric.
std::string calc_col_tot(const platform::grid_model& grid, std::int32_t col, bool partial = false);

// True when the grid's last row is the totals row.
bool has_totals_row(const platform::grid_model& grid);

// Puts the totals row at the bottom (appended when missing) with its style
// (made on first use) and every column's total; partial: the rows shown are
// not the whole result yet (the label says so). Nothing for a grid without
// rows or columns.
void put_totals_row(platform::grid_model& grid, bool partial = false);

// Removes the totals row when the last row is one.
void remove_totals_row(platform::grid_model& grid);

}  // namespace vyx
