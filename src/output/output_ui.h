#pragma once
// The windows over the export engine as other windows reach them:
// register_output_windows installs Copy Options behind grid_copy_cells.
//
// UI thread only.

namespace vyx {

void register_output_windows();

}  // namespace vyx
