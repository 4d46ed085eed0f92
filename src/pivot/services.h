#pragma once

namespace vyx {

// Installs the pivot options' start-up service into the core's hooks and
// registers the reset of pivot_opts with init_globals.
void install_pivot_services();

}  // namespace vyx
