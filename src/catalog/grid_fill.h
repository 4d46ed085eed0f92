#pragma once
// Small steps the catalog displays share when they fill a grid.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

// Columns sized to their contents times factor; nothing for a grid without
// rows or columns.
void grid_autosize_cols(platform::grid_model& grid, double factor);

// The widest a list's column becomes when it is sized to its contents
// (twips). The set-up of a system query's grid narrows the automatic widths
// for its own layout; every list display that sizes its columns lifts the
// limit to this first, whichever road (system tables or ODBC catalog calls)
// filled it.
inline constexpr platform::twips list_max_col_width = 5000;
void set_list_col_limit(platform::grid_model& grid);

// The end of a list display: the list's width limit, columns sized
// (factor), explorer row heights, the first row current, painting on.
void finish_list_grid(platform::grid_model& grid, double factor);

// Sets cell (row, col) when the grid has that column (columns from 1).
void set_cell_if(platform::grid_model& grid, std::int32_t row, std::int32_t col,
                 const std::string& text);

// A fetched value that shows as an empty cell: the null texts ("NULL" in
// any case, "(null)", the null-text option).
bool is_empty_cell(const std::string& value);

// A fetched value as a display cell: the null texts become empty.
std::string cell_value(const std::string& value);

// Five blanks: the room the object-type picture takes before a name.
inline const std::string picture_room = "     ";

}  // namespace vyx
