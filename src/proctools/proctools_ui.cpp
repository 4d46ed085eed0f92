/*
 * Opens the procedure tools' windows and, once register_proctools_windows has run, lets the rest
 * of the program reach them through a form factory and hooks.
 */
#include "proctools/proctools_ui.h"

#include <QMdiSubWindow>

#include "connect/connect_hooks.h"
#include "core/conn_table.h"
#include "proctools/explain_plan_window.h"
#include "proctools/proc_run.h"
#include "proctools/run_procedure_window.h"
#include "proctools/server_output_window.h"
#include "shell/main_window.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"

namespace vyx {

void open_run_procedure(const run_proc_request& request) {
    run_procedure_window* w = run_procedure_window::instance(true);
    // set_proc reads the connection, schema and name from req, so the request goes in first; an
    // open window switches to it.
    w->req = request;
    w->set_proc();
    w->show();
    w->raise();
    w->activateWindow();
}

void open_server_output(int dbnum) {
    if (main_window* m = main_mdi()) m->show_oracle_dbms(dbnum);
}

void register_proctools_windows() {
    set_form_factory("dbaoraout",
                     []() -> QWidget* { return new server_output_window(main_form()); });
    sqlwin_hooks().explain_window = [](int dbnum, const sql_hist_entry& explained) {
        explain_plan_window w(dbnum, explained, main_form());
        w.exec();
    };
    // A reloaded profile may name another parameter query: look again.
    conn_hooks().profile_cleared = [](int group) {
        // The order of the tests matters: conns is indexed only after the number is known to be
        // nonzero and in use.
        if (proc_cache.dbnum == 0 || !conn_in_use(proc_cache.dbnum) ||
            conns[proc_cache.dbnum].profile_group == group)
            clear_proc_cache();
    };
}

}  // namespace vyx
