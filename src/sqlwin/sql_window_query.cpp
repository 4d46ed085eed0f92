// The SQL window's text and query file: putting text in, tying the window to
// a query file and writing it back, the caption and status panels, and the
// editor's state (undo, the change ring, wrapping).
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <optional>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/general.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/query_files.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/explain.h"
#include "sqlwin/query_caption.h"
#include "sqlwin/query_dir.h"
#include "sqlwin/query_files_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/wrap_line.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

// The standard Open and Save dialogs' file types, the first preselected.
const std::string query_file_filter =
    "SQL Files (*.sql)|*.sql|Text Files (*.txt)|*.txt|DDL Files (*.ddl)|*.ddl|All Files (*.*)|*.*";
// At most this many files are opened at once.
constexpr std::size_t max_split_items = 1000;

}  // namespace

// Replaces the editor's text and, when fname is given, ties the window to that file. With an empty
// fname the window's query name stays as it was, so open_query_command calls set_query("", "")
// itself after loading joined files.
void sql_window::open_query(const std::string& fname, const std::string& sql, bool clearundo) {
    try {
        if (clearundo) {
            sv->set_text(sql);
            sv->clear_undo();
        } else {
            // One undo step takes the replaced text back.
            set_text_keep_undo(sql);
            // Put at the start explicitly, since this path replaces the text within the existing
            // undo history instead of loading it afresh.
            sv->set_caret(0, 0);
        }
        set_undoredo();
        if (fname.empty()) return;
        // The file's time on disk is kept as querytime; save_query_command later compares against
        // it to notice that the file changed in the meantime.
        set_query(fname, get_file_datetime(fname));
        // Must follow set_query, which resets query_read_only to false; set earlier, the flag
        // would be lost and Save would try the file instead of going to Save As.
        if (is_readonly(fname)) query_read_only = true;
        build_query_hist();
    } catch (const std::exception& e) {
        msgbox("Unable to open query " + fname + crlf + e.what(), msg_icon::error);
    }
}

// Loads text as unmodified but leaves the query name and the window title alone. Callers that
// replace the whole query follow it with set_query, which redraws the caption.
void sql_window::set_text(const std::string& t) {
    sv->set_text(t);
    sv->setModified(false);
    caption_modified_ = false;
}

// Ties the window to file q with time qt, or detaches it when q is empty. The text is taken to
// match the file from here on, so the modified flag is cleared. A detached window has no file to
// save to, and Save then goes to Save As.
void sql_window::set_query(const std::string& q, const std::string& qt) {
    if (q != queryname) {
        queryname = q;
        if (!q.empty()) statsql().set_text("Query changed to " + queryname);
    } else if (!q.empty()) {
        // Same name as before: the file was read again or has just been saved under its own name.
        // Callers that want another status text set it after this call.
        statsql().set_text("Query " + queryname + " reopened");
    }
    // Cleared before set_caption, which reads the flag from the editor to build the title and to
    // decide whether Save is enabled.
    sv->setModified(false);
    caption_modified_ = false;
    set_caption();
    if (QAction* a = menu_item("menreopen")) a->setEnabled(!queryname.empty());
    querytime = qt;
    querytimemsg = false;
    query_read_only = false;
    editor_show_linenums(*sv, line_numbers_on);
}

// Replaces the text with the select statement built for query_table and detaches the window from
// its file. An unknown table leaves the text and the file as they were, because the columns are
// looked up before anything is replaced.
void sql_window::reset_sql() {
    if (check_file_save()) return;
    getcols(query_table, "", "", false);
    if (table_cols.empty()) {
        statsql().set_text("Could not find table " + query_table);
        return;
    }
    set_text(table_cols.selsql);
    set_query("", "");
    ed_goto_end();
    last_list_insert.clear();
}

// Writes savesql to the given file and returns whether it was written; an exception is reported
// and counts as not written. The window's query name is not changed here: save_query_as_command
// calls set_query afterwards for a new path.
bool sql_window::sql_query_save(const std::string& query_files_window_fname,
                                const std::string& savesql, bool showmsg) {
    try {
        if (main_window* mdi = main_mdi()) mdi->closefindform();
        std::string file_time;
        const bool written =
            query_write(query_files_window_fname, file_time, savesql, &query_parms, false, false);
        if (written) {
            // Takes over the time of the file just written. With the old time kept, the next Save
            // would take the window's own write for a change made elsewhere.
            querytime = file_time;
            query_read_only = false;
            if (showmsg && show_saved_msg) msgbox("Query saved to " + query_files_window_fname);
            sv->setModified(false);
        }
        return written;
    } catch (const std::exception& e) {
        report_error("sql_query_save", e);
        return false;
    }
}

// Takes a snapshot of what the title and the status panels are built from, so both describe the
// same state. The modified flag comes from the editor itself, not from caption_modified_, which
// holds what the title last showed.
caption_state sql_window::caption_now() const {
    caption_state s;
    s.sql_window_num = sql_window_num;
    s.query_table = query_table;
    s.queryname = queryname;
    s.modified = sv->isModified();
    s.dbnum = sql_window_dbnum;
    return s;
}

// Brings the title, the toolbar button's tooltip, the Save controls, the items that depend on the
// database type and the status panels in line with the window's present state. It is called again
// after anything that changes the name, the modified flag or the connection.
void sql_window::set_caption() {
    try {
        const caption_state s = caption_now();
        const std::string caption = sql_caption(s);
        if (main_window* mdi = main_mdi()) {
            if (sm_tool* b = mdi->button_of(this)) b->set_tooltip(caption);
            mdi->window_connection_changed(this, sql_window_dbnum);
        }
        setWindowTitle(to_q(caption));
        caption_modified_ = s.modified;
        // Text without a file can be saved even when unmodified. With queryname "a.sql" and no
        // edits Save is off; the first edit makes it available when the caption is next set.
        const bool save_on = queryname.empty() || s.modified;
        if (QAction* a = menu_item("mensave")) a->setEnabled(save_on);
        if (sm_tool* t = sm->tool("save")) t->set_enabled(save_on);
        const bool conn = conn_in_use(sql_window_dbnum);
        const bool explain = conn && explain_available(sql_window_dbnum);
        if (QAction* a = menu_item("menexpl")) a->setVisible(explain);
        // The connection table is indexed only when the connection is in use; otherwise the type
        // stays empty, matches none of the tests below and hides the database-specific items.
        const std::string type = conn ? conns[sql_window_dbnum].dbms_type : "";
        if (debug_on && conn)
            write_debug("sql_caption", caption, std::to_string(sql_window_dbnum),
                        conns[sql_window_dbnum].conn_name);
        const bool db2 = type == "3" || type == "D";
        if (QAction* a = menu_item("mendb2")) a->setVisible(db2);
        if (sm_tool* t = sm->tool("db2")) t->set_visible(db2);
        for (const char* oracle_item : {"mensqlplus", "menora"})
            if (QAction* a = menu_item(oracle_item)) a->setVisible(type == "O");
        set_queryinfo();
    } catch (const std::exception& e) {
        report_error("sql_caption", e);
    }
}

void sql_window::set_queryinfo() {
    try {
        const queryinfo_panels p = sql_queryinfo_panels(caption_now());
        statcol[0]->setText(to_q(p.connection));
        statcol[1]->setText(to_q(p.table));
        statcol[2]->setText(to_q(p.query));
    } catch (const std::exception& e) {
        report_error("set_queryinfo", e);
    }
}

// Returns true when the caller must stop and keep the present text, false when it may go on. Text
// without a file name is not asked about, even when modified. Answering No gives false without
// saving.
bool sql_window::check_file_save() {
    try {
        if (queryname.empty() || !sv->isModified() || !prompt_save_query) return false;
        const msg_answer a = ask("Save changes to query '" + query_name_from_file(queryname) + "'?",
                                 msg_buttons::yes_no_cancel, msg_answer::no, msg_icon::question);
        if (a == msg_answer::cancel) return true;
        // A save that failed counts as Cancel: the caller must not replace the text.
        if (a == msg_answer::yes) return !sql_query_save(queryname, editor_get_text(*sv, 0), true);
        return false;
    } catch (const std::exception& e) {
        if (debug_on) report_error("check_file_save", e);
        return false;
    }
}

bool sql_window::load_query_file(const std::string& path, bool clear_undo) {
    // The status text is put back right after the read, before set_query can write its own
    // message, so that message is the one left showing.
    const std::string kept = statsql().text();
    statsql().set_text("Retrieving query....");
    const query_reading read = query_read(path, true, &query_parms);
    statsql().set_text(kept);
    // A failed read returns before the text, the name or the undo history is touched.
    if (!read.ok) return false;
    if (read.text.rfind("<file>", 0) == 0) {
        // A file too large to edit comes back as a line that runs it from
        // disk; that line is not the file's text, so the window lets go of
        // the file (a save would otherwise overwrite it with the line).
        set_text(read.text);
        if (clear_undo) sv->clear_undo();
        set_query("", "");
    } else {
        open_query(path, read.text, clear_undo);
    }
    return true;
}

// Fills the table list from the text just loaded and chooses its first entry. Without a
// connection, or when no table is found, nothing is chosen.
void sql_window::select_first_table() {
    if (!conn_in_use(sql_window_dbnum)) return;
    build_table_list(true, false, false, false);
    if (lsttab->count() > 0) {
        lsttab->setCurrentIndex(0);
        table_chosen(0);
    }
}

// Ends in one of three ways: a marker line that runs a file from disk, a single file the window is
// then tied to, or several files joined into one text that belongs to no file.
void sql_window::open_query_command() {
    try {
        if (check_file_save()) return;
        std::vector<std::string> files;
        std::string marker;
        if (std_file_dialog) {
            file_dialog_request r;
            r.title = "Open Query";
            r.filter = query_file_filter;
            r.file_name = queryname.empty() ? query_dir : queryname;
            std::optional<file_dialog_answer> a = current_host().choose_file(r);
            if (!a || a->path.empty()) return;
            files.push_back(a->path);
        } else {
            query_file_request q;
            q.multi = true;
            q.dbnum = sql_window_dbnum;
            q.start_path = queryname;
            const query_file_choice chosen = show_query_file_window(q, this);
            if (!chosen.ok) return;
            // A file chosen to run directly is not loaded; the window receives the line that runs
            // it, and files stays empty.
            if (chosen.direct)
                marker = run_from_file_marker(chosen.path);
            else if (chosen.files.size() > 1)
                files = chosen.files;
            else
                files.push_back(chosen.path);
        }
        if (!marker.empty()) {
            set_text(marker);
            set_query("", "");
            return;
        }
        if (files.empty()) return;
        if (files.size() == 1) {
            if (load_query_file(files[0], true)) select_first_table();
            return;
        }
        // Surplus files are dropped from the end: of 1200 chosen, the first 1000 are read.
        if (files.size() > max_split_items) files.resize(max_split_items);
        const query_reading read = query_read_mult(files, false, &query_parms);
        if (!read.ok) return;
        open_query("", read.text, true);
        // The joined text must not stay tied to the file opened before, or Save would write all of
        // it over that one file.
        set_query("", "");
    } catch (const std::exception& e) {
        trace_error("menget", e.what());
    }
}

void sql_window::reopen_query_command() {
    // The file as it is on disk now; the edits stay in the undo history.
    if (!queryname.empty()) load_query_file(queryname, false);
}

// Writes straight back to the window's file when that can be done without overwriting someone
// else's change; in the other cases it hands over to Save As.
void sql_window::save_query_command() {
    try {
        if (queryname.empty() || query_read_only) {
            save_query_as_command();
            return;
        }
        // Any difference counts, including an older time, as when an earlier copy was put back.
        // The user is warned and can choose another name.
        if (get_file_datetime(queryname) != querytime) {
            warn_query_changed();
            save_query_as_command();
            return;
        }
        sql_query_save(queryname, editor_get_text(*sv, 0), true);
        set_caption();
    } catch (const std::exception& e) {
        trace_error("mensave", e.what());
    }
    focus_editor();
}

void sql_window::save_query_as_command() {
    try {
        const std::string text = editor_get_text(*sv, 0);
        std::string path, name;
        if (std_file_dialog) {
            file_dialog_request r;
            r.save = true;
            r.title = "Save Query As";
            r.filter = query_file_filter;
            r.file_name = queryname.empty() ? query_dir : queryname;
            std::optional<file_dialog_answer> a = current_host().choose_file(r);
            if (!a || a->path.empty()) return;
            path = a->path;
            name = get_file_name(path);
        } else {
            query_file_request q;
            q.mode = "S";
            q.dbnum = sql_window_dbnum;
            q.start_path = queryname;
            q.sql_text = text;
            const query_file_choice chosen = show_query_file_window(q, this);
            if (!chosen.ok) return;
            path = chosen.path;
            name = get_file_name(path);
        }
        if (path.empty()) return;
        // Any answer but Yes, including closing the question, leaves the file alone. No is the
        // preselected answer.
        if (fileexists(path) && ask("Overwrite contents of " + name + "?", msg_buttons::yes_no,
                                    msg_answer::no, msg_icon::question) != msg_answer::yes)
            return;
        // After a failed write the window stays tied to its former file and keeps its modified
        // flag.
        if (!sql_query_save(path, text, true)) return;
        const std::string t = querytime;
        // Passes on the time sql_query_save has just stored, because set_query overwrites
        // querytime with its argument. An empty time here would make the next Save report a
        // changed file.
        set_query(path, t);
        build_query_hist();
    } catch (const std::exception& e) {
        trace_error("mensaveas", e.what());
    }
    focus_editor();
}

void sql_window::focus_editor() {
    try {
        sv->setFocus();
    } catch (const std::exception& e) {
        trace_error("dbasql", e.what());
    }
}

// ---- Editor state ----

void sql_window::ed_goto_endline() {
    sv->goto_end_of_line();
}

void sql_window::ed_goto_end() {
    sv->goto_end();
}

std::string sql_window::get_text(int maxlines) const {
    return editor_get_text(*sv, maxlines);
}

// Copies the editor's own undo and redo state to the menu and the edit toolbar. The edit toolbar
// may not exist, hence the test. The change ring has a separate button, handled in undo_history.
void sql_window::set_undoredo() {
    const bool redo = sv->isRedoAvailable(), undo = sv->isUndoAvailable();
    if (QAction* a = menu_item("menredo")) a->setEnabled(redo);
    if (QAction* a = menu_item("menundo")) a->setEnabled(undo);
    if (smedit) {
        if (sm_tool* t = smedit->tool("redo")) t->set_enabled(redo);
        if (sm_tool* t = smedit->tool("undo")) t->set_enabled(undo);
    }
}

// Records the whole text with its query name in the change ring, which is separate from the
// editor's undo steps. get_undoredo brings an entry back by number.
void sql_window::undo_history() {
    ring_.record(editor_get_text(*sv, 0), queryname);
    if (sm_tool* t = sm->tool("undo")) t->set_enabled(ring_.undo_enabled());
}

void sql_window::get_undoredo(std::int32_t cno) {
    std::string text, q;
    const change_ring::fetch_result r = ring_.retrieve(cno, text, q);
    const std::string msg = change_ring::message(r, cno);
    if (!msg.empty()) statsql().set_text(msg);
    if (r != change_ring::fetch_result::found) return;
    sv->set_text(text);
    // The entry carries a name but no file time, so querytime becomes empty. Save then finds a
    // difference from a file that has a time and goes through the warning and Save As rather than
    // overwriting it with older text.
    set_query(q, "");
    // Shown a second time because set_query may have replaced it with its "changed" or "reopened"
    // message.
    statsql().set_text(msg);
    comrunnew->setFocus();
}

// Wraps the selection, or the whole text when the selection is shorter than five characters, and
// can be stopped while it works. The editor is changed only after wrapping has finished, so
// stopping leaves the text as it was.
void sql_window::wrap_command() {
    try {
        statsql().set_text("Parsing SQL - please wait");
        abort_flag = false;
        const int width = wrap_size();
        if (QAction* a = menu_item("menwrap60")) a->setText(tr("Wrap to %1 chars").arg(width));
        bool from_sel = false;
        const std::string text = editor_sel_or_all(*sv, from_sel, 5, 0);
        // Counts line breaks, not lines: with a limit of N, a text of N lines without a closing
        // break has N-1 and passes, while N+1 such lines are refused.
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >=
            wrap_max_lines) {
            msgbox("SQL text too large for this function");
            return;
        }
        if (text.empty()) return;
        comabort->setEnabled(true);
        statsql().set_text("Wrapping SQL - please wait");
        const bool conn = conn_in_use(sql_window_dbnum);
        // The callback handles waiting events so that a click on the abort button can set
        // abort_flag during the loop; returning false then ends the wrapping without a result.
        // Without a connection the quote characters are passed as empty.
        const std::optional<std::string> out =
            wrap_text(text, width, conn ? conns[sql_window_dbnum].quote_open : "",
                      conn ? conns[sql_window_dbnum].quote_close : "", [] {
                          current_host().pump_events();
                          return !abort_flag.load();
                      });
        comabort->setEnabled(false);
        if (!out) {
            // Cleared because other work tests the same flag: do_sql_runfromfile_text leaves its
            // loop over the files when it is set.
            abort_flag = false;
            statsql().set_text("Wrap aborted");
            return;
        }
        // One undo step; a selection is replaced in place.
        if (!from_sel) sv->selectAll();
        sv->replaceSelectedText(to_q(lf_text(*out)));
        sv->set_caret(0, 0);
        set_undoredo();
        statsql().set_text("SQL Wrapped");
    } catch (const std::exception& e) {
        // An exception skips the normal disabling above, so the abort button is turned off here as
        // well.
        comabort->setEnabled(false);
        report_error("wrap_command", e);
    }
}

}  // namespace vyx
