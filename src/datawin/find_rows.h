#pragma once
// Searching the rows a Data Display window shows, without asking the
// database again: the cell search (stop on the first cell that contains
// the text), the row filter (only matching rows, or matching rows
// highlighted) with its condition test, the Search Table condition that
// replaces the WHERE clause of the window's statement, and the text that
// describes a selection of several cells.
//
// Texts are compared without regard to ASCII letter case.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/status_text.h"
#include "platform/grid_model.h"

namespace vyx {

// The condition test of the row filter: a value passes when it contains
// data_find_text (tag 0) or data_find_text2 (any other tag); an empty
// value never passes.
class find_condition_test : public platform::grid_condition_test {
  public:
    bool test(std::string_view value, int tag) override;
};

// The character position (from 1) of text in value, case ignored; 0 when
// it is not there.
std::size_t find_text_position(std::string_view value, std::string_view text);

// The cell search for data_find_text from a start cell: data rows in the
// grid's current order (group rows and hidden rows passed over), the
// columns of the collection in order from startcol (column 1 in later
// rows), hidden columns passed over. The first match becomes the current
// cell. Returns the status text: "String 'x' found at row r column c (byte
// p)" or "String 'x' not found"; "" when startrow is below 1.
std::string findit(platform::grid_model& grid, std::int32_t startrow, std::int32_t startcol,
                   status_text* status);

// The row filter for style 1 (hide the rows that do not match) or 2
// (highlight the rows that match) with data_find_text and, when not empty,
// data_find_text2 (both must match). Returns the status text. The totals
// row stays visible. test must outlive the filter.
std::string findit2(platform::grid_model& grid, int style, find_condition_test& test);

// The grid has row-filter conditions.
bool has_row_filter(const platform::grid_model& grid);

// The condition of a WHERE clause (with its word "where"): what follows
// the word and the blanks after it; "" for an empty clause.
std::string where_condition(const std::string& where_clause);

// A Search Table condition for a window whose WHERE clause (with its word
// "where") is where_clause: unless sqlfilter equals its condition (blanks
// around ignored), replaces the condition (an empty sqlfilter removes the
// clause) and returns true.
bool apply_search_condition(std::string& where_clause, const std::string& sqlfilter);

// "Selection: Rows 3 to 9, Col 2" for the first selected range when it
// spans several rows or columns; "" otherwise.
std::string selection_message(const platform::grid_model& grid);

// "Sum=" and the sum of the numbers in every selected range (rows past the
// end, group rows and hidden rows skipped; numbers read as the grid shows
// them, display_number), written with the user's decimal mark; "" when
// fewer than two cells held a number.
std::string selection_sum_text(const platform::grid_model& grid);

}  // namespace vyx
