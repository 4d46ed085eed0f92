#pragma once

namespace vyx {

// Connects engine libraries that cannot see one another: the statement
// pipeline's export hand-off to the export writer, the export's password
// form to the connection subsystem's encryption and the recent query files.
// (The pipeline and the catalog call the window kit's grid helpers
// directly: those need only the core and the platform.)
void install_engine_links();

}  // namespace vyx
