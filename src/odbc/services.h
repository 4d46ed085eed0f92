#pragma once

namespace vyx {

// Installs the ODBC layer's services into the core's hooks (parameter
// arrays, result buffers, the wide-character tests) and registers the
// reset of its shared state.
void install_odbc_services();

}  // namespace vyx
