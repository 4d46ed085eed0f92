#pragma once
// The windows over the export engine as other windows reach them:
// register_output_windows installs Copy Options behind grid_copy_cells and
// Export Options behind the statement runner's export mode "FP".
//
// UI thread only.

namespace vyx {

void register_output_windows();

}  // namespace vyx
