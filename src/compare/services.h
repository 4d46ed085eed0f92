#pragma once

namespace vyx {

// Installs the compare options' start-up services into the core's hooks and
// registers the reset of both records with init_globals.
void install_compare_services();

}  // namespace vyx
