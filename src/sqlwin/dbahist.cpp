/*
 * Shows a SQL history file as grid rows, with the current row's text and result in two panes, and
 * hands a chosen statement to the calling SQL window or a new one. Entries the grid does not show
 * are kept in unshown_, so that writing the file can put them back. Set_SQLHist copies a row into
 * the shared record entry for both display and writing, so entry holds whichever row was read
 * last. The dialog answers through the globals hist_retrieved and hist_open_file, which
 * show_sql_history clears before it calls Form_Load and runs the dialog, and reads afterwards.
 */
#include "sqlwin/dbahist.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "core/conn_lookup.h"
#include "core/date_format.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "exec/history_file.h"
#include "exec/query_files.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/dbamdi.h"
#include "shell/window_utils.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/sql_editor.h"

namespace vyx {
namespace {

const std::string crlf = "\r\n";
const std::string hist_filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
// The 14 headings pair by position with the 14 widths in read_file, and the hidden columns there
// go by number, so a column added or moved here needs both changed. Set_SQLHist finds the columns
// by heading.
const char* const hist_headings =
    "Time,Database,SQL Text,Elapsed,Saved,Result,query,expl,querytime,fulltime,seq,key,"
    "Run From,Date";

}  // namespace

// Builds the widgets and connections only; no history is read until Form_Load.
dbahist::dbahist(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("SQL Statement History"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    auto* split = new QSplitter(Qt::Vertical, this);
    sghist = new platform::grid_widget(split);
    // Left editable, unlike the result pane: copying and both ways of retrieving take the text
    // from here, so edits go along while the history row stays as it was.
    txtsql = new QPlainTextEdit(split);
    txtresult = new QPlainTextEdit(split);
    txtresult->setReadOnly(true);
    top->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    comret = new QPushButton(tr("Retrieve SQL"), this);
    comnew = new QPushButton(tr("Retrieve into new Window"), this);
    comcopy = new QPushButton(tr("Copy SQL"), this);
    comx = new QPushButton(tr("Exit"), this);
    for (QPushButton* b : {comret, comnew, comcopy, comx}) buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons);
    statmsg = new QLabel(this);
    top->addWidget(statmsg);
    connect(comret, &QPushButton::clicked, this, &dbahist::retrieve_sql);
    connect(comnew, &QPushButton::clicked, this, &dbahist::retrieve_new);
    connect(comcopy, &QPushButton::clicked, this, [this] {
        clipboard_copy_msg(from_q(txtsql->toPlainText()), nullptr);
        status("SQL copied");
    });
    connect(comx, &QPushButton::clicked, this, &QDialog::reject);
    // Row 0 or less is no entry, so the panes keep what they show.
    connect(sghist, &platform::grid_widget::row_col_change, this, [this] {
        if (sghist->model().current_row() > 0) get_entry_sg(sghist->model().current_row());
    });
    connect(sghist, &platform::grid_widget::click, this, &dbahist::grid_click);
    connect(sghist, &platform::grid_widget::double_click, this, [this] {
        if (sghist->model().row_count() == 0 || sghist->model().current_row() < 1) return;
        // Reloads the panes from the row first, so a double click retrieves the stored statement
        // and not an edited one.
        get_entry_sg(sghist->model().current_row());
        // After the grid's own handling, as a posted request.
        QTimer::singleShot(0, this, &dbahist::retrieve_sql);
    });
    build_menus();
    resize(900, 600);
}

void dbahist::build_menus() {
    QMenuBar* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(tr("&Open"), this, &dbahist::open_file);
    // Passing all_entries makes the count cover the unshown entries too; the row count alone would
    // drop them from the file.
    mensave =
        file->addAction(tr("&Save"), this, [this] { write_history(window_file, all_entries()); });
    mensave->setEnabled(false);
    file->addAction(tr("Save &As..."), this, &dbahist::save_as);
    file->addAction(tr("Purge SQL History"), this, &dbahist::purge);
    file->addSeparator();
    file->addAction(tr("&Close"), this, &QDialog::reject);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    QAction* del = edit->addAction(tr("Delete Entry"), this, &dbahist::delete_entry);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The box offers the last search text, which find has stored in upper case. An answer without
    // a value leaves the earlier search in force.
    QAction* f = edit->addAction(tr("&Find"), this, [this] {
        std::optional<std::string> t =
            current_host().input_box("Enter text to find.", "Find", find_text_);
        if (t) find(*t);
    });
    f->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menfindnext = edit->addAction(tr("Find &next"), this, &dbahist::find_next);
    menfindnext->setShortcut(QKeySequence(Qt::Key_F3));
    menfindnext->setEnabled(false);
    QMenu* from = bar->addMenu(tr("&Run From"));
    // The order is shared with hist_sources and with the characters of hist_source_filter:
    // position i means the same source in all three.
    const QString captions[6] = {tr("&SQL Window"), tr("&Query Builder"), tr("Table Inline &Edit"),
                                 tr("Row &Update"), tr("S&cript"),        tr("Search Table")};
    for (int i = 0; i < 6; ++i) {
        menfrom[i] = from->addAction(captions[i], this, [this, i] { toggle_source(i); });
        menfrom[i]->setCheckable(true);
    }
}

std::int64_t dbahist::all_entries() const {
    return sghist->model().row_count() + static_cast<std::int64_t>(unshown_.size());
}

void dbahist::status(const std::string& text) {
    statmsg->setText(to_q(text));
}

void dbahist::set_caption() {
    setWindowTitle(to_q("SQL History (" + window_file + ")"));
}

// Rebuilds the grid from window_file. The columns are set up before the rows are read into them,
// and unshown_ is taken from the same file so that the two together stand for its contents. Save
// is switched off because nothing differs from the file yet.
void dbahist::read_file() {
    platform::grid_model& g = sghist->model();
    g.remove_all_columns();
    grid_set_columns(g, hist_headings, "800,1200,4000,800,600,3000,10,10,10,10,10,10,1000,1000",
                     true);
    // Columns count from 1, so 7 to 11 are query, expl, querytime, fulltime and seq: needed by the
    // code that reads a row, not by the user.
    for (std::int32_t c = 7; c <= 11; ++c) g.edit_column(c).hidden = true;
    history_read_grid(window_file, g);
    unshown_ = history_unshown_entries(window_file);
    mensave->setEnabled(false);
}

// Starts again from hist_file, whatever file was opened in the dialog before, and shows the first
// row.
void dbahist::Form_Load() {
    try {
        window_file = hist_file;
        set_caption();
        delete_note_shown_ = false;
        hist_retrieved = false;
        read_file();
        if (hist_source_filter.empty()) hist_source_filter = "111111";
        // Each character stands for one source, so "100001" ticks SQL Window and Search Table. A
        // source past the end of a shorter string is left unticked. Setting a tick from code does
        // not send the action's triggered signal, so toggle_source does not run here.
        for (int i = 0; i < 6; ++i)
            menfrom[i]->setChecked(i < static_cast<int>(hist_source_filter.size()) &&
                                   hist_source_filter[static_cast<std::size_t>(i)] == '1');
        if (hist_source_filter != "111111") apply_filter();
        hist_open_file.clear();
        if (sghist->model().row_count() > 0) get_entry_sg(1);
    } catch (const std::exception& e) {
        report_error("hist_load", e);
    }
}

// Runs after Form_Load, so the row count replaces the status text left by showing the first row.
// The count includes rows the filter has hidden.
void dbahist::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const std::int32_t rows = sghist->model().row_count();
    status(plural_text("row", rows) + " retrieved from history file");
    // The note comes from 1001 rows on, and clearing the global flag keeps it from coming back the
    // next time the dialog opens.
    if (rows > 1000 && hist_large_note) {
        hist_large_note = false;
        msgbox("Note: your history file has a large number of entries (" + std::to_string(rows) +
                   ")" + crlf + "You may wish to purge your file (see File > Purge SQL History)." +
                   crlf +
                   "Alternatively you can use multiple history files. See Help for information "
                   "on this",
               msg_icon::information);
    }
}

// A heading the grid does not have gives an empty string, the same as an empty cell.
std::string dbahist::cell(std::int32_t row, const char* key) const {
    const platform::grid_model& g = sghist->model();
    const std::int32_t c = g.find_column(key);
    return c > 0 ? std::string(g.cell(row, c)) : "";
}

// Overwrites the shared entry with the given row and touches neither the panes nor query_name and
// query_time. A fulltime that history_date can't read is replaced by the present time.
void dbahist::Set_SQLHist(std::int32_t rowno) {
    try {
        entry.sql = cell(rowno, "sql text");
        entry.run_time = history_date(cell(rowno, "fulltime")).value_or(now());
        entry.result = cell(rowno, "result");
        entry.elapsed = cell(rowno, "elapsed");
        entry.saved = cell(rowno, "saved");
        entry.query = cell(rowno, "query");
        entry.querytime = cell(rowno, "querytime");
        entry.database = cell(rowno, "database");
        entry.expl = cell(rowno, "expl");
        entry.run_from = cell(rowno, "run from");
        entry.key = cell(rowno, "key");
    } catch (const std::exception& e) {
        report_error("set_sqlhist", e);
    }
}

// Shows a row in the panes and the status line. A row outside 1 to the row count is ignored, which
// leaves entry and the panes as they were.
void dbahist::get_entry_sg(std::int32_t r) {
    try {
        if (r <= 0 || r > sghist->model().row_count()) return;
        sghist->ensure_visible(r, 1);
        Set_SQLHist(r);
        txtsql->setPlainText(to_q(entry.sql));
        txtresult->setPlainText(to_q(entry.result));
        // Kept apart from entry because write_history overwrites entry row by row, while
        // retrieve_sql and retrieve_new still need the values of the row shown.
        query_name = entry.query;
        query_time = entry.querytime;
        std::string s = "Query run on " +
                        format_date_parts(local_parts(entry.run_time), "hh:nn (dd mmm)") +
                        " against database " + entry.database;
        if (!entry.query.empty()) s += ". Query: " + query_name_from_file(entry.query);
        if (!entry.saved.empty()) s += ".  (Note: query results saved to " + entry.saved + ")";
        status(s);
    } catch (const std::exception& e) {
        report_error("get_entry_sg", e);
    }
}

// A click shows the row; a click on a filled Saved cell also sends the statement to the calling
// window and closes the dialog, so that the caller opens the saved results.
void dbahist::grid_click() {
    try {
        const platform::grid_model& g = sghist->model();
        if (g.row_count() == 0) return;
        const std::int32_t r = g.current_row();
        get_entry_sg(r);
        // The row is checked again because get_entry_sg does nothing for a bad one, and entry
        // would then still hold an earlier row.
        if (r < 1 || r > g.row_count() || g.current_col() != g.find_column("saved") ||
            entry.saved.empty())
            return;
        if (!std::filesystem::exists(entry.saved)) {
            msgbox("Error: file " + entry.saved + " does not exist");
            return;
        }
        if (dbasql_called) {
            dbasql_called->set_text(entry.sql);
            dbasql_called->set_query(entry.query, entry.querytime);
        }
        hist_open_file = entry.saved;
        hist_retrieved = true;
        // Posted, so that the grid finishes handling the click before the dialog closes.
        QTimer::singleShot(0, this, &QDialog::accept);
    } catch (const std::exception& e) {
        report_error("sghist_Click", e);
    }
}

// Replaces the statement in the calling window and keeps that window's own connection, not the
// database named in the history. When check_file_save returns true the dialog stays open and
// nothing changes. The last false leaves the undo buffer alone.
void dbahist::retrieve_sql() {
    const std::string sql = from_q(txtsql->toPlainText());
    if (sql.empty() || !dbasql_called) return;
    if (dbasql_called->check_file_save()) return;
    dbasql_called->setvars(sql, dbasql_called->dbasql_dbnum, "", "", "", query_name, query_time,
                           false, false);
    dbasql_called->build_table_list(true, false, false, false);
    hist_retrieved = true;
    accept();
}

void dbahist::retrieve_new() {
    try {
        const std::string sql = from_q(txtsql->toPlainText());
        if (sql.empty()) return;
        // Read again for the database name, since a save or purge leaves entry on row 1.
        Set_SQLHist(sghist->model().current_row());
        const int dbnum = find_dbs(entry.database);
        // The window is still opened: with 0, setvars takes the first connection in use.
        if (dbnum == 0)
            msgbox("Note: cannot set database to " + entry.database +
                   " as you are not connected to this database");
        dbasql* w = open_sql_window(dbnum, "", true);
        if (!w) return;
        w->setvars(sql, dbnum, "", "", "", query_name, query_time, false, true);
        w->build_table_list(true, false, false, false);
        // hist_retrieved stays false, so show_sql_history does not bring the calling window
        // forward again.
        accept();
    } catch (const std::exception& e) {
        report_error("hist_new", e);
    }
}

// Writes up to numentries entries, counting grid rows from row 1 first and then unshown ones. With
// 500 rows and 20 unshown entries, 300 writes rows 1 to 300 and no unshown entry, while 510 writes
// all the rows and 10 unshown ones.
void dbahist::write_history(const std::string& fname, std::int64_t numentries) {
    try {
        const std::int64_t rows = sghist->model().row_count();
        const std::int64_t n = std::min(numentries, rows);
        std::vector<std::string> records;
        // Goes from row n up to row 1, so the records stand in the reverse of the grid's order and
        // row 1 comes last.
        for (std::int64_t r = n; r >= 1; --r) {
            Set_SQLHist(static_cast<std::int32_t>(r));
            records.push_back(history_sql_record(entry));
        }
        const std::size_t keep =
            numentries > rows ? static_cast<std::size_t>(numentries - rows) : 0;
        // Caps the number at what there is: asking for 1000 with 500 rows and 20 unshown gives
        // keep 500 but kept 20, and the message reports 520.
        const std::size_t kept = std::min(keep, unshown_.size());
        write_options o;
        o.unicode = true;
        const std::string err = write_file(fname, history_file_text(unshown_, keep, records), o);
        if (!err.empty()) {
            msgbox("Error writing query history to " + fname + crlf + err, msg_icon::warning);
            return;
        }
        // Only a write to the file the dialog works on changes what is unshown in it; a copy saved
        // elsewhere leaves the list whole. The last kept entries stay and those before them go. A
        // failed write has returned above.
        if (fname == window_file)
            unshown_.erase(unshown_.begin(), unshown_.end() - static_cast<std::ptrdiff_t>(kept));
        msgbox(std::to_string(n + static_cast<std::int64_t>(kept)) + " entries written to " + fname,
               msg_icon::information);
    } catch (const std::exception& e) {
        report_error("write_history", e);
    }
}

// Cancelling or leaving the box blank changes nothing, so a blank answer is not taken as zero.
void dbahist::purge() {
    std::optional<std::string> answer = current_host().input_box(
        "Enter the number of entries you wish to retain in the SQL History file " + window_file,
        "Purge SQL History", "");
    if (!answer || trim(*answer).empty()) return;
    const std::optional<std::int64_t> n = purge_count(*answer);
    if (!n) {
        msgbox("You must enter a numeric value");
        return;
    }
    write_history(window_file, *n);
}

// Changes the file for this dialog only; hist_file keeps its value, and the next Form_Load goes
// back to it.
void dbahist::open_file() {
    file_dialog_request q;
    q.title = "Select History File";
    q.filter = hist_filter;
    q.file_name = hist_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    if (!a || a->path.empty()) return;
    window_file = a->path;
    set_caption();
    read_file();
}

// Writes a copy: window_file stays, so a later Save still goes to the file that was read.
void dbahist::save_as() {
    file_dialog_request q;
    q.save = true;
    q.title = "Save History File";
    q.filter = hist_filter;
    q.file_name = window_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    if (a && !a->path.empty()) write_history(a->path, all_entries());
}

// Removes the row from the grid only; the file keeps it until Save. The reminder comes once per
// Form_Load.
void dbahist::delete_entry() {
    platform::grid_model& g = sghist->model();
    const std::int32_t r = g.current_row();
    if (r < 1 || r > g.row_count()) return;
    g.remove_rows(r, 1);
    if (!delete_note_shown_) {
        delete_note_shown_ = true;
        msgbox("Note: to save your changes, hit File > Save");
    }
    mensave->setEnabled(true);
    // The row below has moved up to r and is shown next; after deleting row 5 of 5, row 4 is.
    if (g.row_count() > 0) get_entry_sg(std::min(r, g.row_count()));
}

// Starts a new search at row 1, as find_next begins one past last_found_. An empty text switches
// off Find next.
void dbahist::find(const std::string& text) {
    find_text_ = upper_text(text);
    menfindnext->setEnabled(!find_text_.empty());
    if (find_text_.empty()) return;
    last_found_ = 0;
    find_next();
}

// Searches downward without wrapping. A miss leaves last_found_ alone, so a repeat covers the same
// rows again. Rows hidden by the filter are searched too.
void dbahist::find_next() {
    if (find_text_.empty()) return;
    platform::grid_model& g = sghist->model();
    const std::int32_t col = g.find_column("sql text");
    for (std::int32_t r = last_found_ + 1; r <= g.row_count(); ++r) {
        const std::size_t at = ifind(std::string(g.cell(r, col)), find_text_);
        if (at == std::string::npos) continue;
        last_found_ = r;
        g.set_current(r, col);
        g.set_top_row(r);
        get_entry_sg(r);
        // Set after get_entry_sg, which writes a status text of its own. The offset from 0 is
        // shown from 1, and counts bytes of the string, not characters.
        status("String found at byte " + std::to_string(at + 1) + " in line " + std::to_string(r));
        return;
    }
    status("Search string not found");
}

// Rebuilds the whole string from the ticks, so i is not needed: with only Table Inline Edit
// unticked it becomes "110111". The global keeps the choice for the next time the dialog opens.
void dbahist::toggle_source(int i) {
    try {
        hist_source_filter.clear();
        for (QAction* a : menfrom) hist_source_filter += a->isChecked() ? "1" : "0";
        (void)i;
        apply_filter();
    } catch (const std::exception& e) {
        report_error("hist_menfrom", e);
    }
}

// A row with no source is shown whatever is ticked; another row needs its source ticked and equal
// to the matching hist_sources text. Redrawing is held back until the rows are done.
void dbahist::apply_filter() {
    platform::grid_model& g = sghist->model();
    g.set_redraw(false);
    for (std::int32_t r = 1; r <= g.row_count(); ++r) {
        const std::string from = cell(r, "run from");
        bool show = from.empty();
        for (int i = 0; i < 6 && !show; ++i)
            show = menfrom[i]->isChecked() && from == hist_sources[i];
        g.set_row_hidden(r, !show);
    }
    g.set_redraw(true);
}

// Runs the dialog and returns when it closes. Without a calling window, or when nothing was
// retrieved into it, there is nothing more to do; otherwise an empty hist_open_file means that
// only the statement was taken.
void show_sql_history(dbasql* w) {
    hist_retrieved = false;
    hist_open_file.clear();
    dbahist h(main_mdi() ? static_cast<QWidget*>(main_mdi()) : w);
    h.dbasql_called = w;
    h.Form_Load();
    h.exec();
    if (!hist_retrieved || !w) return;
    w->Form_Activate();
    if (hist_open_file.empty())
        w->sv->setFocus();
    else
        open_saved_results(hist_open_file);
}

}  // namespace vyx
