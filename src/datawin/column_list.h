#pragma once
// The result column list ("Column List for Result Set"): one row per
// column of a Data Display window's grid with its caption, type name,
// length and the select-list expression behind it (the column's tag).
//
// UI thread only.
#include <cstdint>
#include <functional>

#include "platform/grid_model.h"

namespace vyx {

// Fills list (made a plain list grid with a bold font) from the grid's
// columns in collection order; a hidden column leaves its row empty.
// type_of and len_of give the SQL type code and length of column c; the
// type's name is the profile group's name for the code.
void fill_column_list(platform::grid_model& list, const platform::grid_model& grid, int group,
                      const std::function<int(std::int32_t col)>& type_of,
                      const std::function<std::int32_t(std::int32_t col)>& len_of);

}  // namespace vyx
