#pragma once
// Row numbers of the procedure tools' grids.
#include <cstdint>

#include "platform/grid_model.h"

namespace vyx {

// True when row is a row of the grid (1 to its row count).
inline bool has_row(const platform::grid_model& g, std::int32_t row) {
    return row >= 1 && row <= g.row_count();
}

}  // namespace vyx
