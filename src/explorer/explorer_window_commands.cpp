// The explorer's display and query commands, its left-pane views (objects,
// favourites, query folders) and the file commands of the admin toolbar.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "admin/admin_config_window.h"
#include "admin/admin_definitions.h"
#include "admin/generate_ddl_window.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/grid_fill.h"
#include "catalog/table_contents.h"
#include "connect/profile_loader.h"
#include "connect/profile_tables.h"
#include "connect/session.h"
#include "core/conn_table.h"
#include "core/display_formats.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/general.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "detail/more_information_window.h"
#include "exec/do_sql.h"
#include "explorer/admin_placement.h"
#include "explorer/editor_viewer.h"
#include "explorer/explorer_commands.h"
#include "explorer/explorer_window.h"
#include "explorer/query_folders.h"
#include "explorer/query_runner.h"
#include "favorites/fav_windows.h"
#include "favorites/favorites_store.h"
#include "odbc/transactions.h"
#include "output/export_done.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "viewers/editor_find.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/image_store.h"
#include "window_kit/rename_dialog.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

using namespace explorer_window_parts;

// Favourites pointing to a file follow it when it is renamed and go when it
// is deleted. The favourites store connects here.
void favourites_file_changed(int dbnum, const std::string& old_path, const std::string& new_path,
                             const std::string& new_name) {
    // Connections that are closed or have no favourites file are skipped, since there is then
    // nothing to keep in step with the renamed or deleted file.
    if (!conn_in_use(dbnum) || conns[dbnum].fav_file.empty()) return;
    const std::string& file = conns[dbnum].fav_file;
    // An empty return from fav_rename_delete counts as success, and only then are the explorers
    // told, by the favourites file's path, that its content changed.
    if (fav_rename_delete(file, old_path, new_path, new_name).empty()) fav_tell_explorers(file);
}

// The most actions one object type or the Create menu lists.
constexpr int max_listed_actions = 50;

}  // namespace

// --- Display and query commands ---

sql_call explorer_window::run_statement(const std::string& sql, const std::string& mode) {
    // Shared path for statements built in this window. The call gets the window's status line, a
    // callback that enables the cancel button while a statement can be stopped, and a pointer to
    // exports_. The returned call still points into this window, so use it for its ok and msg and
    // don't keep it longer than the window.
    sql_call call = new_sql_call(session_.dbnum, sql, mode, max_rows, fetch_rows);
    call.status = status_.get();
    call.abort = [this](bool on) { comabort_->setEnabled(on); };
    call.export_seq = &exports_;
    // Cleared just before the run, because a cancel left over from an earlier statement would
    // otherwise still be set when do_sql starts.
    abort_flag = false;
    do_sql(call);
    return call;
}

// For a saved query tname_id holds the file's path and Tname its short name. The caller passes the
// finished request to get_query_cont; mendisp uses mode "S" and menexport "FP". The request points
// at status_ and exports_, so it must not outlive this window.
query_cont_call explorer_window::selected_query_call(const std::string& mode) {
    query_cont_call q;
    q.dbnum = session_.dbnum;
    q.mode = mode;
    q.queryname = session_.tname_id;
    q.shortname = session_.Tname;
    q.row_limit = max_rows;
    q.stat = status_.get();
    q.abort = [this](bool on) { comabort_->setEnabled(on); };
    q.showmsg = true;
    q.exports = &exports_;
    return q;
}

// The selected type picks the way to the data: a query file is run from its path, a saved result
// is opened without running anything, and other types become a select built by get_tabsql from the
// object's name and ids.
void explorer_window::mendisp() {
    if (session_.Tname.empty()) {
        msgbox("Select a table first");
        return;
    }
    win_savepos(this, 2, explorer_slot, false);
    std::string message;
    run_scope running(this);
    if (session_.sel_objtype == "query") {
        query_cont_call q = selected_query_call("S");
        message = get_query_cont(q);
    } else if (session_.sel_objtype == "grd") {
        open_saved_results(session_.tname_id);
        // A saved result leaves here, so neither note_use nor the status text below is reached on
        // this path.
        return;
    } else {
        const std::string sql =
            get_tabsql(session_.dbnum, session_.table_object(), session_.switchdb,
                       session_.creator_id, session_.tname_id, ui());
        const sql_call call = run_statement(sql, "S");
        // With max_rows at 30 and an object A.T the text is "Sample contents of A.T"; with another
        // limit it is "Contents of A.T". A failed call shows its own message instead.
        message =
            call.ok ? (max_rows == 30 ? "Sample contents of " : "Contents of ") + session_.fullname
                    : call.msg;
    }
    session_.note_use();
    set_status(message);
}

// Asks for a condition through the search dialog hook, then runs the object's select with it. The
// answer has three forms: empty stops here, "*" fetches without a condition, and other text goes
// in as it stands after "where", so "ID > 5" ends the statement with " where ID > 5".
void explorer_window::mentabfilt() {
    try {
        if (session_.fullname.empty()) {
            msgbox("Select a table first");
            return;
        }
        // The hook is a callable that may be unset; calling it empty would fail, so the command
        // does nothing in that case.
        if (!sqlwin_hooks().search_object) return;
        const std::string kept = status_text();
        const std::string waiting = "Waiting for the Search Table dialog to close";
        set_status(waiting);
        const std::string answer =
            sqlwin_hooks().search_object(session_.dbnum, session_.table_object());
        // The earlier text is put back only if the waiting text is still there, so a message
        // written to the status line while the dialog was open is not overwritten.
        if (status_text() == waiting) set_status(kept);
        if (answer.empty()) return;
        std::string sql = get_tabsql(session_.dbnum, session_.table_object(), session_.switchdb,
                                     session_.creator_id, session_.tname_id, ui());
        if (answer != "*") sql += " where " + answer;
        set_status("Fetching data");
        run_scope running(this);
        const sql_call call = run_statement(sql, "S");
        set_status(call.msg);
    } catch (const std::exception& e) {
        report_error("data_filt", e);
    }
}

// Shows the contents of the object on the right grid's current row, leaving the session's own
// selection unchanged.
void explorer_window::mendispr() {
    const platform::grid_model& g = sgdata->model();
    const std::int32_t row = g.current_row();
    // Grid rows count from 1, so a current row of 0 means no selection. The right pane can also be
    // showing the text view, and then a row still current in the hidden grid must not be used.
    if (row < 1 || row > g.row_count() || right_->currentWidget() != sgdata) {
        msgbox("Nothing has been selected in the right grid");
        return;
    }
    // The row key holds the object type, which decides whether the row can be queried as a table
    // or view.
    if (!is_table_like(std::string(g.row_key(row)))) {
        msgbox("Object in right grid is not a table or view");
        return;
    }
    const std::string creator = trim_blanks(std::string(g.cell(row, 1)));
    const std::string name = std::string(g.cell(row, 2));
    // The two id arguments stay empty because the ids in session_ belong to the selected object,
    // not to this row; the statement has to be built from creator and name alone.
    const std::string sql =
        get_tabsql(session_.dbnum, {"", creator, name}, session_.switchdb, "", "", ui());
    run_scope running(this);
    const sql_call call = run_statement(sql, "S");
    set_status(call.ok ? "Contents of " + name : call.msg);
}

// Opens the SQL window with text that suits the selection: a select over a table's columns, the
// content of a query file, the statement stored with a saved result, or nothing. The columns are
// read before the window is requested.
void explorer_window::mensql() {
    win_savepos(this, 2, explorer_slot, false);
    const std::string& type = session_.sel_objtype;
    table_columns columns;
    const bool table = !session_.Tname.empty() && is_table_like(type);
    if (table) {
        // A local copy is passed, so session_.switchdb keeps its value whatever the call does with
        // its argument.
        std::string catalog = session_.switchdb;
        columns =
            get_colinfo(session_.dbnum, "", session_.creator, session_.Tname, catalog,
                        session_.creator_id, session_.tname_id, ui(), false, false, false, "");
    }
    main_window* mdi = main_mdi();
    // The cast gives null when there is no main window or when the form returned is not a
    // sql_window; the command then ends quietly.
    auto* w = mdi ? dynamic_cast<sql_window*>(mdi->getsqlform(false, true)) : nullptr;
    if (!w) return;
    // A window that keeps its text is left untouched, and since this returns before
    // show_form_in_front it is not raised from here either.
    if (w->keeps_its_text()) return;
    const int d = session_.dbnum;
    // If the column lookup gave nothing for a table, control falls through to the later table
    // branch, which opens the window with creator and name but no statement.
    if (!columns.empty()) {
        w->setvars(columns.selsql, d, columns.qualname, session_.creator, session_.Tname, "", "",
                   false, true);
        w->ed_goto_end();
    } else if (type == "query") {
        std::string error;
        parm_rows header;
        // The header receives the parameter rows stored with the query. They are needed beside the
        // text, and are moved into the window below once setvars has loaded it.
        const std::string text = read_query_file(session_.tname_id, error, &header);
        if (!error.empty()) {
            msgbox(error);
            return;
        }
        w->setvars(text, d, "", "", "", session_.tname_id, get_file_datetime(session_.tname_id),
                   false, true);
        w->query_parms = std::move(header);
    } else if (type == "grd") {
        // These variables exist to satisfy the reader's output arguments; just the returned
        // statement is used. The string called table hides the bool of the same name inside this
        // branch.
        std::string table, database, query;
        std::int32_t rows = 0, cols = 0;
        const std::string sql =
            read_grd_header(session_.tname_id, true, table, database, rows, cols, query);
        w->setvars(sql, d, "", "", "", "", "", false, true);
    } else if (table) {
        w->setvars("", d, "", session_.creator, session_.Tname, "", "", false, true);
    } else {
        w->setvars("", d, "", "", "", "", "", false, true);
    }
    show_form_in_front(w);
    w->sv->setFocus();
}

// The same choice of source as mensql, but for the graphical form. The statement and query details
// are collected first, so a query file that can't be read ends the command before a form is
// requested. With no suitable selection the form opens with an empty statement.
void explorer_window::mengui() {
    win_savepos(this, 2, explorer_slot, false);
    const std::string& type = session_.sel_objtype;
    std::string sql, qname, qtime;
    parm_rows header;
    if (type == "query") {
        std::string error;
        sql = read_query_file(session_.tname_id, error, &header);
        if (!error.empty()) {
            msgbox(error);
            return;
        }
        qname = session_.tname_id;
        qtime = get_file_datetime(qname);
    } else if (type == "grd") {
        std::string table, database;
        std::int32_t rows = 0, cols = 0;
        read_grd_header(session_.tname_id, true, table, database, rows, cols, sql);
    } else if (!session_.Tname.empty() && is_table_like(type)) {
        std::string catalog = session_.switchdb;
        const table_columns columns =
            get_colinfo(session_.dbnum, "", session_.creator, session_.Tname, catalog,
                        session_.creator_id, session_.tname_id, ui(), false, false, false, "");
        // On a failed column lookup sql stays empty and the form still opens, just without a
        // statement.
        if (!columns.empty()) sql = columns.selsql;
    }
    main_window* mdi = main_mdi();
    // gui_form_state is reached by a cast from the form that the main window returns, and the cast
    // further down goes back to QWidget to bring that form to the front.
    auto* g = dynamic_cast<gui_form_state*>(mdi ? mdi->getguiform(false, true) : nullptr);
    if (!g) return;
    g->dbnum = session_.dbnum;
    g->dbname = conns[session_.dbnum].conn_name;
    g->queryname = qname;
    g->querytime = qtime;
    g->query_parms = header;
    // The file's read-only state is asked for only when a query file is behind the form; with an
    // empty name the flag is simply false.
    g->query_read_only = !qname.empty() && is_readonly(qname);
    g->sql_window_form = nullptr;
    g->sql = sql;
    g->query_source = "S";
    g->viewowner.clear();
    // Called after the fields above are filled, because setgui is given no data itself beyond a
    // flag and the form may be a reused one still holding earlier values.
    g->setgui(false);
    auto* w = dynamic_cast<QWidget*>(g);
    show_form_in_front(w);
}

// Exports by running in mode "FP": a query file through get_query_cont, anything else as a select
// over the object's columns. An exception is reported and leaves message empty, so the use is
// still noted but the status line is not overwritten.
void explorer_window::menexport() {
    if (session_.Tname.empty()) {
        msgbox("Select a table first");
        return;
    }
    if (debug_on) write_debug("menexport", session_.creator, session_.Tname);
    run_scope running(this);
    std::string message;
    try {
        if (session_.sel_objtype == "query") {
            query_cont_call q = selected_query_call("FP");
            get_query_cont(q);
            message = q.result;
        } else {
            std::string catalog = session_.switchdb;
            const table_columns columns =
                get_colinfo(session_.dbnum, "", session_.creator, session_.Tname, catalog,
                            session_.creator_id, session_.tname_id, ui(), false, false, false, "");
            if (columns.empty()) {
                // Nothing is exported from another table's columns.
                set_status(columns.error);
                return;
            }
            const sql_call call = run_statement(columns.selsql, "FP");
            // The export notice is given only after a successful run; the call's message goes to
            // the status line in either case.
            if (call.ok) file_msg(exports_);
            message = call.msg;
        }
    } catch (const std::exception& e) {
        report_error("export", e);
    }
    session_.note_use();
    if (!message.empty()) set_status(message);
}

// Shows the select used for export in a message box without running it. Only table-like objects
// have the column list it is built from.
void explorer_window::menxsql() {
    if (session_.Tname.empty() || !is_table_like(session_.sel_objtype)) {
        msgbox("Select a table first");
        return;
    }
    std::string catalog = session_.switchdb;
    const table_columns columns =
        get_colinfo(session_.dbnum, "", session_.creator, session_.Tname, catalog,
                    session_.creator_id, session_.tname_id, ui(), false, false, false, "");
    std::string text = export_sql_text(session_.dbnum, columns);
    // An empty text means that no statement could be made from the columns, and the reason is then
    // taken from the column lookup's error.
    if (text.empty()) {
        set_status(columns.error);
        return;
    }
    show_msgbox(text, this, "Export SQL", true, false);
}

// The grid that copy and column selection act on. When no last grid is held the middle grid is
// used, so callers can dereference the result without a check.
platform::grid_widget* explorer_window::focus_grid() const {
    return last_grid_ ? last_grid_.data() : sgtab;
}

void explorer_window::menscol() {
    focus_grid()->model().select_columns_of_selection();
}

// The heading joins connection and label: a connection named PROD with the label Tables prints as
// "(PROD)  Tables". This command prints the middle grid whichever grid was used last.
void explorer_window::menprintm() {
    print_grid_data(this, sgtab->model(),
                    "(" + conns[session_.dbnum].conn_name + ")  " + from_q(lbltabs->text()));
}

void explorer_window::menprintr() {
    // The right pane is a stack that shows either the text view or the grid, so the widget on top
    // decides what is printed.
    if (right_->currentWidget() == sv3) {
        print_editor_text(this, sv3, from_q(lbldata->text()));
        return;
    }
    print_grid_data(this, sgdata->model(),
                    "(" + conns[session_.dbnum].conn_name + ")  " + from_q(lbldata->text()));
}

// The order of the tests matters. The filter box wins while it has the keyboard focus; next comes
// the text view, which shares the right pane with sgdata and so needs both conditions; in other
// cases the cells of the last used grid are copied.
void explorer_window::mencopy() {
    if (txtfilter->hasFocus()) {
        clipboard_copy_msg(from_q(txtfilter->selectedText()), status_.get());
    } else if (focus_grid() == sgdata && right_->currentWidget() == sv3) {
        clipboard_copy_msg(sv_get_seltext(*sv3), status_.get());
    } else {
        grid_copy_cells(focus_grid()->model(), status_.get(), main_mdi(), true, false);
    }
}

void explorer_window::menopenres() {
    try {
        // Filters are caption and pattern pairs counted from 1, so 2 preselects the second pair,
        // the saved results.
        int filter = 2;
        const std::string path = choose_open_file(
            query_dir + "/*.grd", "All Files (*.*)|*.*|VYX Saved Results (*.grd)|*.grd", filter,
            "Open saved results");
        // An empty path means that no file was chosen.
        if (!path.empty()) open_saved_results(path);
    } catch (const std::exception& e) {
        report_error("menopenres", e);
    }
}

void explorer_window::reconnect_all() {
    // Connection numbers start at 1 and include max_connections. The loop covers each connection
    // in use, not just this explorer's, and reports progress on this window's status line.
    for (int d = 1; d <= max_connections; ++d)
        if (conn_in_use(d)) do_reconnect(d, [this](const std::string& t) { set_status(t); });
    session_.note_use();
}

void explorer_window::build_grid_look_menus() {
    // The View menu must already exist here, because looking up a missing entry would give a null
    // menu and the addMenu calls below would fail.
    QMenu* view = menus_["View"];
    struct look {
        QMenu* menu;
        const char* caption;
        bool right, lines;
        const bool* flag;
    };
    QMenu* mid = view->addMenu(tr("&Middle Grid"));
    QMenu* right = view->addMenu(tr("&Right Grid"));
    for (const look& l : {look{mid, "Show &Grid", false, true, &explorer_mid_grid},
                          look{mid, "Two &Color", false, false, &explorer_mid_two_tone},
                          look{right, "Show &Grid", true, true, &explorer_right_grid},
                          look{right, "Two &Color", true, false, &explorer_right_two_tone}}) {
        QAction* a = l.menu->addAction(tr(l.caption));
        a->setCheckable(true);
        // The look flags are globals that another window can change, so the tick is read again
        // each time the menu is about to open. The lambda keeps a pointer to the flag and not its
        // value at build time.
        connect(l.menu, &QMenu::aboutToShow, a, [a, flag = l.flag] { a->setChecked(*flag); });
        // This uses triggered and not toggled: setChecked in the handler above emits toggled but
        // not triggered, so refreshing the tick doesn't flip the setting. The two bools are copied
        // because the list of looks is gone after the loop.
        connect(a, &QAction::triggered, this,
                [this, r = l.right, lines = l.lines] { toggle_grid_look(r, lines); });
    }
    QAction* expand = right->addAction(tr("E&xpand Rows"));
    expand->setCheckable(true);
    // Same pattern as for the looks above: the tick follows the global on opening, and a click
    // goes through toggle_expand_rows.
    connect(right, &QMenu::aboutToShow, expand,
            [expand] { expand->setChecked(explorer_expand_rows); });
    connect(expand, &QAction::triggered, this, [this] { toggle_expand_rows(); });
}

// The two arguments select one of four global flags: right false with lines true is
// explorer_mid_grid, and right true with lines false is explorer_right_two_tone. The flag is
// flipped first and the chosen grid of this window is then set from it.
void explorer_window::toggle_grid_look(bool right, bool lines) {
    platform::grid_model& g = (right ? sgdata : sgtab)->model();
    bool& flag = lines ? (right ? explorer_right_grid : explorer_mid_grid)
                       : (right ? explorer_right_two_tone : explorer_mid_two_tone);
    // Turning two-colour rows on is refused while alt_sel_colour is set; turning them off is
    // allowed. The grid's own state is tested, not the global. Qt has already flipped the menu
    // tick by now, and the next opening of the menu sets it back from the unchanged flag.
    if (!lines && !g.appearance().two_tone && alt_sel_colour) {
        msgbox(tran_message(7, session_.dbnum), msg_icon::information);
        return;
    }
    flag = !flag;
    if (lines)
        grid_show_lines(g, flag);
    else
        grid_two_tone(g, flag);
    (right ? sgdata : sgtab)->apply_appearance();
}

// The setting is shared, but only this window's right grid is resized and redrawn here.
void explorer_window::toggle_expand_rows() {
    explorer_expand_rows = !explorer_expand_rows;
    grid_set_row_heights(sgdata->model(), explorer_expand_rows, explorer_expand_rows ? 100000 : 0);
    sgdata->apply_appearance();
}

// Builds the context menu of the right pane's text view once. The menu belongs to the window and
// the handlers look at sv3 when they run, so they act on the text shown at that moment.
void explorer_window::build_text_popup() {
    auto* popup = new QMenu(this);
    const auto add = [this, popup](const QString& caption, auto fn) {
        connect(popup->addAction(caption), &QAction::triggered, this, fn);
    };
    add(tr("Select all"), [this] { sv3->selectAll(); });
    add(tr("Copy"), [this] { clipboard_copy_msg(sv_get_seltext(*sv3), status_.get()); });
    add(tr("Find"), [this] {
        // The find form is created by name through a factory; if none is registered under that
        // name the command does nothing.
        form_factory make = get_form_factory("dbafind");
        if (!make) return;
        // Cleared before the form is made, so that a form reading the mode while it is being built
        // already finds plain find and not replace.
        find_replace_mode = false;
        QWidget* w = make();
        if (auto* f = dynamic_cast<find_form_state*>(w)) {
            f->f = nullptr;
            f->setvars(*sv3, sv_get_seltext(*sv3));
        }
        w->show();
    });
    // Repeats the last search with its stored text and options. These values are shared and not
    // kept per window, so the search may have been made elsewhere; with no earlier text nothing
    // happens.
    add(tr("Refind"), [this] {
        if (!last_find_text.empty())
            editor_find(*sv3, last_find_text, {last_find_case, last_find_down, last_find_whole});
    });
    QAction* wrap = popup->addAction(tr("Word wrap"));
    wrap->setCheckable(true);
    // Connected before the item is first ticked, because that first change has to reach this
    // handler to switch wrapping on; connected later, the tick and the editor would disagree.
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        sv3->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    // A long statement (a CREATE TABLE on one line) reads whole without
    // scrolling sideways; the item turns the wrap off.
    wrap->setChecked(true);
    add(tr("Print"), [this] { menprintr(); });
    add(tr("Copy to file"), [this] { sv_save_to_file(*sv3); });
    // This policy makes Qt emit customContextMenuRequested in place of the editor's own menu. The
    // point arrives in the view's coordinates and must be mapped to the screen before the menu
    // opens.
    sv3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sv3, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(sv3->mapToGlobal(at)); });
}

// --- Left-pane views ---

void explorer_window::show_objects_view() {
    left_->setCurrentWidget(tv);
    build_smexp();
    // The value tells the middle grid's content: 0 for objects, 1 for favourites, 2 for query
    // files. It has to be set before set_file_tools, which reads it to choose the toolbar's tools.
    middle_grid_display_type = 0;
    fav_delete_item_->setEnabled(false);
    fav_multiple_item_->setEnabled(true);
    set_file_tools();
    // Without a current tree node there is nothing to load, and the middle grid keeps what it had.
    if (QTreeWidgetItem* node = tv->currentItem()) {
        session_.menu1_sel = -1;
        click_node(node);
    }
}

// Rebuilds the folder tree from disk and selects the folder that was current before. The folder is
// remembered by its key, because clear() deletes the items and an old item pointer would dangle.
void explorer_window::show_query_tree() {
    const std::string remembered =
        tvquery->currentItem() ? from_q(tvquery->currentItem()->data(0, role_key).toString()) : "";
    tvquery->clear();
    // Trailing slashes go so that the root's key matches the parent keys of its subfolders:
    // "/data/queries//" becomes "/data/queries". The size test leaves a plain "/" as it is.
    std::string root = query_dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    auto* top = new QTreeWidgetItem(tvquery, QStringList{tr("Queries")});
    top->setData(0, role_key, to_q(root));
    top->setIcon(0, su().icon("squery"));
    std::map<std::string, QTreeWidgetItem*> by_key{{root, top}};
    int errors = 0;
    for (const query_folder_node& n : query_folder_tree(root, errors)) {
        // A node finds its parent only if that parent was added earlier, so parents should come
        // before their children in the list. A node whose parent is not known yet is hung under
        // the root and not dropped.
        QTreeWidgetItem* parent = by_key.count(n.parent) ? by_key[n.parent] : top;
        auto* item = new QTreeWidgetItem(parent, QStringList{to_q(n.text)});
        item->setData(0, role_key, to_q(n.key));
        mark_folder_node(item);
        by_key[n.key] = item;
    }
    // Unreadable folders are reported together after the loop, so the folders that could be read
    // still appear in the tree.
    if (errors > 0) report_error("Show query directories", "Some folders could not be read", root);
    top->setExpanded(true);
    left_->setCurrentWidget(tvquery);
    build_smexp();
    // A folder that has vanished since the last build falls back to the root.
    QTreeWidgetItem* chosen = by_key.count(remembered) ? by_key[remembered] : top;
    tvquery->setCurrentItem(chosen);
    // Setting the current item emits no click signal, so the folder's files are loaded by a direct
    // call.
    click_query_folder(chosen);
}

// Fills the middle grid with a folder's files and switches the window to query mode. The details
// of the previous selection are cleared first, and row_changed comes last, when grid, mode and
// toolbar already fit the new folder.
void explorer_window::click_query_folder(QTreeWidgetItem* node) {
    if (!node) return;
    sgdata->model().set_row_count(0);
    // The old row number refers to content that is about to be replaced, so it is dropped before
    // the grid is refilled.
    middle_row_ = -1;
    const std::string dir = from_q(node->data(0, role_key).toString());
    queries_show_queries_in_dir(dir);
    lbltabs->setText(tr("Queries") + " in folder " + to_q(dir));
    set_status(query_folder_status(static_cast<std::size_t>(sgtab->model().row_count())));
    // Must come before set_file_tools: with 2 the toolbar stays visible even when no admin actions
    // are found.
    middle_grid_display_type = 2;
    fav_delete_item_->setEnabled(true);
    fav_multiple_item_->setEnabled(false);
    cmbtab->hide();
    set_file_tools();
    row_changed();
}

// Rebuilds columns as well as rows, because the middle grid is shared with the object and
// favourites views, which have other columns.
void explorer_window::queries_show_queries_in_dir(const std::string& dir) {
    platform::grid_model& g = sgtab->model();
    g.set_redraw(false);
    g.set_row_count(0);
    g.remove_all_columns();
    for (const char* caption : {"Name", "Type", "Changed", "Size", "Fullname"})
        g.add_column(caption, caption);
    // The full path is kept in a hidden column, so a row can be traced to its file although the
    // grid shows the short name.
    g.edit_column(5).hidden = true;
    for (const query_file_row& f : query_folder_files(dir)) {
        const std::int32_t r = g.add_row();
        // The cell starts with five blanks, so code that reads the name back from column 1 gets
        // them too.
        g.set_cell(r, 1, "     " + f.name);
        g.set_cell(r, 2, f.type);
        g.set_cell(r, 3, f.changed);
        g.set_cell(r, 4, std::to_string(f.size));
        g.set_cell(r, 5, f.fullname);
        g.set_row_key(r, f.key);
        // The file's key doubles as a style name; without a style of that name the cell keeps the
        // default look.
        if (g.has_style(f.key)) g.set_cell_style(r, 1, f.key);
    }
    // Redrawing was off during the fill, so the grid is not repainted for each row. Rows count
    // from 1, and setting the current cell to 0, 0 afterwards leaves no file selected.
    g.set_redraw(true);
    g.set_current(0, 0);
    grid_autosize_cols(g, 1.4);
    sgtab->apply_appearance();
}

// --- The admin toolbar's file tools ---

void explorer_window::build_admin_toolbar() {
    // At this point there is no selection, so the bar is built for an empty type. The Create menu
    // is separate: it is filled from the connection's group and not from a selected object.
    rebuild_admin_toolbar("");
    const auto items =
        plan_create_menu(admin_new_actions(session_.dbgroup, session_.dbnum, max_listed_actions));
    for (const admin_type_action& a : items)
        add_menu_item("&Create", a.caption, "", a.image,
                      [this, n = a.number] { adm_do_action(n, false); });
}

// Builds the toolbar anew for one object type. Admin actions are looked up for database objects
// only; the types "query" and "grd" and the empty type go to plan_admin_toolbar with an empty
// action list.
void explorer_window::rebuild_admin_toolbar(const std::string& objtype) {
    std::vector<admin_type_action> actions;
    if (objtype != "query" && objtype != "grd" && !objtype.empty())
        actions =
            admin_actions_for_type(session_.dbgroup, session_.dbnum,
                                   admin_type_word(session_.dbgroup, objtype), max_listed_actions);
    const admin_toolbar_plan plan = plan_admin_toolbar(objtype, actions);
    smadmin->clear();
    bool any = false;
    for (const admin_tool& t : plan.tools) {
        if (!t.visible) continue;
        // Becomes true only if a tool is visible and the plan found actions, so tools without
        // admin actions don't by themselves show the bar outside the query folder view.
        any = any || plan.actions_found;
        const QString tip = to_q(t.tip.empty() ? t.key : t.tip);
        if (t.dropdown) {
            auto* button = new QToolButton(smadmin);
            button->setIcon(su().icon(t.key));
            button->setToolTip(tip);
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            for (const admin_tool_entry& e : t.entries)
                connect(menu->addAction(su().icon(e.image), to_q(e.caption)), &QAction::triggered,
                        this, [this, n = e.number, ddl = t.key == "ddl"] {
                            if (ddl)
                                gen_ddl(n);
                            else
                                adm_do_action(n, true);
                        });
            button->setMenu(menu);
            smadmin->addWidget(button);
            continue;
        }
        // Unlike an invisible tool, a disabled one keeps its place on the bar and is shown greyed.
        QAction* a = smadmin->addAction(su().icon(t.key), tip);
        a->setEnabled(t.enabled);
        const std::string key = t.key;
        const int number = t.number;
        // The handler keeps the type that the bar was built for. That matters for the key
        // "cancel", which deletes the file for a query or saved result but runs the numbered admin
        // action for other types.
        connect(a, &QAction::triggered, this, [this, key, number, objtype] {
            const bool file = objtype == "query" || objtype == "grd";
            if (key == "cancel" && file)
                delete_selected_file();
            else if (key == "editfile")
                edit_selected_file();
            else if (key == "rename")
                rename_selected_file();
            else if (key == "ddl")
                gen_ddl(number);
            else
                adm_do_action(number, true);
        });
    }
    // Refresh and Print are added for any type, but they don't count towards the flag tested
    // below, so a bar holding just these two stays hidden outside the query folder view.
    smadmin->addSeparator();
    connect(smadmin->addAction(su().icon("refresh"), tr("Refresh")), &QAction::triggered, this,
            [this] { refresh_middle(); });
    connect(smadmin->addAction(su().icon("print"), tr("Print")), &QAction::triggered, this,
            [this] { menprintm(); });
    // Until admin definitions load the toolbar offers only the file tools of
    // the query-folder view.
    smadmin->setVisible(middle_grid_display_type == 2 || (admin_shown_ && any));
}

void explorer_window::set_file_tools() {
    // The selected object's tools: a saved file's, or an object's admin
    // actions (shown again when the admin toolbar is switched on).
    const bool selected =
        middle_grid_display_type == 2 || (middle_grid_display_type == 0 && !session_.Tname.empty());
    // In the favourites view, value 1, the empty type is passed even if an object is selected. In
    // the object view the type is passed only once something is selected.
    rebuild_admin_toolbar(selected ? session_.sel_objtype : "");
}

// Collects the selection as arguments for an admin definition and opens the action. Numbers
// outside 1 to max_admin_action are ignored, which also covers tools that carry no action.
void explorer_window::adm_do_action(int number, bool pass_fullname) {
    if (number < 1 || number > max_admin_action) return;
    const explorer_session& s = session_;
    // The object's rows as a query, for definitions that take "<sql>".
    const bool pass_name = pass_fullname && !s.fullname.empty();
    // The values go in by position, so their order has to match adm_pass_list. Without pass_name
    // the full name and the select are empty, while creator, name and ids are still passed.
    const adm_pass_list pass{
        s.creator,
        s.Tname,
        pass_name ? s.fullname : "",
        s.creator_id,
        s.tname_id,
        pass_name ? select_all_sql(user_naming_rules(), s.dbnum, s.table_object()) : "",
        s.switchdb,
        s.tname_id2};
    open_admin_action(s.dbgroup, s.dbnum, pass, number, admin_action_mode(s.dbgroup, number),
                      from_q(txtfilter->text()));
}

void explorer_window::gen_ddl(int actno) {
    if (actno < 1) return;
    // There is one shared window for this, so calling it from another explorer points the same
    // window at that explorer. Its fields are set before setvars, which takes no arguments, and
    // the window is raised only if setvars succeeds.
    generate_ddl_window* w = generate_ddl_window::instance();
    w->f = this;
    w->dbnum = session_.dbnum;
    w->dbgroup = session_.dbgroup;
    w->actno = actno;
    w->creator = session_.creator;
    w->objtype = session_.sel_objtype;
    w->selected_name = session_.Tname;
    if (w->setvars()) w->activateWindow();
}

void explorer_window::configure_admin() {
    const int d = session_.dbnum;
    if (!conn_in_use(d)) return;
    msgbox(
        "Warning: do not make any changes to the Administration Configuration unless "
        "instructed to by Brenlow Associates!!!\r\nYou should backup the cfg file (" +
            conns[d].adm_cfg_file +
            ") before making any changes to it.\r\nBrenlow Associates accepts no "
            "responsibility for any issues that may arise from unauthorised changes to the "
            "Administration Configuration.",
        msg_icon::warning);
    // Clearing the flag makes adm_ensure_loaded read the definitions again, so the configuration
    // window starts from the file and not from what was loaded earlier. The tables belong to the
    // database group, not to this one connection.
    adm_tables(session_.dbgroup).loaded = false;
    adm_ensure_loaded(d);
    open_admin_configuration(session_.dbgroup, d);
}

void explorer_window::delete_selected_file() {
    // A copy, because the refresh at the end can change session_ while a reference would follow
    // it.
    const std::string path = session_.tname_id;
    const std::string& type = session_.sel_objtype;
    // The type test protects other objects: tname_id is a file path only for queries and saved
    // results.
    if (path.empty() || (type != "query" && type != "grd")) return;
    // The default answer is no, and anything but an explicit yes keeps the file.
    if (ask("Do you want to delete file " + path, msg_buttons::yes_no, msg_answer::no) !=
        msg_answer::yes)
        return;
    const int d = session_.dbnum;
    // The callback lets favourites that point at this path be updated as part of the deletion. It
    // captures only the connection number.
    const std::string err = delete_query_file(
        path, [d](const std::string& o, const std::string& n, const std::string& name) {
            favourites_file_changed(d, o, n, name);
        });
    if (!err.empty()) msgbox(err);
    // Done after a failure too, so the grid shows what the folder really holds.
    refresh_middle();
}

void explorer_window::rename_selected_file() {
    const std::string path = session_.tname_id;
    const std::string& type = session_.sel_objtype;
    if (path.empty() || (type != "query" && type != "grd")) return;
    // The dialog offers the name without folder and extension: "/data/queries/sales.grd" becomes
    // "sales".
    const std::string old_name = strip_file_ext(get_file_name(path));
    rename_dialog dlg(old_name, main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
    dlg.exec();
    const int d = session_.dbnum;
    std::string moved;
    // The typed name is trimmed first. Favourites follow the file through the callback, and moved
    // receives the result that decides about the refresh below.
    const std::string err = rename_query_file(
        path, trim(dlg.name()),
        [d](const std::string& o, const std::string& n, const std::string& name) {
            favourites_file_changed(d, o, n, name);
        },
        moved);
    if (!err.empty()) {
        msgbox(err, msg_icon::error);
        return;
    }
    // While moved is empty there is no new path to show, so the grid and its selection are left
    // alone.
    if (!moved.empty()) refresh_middle();
}

void explorer_window::edit_selected_file() {
    const std::string& type = session_.sel_objtype;
    // For a table tname_id is a database id and not a path, so only the two file types may reach
    // the editor.
    if (session_.tname_id.empty() || (type != "query" && type != "grd")) return;
    edit_file(session_.tname_id);
}

// --- The connection's profile ---

void explorer_window::reload_cfg_file() {
    // The profile is loaded for the database group and from the path stored in the connection; the
    // tree is refreshed afterwards because it is built from that profile.
    load_system_info(session_.dbgroup, conns[session_.dbnum].cfg_file);
    refresh_tree();
}

void explorer_window::set_cfg_file() {
    int filter = 1;
    const std::string chosen =
        choose_open_file(conns[session_.dbnum].cfg_file, "Config files (*.cfg)|*.cfg", filter, "");
    if (chosen.empty()) return;
    // Stored before the reload, which takes the path from the connection and not from an argument.
    conns[session_.dbnum].cfg_file = chosen;
    reload_cfg_file();
}

void explorer_window::set_db_version() {
    const std::optional<std::string> answer = current_host().input_box("DB Ver", "", "");
    // A cancelled box gives no value and a blank answer counts the same, so the version stays as
    // it was in both cases.
    if (!answer || trim(*answer).empty()) return;
    // This test comes before std::stod, which throws on text that is not a number. An answer of "
    // 12.1 " is trimmed and stored as 12.1.
    if (!is_numeric_text(trim(*answer))) {
        msgbox("The version must be a number");
        return;
    }
    conns[session_.dbnum].dbms_ver_num = std::stod(trim(*answer));
    // The version is already stored when the profile is read again, so loading can take the new
    // value into account.
    reload_cfg_file();
}

// --- The right grid's pop-up ---

void explorer_window::right_grid_popup() {
    // Goes from the current row's type to a menu set and from there to the items. The row is
    // checked on both sides, because 0 means no selection and a refilled grid may have fewer rows.
    const platform::grid_model& g = sgdata->model();
    if (g.current_row() < 1 || g.current_row() > g.row_count()) {
        msgbox("Select an object before right-clicking");
        return;
    }
    const std::string otype(g.row_key(g.current_row()));
    const int set = session_.popup_set(otype);
    // Set 0 stands for a type without a menu; returning here also keeps 0 from being used as an
    // index into prof_menu3.
    if (set == 0) {
        set_status("No popup menu for this");
        return;
    }
    const std::string flag = prof_menu3[session_.dbgroup][set].marker;
    QMenu popup(this);
    for (const explorer_menu_item& item : session_.popup_items(set)) {
        if (item.caption == "-") {
            popup.addSeparator();
            continue;
        }
        connect(popup.addAction(to_q(item.caption)), &QAction::triggered, this,
                [this, set, flag, item] {
                    show_more_information(*this, set, item.index, flag, item.objtype);
                });
    }
    // A set without usable items gets one disabled entry, so the click still shows something.
    if (popup.isEmpty()) popup.addAction(tr("error: nothing defined"))->setEnabled(false);
    // exec blocks until the menu closes, which is why the menu can live on the stack.
    popup.exec(QCursor::pos());
}

// --- Favourites ---

void explorer_window::show_favorites_view() {
    left_->setCurrentWidget(tvfav);
    build_smexp();
    // The tree is built on the first visit or after a change made while it was hidden. Otherwise
    // the existing tree stays and just the current folder, or the root if none is current, is
    // loaded again into the shared middle grid.
    if (tvfav->topLevelItemCount() == 0 || fav_tree_stale_) {
        show_fav_tree();
    } else {
        session_.menu1_sel = -1;
        QTreeWidgetItem* node = tvfav->currentItem();
        click_fav_folder(node ? node : tvfav->topLevelItem(0));
    }
    txtfilter->clear();
    fav_tree_stale_ = false;
}

bool explorer_window::favourites_shown() const {
    return left_->currentWidget() == tvfav;
}

// Works like show_query_tree, with folders read from the favourites file: the selection is
// remembered by key across clear(), and a folder with an unknown parent goes under the root.
void explorer_window::show_fav_tree() {
    const std::string remembered =
        tvfav->currentItem() ? from_q(tvfav->currentItem()->data(0, role_key).toString()) : "";
    tvfav->clear();
    const int d = session_.dbnum;
    auto* top = new QTreeWidgetItem(tvfav, QStringList{to_q(conns[d].conn_name)});
    top->setData(0, role_key, to_q(fav_root_key));
    top->setIcon(0, su().icon("fav"));
    std::map<std::string, QTreeWidgetItem*> by_key{{fav_root_key, top}};
    for (const fav_folder& f : fav_folder_tree(conns[d].fav_file, session_.switchdb)) {
        QTreeWidgetItem* parent = by_key.count(f.parent) ? by_key[f.parent] : top;
        auto* item = new QTreeWidgetItem(parent, QStringList{to_q(f.name)});
        item->setData(0, role_key, to_q(f.key));
        mark_folder_node(item);
        by_key[f.key] = item;
    }
    top->setExpanded(true);
    QTreeWidgetItem* chosen = by_key.count(remembered) ? by_key[remembered] : top;
    // The ancestors are opened so that the restored folder is visible and not hidden in a
    // collapsed branch.
    for (QTreeWidgetItem* p = chosen->parent(); p; p = p->parent()) p->setExpanded(true);
    tvfav->setCurrentItem(chosen);
    click_fav_folder(chosen);
}

// Fills the middle grid with one folder's favourites and switches the window to favourites mode,
// in the same order as click_query_folder: clear the old details, fill, set the mode, then update
// toolbar and row.
void explorer_window::click_fav_folder(QTreeWidgetItem* node) {
    if (!node) return;
    sgdata->model().set_row_count(0);
    middle_row_ = -1;
    const std::string key = from_q(node->data(0, role_key).toString());
    platform::grid_model& g = sgtab->model();
    g.set_redraw(false);
    g.set_row_count(0);
    g.remove_all_columns();
    for (const std::string& h : fav_grid_headings) g.add_column(h, h);
    // Columns 4 to 6 hold the schema and table ids. They are hidden from the user but travel with
    // the row, so the object can be identified without another lookup.
    for (int c = 4; c <= 6; ++c) g.edit_column(c).hidden = true;
    const int d = session_.dbnum;
    for (const fav_rec& rec : fav_entries(conns[d].fav_file, key, "%", session_.switchdb)) {
        const fav_grid_row f = fav_grid_row_of(session_.dbgroup, rec);
        const std::int32_t r = g.add_row();
        const std::string cells[] = {f.name, f.type, f.desc, f.schemaid, f.tabid, f.tabid2};
        // The array counts from 0 and grid columns from 1, so f.name lands in column 1 and
        // f.tabid2 in column 6. The headings must therefore supply at least six columns.
        for (int c = 0; c < 6; ++c) g.set_cell(r, c + 1, cells[c]);
        g.set_row_key(r, f.objtype);
        const std::string style = grid_get_style(g, session_.dbgroup, f.objtype);
        if (g.has_style(style)) g.set_cell_style(r, 1, style);
    }
    g.set_redraw(true);
    g.set_current(0, 0);
    grid_autosize_cols(g, 1.4);
    sgtab->apply_appearance();
    std::string label = "Favorites";
    // A folder key starts with three characters that are left out of the label: a key "abcSales"
    // would show as "Sales". The limit to the key's size matters because substr throws when the
    // start lies beyond the end.
    if (key != fav_root_key)
        label += " in folder " + key.substr(std::min<std::size_t>(3, key.size()));
    lbltabs->setText(to_q(label));
    set_status(plural_text("favorite", g.row_count()) + " displayed");
    // Set before set_file_tools, which reads it and builds the bar for the empty type in this
    // mode.
    middle_grid_display_type = 1;
    fav_delete_item_->setEnabled(true);
    fav_multiple_item_->setEnabled(false);
    cmbtab->hide();
    set_file_tools();
    row_changed();
}

void explorer_window::fav_folder_changed() {
    // An empty tree has not been shown yet and will be built on the first visit, so it needs no
    // mark.
    if (tvfav->topLevelItemCount() == 0) return;
    // A hidden tree is only marked, because rebuilding it would also reload the middle grid, which
    // is showing another view at the moment.
    if (!favourites_shown())
        fav_tree_stale_ = true;
    else
        show_fav_tree();
}

void explorer_window::delete_from_favorites() {
    QTreeWidgetItem* node = tvfav->currentItem();
    if (session_.fullname.empty() || !node) {
        msgbox("Select an item first");
        return;
    }
    const int d = session_.dbnum;
    // A query or results file is kept under its path, which the grid shows
    // only by its short name.
    const bool file = session_.sel_objtype == "query" || session_.sel_objtype == "grd";
    // Other objects are looked up by their full name without identifier quotes, so a quoted name
    // in the grid still has to match its entry.
    const std::string name = file ? session_.tname_id : strip_ident_quotes(d, session_.fullname);
    const std::string key = from_q(node->data(0, role_key).toString());
    const std::string err =
        fav_del_entry(conns[d].fav_file, "obj", key, name, session_.sel_objtype, session_.switchdb);
    if (!err.empty()) return;
    // Loads the same folder again so that the removed entry disappears from the grid; the tree
    // itself has not changed.
    click_fav_folder(node);
}

void explorer_window::add_to_favorites() {
    if (session_.Tname.empty()) {
        msgbox("Select a table first");
        return;
    }
    fav_add_request r;
    r.dbnum = session_.dbnum;
    r.dbname = conns[session_.dbnum].database;
    // The short name stands in when the selection has no full name, so the request never goes out
    // without a name.
    r.objname = session_.fullname.empty() ? session_.Tname : session_.fullname;
    r.objtype = session_.sel_objtype;
    r.creator_id = session_.creator_id;
    r.tname_id = session_.tname_id;
    r.tname_id2 = session_.tname_id2;
    // The tree is rebuilt only if the dialog reports a change and the favourites view is in front;
    // the dialog runs first in either case.
    if (show_add_favorite(this, r) && favourites_shown()) show_fav_tree();
}

void explorer_window::add_multiple_to_favorites() {
    fav_mult_request r;
    r.dbnum = session_.dbnum;
    r.dbname = conns[session_.dbnum].database;
    r.creator = session_.creator;
    r.creator_id = session_.creator_id;
    r.caption = from_q(windowTitle());
    r.filter = from_q(txtfilter->text());
    // The request holds a pointer to this window's live grid model, not a copy of the rows, so the
    // grid must exist for as long as the request is used.
    r.sgtab = &sgtab->model();
    show_add_multiple_favorites(this, r);
}

void explorer_window::organize_favorites() {
    show_organize_favorites(this, session_.dbnum, conns[session_.dbnum].database);
}

// More Information over the explorer's right grid: Prev and Next move its
// current row, each row showing the same detail.
namespace {

// Feeds the detail window from the explorer's right grid and keeps no row of its own: stepping
// moves the grid's current row and show reads it again. The explorer is held by a QPointer, which
// turns null when that window is destroyed, so the public methods test it first.
class right_grid_details : public detail_source {
  public:
    right_grid_details(explorer_window& f, int set, int entry, std::string flag,
                       std::string objtype)
        : f_(&f), set_(set), entry_(entry), flag_(std::move(flag)), objtype_(std::move(objtype)) {}
    bool has_prev() const override { return f_ && grid().current_row() > 1; }
    bool has_next() const override { return f_ && grid().current_row() < grid().row_count(); }
    // A step past either end is ignored. The column is raised to at least 1, because a current
    // column of 0 would leave no cell selected in the new row.
    void move(int by) override {
        if (!f_) return;
        platform::grid_model& g = grid();
        const std::int32_t row = g.current_row() + by;
        if (row >= 1 && row <= g.row_count())
            g.set_current(row, std::max<std::int32_t>(1, g.current_col()));
    }
    // Reads the object from the current row and lets the session fill the detail window's grid and
    // text view. If the explorer is gone, the window keeps what it last showed.
    void show(more_information_window& w) override {
        if (!f_) return;
        const platform::grid_model& g = grid();
        const explorer_session::detail_object obj =
            explorer_session::detail_object_of(g, g.current_row(), flag_);
        sysq_ui ui;
        ui.stat = w.status_line();
        const explorer_session::detail_outcome out = f_->session().fill_detail_window(
            w.sgdetail->model(), w.text(), set_, entry_, objtype_, obj, ui);
        w.setWindowTitle(to_q(out.caption));
        // With contents set the window has already been filled, and writing the status and text
        // below would replace that.
        if (out.contents) return;
        w.set_status(out.status);
        w.show_text(out.text);
    }

  private:
    // Dereferences f_ without a test, so callers have to check it first, as the methods above do.
    platform::grid_model& grid() const { return f_->sgdata->model(); }
    QPointer<explorer_window> f_;
    int set_, entry_;
    std::string flag_, objtype_;
};

}  // namespace

// The main form is the parent if there is one, otherwise the explorer. The detail source is handed
// over by unique_ptr, so the detail window's side owns it from here on.
void show_more_information(explorer_window& explorer, int set, int entry, const std::string& flag,
                           const std::string& objtype) {
    show_detail_window(main_form() ? main_form() : &explorer,
                       std::make_unique<right_grid_details>(explorer, set, entry, flag, objtype));
}

}  // namespace vyx
