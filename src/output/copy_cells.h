#pragma once
// The text that Copy Options puts on the clipboard: the selected range of a
// grid with the chosen column and row delimiters, header line, quotes and
// trimming, and the names of the delimiters the dialog offers.
//
// UI thread only (reads a grid that a window may show).
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

// The delimiter names in the order the lists show them: "Comma", "Space",
// "Tab", "LineFeed", "<enter a value>".
const std::vector<std::string>& copy_delim_names();
// copydelim: the characters of a delimiter name (compared exactly); any
// other text is the delimiter itself.
std::string copy_delim_chars(const std::string& text);
// The name whose characters equal value, or value itself.
std::string copy_delim_name(const std::string& value);

// "Selection: Rows 3 to 7, Cols 2 to 4 (15 cells)".
std::string copy_selection_text(const platform::grid_range& r);

struct copy_choice {
    bool header = false, quote = false, trim = false, graphics = false;
    std::string col_delim = ",", row_delim = "\r\n";
};

// The range's text: the headings of the shown columns first when header is
// set (never quoted or trimmed), then each data row that is not hidden,
// values joined by col_delim and rows by row_delim (none after the last).
// With graphics, a compare grid's status pictures are copied as words.
std::string copy_cells_text(const platform::grid_model& grid, const platform::grid_range& r,
                            const copy_choice& c);

// Append mode: the clipboard's text, row_delim when it is not empty, then
// the new text.
std::string copy_append_text(const std::string& clipboard, const std::string& row_delim,
                             const std::string& text);

}  // namespace vyx
