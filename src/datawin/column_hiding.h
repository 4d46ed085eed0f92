#pragma once
// Which columns of a Data Display window's grid hold one value in every
// row: the columns "Hide all Null columns" and "Hide all columns where..."
// hide.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

// The compare value of "Hide all columns where...": "<b>" stands for the
// empty text, anything else is trimmed.
std::string hide_compare_value(const std::string& answer);

// The visible data columns whose every data row (group rows and the totals
// row left out) holds a null text (nulls true) or exactly value (nulls
// false; case and blanks count). Nothing for a grid without rows.
std::vector<std::int32_t> uniform_columns(const platform::grid_model& grid, bool nulls,
                                          const std::string& value);

}  // namespace vyx
