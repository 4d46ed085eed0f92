#pragma once

namespace vyx {

// Installs the catalog layer's services (the driver type list of a new
// profile group) and registers the reset of its stores with init_globals.
void install_catalog_services();

}  // namespace vyx
