#pragma once
// The own grid's selected cells as SQL literals for the SQL window's
// "Copy cell value to SQL": the first selected range, row by row and left
// to right, each value a literal of its column's SQL type (the number in
// the column's tag) for the connection, joined by "," without blanks.
//
// UI thread only (reads the connection table and options).
#include <optional>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

// nullopt when the grid has no selected range. A null cell gives NULL; on
// an Oracle connection a timestamp cell (type 11) gives its TO_DATE form.
std::optional<std::string> grid_literals(const platform::grid_model& grid, int dbnum);

}  // namespace vyx
