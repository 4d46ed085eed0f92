#pragma once

namespace vyx {

// Installs the export options' start-up services into the core's hooks and
// registers the reset of the export state with init_globals.
void install_output_services();

}  // namespace vyx
