#pragma once

namespace vyx {

// Connects engine libraries that cannot see one another: the export's
// password form to the connection subsystem's encryption and the recent
// query files. (The pipeline calls the export writer, and the pipeline and
// the catalog call the window kit's grid helpers, directly.)
void install_engine_links();

}  // namespace vyx
