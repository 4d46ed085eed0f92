/*
 * Holds the single table of service slots, built empty on the first call.
 */
#include "exec/exec_hooks.h"

namespace vyx {

exec_services& exec_hooks() {
    static exec_services s;
    return s;
}

std::string export_options_missing() {
    if (exec_hooks().export_options_window) return "";
    return "The Export Options window is not available in this build";
}

}  // namespace vyx
