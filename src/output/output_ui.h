#pragma once
// The windows over the export engine as other windows reach them:
// register_output_windows installs Copy Options behind grid_copy_cells and
// the grid's printing; open_result_export_options is the Export Options
// window for the statement runner's export mode "FP" (the program's wiring
// puts it behind the runner's hook).
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

void register_output_windows();

// Export Options over the columns named (the result's, in its order),
// owned by the main window; true when the user ran the export (the options
// are then in export_opts).
bool open_result_export_options(int dbnum, const std::string& sql, const std::string& table,
                                const std::string& query_name,
                                const std::vector<std::string>& columns);

}  // namespace vyx
