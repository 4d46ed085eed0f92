/*
 * Runs the registration functions of the window libraries in one fixed sequence; each library does
 * its own registering. The interactive program calls this at the end of its start, once the
 * application object and the host exist and before it makes a main window.
 */
#include "app/window_wiring.h"

#include "admin/admin_list_window.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table_window.h"
#include "compare/compare_results_window.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "explorer/explorer_window.h"
#include "keys/keys_ui.h"
#include "options/options_window.h"
#include "output/output_ui.h"
#include "picker/object_picker_window.h"
#include "pivot/pivot_columns_dialog.h"
#include "proctools/proctools_ui.h"
#include "qbuilder/query_builder_window.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "sqlwin/sql_window.h"
#include "stmttools/stmttools_ui.h"
#include "viewers/viewers_ui.h"
#include "where/where_ui.h"

namespace vyx {

void register_program_windows() {
    register_shell_windows();
    register_data_windows();
    register_sql_windows();
    register_viewer_windows();
    register_explorer_windows();
    register_picker_windows();
    register_stmttools_windows();
    register_proctools_windows();
    register_output_windows();
    // Set by plain assignment, unlike the calls around it: the execution hooks receive the output
    // library's function that opens the export options.
    exec_hooks().export_options_window = open_result_export_options;
    register_admin_table_window();
    register_admin_object_window();
    register_admin_multi_windows();
    register_compare_windows();
    register_pivot_command();
    register_options_windows();
    register_qbuilder_windows();
    register_key_windows();
    register_where_windows();
}

}  // namespace vyx
