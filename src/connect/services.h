#pragma once

namespace vyx {

// Installs the connection subsystem's start-up services into the core's hooks.
void install_connect_services();

}  // namespace vyx
