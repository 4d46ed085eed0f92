// The Build Query window's commands: Run, Check Syntax and Export Data;
// the query file (Open, ReOpen, Save, Save As, the close question); the
// SQL handed to a SQL window or the clipboard; a second builder window;
// and the openers of the other windows (SQL window, explorer, view as
// query, Data Display window).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalog/catalog_hooks.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "datawin/user_relationships_window.h"
#include "exec/do_sql.h"
#include "exec/query_files.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "platform/qt_text.h"
#include "qbuilder/modify_join_dialog.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_tabpos.h"
#include "qbuilder/query_builder_window.h"
#include "shell/main_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "window_kit/forms.h"

namespace vyx {

namespace {

// Both the Open Query and the Save Query dialog use this filter, so a file saved from one is
// offered under the same kinds in the other.
const char* const query_filter =
    "SQL Files (*.sql)|*.sql|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

void show_form(QWidget* w) {
    show_form_in_front(w);
}

}  // namespace

// ---- Running ----

void query_builder_window::run_command(int mode) {
    try {
        // The connection can go away while the window stays open, so both the window's own flag
        // and the connection table are asked before anything is built or sent.
        if (!dbsactive || !conn_in_use(dbnum)) {
            msgbox("Cannot run the query as the database connection has been closed");
            return;
        }
        // A plain Select goes straight on. Other statement types need a clear Yes: No is the
        // default button, and any answer but Yes leaves before the call is made.
        if (stmt_type() != "S" &&
            ask("You are about to run a non-Select statement. Do you want this to go ahead?\n"
                "Note: you can change your statement type in Options->Statement Type.",
                msg_buttons::yes_no, msg_answer::no, msg_icon::warning) != msg_answer::yes)
            return;
        // The text comes from the SQL box, not straight from the model. Run sends it as "S"; Check
        // Syntax and Export Data both send "FP" and are told apart below by syntax_only and by the
        // closing file_msg.
        sql_call c = new_sql_call(dbnum, from_q(txtsql->toPlainText()), mode == 0 ? "S" : "FP",
                                  max_rows, fetch_rows);
        c.queryname = queryname;
        c.querytime = querytime;
        // The call only borrows the status line, the parameters and the export sequence. They are
        // members of this window, so they outlive the local call object.
        c.status = status_.get();
        c.abort = [this](bool on) { comabort->setEnabled(on); };
        c.syntax_only = mode == 1;
        c.show_progress = true;
        c.qb_window = this;
        c.parms_shown = &query_parms;
        // A result cut at the row limit keeps its statement open, so that Get
        // More Rows (Ctrl+M) in its window goes on as after the SQL window.
        c.keep_open_allowed = mode == 0;
        c.write_history = hist_from_qbuilder;
        c.history.run_from = "Query Builder";
        c.export_seq = &exports_;
        // The row count starts again for a syntax check or an export. The sequence itself is kept
        // in the window, so that one export can follow another.
        if (mode != 0) exports_.rows = 0;
        if (menstop) menstop->setEnabled(true);
        do_sql(c);
        if (menstop) menstop->setEnabled(false);
        if (mode == 2) file_msg(exports_);
        set_status(c.msg);
        // Autosave needs a named query and a statement that succeeded, whichever of the three
        // modes ran. The state is taken back afterwards so that the window follows what the save
        // did to it.
        if (!queryname.empty() && autosave && c.ok) {
            query_file_state f = file_state();
            sql_query_save(*model_, f, queryname, from_q(txtsql->toPlainText()), false);
            take_file_state(f);
        }
    } catch (const std::exception& e) {
        report_error("gui_run", e);
    }
}

// ---- The query file ----

query_file_state query_builder_window::file_state() const {
    // Copies the file details out of the window so that the engine's save and close-question
    // functions can work on a plain record. Whoever passes the record on hands it to
    // take_file_state afterwards, or the window would go on with the old details.
    query_file_state f;
    f.queryname = queryname;
    f.query_sql = query_sql;
    f.querytime = querytime;
    f.sql_modified = sql_modified;
    f.parms = query_parms;
    return f;
}

void query_builder_window::take_file_state(const query_file_state& f) {
    queryname = f.queryname;
    query_sql = f.query_sql;
    querytime = f.querytime;
    sql_modified = f.sql_modified;
    query_parms = f.parms;
    // ReOpen needs a file to read, so it follows the name: enabled with one, disabled for a query
    // that has none.
    menreopen->setEnabled(!queryname.empty());
    set_caption();
}

bool query_builder_window::holds_unsaved_query() const {
    // Changed since it was loaded (or saved): a table added, a join or a
    // column chosen.
    return table_count() > 0 && from_q(txtsql->toPlainText()) != query_sql;
}

bool query_builder_window::check_file_save() {
    query_file_state f = file_state();
    // The vyx:: is needed: this member has the same name as the engine's function and would hide
    // it. The state is taken back even when the user cancels.
    const bool cancelled = vyx::check_file_save(*model_, f, from_q(txtsql->toPlainText()));
    take_file_state(f);
    return cancelled;
}

void query_builder_window::open_query() {
    if (check_file_save()) return;
    file_dialog_request r;
    r.title = "Open Query";
    r.filter = query_filter;
    r.file_name = queryname;
    auto chosen = current_host().choose_file(r);
    if (!chosen || chosen->path.empty()) return;
    // The current name, time and read-only flag are replaced only after the read has succeeded, so
    // a file that cannot be read leaves the window tied to its present query.
    const query_reading read = query_read(chosen->path, false, &query_parms);
    if (!read.ok) return;
    queryname = chosen->path;
    querytime = get_file_datetime(queryname);
    query_read_only = is_readonly(queryname);
    load_text(read.text);
}

void query_builder_window::reopen_query() {
    try {
        if (queryname.empty()) return;
        const query_reading read = query_read(queryname, false, &query_parms);
        if (!read.ok) return;
        // The file's time is taken again with its text; with the old time the next save_query
        // would believe that somebody else had changed the file.
        querytime = get_file_datetime(queryname);
        load_text(read.text);
    } catch (const std::exception& e) {
        report_error("gui_reopen", e);
    }
}

void query_builder_window::save_query() {
    if (!queryname.empty() && !query_read_only) {
        // A time on disk that differs from the remembered one means the file was written since it
        // was read or saved. The user is then warned and control falls through to Save As instead
        // of overwriting it. Unnamed and read-only queries go to Save As without the warning.
        if (querytime != get_file_datetime(queryname)) {
            warn_query_changed();
        } else {
            query_file_state f = file_state();
            sql_query_save(*model_, f, queryname, from_q(txtsql->toPlainText()), true);
            take_file_state(f);
            return;
        }
    }
    save_query_as();
}

void query_builder_window::save_query_as() {
    file_dialog_request r;
    r.save = true;
    r.title = "Save Query";
    r.filter = query_filter;
    r.file_name = queryname;
    auto chosen = current_host().choose_file(r);
    if (!chosen || chosen->path.empty()) return;
    // The table positions go in front of the SQL in the file, so that the diagram can be laid out
    // again when the file is opened.
    const std::string text = get_tabpos(*model_) + from_q(txtsql->toPlainText());
    std::string time;
    if (!query_write(chosen->path, time, text, nullptr, true, true)) return;
    queryname = chosen->path;
    // The remembered text is the box alone, without the positions, because holds_unsaved_query
    // compares it with the box. With the positions included, a query just saved would still count
    // as changed.
    query_sql = from_q(txtsql->toPlainText());
    sql_modified = false;
    querytime = get_file_datetime(queryname);
    query_read_only = false;
    menreopen->setEnabled(true);
    set_caption();
}

// ---- Other windows ----

void query_builder_window::send_to_sql_window() {
    try {
        const std::string text = get_tabpos(*model_) + from_q(txtsql->toPlainText());
        std::string tname;
        // Slots of tables no longer in use stay within tabs_count, so they are skipped. With slot
        // 1 free and slot 2 in use, the name comes from slot 2.
        for (int t = 1; t <= model_->tabs_count && tname.empty(); ++t)
            if (model_->in_use(t)) tname = model_->tabs[static_cast<std::size_t>(t)].full_name;
        QWidget* w = sql_window_form;
        // The SQL window the query came from takes it back; another one is
        // asked about its own text first.
        const bool own = qobject_cast<sql_window*>(w) != nullptr;
        if (!own)
            if (main_window* m = main_mdi()) w = m->getsqlform(false, true);
        auto* s = qobject_cast<sql_window*>(w);
        if (!s) {
            msgbox("There is no SQL window to send the query to");
            return;
        }
        // Both questions answer true for "stop", which leaves the SQL window as it was.
        if (own ? s->check_file_save() : s->keeps_its_text()) return;
        const bool active = dbsactive && conn_in_use(dbnum);
        // A closed connection is passed as 0 and the user is told afterwards; the text is handed
        // over in either case.
        s->setvars(text, active ? dbnum : 0, tname, "", "", queryname, querytime, false, true);
        if (!active)
            msgbox("Note: cannot switch to database " + dbname + " as this is no longer active");
        s->query_read_only = query_read_only;
        s->ed_goto_endline();
        // Remembering the window makes it this query's own, so the next send goes back to it
        // instead of asking the main window for one.
        sql_window_form = s;
        show_form(s);
    } catch (const std::exception& e) {
        report_error("mensql", e);
    }
}

void query_builder_window::send_into_selection() {
    try {
        auto* s = qobject_cast<sql_window*>(sql_window_form);
        if (!s)
            if (main_window* m = main_mdi())
                s = qobject_cast<sql_window*>(m->getsqlform(false, true));
        if (!s) return;
        // Only the SQL is inserted, without the table positions, since it becomes part of a larger
        // text.
        s->sv->replaceSelectedText(txtsql->toPlainText());
        show_form(s);
    } catch (const std::exception& e) {
        report_error("gui_replace", e);
    }
}

void query_builder_window::copy_sql() {
    QString text = txtsql->textCursor().selectedText();
    if (text.isEmpty()) text = txtsql->toPlainText();
    // Qt gives the line breaks of a selection as paragraph separators (U+2029). Without the
    // replacement a selection of several lines would not paste as separate lines elsewhere.
    text.replace(QChar::ParagraphSeparator, '\n');
    QApplication::clipboard()->setText(text);
}

void query_builder_window::new_window() {
    int number = 0;
    for (QWidget* f : loaded_forms())
        if (auto* g = qobject_cast<query_builder_window*>(f))
            number = std::max(number, g->query_builder_window_num);
    // One above the highest number in use, so gaps are not filled: with windows 1 and 3 open the
    // new one becomes 4.
    auto* w = new query_builder_window(main_form());
    w->dbnum = dbnum;
    w->dbname = dbname;
    w->query_builder_window_num = number + 1;
    // In the workspace before its load places it, so that it is placed
    // whole inside the part of the workspace that shows.
    if (main_window* m = main_mdi()) m->add_child(w);
    w->Form_Load();
    const bool save = model_->opt.optsql_savepos;
    // The option is switched on just for get_tabpos, so that the copy gets the diagram's layout
    // even where positions are not saved with queries, and is then put back.
    model_->opt.optsql_savepos = true;
    w->sql = get_tabpos(*model_) + sql_loaded_;
    model_->opt.optsql_savepos = save;
    w->query_source = "S";
    w->setgui(false);
    show_form(w);
}

// ---- Openers ----

query_builder_window* open_query_builder(int dbnum, const std::string& sql,
                                         const std::string& queryname, const std::string& querytime,
                                         QWidget* sql_form, QWidget* data_form,
                                         const std::string& source, const std::string& viewowner) {
    QWidget* w = nullptr;
    if (main_window* m = main_mdi())
        w = m->getguiform(false, true);
    else if (form_factory make = get_form_factory("dbagui"))
        w = make();
    auto* g = qobject_cast<query_builder_window*>(w);
    if (!g) return nullptr;
    g->dbnum = dbnum;
    // The connection table is indexed only once the number is known to be in use; otherwise the
    // name stays empty.
    g->dbname = conn_in_use(dbnum) ? conns[static_cast<std::size_t>(dbnum)].conn_name : "";
    g->queryname = queryname;
    g->querytime = querytime;
    g->query_parms.clear();
    g->query_read_only = false;
    g->query_source = source;
    g->sql_window_form = sql_form;
    g->sql = sql;
    g->viewowner = viewowner;
    // The link and the fields above are in place before setgui, which loads g->sql into the model
    // and fills the window.
    if (data_form) g->link_data_window(dynamic_cast<data_window*>(data_form));
    g->setgui(false);
    show_form(g);
    return g;
}

void register_qbuilder_windows() {
    set_form_factory("dbagui", []() -> QWidget* {
        auto* w = new query_builder_window(main_form());
        // Added to the workspace before Form_Load, the same order new_window keeps, because the
        // load places the window.
        if (main_window* m = main_mdi()) m->add_child(w);
        w->Form_Load();
        return w;
    });
    catalog_hooks().open_query_builder = [](int dbnum, const std::string& text,
                                            const std::string& owner) {
        open_query_builder(dbnum, text, "", "", nullptr, nullptr, "S", owner);
    };
    udr_join_dialog() = edit_relationship_join;
    // The data window passes itself along, so the new builder is linked to it; a view opened
    // through the catalog hook starts with neither a SQL window nor a data window.
    set_data_command("query", [](data_display_window& d) {
        open_query_builder(d.data_display_window_dbnum, d.data_display_window_sql, d.queryname,
                           d.querytime, d.data_display_window_sql_window(), &d, "S", "");
    });
}

}  // namespace vyx
