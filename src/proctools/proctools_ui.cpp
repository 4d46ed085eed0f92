#include "proctools/proctools_ui.h"

#include <QMdiSubWindow>

#include "connect/connect_hooks.h"
#include "core/conn_table.h"
#include "proctools/dbaexpl.h"
#include "proctools/dbaoraout.h"
#include "proctools/dbarunproc.h"
#include "proctools/proc_run.h"
#include "shell/dbamdi.h"
#include "shell/form_kinds.h"
#include "shell/forms.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {

void open_run_procedure(const run_proc_request& request) {
    dbarunproc* w = dbarunproc::instance(true);
    w->req = request;
    w->set_proc();
    w->show();
    w->raise();
    w->activateWindow();
}

void open_server_output(int dbnum) {
    if (dbamdi* m = main_mdi()) m->show_oracle_dbms(dbnum);
}

void register_proctools_windows() {
    set_form_factory("dbaoraout", []() -> QWidget* { return new dbaoraout(main_form()); });
    sqlwin_hooks().explain_window = [](int dbnum) {
        dbaexpl w(dbnum, main_form());
        w.exec();
    };
    // A reloaded profile may name another parameter query: look again.
    conn_hooks().profile_cleared = [](int group) {
        if (proc_cache_dbnum == 0 || !conn_in_use(proc_cache_dbnum) ||
            conns[proc_cache_dbnum].profile_group == group)
            clear_proc_cache();
    };
}

}  // namespace vyx
