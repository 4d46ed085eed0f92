/*
 * Lets the user change rows in a data window's grid and writes each change as an INSERT, UPDATE or
 * DELETE. Grid signals drive it: entering a cell opens a change on its row, old_ collects the
 * values before typing, and Enter or leaving the row writes it. Rows are remembered by uid because
 * their numbers shift. A row's tag holds its WHERE text during a change, or a star while the row
 * is not stored. Edit mode needs a key whose columns are all in the grid, so finding it comes
 * first.
 */
#include "datawin/data_editor.h"

#include "datawin/row_columns.h"

#include <QAction>
#include <algorithm>
#include <cmath>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "core/clipboard.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/plural_text.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "datawin/apply_changes.h"
#include "datawin/data_display_window.h"
#include "datawin/generated_key.h"
#include "exec/internal_query.h"
#include "odbc/fetch.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "platform/grid_table_view.h"
#include "platform/grid_value.h"
#include "platform/grid_widget.h"
#include "shell/qt_host.h"

namespace vyx {

using platform::grid_model;

namespace {

// Marks rows that are not in the database: pasted rows waiting to be applied and the new-row line.
// Only is_newrow tells the two apart, so most tests for waiting rows use both.
const std::string pending_tag = "*";
const std::string upd_style = "upd";

// Lines of clipboard text (CR LF, LF or CR), a final empty line dropped.
std::vector<std::string> text_lines(const std::string& text, std::size_t max_lines) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < max_lines) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        // CR LF counts as one break, so a, CR LF, b, CR LF gives two lines. Two LFs in a row give
        // an empty line between them, which keeps later lines on their rows.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Values of a line cut at TAB; a trailing empty value is not counted.
std::vector<std::string> tab_values(const std::string& line) {
    std::vector<std::string> values;
    std::size_t pos = 0;
    for (;;) {
        std::size_t tab = line.find('\t', pos);
        values.push_back(
            line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        if (tab == std::string::npos) break;
        pos = tab + 1;
    }
    // Only one empty value is dropped: a, TAB, b, TAB gives two values, while a, TAB, TAB gives a
    // and one empty value. An empty line still gives one empty value.
    if (values.size() > 1 && values.back().empty()) values.pop_back();
    return values;
}

}  // namespace

// The window is the Qt parent and so owns the editor. Each connection is kept in links_ for the
// destructor to undo.
data_editor::data_editor(data_display_window& window)
    : QObject(&window), w_(window), cols_(window.grid(), window.col_info) {
    setObjectName("data_editor");
    cols_.actual_colname = [this](std::int32_t col) { return w_.get_actual_colname(col); };
    platform::grid_widget* g = w_.grid_view();
    links_.push_back(
        connect(g, &platform::grid_widget::before_edit, this, &data_editor::on_before_edit));
    links_.push_back(
        connect(g, &platform::grid_widget::before_update, this, &data_editor::on_before_update));
    links_.push_back(
        connect(g, &platform::grid_widget::after_edit, this, &data_editor::on_after_edit));
    links_.push_back(
        connect(g, &platform::grid_widget::row_col_change, this, &data_editor::on_row_change));
    links_.push_back(connect(g, &platform::grid_widget::before_rows_delete, this,
                             &data_editor::on_before_delete));
    links_.push_back(connect(g->table(), &platform::grid_table_view::enter_pressed, this,
                             &data_editor::on_enter));
    links_.push_back(connect(g->table(), &platform::grid_table_view::escape_pressed, this,
                             &data_editor::on_escape));
}

data_editor::~data_editor() {
    for (auto& l : links_) disconnect(l);
}

// Gives the window's one editor, made on first use. It is found by the object name set in the
// constructor, so the two names must stay the same; otherwise each call would make another editor,
// connected to the same signals.
data_editor& data_editor::of(data_display_window& window) {
    if (auto* e = window.findChild<data_editor*>("data_editor", Qt::FindDirectChildrenOnly))
        return *e;
    return *new data_editor(window);
}

grid_model& data_editor::grid() const {
    return w_.grid();
}

edit_source data_editor::source() const {
    return {key_, w_.grid(), w_.col_info};
}

// The table is set on each call, so the column facts follow the window if its query or connection
// changes. Use this rather than cols_ directly.
edit_columns& data_editor::columns() {
    cols_.set_table(w_.data_display_window_dbnum, w_.data_display_window_dbgroup,
                    w_.query.edit_table);
    return cols_;
}

// Grid row of the line where new rows are typed, or 0 if there is none. Ask again after any
// insert, delete or sort, as the number moves.
std::int32_t data_editor::newrow_line() const {
    return newrow_uid_ != 0 ? grid().row_of_uid(newrow_uid_) : 0;
}

// Puts the automatic-value marker into columns the database fills in. Values already typed are
// kept unless alwaysset is true.
void data_editor::set_auto_fields(std::int32_t row, bool alwaysset) {
    grid_model& g = grid();
    if (row < 1 || row > g.row_count()) return;
    for (std::int32_t col = 1; col <= g.col_count(); ++col)
        if (columns().getautoval(col) && (alwaysset || g.cell(row, col).empty()))
            g.set_cell(row, col, auto_value_text);
}

void data_editor::status(const std::string& text) {
    w_.status_bar().set_text(text);
}

bool data_editor::is_newrow(std::int32_t row) const {
    return newrow_uid_ != 0 && row >= 1 && row <= grid().row_count() &&
           grid().row_uid(row) == newrow_uid_;
}

void data_editor::set_style(std::int32_t row) {
    if (row < 1 || row > grid().row_count()) return;
    // A row looks changed if it is the one being edited and has saved old values, or if it is a
    // pasted row still waiting. The new-row line looks normal until something is typed in it.
    const bool changed = (grid().row_uid(row) == row_uid_ && !old_.empty()) ||
                         (grid().row_tag(row) == pending_tag && !is_newrow(row));
    grid().set_row_style(row, changed ? upd_style : platform::style_name::normal);
    if (QAction* a = w_.menu_item("meneby")) a->setEnabled(row_changing() && !old_.empty());
}

// ---- The key ----

bool data_editor::specify_key() {
    auto& choose = catalog_hooks().choose_key;
    if (!choose) return false;
    const int dbnum = w_.data_display_window_dbnum;
    const std::string& table = w_.query.edit_table;
    primary_key key;
    // The chooser starts from the present key if it belongs to this table, otherwise from an empty
    // one. Cancelling leaves the held key as it was.
    if (holds_key_of(dbnum, table)) key = table_key_;
    if (!choose(dbnum, table, true, true, false, key)) return false;
    hold_key(dbnum, table, key);
    return true;
}

// A key counts only for the same connection, table and session. After a reconnect session_of
// differs, so the key has to be confirmed or found again.
bool data_editor::holds_key_of(int dbnum, const std::string& table) const {
    // Names are compared exactly: quoted names may differ only in case.
    return !table_key_.cols.empty() && table_key_dbnum_ == dbnum && table_key_table_ == table &&
           table_key_read_in_ == session_of(dbnum);
}

void data_editor::hold_key(int dbnum, const std::string& table, const primary_key& key) {
    table_key_dbnum_ = dbnum;
    table_key_table_ = table;
    table_key_ = key;
    table_key_read_in_ = session_of(dbnum);
}

namespace {

std::string key_text(const std::vector<std::string>& cols) {
    std::string text;
    for (const std::string& c : cols) text = append_sep(text, c, ", ");
    return text;
}

}  // namespace

// Asked before rows are written. In the session where the key was read it answers at once. After a
// reconnect a key that came from the database is read again and compared column by column, in
// order and ignoring case; a key the user chose is accepted as it is.
bool data_editor::key_still_holds() {
    const int dbnum = table_key_dbnum_;
    if (table_key_read_in_ == session_of(dbnum)) return true;
    if (table_key_.from_database) {
        const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
        // A key made of the row id column is no declared key, so find_table_key is not asked about
        // it and it is compared with itself.
        const bool rowid = table_key_.cols.size() == 1 && !c.rowid_name.empty() &&
                           iequals(table_key_.cols.front(), c.rowid_name);
        const std::vector<std::string> now =
            rowid ? table_key_.cols : find_table_key(dbnum, w_.query.edit_object).cols;
        const bool same =
            now.size() == table_key_.cols.size() &&
            std::equal(now.begin(), now.end(), table_key_.cols.begin(),
                       [](const std::string& a, const std::string& b) { return iequals(a, b); });
        if (!same) {
            msgbox("The table " + table_key_table_ +
                       " has changed since its rows were read: its key is now " +
                       (now.empty() ? std::string("none") : key_text(now)) + " (it was " +
                       key_text(table_key_.cols) + "). Refresh the data before changing rows.",
                   msg_icon::warning);
            return false;
        }
    }
    // Recorded so that the next check in this session needs no read.
    table_key_read_in_ = session_of(dbnum);
    return true;
}

// Settles which columns identify a row. A row id column in the grid wins, then the key already
// held, then the key read from the database, and last the user is asked. False means no usable
// key, and edit mode stays off.
bool data_editor::find_key() {
    const int dbnum = w_.data_display_window_dbnum;
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    const std::string& table = w_.query.edit_table;
    grid_model& g = grid();
    bool rowid = false;
    if (!c.rowid_name.empty())
        for (std::int32_t col = 1; col <= g.col_count() && !rowid; ++col)
            if (iequals(g.column(col).caption, c.rowid_name)) {
                hold_key(dbnum, table, primary_key{{c.rowid_name}, "", true});
                rowid = true;
            }
    // The same table on the same connection keeps the key found before.
    if (!rowid && !holds_key_of(dbnum, table)) {
        hold_key(dbnum, table, find_table_key(dbnum, w_.query.edit_object));
        if (table_key_.cols.empty() && !specify_key()) return false;
    }
    // A key is of use only if its columns are in the grid. While one is missing the user is asked
    // for another and the test starts over; only a complete key or a cancel ends the loop.
    for (;;) {
        if (table_key_.cols.empty()) return false;
        key_ = edit_key{};
        key_.dbnum = dbnum;
        key_.upd_table = w_.query.edit_object;
        key_.key_is_db = table_key_.from_database;
        for (const std::string& col : table_key_.cols)
            if (key_.key_count < max_key_cols)
                key_.key_col_names[static_cast<std::size_t>(++key_.key_count)] = col;
        std::string missing;
        if (find_key_columns(key_, g, missing)) return true;
        msgbox("Could not find key column \"" + missing +
               "\" in your table or query-results. Please specify the unique columns for your "
               "table.");
        if (!specify_key()) return false;
    }
}

// ---- Edit mode ----

void data_editor::toggle_edit_mode() {
    // Leaving is refused while something typed would be lost: pasted rows not applied, or a row
    // with changed cells. A row that was entered but not changed does not hold the user back.
    if (w_.upd_mode()) {
        if (w_.new_rows_pending) {
            msgbox(
                "Cannot exit Edit Mode while you have new rows pending. Apply or Remove these "
                "(see Edit Data)");
            w_.set_checked();
            return;
        }
        if (row_changing() && !old_.empty()) {
            msgbox("Cannot exit Edit Mode while a row change is in process");
            w_.set_checked();
            return;
        }
        set_edit_mode(false);
        return;
    }
    if (w_.refuse_while_fetching()) return;
    if (!w_.check_dbs_active()) return;
    // Without a key this call switches the mode off again, which also brings the check marks and
    // buttons up to date.
    set_edit_mode(find_key());
}

// Sets the grid up for editing or puts it back. A change in progress is forgotten, not written, so
// callers must settle it first.
void data_editor::set_edit_mode(bool on) {
    grid_model& g = grid();
    row_uid_ = 0;
    old_.clear();
    if (on && !styles_made_) {
        g.edit_style("keycol").back = platform::grid_colour::rgb(224, 224, 224);
        g.edit_style(upd_style).back = platform::grid_colour::rgb(0, 255, 0);
        styles_made_ = true;
    }
    auto& look = g.edit_appearance();
    look.editable = on;
    look.allow_delete = on && delete_key_deletes;
    look.enter_key = 2;
    if (on) {
        newrow_top_ = new_row_at_top;
        saved_rownum_hidden_ = g.column(0).hidden;
        g.edit_column(0).hidden = false;
        add_newrow_line();
    } else {
        g.edit_column(0).hidden = saved_rownum_hidden_;
        // The new-row line belongs to edit mode only and would otherwise stay behind as an empty
        // data row.
        if (newrow_uid_ != 0)
            if (std::int32_t r = g.row_of_uid(newrow_uid_)) remove_row(r);
        newrow_uid_ = 0;
    }
    // Key columns: frozen and shaded in edit mode.
    for (std::int32_t col = 1; col <= g.col_count(); ++col) {
        // Key columns are recognised by their column key, not their place, so they are still found
        // after columns have been moved.
        bool is_key = false;
        for (int i = 1; on && i <= key_.key_count; ++i)
            is_key = is_key || g.column(col).key == key_.key_cols[static_cast<std::size_t>(i)];
        platform::grid_column& c = g.edit_column(col);
        if (is_key) {
            c.frozen = true;
            c.style.back = g.style("keycol")->back;
        } else if (c.frozen || !on) {
            c.frozen = false;
            c.style.back = platform::grid_colour{};
        }
    }
    w_.set_upd_mode(on);
    w_.set_checked();
    w_.setmode();
    if (QAction* a = w_.menu_item("menepk")) a->setEnabled(!on);
    if (QAction* a = w_.menu_item("meneby")) a->setEnabled(false);
}

// Puts in the empty line for typing a new row, at the top if that option was on when edit mode
// began and the grid has rows, otherwise at the end. Does nothing if the line is already there.
void data_editor::add_newrow_line() {
    grid_model& g = grid();
    if (newrow_line()) return;
    std::int32_t r = 1;
    if (newrow_top_ && g.row_count() > 0) {
        g.insert_rows(1, 1);
        g.set_top_row(1);
    } else {
        r = g.add_row();
    }
    g.set_row_tag(r, pending_tag);
    newrow_uid_ = g.row_uid(r);
}

// Takes up edit mode again after a fetch. The uids held so far belong to rows that may be gone, so
// they are cleared first. A key still held only has its columns located again; otherwise find_key
// runs in full, and failure ends edit mode.
void data_editor::edit_refresh() {
    newrow_uid_ = 0;
    row_uid_ = 0;
    old_.clear();
    w_.new_rows_pending = false;
    std::string missing;
    const bool found = holds_key_of(table_key_dbnum_, table_key_table_)
                           ? find_key_columns(key_, grid(), missing)
                           : find_key();
    if (!found) {
        set_edit_mode(false);
        return;
    }
    set_edit_mode(true);
}

// ---- Row changes ----

bool data_editor::begin_row(std::int32_t row) {
    grid_model& g = grid();
    row_insert_ = is_newrow(row);
    old_.clear();
    // The new-row line needs no WHERE; only its empty automatic columns are filled in.
    if (row_insert_) {
        set_auto_fields(row, false);
    } else {
        // A row inserted with a key the database assigned is found by that
        // key only once it has been read again.
        for (int i = 1; i <= key_.key_count; ++i) {
            const std::int32_t col = g.find_column(key_.key_cols[static_cast<std::size_t>(i)]);
            if (col > 0 && g.cell(row, col) == auto_value_text && columns().getautoval(col)) {
                msgbox("You must Refresh your data (F5) before you can edit this row");
                return false;
            }
        }
        // The WHERE is made now, while the cells still hold the stored values. If the user then
        // changes key 5 to 6, the UPDATE still looks for 5. The row's tag keeps it until the
        // change ends.
        const std::string where = gen_where(source(), row);
        if (where.empty()) {
            msgbox("Cannot determine row");
            return false;
        }
        g.set_row_tag(row, where);
    }
    row_uid_ = g.row_uid(row);
    return true;
}

// Only one row can be changing at a time, so the open one is written first. False means it was
// refused, or the new row cannot be identified, and the caller must not go on.
bool data_editor::move_change_to(std::int32_t row) {
    if (row_changing() && !commit_row()) return false;
    return begin_row(row);
}

// Returns whether the window may close. It asks only if something typed is unsaved. No lets it
// close without writing, Yes depends on commit_row, and Cancel keeps it open.
bool data_editor::settle_row_before_close() {
    if (!w_.upd_mode() || !row_changing() || old_.empty() || grid().row_of_uid(row_uid_) == 0)
        return true;
    const msg_answer a =
        ask(row_insert_ ? "You have typed a new row that is not inserted yet. Do you want to "
                          "insert it?"
                        : "You have changed a row and not applied the change. Do you want to "
                          "apply it?",
            msg_buttons::yes_no_cancel, msg_answer::cancel);
    if (a == msg_answer::cancel) return false;
    return a == msg_answer::no || commit_row();
}

// Closes a change without touching the cells. The new-row line keeps its tag, which marks it as
// not stored. The style comes last because it depends on the members just cleared.
void data_editor::end_row(std::int32_t row) {
    if (row >= 1 && !is_newrow(row)) grid().set_row_tag(row, "");
    row_uid_ = 0;
    old_.clear();
    set_style(row);
}

change_request data_editor::request(const std::string& sql, const std::string& type, bool prompt,
                                    const std::string& count_sql, bool cancel_rc,
                                    statement_spare* spare) {
    change_request r;
    r.dbnum = w_.data_display_window_dbnum;
    r.sql = sql;
    r.updtype = type;
    r.prompt = prompt;
    r.count_sql = count_sql;
    r.cancel_rc = cancel_rc;
    r.key_is_db = key_.key_is_db;
    r.status = &w_.status_bar();
    r.abort = [this](bool on) { w_.enable_abort(on); };
    // Gives the code that applies the change a way to put the row back as it was.
    r.bypass = [this] { edit_bypass(); };
    r.spare = spare;
    return r;
}

bool data_editor::apply(const std::string& sql, const std::string& type, bool prompt,
                        const std::string& count_sql, bool cancel_rc, statement_spare* spare,
                        executions_ahead* ahead) {
    change_request r = request(sql, type, prompt, count_sql, cancel_rc, spare);
    r.ahead = ahead;
    return apply_changes(r);
}

// Writes the row being changed, if any. True means nothing is left to write; false means the
// change is still unwritten and the caller should stay on the row.
bool data_editor::commit_row() {
    if (!row_changing()) return true;
    grid_model& g = grid();
    const std::int32_t row = g.row_of_uid(row_uid_);
    // The row has left the grid, so there is nothing to write.
    if (row == 0) {
        row_uid_ = 0;
        return true;
    }
    if (!key_still_holds()) return false;
    // While this is set, row changes, Enter and Escape are ignored, so an event during the write
    // cannot start a second commit. The key test above returns before it is set, so a refusal
    // there does not leave it on.
    committing_ = true;
    bool ok = true;
    if (row_insert_) {
        const std::string sql = gen_insert(source(), row);
        if (sql.empty() && old_.empty()) {
            // Nothing was typed on the new-row line, so leaving it is no error and the change is
            // dropped.
            row_uid_ = 0;
        } else if (sql.empty()) {
            status("Row not inserted as no data has been supplied");
            ok = false;
        } else if ((ok = apply(sql, "insert", confirm_insert, "", true))) {
            // The row turns into an ordinary data row. newrow_uid_ has to be 0 before the calls
            // below: end_row would otherwise keep the row's tag, and add_newrow_line would find
            // the old line and add none.
            g.set_row_tag(row, "");
            newrow_uid_ = 0;
            show_generated_key(row);
            end_row(row);
            add_newrow_line();
            show_row_count();
        }
    } else if (old_.empty()) {
        end_row(row);
    } else {
        std::vector<std::int32_t> cols;
        for (const auto& [col, old] : old_) cols.push_back(col);
        // The columns go into the UPDATE in the order they stand in the grid.
        std::sort(cols.begin(), cols.end(), [&g](std::int32_t a, std::int32_t b) {
            return g.column(a).position < g.column(b).position;
        });
        std::string count;
        const std::string sql = gen_update(source(), row, cols, std::string(g.row_tag(row)), count);
        if (sql.empty()) {
            msgbox("Cannot determine row");
            ok = false;
        } else if ((ok = apply(sql, "update", confirm_update, count, true)) && row_changing()) {
            // Reached only if the change is still open. The request carries edit_bypass, which may
            // have closed it already.
            end_row(row);
        }
    }
    committing_ = false;
    return ok;
}

// After an insert, asks the database for the key value it assigned and shows it in the row. It
// works only if exactly one key column was left empty or automatic. Any failure leaves the cell as
// it is, since the row itself is stored.
void data_editor::show_generated_key(std::int32_t row) {
    grid_model& g = grid();
    // One key column the user left to the database.
    std::int32_t col = 0;
    std::string name;
    for (int i = 1; i <= key_.key_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::int32_t c = g.find_column(key_.key_cols[k]);
        if (c < 1) continue;
        const std::string v(g.cell(row, c));
        if (!v.empty() && v != auto_value_text) continue;
        if (col) return;  // several: no one generated value names the row
        col = c;
        name = key_.key_col_names[k];
    }
    if (!col) return;
    const std::string sql = generated_key_sql(key_.dbnum, key_.upd_table, name);
    if (sql.empty()) return;
    try {
        internal_query q(key_.dbnum, sql, 1, 0, nullptr, {});
        std::string err;
        if (!q.ok() || q.cols() < 1 || q.next(err) != fetch_row) return;
        const std::string value = q.cell(1, true);
        if (value.empty()) return;
        g.set_cell(row, col, value);
        g.set_cell_null(row, col, false);
    } catch (const std::exception& e) {
        // The row is stored; only its key stays unshown until a refresh.
        trace_error("show_generated_key", e.what());
    }
}

void data_editor::show_row_count() {
    const grid_model& g = grid();
    // Counts the new-row line as well as pasted rows, because both are grid rows that are not in
    // the database.
    std::int32_t waiting = 0;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (g.row_tag(r) == pending_tag) ++waiting;
    w_.show_row_count(waiting);
}

// Takes back the change in progress and shows the values from before it. Nothing is sent to the
// database.
void data_editor::edit_bypass() {
    if (!row_changing()) return;
    grid_model& g = grid();
    const std::int32_t row = g.row_of_uid(row_uid_);
    if (row > 0) {
        // An open cell editor is closed first and its text thrown away, so it cannot be written
        // over the restored values.
        if (w_.grid_view()->editing()) w_.grid_view()->end_edit(false);
        // A new row is blanked throughout, which also clears the automatic-value markers. Cells
        // that were typed in then get their saved state back.
        if (row_insert_)
            for (std::int32_t col = 1; col <= g.col_count(); ++col) g.set_cell(row, col, "");
        for (const auto& [col, old] : old_) restore_cell(row, col, old);
        if (!row_insert_) g.set_row_tag(row, "");
    }
    row_uid_ = 0;
    old_.clear();
    set_style(row);
    status(row_update_cancelled);
}

void data_editor::on_before_edit(std::int32_t row, std::int32_t col, bool& cancel) {
    if (!w_.upd_mode()) return;
    const grid_model& g = grid();
    // A read-only cell (a value the fetch cut for display among them) is
    // never edited from its text.
    if (g.cell_read_only(row, col)) {
        cancel = true;
        return;
    }
    // A pasted row can be edited freely: nothing is written before it is applied, so no change is
    // opened and no old values are kept.
    if (g.row_tag(row) == pending_tag && !is_newrow(row)) return;
    // Entering a cell of another row first writes the row that was changing. If that is refused,
    // the edit is cancelled and the change stays where it was.
    if (!(row_changing() && g.row_uid(row) == row_uid_) && !move_change_to(row)) {
        cancel = true;
        return;
    }
    // The column's name, type and description, and what ends the change.
    std::string text = trim(g.column(col).caption + " " + columns().getcoltypef(col) + " " +
                            columns().getcoldesc(col));
    if (row_insert_)
        text += ". Hit Enter to insert row or Esc to cancel";
    else if (!old_.empty())
        text += ". Row has been changed; hit Enter to apply update or F12 to cancel";
    status(text);
}

void data_editor::on_before_update(std::int32_t row, std::int32_t col, const std::string&,
                                   bool& cancel) {
    if (!w_.upd_mode()) return;
    const grid_model& g = grid();
    const bool pending = g.row_tag(row) == pending_tag && !is_newrow(row);
    if (!pending && g.row_uid(row) != row_uid_ && !move_change_to(row)) {
        cancel = true;
        return;
    }
    // Only the first change of a cell is recorded. If 5 becomes 6 and then 7, old_ keeps 5, the
    // value an undo must show.
    if (!pending && !old_.count(col)) old_[col] = cell_as_is(row, col);
}

// Text alone is not enough to undo an edit: an empty text and NULL can look alike, and a long
// value may be shown cut. So the null flag, the type and the whole value are kept with it.
data_editor::old_cell data_editor::cell_as_is(std::int32_t row, std::int32_t col) const {
    const grid_model& g = w_.grid();
    return {std::string(g.cell(row, col)), g.cell_null(row, col), g.cell_value_type(row, col),
            std::string(g.cell_whole_value(row, col))};
}

void data_editor::restore_cell(std::int32_t row, std::int32_t col, const old_cell& old) {
    grid_model& g = grid();
    g.set_cell(row, col, old.text);
    g.set_cell_null(row, col, old.null);
    g.set_cell_value_type(row, col, old.type);
    if (!old.whole.empty()) g.set_cell_whole_value(row, col, old.whole);
}

// Gives a cell the null flag and value type that fit its new text. held and held_type tell whether
// the cell had a value before, and of which type. If no class is found, the type is left alone.
void data_editor::type_typed_cell(std::int32_t row, std::int32_t col, bool held,
                                  std::int16_t held_type) {
    grid_model& g = grid();
    const std::string text(g.cell(row, col));
    g.set_cell_null(row, col, typed_null(text));
    typed_class c;
    if (g.cell_null(row, col) ||
        !sqlite_written_class(key_.dbnum, columns().getcoldecl(col), text, held, held_type, c))
        return;
    // The whole value is stored apart only if the text to be written differs from the text shown.
    g.set_cell_value_type(row, col, c.type);
    if (!c.literal_text.empty() && c.literal_text != text)
        g.set_cell_whole_value(row, col, c.literal_text);
}

void data_editor::on_after_edit(std::int32_t row, std::int32_t col) {
    if (!w_.upd_mode() || row < 1 || row > grid().row_count()) return;
    grid_model& g = grid();
    const std::string text{g.cell(row, col)};
    auto it = old_.find(col);
    const bool own_row = it != old_.end() && g.row_uid(row) == row_uid_;
    if (own_row && it->second.text == text && it->second.null == typed_null(text)) {
        // Typed back as it was: the cell's value as it was.
        restore_cell(row, col, it->second);
        // The column no longer counts as changed. If 5 becomes 6 and then 5 again, it stays out of
        // the UPDATE, and a row with no other change is closed without a statement.
        old_.erase(it);
    } else {
        type_typed_cell(row, col, own_row && !row_insert_ && !it->second.null,
                        own_row ? it->second.type : std::int16_t{0});
    }
    set_style(row);
    if (row_changing() && !old_.empty())
        status(row_insert_ ? "Hit Enter to insert row or Esc to cancel"
                           : "Row has been changed; hit Enter to apply update or F12 to cancel");
}

// The cursor has already moved when this runs. Moving within the same row is ignored; leaving it
// writes the row.
void data_editor::on_row_change(std::int32_t, std::int32_t last_col) {
    if (!w_.upd_mode() || committing_ || !row_changing()) return;
    const grid_model& g = grid();
    if (g.current_row() >= 1 && g.row_uid(g.current_row()) == row_uid_) return;
    // If the write is refused the cursor goes back to the row, in the column it came from, so the
    // user can correct or cancel it.
    if (!commit_row())
        if (std::int32_t back = grid().row_of_uid(row_uid_))
            grid().set_current(back, last_col > 0 ? last_col : 1);
}

void data_editor::on_enter(bool& handled) {
    if (!w_.upd_mode() || committing_ || !row_changing()) return;
    grid_model& g = grid();
    const std::int32_t row = g.row_of_uid(row_uid_);
    if (row == 0 || g.current_row() != row) return;
    // The row is written where it stands; a refused row keeps the user in it.
    handled = true;
    const bool inserting = row_insert_;
    // After an update the cursor stays in the row. Only an insert that succeeded goes on to the
    // lines below.
    if (!commit_row() || !inserting || row_changing()) return;
    // The next new row is typed on the new-row line.
    if (const std::int32_t line = newrow_line())
        g.set_current(line, g.display_columns().empty() ? 1 : g.display_columns().front());
}

void data_editor::on_escape() {
    // Escape takes back only a new row. A change to a stored row is taken back by the cancelrow
    // command.
    if (!w_.upd_mode() || committing_ || !row_changing() || !row_insert_) return;
    edit_bypass();
}

// ---- Deleting rows ----

change_request data_editor::delete_request(std::int32_t row, statement_spare* spare) {
    const grid_model& g = grid();
    // Rows that are not in the database give an empty request, for which there is no statement to
    // run.
    if (row < 1 || is_newrow(row) || g.row_tag(row) == pending_tag) return {};
    std::string count;
    const std::string sql = gen_delete(source(), gen_where(source(), row), count);
    return request(sql, "delete", confirm_delete, count, true, spare);
}

// Deletes one row in the database and then in the grid. A pasted row only leaves the grid, and the
// new-row line is never deleted. False means the row is still there.
bool data_editor::delete_row(std::int32_t row, statement_spare* spare, executions_ahead* ahead) {
    grid_model& g = grid();
    if (is_newrow(row)) return false;
    if (g.row_tag(row) == pending_tag) {
        remove_row(row);
        return true;
    }
    // Unsaved typing is undone first, so that the WHERE is made from the stored key values.
    if (row_changing() && g.row_uid(row) == row_uid_) edit_bypass();
    change_request r = delete_request(row, spare);
    if (r.sql.empty()) {
        msgbox("Cannot determine row");
        return false;
    }
    r.ahead = ahead;
    if (!apply_changes(r)) return false;
    remove_row(row);
    show_row_count();
    return true;
}

void data_editor::remove_row(std::int32_t row) {
    grid_model& g = grid();
    // Read before the removal, after which the row number stands for another row.
    const std::uint64_t removed = g.row_uid(row);
    g.remove_rows(row, 1);
    // The rows the editor holds: the row being changed, the new-row line.
    for (std::uint64_t* held : {&row_uid_, &newrow_uid_})
        if (*held == removed) *held = 0;
}

void data_editor::delete_rows() {
    if (!w_.upd_mode()) return;
    grid_model& g = grid();
    std::int32_t top = g.current_row(), bottom = g.current_row();
    if (!g.selection().empty()) {
        top = g.selection().front().first_row;
        bottom = g.selection().front().last_row;
    }
    // The new-row line is cut off at either end of the selection. If rows 3 to 8 are selected and
    // 8 is that line, rows 3 to 7 remain, so n is 5. If only that line is selected, n falls below
    // 1 and nothing happens.
    if (bottom >= 1 && is_newrow(bottom)) --bottom;
    if (top >= 1 && is_newrow(top)) ++top;
    const std::int32_t n = bottom - top + 1;
    if (top < 1 || n < 1) return;
    if (n > 1 &&
        ask("You are about to delete " + std::to_string(n) + " rows - do you want this to proceed?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return;
    if (row_changing() && !commit_row()) return;
    if (!key_still_holds()) return;
    // Held by uid, because each deletion moves the rows below it up. Group rows hold no data and
    // are left out.
    std::vector<std::uint64_t> ids;
    for (std::int32_t r = top; r <= bottom; ++r)
        if (!g.is_group_row(r)) ids.push_back(g.row_uid(r));
    statement_spare spare;
    changes_ahead ahead(
        ids.size(), [&](std::size_t k) { return delete_request(g.row_of_uid(ids[k]), &spare); });
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (std::int32_t r = g.row_of_uid(ids[k])) {
            g.set_current(r, std::max(1, g.current_col()));
            // A row that could not be deleted stays in the grid and the loop goes on with the
            // next.
            delete_row(r, &spare, ahead.before(k));
        }
    g.clear_selection();
    w_.set_buttons();
}

void data_editor::on_before_delete(std::int32_t, std::int32_t, bool& cancel) {
    // The editor removes the rows itself, each after its DELETE.
    cancel = true;
    if (w_.upd_mode()) delete_rows();
}

// ---- Paste ----

void data_editor::paste_cells() {
    if (!w_.upd_mode()) return;
    const std::string text = clipboard_get_text();
    platform::grid_widget* view = w_.grid_view();
    if (view->editing()) {
        const std::string t = view->edit_text();
        const int start = view->edit_sel_start();
        // Positions are counted in QString characters, not in the bytes of the UTF-8 text. An
        // accented letter can take two bytes but is one character here, so cutting the std::string
        // would land in the wrong place.
        QString q = QString::fromStdString(t);
        q.replace(start, view->edit_sel_length(), QString::fromStdString(text));
        view->set_edit_text(q.toStdString());
        view->set_edit_selection(start + static_cast<int>(QString::fromStdString(text).size()), 0);
        return;
    }
    grid_model& g = grid();
    const std::int32_t start_row = g.current_row();
    if (start_row < 1 || g.current_col() < 1) {
        msgbox("Select a cell first");
        return;
    }
    if (row_changing() && !commit_row()) return;
    if (!key_still_holds()) return;
    // The values go to the current column and those shown to its right, in display order. Hidden
    // columns are passed over.
    const std::vector<std::int32_t> shown = g.display_columns();
    auto at = std::find(shown.begin(), shown.end(), g.current_col());
    if (at == shown.end()) return;
    const std::vector<std::int32_t> cols(at, shown.end());
    std::int32_t last_data = g.row_count();
    // With the new-row line at the bottom, pasting stops above it.
    if (newrow_line() && !newrow_top_) last_data = newrow_line() - 1;
    std::vector<std::string> lines = text_lines(text, 1000);
    // Lines beyond the last data row are dropped. Starting at row 98 of 100, a clipboard of 10
    // lines fills 3 rows. At most 1000 lines are taken.
    const std::size_t rows = std::min<std::size_t>(
        lines.size(), static_cast<std::size_t>(std::max(0, last_data - start_row + 1)));
    std::size_t widest = 0;
    for (std::size_t i = 0; i < rows; ++i) widest = std::max(widest, tab_values(lines[i]).size());
    if (rows == 0 || widest == 0) return;
    if (widest > cols.size() &&
        ask("The clipboard holds " + plural_text("column", static_cast<std::int64_t>(widest)) +
                " but only " + plural_text("column", static_cast<std::int64_t>(cols.size())) +
                " lie to the right of the current cell. Do you want to paste the first " +
                std::to_string(cols.size()) + "?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return;
    const std::size_t first_cells = std::min(tab_values(lines[0]).size(), cols.size());
    if ((rows > 1 || first_cells > 1) &&
        ask("You are about to update " + plural_text("row", static_cast<std::int64_t>(rows)) +
                " (" + plural_text("column", static_cast<std::int64_t>(first_cells)) +
                ").  Do you want this to proceed?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return;
    statement_spare spare;
    auto values_of = [&](std::size_t i) {
        std::vector<std::string> values = tab_values(lines[i]);
        values.resize(std::min(values.size(), cols.size()));
        return values;
    };
    // Lets later statements be made before their turn. Each is built by paste_request, which must
    // give the same SQL as the loop below does for that row.
    changes_ahead ahead(rows, [&](std::size_t i) {
        return paste_request(start_row + static_cast<std::int32_t>(i), cols, values_of(i), &spare);
    });
    for (std::size_t i = 0; i < rows; ++i) {
        const std::int32_t row = start_row + static_cast<std::int32_t>(i);
        // The row's line is passed over too, so line i always belongs to row start_row + i.
        if (g.is_group_row(row) || is_newrow(row)) continue;
        executions_ahead* made = ahead.before(i);
        const std::vector<std::string> values = values_of(i);
        const bool pending = g.row_tag(row) == pending_tag;
        // Called before any cell is overwritten, as it makes the WHERE from the stored values.
        if (!pending && !begin_row(row)) return;
        for (std::size_t j = 0; j < values.size(); ++j) {
            const std::int32_t col = cols[j];
            if (g.cell_read_only(row, col)) continue;
            if (!pending && !old_.count(col)) old_[col] = cell_as_is(row, col);
            const old_cell was = cell_as_is(row, col);
            g.set_cell(row, col, values[j]);
            type_typed_cell(row, col, !was.null && !pending, was.type);
        }
        // Pasted rows only change in the grid here; apply_new_rows writes them.
        if (pending) continue;
        std::string count;
        std::vector<std::int32_t> changed;
        for (const auto& [col, old] : old_) changed.push_back(col);
        const std::string sql =
            gen_update(source(), row, changed, std::string(g.row_tag(row)), count);
        if (!apply(sql, "update", confirm_update, count, false, &spare, made)) {
            // The refused row gets its old values back and the paste ends. Rows written before it
            // keep their new values.
            if (row_changing()) edit_bypass();
            return;
        }
        end_row(row);
    }
}

// Makes the UPDATE for a row that is to be pasted later, without leaving a trace in the grid: the
// values are put in, the SQL is made from them, and the old cells are put back. Rows that the
// paste skips or cannot identify give an empty request.
change_request data_editor::paste_request(std::int32_t row, const std::vector<std::int32_t>& cols,
                                          const std::vector<std::string>& values,
                                          statement_spare* spare) {
    grid_model& g = grid();
    if (g.is_group_row(row) || is_newrow(row) || g.row_tag(row) == pending_tag) return {};
    // As begin_row finds the row: by its key before the paste.
    for (int i = 1; i <= key_.key_count; ++i) {
        const std::int32_t col = g.find_column(key_.key_cols[static_cast<std::size_t>(i)]);
        if (col > 0 && g.cell(row, col) == auto_value_text && columns().getautoval(col)) return {};
    }
    const std::string where = gen_where(source(), row);
    if (where.empty()) return {};
    std::vector<std::pair<std::int32_t, old_cell>> kept;
    for (std::size_t j = 0; j < values.size(); ++j) {
        const std::int32_t col = cols[j];
        if (g.cell_read_only(row, col)) continue;
        kept.emplace_back(col, cell_as_is(row, col));
        g.set_cell(row, col, values[j]);
        type_typed_cell(row, col, !kept.back().second.null, kept.back().second.type);
    }
    std::vector<std::int32_t> changed;
    for (const auto& [col, old] : kept) changed.push_back(col);
    std::sort(changed.begin(), changed.end());
    std::string count;
    const std::string sql = gen_update(source(), row, changed, where, count);
    // Restored newest first, so the state saved first is the one that stays.
    for (auto k = kept.rbegin(); k != kept.rend(); ++k) restore_cell(row, k->first, k->second);
    return request(sql, "update", confirm_update, count, false, spare);
}

void data_editor::paste_new_rows() {
    if (!w_.upd_mode()) return;
    if (row_changing() && !commit_row()) return;
    grid_model& g = grid();
    const std::string text = clipboard_get_text();
    std::vector<std::string> lines = text_lines(text, static_cast<std::size_t>(-1));
    // An empty clipboard still adds one row, to be filled in by hand.
    if (lines.empty()) lines.emplace_back();
    const std::vector<std::int32_t> shown = g.display_columns();
    std::int64_t added = 0;
    for (const std::string& line : lines) {
        // With the new-row line at the bottom, rows go in just above it, so they keep the
        // clipboard's order and the line stays last. Otherwise they go at the end of the grid.
        std::int32_t row = newrow_top_ ? 0 : newrow_line();
        if (row > 0) {
            g.insert_rows(row, 1);
        } else {
            row = g.add_row();
        }
        std::vector<std::string> values = tab_values(trim(line));
        for (std::size_t j = 0; j < values.size() && j < shown.size(); ++j) {
            g.set_cell(row, shown[j], values[j]);
            type_typed_cell(row, shown[j], false, 0);
        }
        g.set_row_tag(row, pending_tag);
        g.set_row_style(row, upd_style);
        ++added;
    }
    w_.new_rows_pending = true;
    w_.set_buttons();
    g.edit_appearance().two_tone = false;
    msgbox(plural_text("new row", added) +
               " have been added to the grid. You can edit these values, then you must apply "
               "them to the database with Edit Data > Apply new rows, or remove them from the "
               "grid with Edit Data > Remove new rows",
           msg_icon::information);
}

// Inserts the waiting rows from top to bottom and stops at the first one refused. True means none
// are left waiting.
bool data_editor::apply_new_rows() {
    grid_model& g = grid();
    if (row_changing() && !commit_row()) return false;
    if (!key_still_holds()) return false;
    statement_spare spare;
    // Held by uid, because empty rows are removed on the way and the rows below them move up.
    std::vector<std::uint64_t> ids;
    for (std::int32_t row = 1; row <= g.row_count(); ++row)
        if (g.row_tag(row) == pending_tag && !is_newrow(row)) ids.push_back(g.row_uid(row));
    changes_ahead ahead(ids.size(), [&](std::size_t k) {
        const std::int32_t row = g.row_of_uid(ids[k]);
        return request(row ? gen_insert(source(), row) : std::string(), "insert", confirm_insert,
                       "", true, &spare);
    });
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::int32_t row = g.row_of_uid(ids[k]);
        if (row < 1) continue;
        const std::string sql = gen_insert(source(), row);
        if (sql.empty()) {
            remove_row(row);  // an empty row holds nothing to write
            continue;
        }
        if (!apply(sql, "insert", confirm_insert, "", true, &spare, ahead.before(k))) {
            // The refused row becomes current so the user can correct it. Rows stored before it
            // have lost their tag, so applying again starts with this one.
            g.set_current(row, std::max(1, g.current_col()));
            return false;
        }
        g.set_row_tag(row, "");
        g.set_row_style(row, platform::style_name::normal);
    }
    w_.new_rows_pending = false;
    w_.set_buttons();
    return true;
}

void data_editor::remove_new_rows() {
    grid_model& g = grid();
    // Goes from the bottom up, so a removal does not move rows that are still to be looked at.
    for (std::int32_t row = g.row_count(); row >= 1; --row)
        if (g.row_tag(row) == pending_tag && !is_newrow(row)) remove_row(row);
    w_.new_rows_pending = false;
    w_.set_buttons();
}

// Fills the new-row line with the values of a row the user names by number. Nothing is written
// until the row is inserted.
void data_editor::copy_from_row() {
    if (!w_.upd_mode()) return;
    grid_model& g = grid();
    const std::int32_t target = g.current_row();
    if (!is_newrow(target)) return;
    const std::optional<std::string> answer =
        current_host().input_box("Enter row number to copy", "", "");
    if (!answer) return;
    const auto n = static_cast<std::int64_t>(std::llround(platform::leading_number(*answer)));
    if (n == 0) return;
    // Data rows: every grid row but the new-row line.
    const std::int32_t data_rows = g.row_count() - 1;
    if (n < 1 || n > data_rows) {
        msgbox("Invalid row number");
        return;
    }
    // The number counts data rows. With the new-row line at the top, data row 3 is grid row 4;
    // with the line at the bottom the two are the same.
    const auto source = static_cast<std::int32_t>(n) + (newrow_top_ ? 1 : 0);
    if (g.is_group_row(source)) {
        msgbox("Invalid row number");
        return;
    }
    if (!(row_changing() && g.row_uid(target) == row_uid_) && !move_change_to(target)) return;
    for (std::int32_t col = 1; col <= g.col_count(); ++col) {
        // Saved for each column, so cancelling can clear the copy again and the row counts as
        // typed in.
        if (!old_.count(col)) old_[col] = cell_as_is(target, col);
        // The source's automatic value is not copied, as the database is to assign a new one.
        if (columns().getautoval(col)) {
            g.set_cell(target, col, auto_value_text);
        } else {
            // The whole value, which the insert writes, with the type of
            // its value.
            g.copy_cell(target, col, g, g.data_id(source), col);
            // A value that could not be edited in the source row must not become editable in its
            // copy.
            g.set_cell_read_only(target, col, g.cell_read_only(source, col));
        }
    }
    set_style(target);
    status("Hit Enter to insert row or Esc to cancel");
}

void data_editor::edit_cell() {
    if (w_.upd_mode() && grid().current_row() >= 1 && grid().current_col() >= 1)
        w_.grid_view()->start_edit();
}

void install_data_editing() {
    // Turns an editor method into a window command. The editor is looked up, or made, when the
    // command runs, and an exception is reported there instead of reaching the caller.
    auto on = [](void (data_editor::*f)()) {
        return [f](data_display_window& w) {
            try {
                (data_editor::of(w).*f)();
            } catch (const std::exception& e) {
                report_error("dbadata", e);
            }
        };
    };
    set_data_command("edit", on(&data_editor::toggle_edit_mode));
    set_data_command("edit_refresh", on(&data_editor::edit_refresh));
    set_data_command("paste", on(&data_editor::paste_cells));
    set_data_command("pastenew", on(&data_editor::paste_new_rows));
    // apply and setkey return a value, so they do not fit the wrapper above and have their own
    // lambdas, which ignore the result.
    set_data_command("apply", [](data_display_window& w) { data_editor::of(w).apply_new_rows(); });
    set_data_command("rempend", on(&data_editor::remove_new_rows));
    set_data_command("copyrow", on(&data_editor::copy_from_row));
    set_data_command("editcell", on(&data_editor::edit_cell));
    set_data_command("rowdelete", on(&data_editor::delete_rows));
    set_data_command("cancelrow", on(&data_editor::edit_bypass));
    set_data_command("setkey", [](data_display_window& w) { data_editor::of(w).specify_key(); });
    set_data_command("editoptions", [](data_display_window& w) {
        open_window("dbaoptions", {"edit", w.data_display_window_dbnum});
    });
    set_data_command("keylist", [](data_display_window& w) {
        open_window("dbapkuser", {"", w.data_display_window_dbnum});
    });
}

}  // namespace vyx

#include "moc_data_editor.cpp"
