/*
 * Hooks the Run window and the parameter dialogs into the SQL window, the execution code and the
 * window registry; the hooks are set only once register_stmttools_windows has run. Loading and
 * showing are separate steps: the load turns a request into the opener's data and creates the
 * window if need be, while the show does nothing unless one exists.
 */
#include "stmttools/stmttools_ui.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "core/state.h"
#include "exec/exec_hooks.h"
#include "shell/qt_host.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "stmttools/query_parameters_window.h"
#include "stmttools/run_window.h"
#include "stmttools/user_parameters_window.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"

namespace vyx {
namespace {

// The SQL window handing over: the one whose editor is the source, else
// the one whose run is in progress.
sql_window* opening_sql_window(const run_window_request& r) {
    sql_window* running = nullptr;
    for (QWidget* f : loaded_forms()) {
        auto* w = dynamic_cast<sql_window*>(f);
        if (!w) continue;
        if (r.editor && static_cast<const text_editor*>(w->sv) == r.editor) return w;
        // Only a fallback: the search goes on, since a later window may hold the source editor and
        // then wins.
        if (!running && run_in_progress(w)) running = w;
    }
    return running;
}

bool load_from_sql_window(const run_window_request& r) {
    run_window_open o;
    o.from = r.editor ? run_window_open::source::editor : run_window_open::source::file;
    o.editor = r.editor;
    o.script_file = r.script_path;
    o.start_line = r.start_line;
    o.append = r.append;
    o.dbnum = r.dbnum;
    o.mode = r.mode;
    o.queryname = r.queryname;
    o.queryname_full = r.queryname_full;
    o.syntax_only = r.syntax_only;
    // Ready statements take precedence over editor and file, but the request's editor still
    // decides below whether the parameters are handed over.
    if (!r.statements.empty()) {
        o.from = run_window_open::source::items;
        o.items = r.statements;
    }
    sql_window* sql = opening_sql_window(r);
    if (sql) {
        o.progress = &sql->statsql();
        // Holds a bare pointer to the SQL window, so it may be called only while that window
        // exists.
        o.progress_abort = [sql](bool on) { sql->set_abort_enabled(on); };
        if (r.editor) o.parms = sql->query_parms;
    }
    run_window* w = run_window::instance(true);
    return w->loadgrid(o, sql);
}

// The Run window in front and active: in the workspace it becomes the
// active window, so that the SQL window finishing its run does not cover it.
void bring_run_window_forward(run_window* w) {
    QWidget* frame = form_frame(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    frame->raise();
    w->activateWindow();
    w->setFocus();
}

void show_run_window() {
    run_window* w = run_window::instance(false);
    if (!w) return;
    form_frame(w)->show();
    w->show();
    bring_run_window_forward(w);
    // Repeats the step from the event loop, after the current handler has returned. With w as
    // context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, w, [w] { bring_run_window_forward(w); });
}

}  // namespace

void register_stmttools_windows() {
    sqlwin_hooks().run_window_load = load_from_sql_window;
    sqlwin_hooks().run_window_show = show_run_window;
    exec_hooks().parms_dialog = [](const parms_request& request) {
        // Batch mode gets a default reply at once, so no dialog waits for an answer.
        if (batch_mode) return parms_reply{};
        return query_parameters_window::ask(request);
    };
    register_window("dbaparameters", [] {
        user_parameters_window dlg(main_form());
        dlg.exec();
    });
}

}  // namespace vyx
