#pragma once
// The helpers every window uses on its grids: the standard look, fonts and
// row heights from the options, finishing a filled result grid, finding
// columns, testing and summing cells, type icons for object rows, visible
// rows, and a grid's column layout as text.
//
// UI thread only. Helpers pass grid errors to their callers except where a
// comment says otherwise.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/grid_model.h"
#include "platform/number_sum.h"

namespace vyx {

// True when every row's cell in the column is numeric (an empty cell is
// not); also for a grid without rows. Group rows hold no cells and are
// passed over.
bool grid_col_is_numeric(const platform::grid_model& grid, std::int32_t col);

// The first column whose caption is exactly the text, or 0; with warn, a
// missing column shows "Cannot find column " + caption + " in your grid".
std::int32_t grid_find_col(const platform::grid_model& grid, const std::string& caption, bool warn);

// The program's standard grid look: no columns, not editable, no row
// numbers, plain font; selection colours per highlight and the option
// "Alternate Selection Color".
void grid_init_styles(platform::grid_model& grid, bool extra_reset, bool highlight);

// A cell's text as a number in the form the grids show numbers: "." is the
// decimal point and "," groups thousands, or the other way round when the
// user's locale writes a decimal comma (decimal_comma). Nothing when the
// whole text is not such a number.
std::optional<double> display_number(std::string_view text);
// Adds a cell's text read as display_number reads it to sum; false, adding
// nothing, when the whole text is no such number.
bool add_display_number(platform::number_sum& sum, std::string_view text);

// Shows the count, nulls, sum and average of the first selected column's
// cells (hidden and group rows left out; a text that is no number adds 0).
// Errors: "grid_sum_cells".
void grid_sum_cells(const platform::grid_model& grid);

// Every style gets the font; heading_font puts the program's default font
// on the caption and headings; large_caption a big caption bar.
void grid_set_font(platform::grid_model& grid, const std::string& name, std::int16_t size,
                   bool heading_font, bool large_caption);

// The style "icon" + code that shows an object type's icon (made on first
// use). Errors: "grid_get_style", and the result is "".
std::string grid_get_style(platform::grid_model& grid, int group, const std::string& code);

// Tells grid_get_style whether the main window's image store has a key. Not
// installed: every key counts as present.
void set_image_lookup(std::function<bool(const std::string& key)> lookup);

// Finishes a filled result grid: row heights from the options, with fit
// the column widths fitted (factor 1.4) and row the current and top row;
// painting on; the grid shown.
void grid_finish_fill(platform::grid_model& grid, bool fit, std::int32_t row);

// Row heights of explorer and information grids (errors passed over).
void grid_set_db_rowheight(platform::grid_model& grid);

// Column width and row height limits before rows are loaded.
void grid_set_limits(platform::grid_model& grid);

// The first row from start down (or up) that is neither hidden nor a group
// row, or 0. Both include start itself.
std::int32_t grid_next_visible_row(const platform::grid_model& grid, std::int32_t start);
std::int32_t grid_prev_visible_row(const platform::grid_model& grid, std::int32_t start);

// Keeps the current row one the grid shows, so that what the user sees
// selected is what acts: a current row that is hidden (by a filter) gives
// way to the first row shown, or to none (row 0) when no row is shown.
// Returns the current row.
std::int32_t grid_keep_current_shown(platform::grid_model& grid);

// The column layout as text: one line per column of the collection (the
// row-header column first), ten fields each followed by ";", lines ended by
// LF: "caption";position;width;hidden;alignment;data type;"format";
// check box "y";sort order;sort type;
std::string grid_layout_text(const platform::grid_model& grid);

// Applies a column layout text: each line to the first column with its
// caption (columns without a key are left alone); a failing field is passed
// over. Columns not named keep their settings.
void grid_apply_layout(platform::grid_model& grid, const std::string& text);

}  // namespace vyx
