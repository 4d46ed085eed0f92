#pragma once
// The type-aware sort of a Data Display window's grid ("Sort Numeric and
// Date columns correctly"): each cell is read as a number (or a
// date-time) and the null text sorts last.
//
// UI thread only.
#include <optional>
#include <string_view>

namespace vyx {

// The sort key of a cell of a column of type class cls: none for the null
// text (it sorts after every value in ascending order); for "N" the number
// at the start of the text ("." the decimal point; 0 when there is none);
// for "D" and "T" the date-time serial (0 when it is no date); nothing for
// other classes.
std::optional<double> typed_sort_key(char cls, std::string_view value);

// The comparison of two cells by their keys: -1, 0 or 1, no key last.
int typed_sort_compare(char cls, std::string_view a, std::string_view b);

}  // namespace vyx
