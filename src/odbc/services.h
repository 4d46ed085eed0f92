#pragma once

namespace vyx {

// Installs the ODBC layer's services into the core's hooks (parameter
// arrays, result buffers, the wide-character tests) and registers the
// reset of its shared state. Also sets the process's allocator thresholds
// so that the drivers' big working blocks are reused from one statement to
// the next (see services.cpp).
void install_odbc_services();

}  // namespace vyx
