#pragma once
// The totals row of a Data Display window's grid: one extra row at the
// bottom (key and style "tot") with the sum of each column over the visible
// data rows. It is known by its key, not by its place: a sort (Format Data,
// a layout) takes it along with the data rows, and putting the totals back
// moves it to the bottom again.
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

// The total of column col over the data rows but the totals row (the last
// row while there is none yet; group rows, hidden rows and null texts
// skipped): the sum as text, or the label for
// column 1 and "" for others when there is no number or a text that is not
// numeric.
std::string calc_col_tot(const platform::grid_model& grid, std::int32_t col, bool partial = false);

// The grid row of the totals row, wherever it stands; 0 when there is none.
std::int32_t totals_row(const platform::grid_model& grid);
// True when the grid has a totals row.
bool has_totals_row(const platform::grid_model& grid);

// Puts the totals row at the bottom (appended when missing, moved there
// when a sort took it elsewhere) with its style
// (made on first use) and every column's total; partial: the rows shown are
// not the whole result yet (the label says so). Nothing for a grid without
// rows or columns.
void put_totals_row(platform::grid_model& grid, bool partial = false);

// Removes the totals row, wherever it stands.
void remove_totals_row(platform::grid_model& grid);

}  // namespace vyx
