#pragma once
// The column list of a table (as the column lookup hands it) in an explorer
// grid whose columns the system query set up.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "platform/grid_model.h"

namespace vyx {

// Writes the columns (cols[1..]) into the grid: name, type, length, scale (empty
// for 0), nulls, and when the grid has the columns, remarks, default and
// "Y" for an auto-increment column. Returns "Column list for " + the
// qualified name.
std::string disp_column_info(int dbnum, platform::grid_model& grid,
                             const std::vector<col_info>& cols, const std::string& creator,
                             const std::string& table);

}  // namespace vyx
