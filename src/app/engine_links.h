#pragma once

namespace vyx {

// Connects engine libraries that cannot see one another: the statement
// pipeline's export hand-off to the export writer, the export's password
// form to the connection subsystem's encryption, the recent query files,
// and the grid helpers that finish the grids the pipeline and catalog fill.
void install_engine_links();

}  // namespace vyx
