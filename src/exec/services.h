#pragma once

namespace vyx {

// Installs the statement pipeline's start-up services into the core's and
// the statement layer's hooks (query tables, parameter lists, parameters
// file, recent folders, query-file headers) and registers the reset of its
// shared state with init_globals.
void install_exec_services();

}  // namespace vyx
