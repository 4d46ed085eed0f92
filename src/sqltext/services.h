#pragma once

namespace vyx {

// Installs the SQL text subsystem's services into the core's hooks
// (sendto_parse, quote_name) and its shared state into init_globals.
void install_sqltext_services();

}  // namespace vyx
