/*
 * Installs the program's services in layers, the engine's first and then those built around it.
 * main does this before it loads settings or opens a window, and a batch run then adds the
 * callback for its STARTUP directive.
 */
#include "app/wiring.h"

#include <utility>

#include "admin/admin_window_open.h"
#include "app/engine_links.h"
#include "catalog/services.h"
#include "compare/services.h"
#include "connect/services.h"
#include "exec/services.h"
#include "loader/services.h"
#include "odbc/services.h"
#include "output/services.h"
#include "pivot/services.h"
#include "script/script_hooks.h"
#include "script/services.h"
#include "shell/main_load.h"
#include "sqltext/services.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {

void install_engine_services() {
    install_odbc_services();
    install_connect_services();
    install_output_services();
    install_pivot_services();
    install_loader_services();
    install_compare_services();
    install_sqltext_services();
    install_exec_services();
    install_catalog_services();
    install_shell_services();
    install_engine_links();
}

void install_program_services() {
    install_engine_services();
    install_script_services();
    install_sqlwin_services();
    install_admin_services();
}

void install_batch_start(std::function<void()> open_main_window) {
    // A later call replaces the earlier callback. What the callback refers to must outlive its
    // use: main's captures argc by reference.
    script_hooks().start_interactive = std::move(open_main_window);
}

}  // namespace vyx
