#pragma once

namespace vyx {

// Installs the script services: the directive interpreter and the script
// runner into the statement pipeline's hooks, and the reset of the script
// state with init_globals. Called once when the program is wired together,
// after install_exec_services.
void install_script_services();

}  // namespace vyx
