#pragma once
// The type-aware sort of a Data Display window's grid ("Sort Numeric and
// Date columns correctly"): each cell is read once as a number (or a
// date-time) and the rows sorted by those keys; the null text sorts last.
//
// UI thread only.
#include <optional>
#include <string_view>

#include "platform/grid_model.h"

namespace vyx {

// The sort key of a cell of a column of type class cls: none for the null
// text (it sorts after every value in ascending order); for "N" the number
// at the start of the text ("." the decimal point; 0 when there is none);
// for "D", "T" and "S" the date-time serial in the database's order, infinity
// and BC dates included (platform::parse_date_order; 0 when it is no date);
// nothing for other classes.
std::optional<double> typed_sort_key(char cls, std::string_view value);

// The grid's key function for a column of type class cls (see
// grid_model::set_typed_key).
platform::grid_model::key_fn typed_sort_key_fn(char cls);

}  // namespace vyx
