// The SQL window's tool commands: they hand the text, or the window, to
// another part of the system (an outside program, a generator, another
// window) and the Create menu of the connection's admin actions.
//
// Windows of later subsystems (Query Builder, parameters, explain plan,
// admin windows) are reached through the form factory, the host or their
// owner's hook; while one is not installed the command says so in the
// status bar.

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <exception>

#include "admin/admin_actions.h"
#include "catalog/query_ddl.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "exec/user_parms.h"
#include "odbc/wait.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/explain.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin/tool_commands.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Ends an event loop when the watched window is hidden or closed.
class close_watch : public QObject {
  public:
    // Keeps only a reference, so the loop must outlive the watcher; run_modal declares the loop
    // first for that reason.
    explicit close_watch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) loop_.quit();
        // The event is passed on rather than swallowed, so the window still hides or closes as
        // usual.
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop& loop_;
};

}  // namespace

// Besides returning the text, it leaves it in work_sql and records in sql_from_selection whether
// it came from a selection. build_query_command reads that flag afterwards.
std::string sql_window::tool_source_text() {
    bool from_sel = false;
    work_sql = editor_sel_or_all(*sv, from_sel, 5, 0);
    sql_from_selection = from_sel;
    return work_sql;
}

// Blocks until the form is finished, then deletes it, so callers hand over ownership and must not
// use the pointer again. A QDialog runs its own loop; other widgets get a local one.
void sql_window::run_modal(QWidget* form) {
    // The form may delete itself while the loop runs. The guard then turns null, which skips the
    // filter removal and makes the final delete do nothing.
    QPointer<QWidget> guard(form);
    QWidget* owner = main_mdi() ? static_cast<QWidget*>(main_mdi()) : this;
    if (auto* d = qobject_cast<QDialog*>(form)) {
        // setParent without flags would reset the window flags and embed the dialog in its new
        // parent, so they are passed along with Qt::Dialog.
        if (!d->parentWidget()) d->setParent(owner, d->windowFlags() | Qt::Dialog);
        d->exec();
    } else {
        QEventLoop loop;
        close_watch watch(loop);
        form->installEventFilter(&watch);
        // Covers a form destroyed without a hide or close event, which would otherwise leave the
        // loop running forever.
        connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        // Set before show(), since a change of modality has no effect on a window already visible.
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        // A form that hides itself during show() has already called quit(), and a quit before
        // exec() is lost. Starting the loop then would wait for an event that has already passed.
        if (form->isVisible()) loop.exec();
        if (guard) form->removeEventFilter(&watch);
    }
    delete guard.data();
}

// ---- Create menu and admin actions ----

void sql_window::load_actions() {
    if (!conn_in_use(sql_window_dbnum)) return;
    const int group = conns[sql_window_dbnum].profile_group;
    if (group == action_group) return;
    action_group = group;
    QAction* create = menu_item("mencret");
    QMenu* menu = create ? create->menu() : nullptr;
    if (!menu) return;
    // Deleting an action also takes it out of the menu; the vector is emptied straight after so
    // that no dangling pointers remain.
    for (QAction* a : create_items_) delete a;
    create_items_.clear();
    for (const admin_action& item : create_menu_actions(group)) {
        QAction* a = menu->addAction(to_q(item.caption));
        // The object name follows the position (mencre1, mencre2 and so on), while the data and
        // the lambda carry the action's own number. The two need not agree.
        a->setObjectName(to_q("mencre" + std::to_string(create_items_.size() + 1)));
        a->setData(item.number);
        const int number = item.number;
        connect(a, &QAction::triggered, this, [this, number] { adm_do_action(number); });
        create_items_.push_back(a);
    }
    // The menu's actions are all checked, not just those added here. With nothing visible but
    // separators, the Create entry itself is hidden.
    bool any = false;
    for (QAction* a : menu->actions()) any = any || (a->isVisible() && !a->isSeparator());
    create->setVisible(any);
}

// Numbers outside 1 to max_admin_action are ignored. The mode comes from action_group, so
// load_actions must have run for the current connection; the owner passed along is that of the
// current table.
void sql_window::adm_do_action(int action_number) {
    if (action_number < 1 || action_number > max_admin_action) return;
    try {
        const std::string mode = admin_action_mode(action_group, action_number);
        const adm_pass_list pass =
            sql_window_pass_values(query_table_owner, editor_get_text(*sv, 0));
        open_admin_action(action_group, sql_window_dbnum, pass, action_number, mode, "");
    } catch (const std::exception& e) {
        report_error("adm_do_action", e);
    }
}

// ---- Outside programs ----

void sql_window::edit_in_editor() {
    std::string text = editor_get_text(*sv, 0);
    const std::string before = text;
    edit_text_external(text);
    // Returns before touching the editor when nothing was changed, so the selection and undo state
    // stay as they were.
    if (text == before) return;
    sv->selectAll();
    sv->replaceSelectedText(to_q(lf_text(text)));
    set_undoredo();
}

// The run and its history entry have separate try blocks, so the command is recorded in the
// history even when running it throws.
void sql_window::db2_command() {
    const std::string text = tool_source_text();
    if (trim(text).empty()) {
        statsql().set_text("Query is blank");
        return;
    }
    if (!conn_in_use(sql_window_dbnum)) {
        msgbox("No database connection", msg_icon::warning);
        return;
    }
    try {
        undo_history();
        run_db2_clp(
            sql_window_dbnum, text, [this](const std::string& t) { statsql().set_text(t); }, true,
            "", false);
    } catch (const std::exception& e) {
        trace_error("mendb2", e.what());
    }
    try {
        history_record_command(sql_window_dbnum, text, "DB2 command run");
    } catch (const std::exception& e) {
        trace_error("mendb2", e.what());
    }
}

// ---- Generators and viewers ----

void sql_window::ddl_command() {
    try {
        std::string reason;
        const std::string text = describable_query(sql_window_dbnum, tool_source_text(), reason);
        // A filled reason means the query can't be described; it is shown to the user in place of
        // a result.
        if (!reason.empty()) {
            msgbox(reason, msg_icon::information);
            return;
        }
        wait_ui wait;
        wait.status = true;
        // The abort button is enabled only once the wait begins. Both the normal path and the
        // handler disable it again, since an exception would skip the first of these.
        wait.enable_abort = [this] { comabort->setEnabled(true); };
        const sysq_ui ui{&statsql(), &wait};
        std::string ddl = gen_create(text, "<table>", "", sql_window_dbnum, sql_window_dbnum, ui);
        comabort->setEnabled(false);
        show_msgbox(ddl, this, "Create table DDL", true, false);
    } catch (const std::exception& e) {
        comabort->setEnabled(false);
        report_error("menddl", e);
    }
}

void sql_window::parameters_view_command() {
    if (!parms_on) {
        msgbox(
            "Parameters have not been enabled. Click on Tools > Parameters (in the Run SQL "
            "window) to do this",
            msg_icon::information);
        return;
    }
    // Shows the text with the user's parameter values put in, so they can be checked before a run;
    // the editor's own text is not changed.
    std::string text = subst_user_parms(tool_source_text());
    show_msgbox(text, this, "SQL Text");
}

void sql_window::proc_parms_command() {
    // A copy is handed over, so nothing done to the text in the message box reaches
    // proc_parms_text.
    std::string text = proc_parms_text;
    show_msgbox(text, this, "Procedure Parameters");
}

// ---- Other windows ----

void sql_window::build_query_command() {
    try {
        QWidget* w = nullptr;
        if (main_window* m = main_mdi())
            w = m->getguiform(false, true);
        else if (form_factory make = get_form_factory("dbagui"))
            w = make();
        // Gives null both when no form was made and when the widget doesn't carry gui_form_state;
        // the command then ends quietly.
        auto* g = dynamic_cast<gui_form_state*>(w);
        if (!g) return;
        // Has to run before query_source is set below, because it is what updates
        // sql_from_selection: "P" for a selection, "S" for the whole text.
        const std::string text = tool_source_text();
        g->dbnum = sql_window_dbnum;
        g->queryname = queryname;
        g->querytime = querytime;
        g->query_parms = query_parms;
        g->query_read_only = query_read_only;
        g->dbname = conn_in_use(sql_window_dbnum) ? conns[sql_window_dbnum].conn_name : "";
        g->sql_window_form = this;
        g->sql = text;
        g->query_source = sql_from_selection ? "P" : "S";
        g->viewowner.clear();
        g->setgui(false);
        show_form_in_front(w);
    } catch (const std::exception& e) {
        report_error("mengui", e);
    }
}

void sql_window::parameters_command() {
    current_host().show_window("dbaparameters");
}

// The output window belongs to the main window, so without one the command only reports that it is
// not available.
void sql_window::oracle_output_command() {
    if (main_window* m = main_mdi())
        m->show_oracle_dbms(sql_window_dbnum);
    else
        not_available("Oracle DBMS Output");
}

void sql_window::explain_plan_command() {
    if (!sqlwin_hooks().explain_window) return;
    try {
        // Named so that it lives until the explain call is over, and is released even if the call
        // throws; an unnamed temporary would end at once.
        const db2_user_schema user_schema(sql_window_dbnum);
        // Works from the entry of the last run, not from what the editor holds now.
        sqlwin_hooks().explain_window(sql_window_dbnum, last_run_entry_);
    } catch (const std::exception& e) {
        report_error("menexpl2", e);
    }
}

}  // namespace vyx
