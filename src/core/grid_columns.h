#pragma once
// Setting up grid columns the same way in every window: headings and
// widths, sort and data types by column class, row heights, two-colour rows,
// grid lines and drop-down columns; and saving the SQL editor's font.
//
// UI thread only. The grid routines do not trap errors; their callers do.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

// Columns from comma-separated headings (at most 25) and widths in twips
// (an empty width item gives 100; columns past the widths keep theirs).
// With keys, each column's key is its heading in lower case.
void grid_set_columns(platform::grid_model& grid, const std::string& headings,
                      const std::string& widths, bool keys);

// A result column as the grid helpers see it: its type class letter ("C"
// character, "N" numeric, "D" date, "T" time, others), precision and scale.
struct result_col_class {
    std::string type_class;
    std::int32_t precision = 0;
    std::int16_t scale = 0;
};

// Alignment and sort type of one column by its type class.
void grid_set_col_type(platform::grid_model& grid, std::int32_t col, const std::string& type_class);

// Alignment, sort type, data type and number format of every column from the
// result's columns (cols[i] describes column i + 1; missing ones count as
// character). typed_sort_flag together with the option "Sort Numeric and
// Date columns correctly" (typed_sort) sorts numbers and dates by type.
// Date, time and timestamp columns ("D", "T", "S") sort as dates.
void grid_set_col_types(platform::grid_model& grid, bool typed_sort_flag,
                        const std::vector<result_col_class>& cols);

// Variable heights: every row fitted to its contents, at least min_height.
// Fixed: every row the grid's default height.
void grid_set_row_heights(platform::grid_model& grid, bool variable, platform::twips min_height);

// Two-colour rows (white and the option's colour) when asked and the
// current-cell colour is not white; otherwise one colour.
void grid_two_tone(platform::grid_model& grid, bool on);

// Grid lines in the button-face colour on the workspace colour, or none on
// the window colour.
void grid_show_lines(platform::grid_model& grid, bool on);

// Makes the column a drop-down list column; editable lets the user type
// any text besides the list's values.
void grid_col_dropdown(platform::grid_model& grid, std::int32_t col, bool editable, bool flag2);

// Saves sql_font_name, sql_font_size and sql_font_bold to the settings
// (Fonts: sqlname, sqlsize, sqlbold).
void save_sql_font();

// The grid's default row height, in twips.
constexpr platform::twips default_row_height = 255;

}  // namespace vyx
