#pragma once

namespace vyx {

// Installs the load options' start-up services into the core's hooks and
// registers the reset of load_opts with init_globals.
void install_loader_services();

}  // namespace vyx
