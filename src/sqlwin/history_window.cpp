/*
 * Runs the modal window that lists a history file, shows the chosen entry and hands its SQL back
 * to a SQL window. read_file fills the grid with the newest entries and keeps the older ones in
 * unshown_; write_history needs both to write the file again. get_entry_sg copies a grid row into
 * the shared entry, the two text boxes and query_name and query_time, which the Retrieve actions
 * then use. show_sql_history gives the order of calls: set sql_window_called, run Form_Load, then
 * exec, and afterwards look at retrieved() and results_file().
 */
#include "sqlwin/history_window.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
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
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/unicode_fonts.h"
#include "core/utf8.h"
#include "exec/history_file.h"
#include "exec/query_files.h"
#include "output/print_data_window.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

const std::string hist_filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
// The window's entry in the position table.
constexpr int hist_slot = 28;
// The order matters: the widths in setup_grid follow it, and setup_grid hides columns 7 to 12 by
// number. The rest of the window finds columns by these headings in lower case.
const char* const hist_headings =
    "Time,Database,SQL Text,Elapsed,Saved,Result,query,expl,querytime,fulltime,seq,key,"
    "Run From,Date";

}  // namespace

history_window::history_window(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("SQL Statement History"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    // The order in which the three children are created is their index in the splitter: grid 0,
    // SQL 1, result 2. restore_box_heights relies on it.
    split_ = new QSplitter(Qt::Vertical, this);
    sghist = new platform::grid_widget(split_);
    txtsql = new QPlainTextEdit(split_);
    txtresult = new QPlainTextEdit(split_);
    txtresult->setReadOnly(true);
    // Extra height goes to the grid when the window grows; the text boxes have no stretch of their
    // own.
    split_->setStretchFactor(0, 1);
    top->addWidget(split_, 1);
    comret = new QPushButton(tr("Retrieve SQL"), this);
    comnew = new QPushButton(tr("Retrieve into new Window"), this);
    comcopy = new QPushButton(tr("Copy SQL"), this);
    comx = new QPushButton(tr("Exit"), this);
    top->addLayout(button_row(this, {comret, comnew, comcopy, comx, row_stretch}));
    statmsg = new QLabel(this);
    statmsg->installEventFilter(this);
    top->addWidget(statmsg);
    connect(comret, &QPushButton::clicked, this, &history_window::retrieve_sql);
    connect(comnew, &QPushButton::clicked, this, &history_window::retrieve_new);
    connect(comcopy, &QPushButton::clicked, this, [this] {
        label_status bar(statmsg);
        clipboard_copy_msg(from_q(txtsql->toPlainText()), &bar);
    });
    connect(comx, &QPushButton::clicked, this, &QDialog::reject);
    // Moving to another row by keyboard or mouse shows that entry, so the text boxes follow the
    // grid's current row.
    connect(sghist, &platform::grid_widget::row_col_change, this, [this] {
        if (sghist->model().current_row() > 0) get_entry_sg(sghist->model().current_row());
    });
    connect(sghist, &platform::grid_widget::click, this, &history_window::grid_click);
    connect(sghist, &platform::grid_widget::double_click, this, [this] {
        if (sghist->model().row_count() == 0 || sghist->model().current_row() < 1) return;
        // Loads the row before retrieve_sql is posted, since that takes its SQL from the text box.
        get_entry_sg(sghist->model().current_row());
        // After the grid's own handling, as a posted request.
        QTimer::singleShot(0, this, &history_window::retrieve_sql);
    });
    build_menus();
    resize(900, 600);
}

void history_window::build_menus() {
    // The menu bar is fetched from the layout, so the constructor must have called setMenuBar
    // before this runs.
    QMenuBar* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
    QMenu* file = bar->addMenu(tr("&File"));
    menu_set_picture(file->addAction(tr("&Open"), this, &history_window::open_file), "open");
    // Passing the count of all entries, shown and unshown, makes write_history keep everything
    // except the rows deleted from the grid.
    mensave = file->addAction(tr("&Save"), this, [this] {
        write_history(window_file, all_entries(), new_file_for::program);
    });
    mensave->setEnabled(false);
    menu_set_picture(file->addAction(tr("Save &As..."), this, &history_window::save_as), "save");
    file->addAction(tr("Purge SQL History"), this, &history_window::purge);
    menu_set_picture(file->addAction(tr("&Print Data"), this, &history_window::print_data),
                     "print");
    file->addSeparator();
    file->addAction(tr("&Close"), this, &QDialog::reject);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    QAction* del = edit->addAction(tr("Delete Entry"), this, &history_window::delete_entry);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QAction* f = edit->addAction(tr("&Find"), this, [this] {
        std::optional<std::string> t =
            current_host().input_box("Enter text to find.", "Find", find_text_);
        // A cancelled box leaves the current search as it was, while an empty answer clears it and
        // disables Find next.
        if (t) find(*t);
    });
    f->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menu_set_picture(f, "find");
    menfindnext = edit->addAction(tr("Find &next"), this, &history_window::find_next);
    menfindnext->setShortcut(QKeySequence(Qt::Key_F3));
    menfindnext->setEnabled(false);
    QMenu* from = bar->addMenu(tr("&Run From"));
    // The captions stand in the order of hist_sources, because apply_filter pairs menfrom[i] with
    // hist_sources[i] and the filter string holds one digit per index.
    const QString captions[6] = {tr("&SQL Window"), tr("&Query Builder"), tr("Table Inline &Edit"),
                                 tr("Row &Update"), tr("S&cript"),        tr("Search Table")};
    for (int i = 0; i < 6; ++i) {
        menfrom[i] = from->addAction(captions[i], this, [this, i] { toggle_source(i); });
        menfrom[i]->setCheckable(true);
    }
    bar->addAction(tr("&Options"), this, [] {
        // The hook may be unset, in which case the menu item does nothing.
        if (sqlwin_hooks().open_options_window) sqlwin_hooks().open_options_window(0, "hist");
    });
    add_help_menu(bar, this, 66);
}

void history_window::print_data() {
    show_print_data(this, sghist->model(), from_q(windowTitle()));
}

// Given to write_history as the number to keep, this total makes its share for the unshown entries
// exactly unshown_.size().
std::int64_t history_window::all_entries() const {
    return sghist->model().row_count() + static_cast<std::int64_t>(unshown_.size());
}

void history_window::status(const std::string& text) {
    statmsg->setText(to_q(text));
}

void history_window::set_caption() {
    setWindowTitle(to_q("SQL History (" + window_file + ")"));
}

void history_window::setup_grid() {
    platform::grid_model& g = sghist->model();
    // read_file comes here again for each file opened, so the columns of the previous one go
    // first.
    g.remove_all_columns();
    grid_init_styles(g, true, true);
    // The SQL Text column takes what the other shown columns (8400 twips)
    // and the row numbers leave of the window's width; the grid itself has
    // no width of its own before the window is first laid out.
    const platform::twips sql_width =
        std::max(6000, platform::px_to_twips(this, width()) - 8400 - 900);
    // In a window 18000 twips wide the SQL Text column gets 8700; at 12000 the remainder would be
    // 2700, so it gets the minimum of 6000.
    grid_set_columns(
        g, hist_headings,
        "800,1200," + std::to_string(sql_width) + ",800,600,3000,10,10,10,10,10,10,1000,1000",
        true);
    // query to key are the entry's own bookkeeping, never shown.
    for (std::int32_t c = 7; c <= 12; ++c) g.edit_column(c).hidden = true;
}

void history_window::history_save_column_order() {
    try {
        Save_Setting(app_name, "Options", "hist_cols", history_column_order(sghist->model()));
    } catch (const std::exception&) {
        // The order is a convenience; the window closes regardless.
    }
}

void history_window::history_set_column_order() {
    try {
        history_apply_column_order(sghist->model(),
                                   Get_Setting(app_name, "Options", "hist_cols", ""));
    } catch (const std::exception&) {
        // A damaged stored order leaves the columns as set up.
    }
}

// The columns must exist before the rows are read. Setting them up anew loses any moved columns,
// so the stored order is applied again for each file. Save is disabled at the end because the grid
// now matches the file.
void history_window::read_file() {
    setup_grid();
    history_read_grid(window_file, sghist->model());
    history_set_column_order();
    unshown_ = history_unshown_entries(window_file);
    mensave->setEnabled(false);
}

// Heights are stored in twips. A value that is missing, not a number or not above 0 after
// conversion falls back to a share of the total.
void history_window::restore_box_heights() {
    QList<int> sizes = split_->sizes();
    const auto stored = [this](const char* key, int px) {
        const std::string v = Get_Setting(app_name, "Screen Positions", key, "");
        if (!is_numeric_text(v)) return px;
        const int h = platform::twips_to_px(this, static_cast<platform::twips>(numeric_value(v)));
        return h > 0 ? h : px;
    };
    // The code below sets exactly three panes by index.
    if (sizes.size() != 3) return;
    int total = sizes[0] + sizes[1] + sizes[2];
    // Before the first layout the boxes have no height yet: share out the
    // window's.
    if (total < height() / 2) total = std::max(1, height() - 120);
    // Neither text box starts collapsed: each shows a few lines at least.
    const int line = fontMetrics().lineSpacing();
    sizes[1] = std::max(stored("histdiv", total / 4), 4 * line);
    sizes[2] = std::max(stored("histdiv2", total / 6), 3 * line);
    // The grid takes what is left, at least 1 pixel. A 600 pixel window not yet laid out has a
    // total of 480; with nothing stored and a line spacing of 16, the SQL box gets 120, the result
    // box 80 and the grid 280.
    sizes[0] = std::max(1, total - sizes[1] - sizes[2]);
    split_->setSizes(sizes);
}

void history_window::save_box_heights() {
    Save_Setting(app_name, "Screen Positions", "histdiv",
                 std::to_string(platform::px_to_twips(this, txtsql->height())));
    Save_Setting(app_name, "Screen Positions", "histdiv2",
                 std::to_string(platform::px_to_twips(this, txtresult->height())));
}

// QDialog's accept and reject both end here, so the layout is remembered whether an entry was
// retrieved or the window was just closed.
void history_window::done(int r) {
    try {
        // A window of 1000 twips or less is not remembered, so the next one does not open at a
        // useless size.
        if (platform::px_to_twips(this, height()) > 1000) {
            win_savepos(this, 3, hist_slot, false);
            save_box_heights();
        }
    } catch (const std::exception&) {
        // Remembering the layout must not keep the window open.
    }
    // The setting is written if the user moved a column since Form_Load, as loaded_order_ holds
    // the order after the stored one was applied.
    if (history_column_order(sghist->model()) != loaded_order_) history_save_column_order();
    QDialog::done(r);
}

bool history_window::eventFilter(QObject* watched, QEvent* event) {
    // The label may cut off a longer text, so a click on one of more than 30 characters shows it
    // in a message box. The event is still passed on below.
    if (watched == statmsg && event->type() == QEvent::MouseButtonRelease &&
        statmsg->text().size() > 30) {
        std::string text = from_q(statmsg->text());
        show_msgbox(text, main_mdi());
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the window before it is shown. The position comes before the box heights, which are shared
// out of the window's height, and window_file is set before read_file, which reads from it. The
// filter comes last because it needs both the rows and the menu checks.
void history_window::Form_Load() {
    try {
        form_init(this, "dbahist");
        window_setpos(this, 3, hist_slot, "hist", false, false);
        restore_box_heights();
        window_file = hist_file;
        set_caption();
        delete_note_shown_ = false;
        set_unitext_font(txtsql, false);
        set_unitext_font(txtresult, false);
        if (debug_on) write_debug("hist_load1");
        retrieved_ = false;
        if (debug_on) write_debug("hist_load2");
        if (debug_on) write_debug("hist_load3");
        read_file();
        loaded_order_ = history_column_order(sghist->model());
        if (debug_on) write_debug("hist_load4");
        // The filter is shared by the run's history windows, so just the first one finds it empty
        // and switches all six sources on.
        if (hist_source_filter.empty()) hist_source_filter = "111111";
        for (int i = 0; i < 6; ++i)
            menfrom[i]->setChecked(i < static_cast<int>(hist_source_filter.size()) &&
                                   hist_source_filter[static_cast<std::size_t>(i)] == '1');
        results_file_.clear();
        // Row 1 is the newest entry.
        if (sghist->model().row_count() > 0) get_entry_sg(1);
        // Setting the checks above does not fire the actions' triggered signal, so a saved filter
        // has to be applied here by hand.
        if (hist_source_filter != "111111") apply_filter();
    } catch (const std::exception& e) {
        report_error("hist_load", e);
    }
}

void history_window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        const std::int32_t rows = sghist->model().row_count();
        // Replaces the text about the first entry that get_entry_sg left in the status line during
        // Form_Load.
        status(plural_text("row", rows) + " retrieved from history file");
        if (rows <= 1000 || !hist_large_note) return;
        // Cleared before the message box opens, so another show event while it is up does not
        // bring a second note.
        hist_large_note = false;
        msg_request note;
        note.text = "Note: your history file has a large number of entries (" +
                    std::to_string(rows) + ")" + crlf +
                    "You may wish to purge your file (see File > Purge SQL History)." + crlf +
                    "Alternatively you can use multiple history files. See Help for information "
                    "on this";
        note.title = "SQL History";
        note.icon = msg_icon::information;
        note.help_topic = 66;
        current_host().show_msgbox(note);
    } catch (const std::exception& e) {
        report_error("hist_act", e);
    }
}

std::string history_window::cell(std::int32_t row, const char* key) const {
    const platform::grid_model& g = sghist->model();
    const std::int32_t c = g.find_column(key);
    // A key that no column has reads as an empty text, the same as an empty cell.
    return c > 0 ? std::string(g.cell(row, c)) : "";
}

// Overwrites the one shared entry with the given row. write_history uses it too, so after a write
// the entry need not be the row the user is on; code that depends on entry must load its row
// first.
void history_window::Set_SQLHist(std::int32_t rowno) {
    try {
        entry.sql = cell(rowno, "sql text");
        // An unreadable date becomes the current time, so the entry can still be shown and
        // written.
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

// Makes row r the shown entry; a row outside the grid changes nothing. It writes its own status
// text, so a caller with a message of its own must set it afterwards.
void history_window::get_entry_sg(std::int32_t r) {
    try {
        if (r <= 0 || r > sghist->model().row_count()) return;
        sghist->ensure_visible(r, 1);
        Set_SQLHist(r);
        txtsql->setPlainText(to_q(entry.sql));
        txtresult->setPlainText(to_q(entry.result));
        // Kept apart from entry, so the query name and time still belong to the shown SQL after
        // write_history has run through the rows.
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

// A click shows the row's entry. In the Saved column of an entry with a results file it also ends
// the dialog and reports that file, which show_sql_history then opens.
void history_window::grid_click() {
    try {
        const platform::grid_model& g = sghist->model();
        if (g.row_count() == 0) return;
        const std::int32_t r = g.current_row();
        get_entry_sg(r);
        if (r < 1 || r > g.row_count() || g.current_col() != g.find_column("saved") ||
            entry.saved.empty())
            return;
        // A results file that has gone since leaves the dialog open, with nothing handed to the
        // SQL window.
        if (!std::filesystem::exists(entry.saved)) {
            msgbox("Error: file " + entry.saved + " does not exist");
            return;
        }
        if (sql_window_called) {
            sql_window_called->set_text(entry.sql);
            sql_window_called->set_query(entry.query, entry.querytime);
        }
        results_file_ = entry.saved;
        retrieved_ = true;
        // Posted, so the grid finishes handling the click before the dialog closes.
        QTimer::singleShot(0, this, &QDialog::accept);
    } catch (const std::exception& e) {
        report_error("sghist_Click", e);
    }
}

// Takes the SQL as it stands in the text box, including what the user typed there. It goes to the
// calling window on that window's own connection, not on the entry's database.
void history_window::retrieve_sql() {
    const std::string sql = from_q(txtsql->toPlainText());
    if (sql.empty() || !sql_window_called) return;
    // A true answer stops the retrieve and leaves this dialog open.
    if (sql_window_called->check_file_save()) return;
    sql_window_called->setvars(sql, sql_window_called->sql_window_dbnum, "", "", "", query_name,
                               query_time, false, false);
    sql_window_called->build_table_list(true, false, false, false);
    retrieved_ = true;
    accept();
}

// Opens another SQL window on the entry's own database. retrieved_ stays unset, so
// show_sql_history leaves the calling window alone afterwards.
void history_window::retrieve_new() {
    try {
        const std::string sql = from_q(txtsql->toPlainText());
        if (sql.empty()) return;
        // A save or purge leaves entry on the last row it wrote, so the current row is loaded
        // again before its database is read.
        Set_SQLHist(sghist->model().current_row());
        const int dbnum = find_dbs(entry.database);
        // 0 means no connection to that database. After the message the new window still opens,
        // with 0 as its connection.
        if (dbnum == 0)
            msgbox("Note: cannot set database to " + entry.database +
                   " as you are not connected to this database");
        sql_window* w = open_sql_window(dbnum, "", true);
        if (!w) return;
        w->setvars(sql, dbnum, "", "", "", query_name, query_time, false, true);
        w->build_table_list(true, false, false, false);
        if (w->lsttab->count() > 0) w->lsttab->setCurrentIndex(0);
        accept();
    } catch (const std::exception& e) {
        report_error("hist_new", e);
    }
}

// Writes the newest numentries entries to fname. Grid rows count first, as they are the newest,
// and unshown entries make up the rest. With 1000 rows and 300 unshown, 1100 writes all rows and
// the newest 100 unshown entries; 50 writes rows 1 to 50 and no unshown ones. Rows hidden by the
// Run From filter count and are written like the others.
void history_window::write_history(const std::string& fname, std::int64_t numentries,
                                   new_file_for made_for) {
    try {
        const std::int64_t rows = sghist->model().row_count();
        const std::int64_t n = std::min(numentries, rows);
        std::vector<std::string> records;
        // The grid has the newest entry in row 1 while the file has the oldest first, so the rows
        // are taken from the bottom up.
        for (std::int64_t r = n; r >= 1; --r) {
            Set_SQLHist(static_cast<std::int32_t>(r));
            records.push_back(history_sql_record(entry));
        }
        const std::size_t keep =
            numentries > rows ? static_cast<std::size_t>(numentries - rows) : 0;
        // keep can exceed the number of unshown entries when more are asked for than exist; kept
        // is what is really written, as the erase and the message below need.
        const std::size_t kept = std::min(keep, unshown_.size());
        write_options o;
        o.unicode = true;
        const std::string err =
            write_file(fname, history_file_text(unshown_, keep, records), made_for, o);
        if (!err.empty()) {
            msgbox("Error writing query history to " + fname + crlf + err, msg_icon::warning);
            return;
        }
        // Entries dropped from the window's own file must leave unshown_ too, or the next Save
        // would write them back. In the example above the oldest 200 go. Writing to another file,
        // or a failed write, leaves unshown_ as it was.
        if (fname == window_file)
            unshown_.erase(unshown_.begin(), unshown_.end() - static_cast<std::ptrdiff_t>(kept));
        msgbox(std::to_string(n + static_cast<std::int64_t>(kept)) + " entries written to " + fname,
               msg_icon::information);
    } catch (const std::exception& e) {
        report_error("write_history", e);
    }
}

void history_window::purge() {
    std::optional<std::string> answer = current_host().input_box(
        "Enter the number of entries you wish to retain in the SQL History file " + window_file,
        "Purge SQL History", "");
    // Cancel and a blank answer both leave the file untouched.
    if (!answer || trim(*answer).empty()) return;
    const std::optional<std::int64_t> n = purge_count(*answer);
    if (!n) {
        msgbox("You must enter a numeric value");
        return;
    }
    // The records come from the grid as it stands, so entries deleted but not yet saved are
    // dropped from the file as well.
    write_history(window_file, *n, new_file_for::program);
}

void history_window::open_file() {
    try {
        open_file_chosen();
    } catch (const std::exception&) {
        // A file that cannot be read leaves the window as it was.
    }
}

void history_window::open_file_chosen() {
    file_dialog_request q;
    q.title = "Select History File";
    q.filter = hist_filter;
    q.file_name = hist_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    if (!a || a->path.empty()) return;
    // Set before the next two calls, which both use it. hist_file does not change, so the next
    // history window starts from that file again.
    window_file = a->path;
    set_caption();
    read_file();
}

void history_window::save_as() {
    file_dialog_request q;
    q.save = true;
    q.title = "Save History File";
    q.filter = hist_filter;
    q.file_name = window_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    // window_file stays as it is: the copy is written, but a later Save still goes to the file
    // this window was reading.
    if (a && !a->path.empty()) write_history(a->path, all_entries(), new_file_for::user);
}

// Removes the current row from the grid alone; the file changes at the next write. The reminder
// about saving is shown once per Form_Load.
void history_window::delete_entry() {
    platform::grid_model& g = sghist->model();
    const std::int32_t r = g.current_row();
    if (r < 1 || r > g.row_count()) return;
    g.remove_rows(r, 1);
    if (!delete_note_shown_) {
        delete_note_shown_ = true;
        msgbox("Note: to save your changes, hit File > Save");
    }
    mensave->setEnabled(true);
    // After the removal row r is the entry that followed. Deleting row 5 of 5 moves to row 4
    // instead.
    if (g.row_count() > 0) get_entry_sg(std::min(r, g.row_count()));
}

void history_window::find(const std::string& text) {
    find_text_ = upper_text(text);
    menfindnext->setEnabled(!find_text_.empty());
    if (find_text_.empty()) return;
    // A new search begins at row 1, since find_next starts one row after last_found_.
    last_found_ = 0;
    find_next();
}

// Searches from the row after the last hit to the end without wrapping round. A failed search
// keeps last_found_, so pressing F3 again gives the same message.
void history_window::find_next() {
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
        // Set after get_entry_sg, which would overwrite it. The position counts bytes from 1, so
        // with UTF-8 text it can be larger than the character position.
        status("String found at byte " + std::to_string(at + 1) + " in line " + std::to_string(r));
        return;
    }
    status("Search string not found");
}

void history_window::toggle_source(int i) {
    try {
        // The clicked action already has its new check state when this runs, so the whole string
        // is rebuilt from the six menu items.
        hist_source_filter.clear();
        for (QAction* a : menfrom) hist_source_filter += a->isChecked() ? "1" : "0";
        (void)i;
        apply_filter();
    } catch (const std::exception& e) {
        report_error("hist_menfrom", e);
    }
}

// Shows a row if it names no source or if its source is checked in the menu. With Script
// unchecked, a row whose source is "Script" is hidden.
void history_window::apply_filter() {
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
    // The current row may just have been hidden, so the shown entry is chosen again once all rows
    // are done.
    show_current_entry();
}

void history_window::show_current_entry() {
    // What Retrieve takes is an entry the list shows.
    const std::int32_t r = grid_keep_current_shown(sghist->model());
    if (r > 0) {
        get_entry_sg(r);
        return;
    }
    // No row is left to show. Emptying the SQL box also makes both Retrieve actions do nothing, as
    // they return on empty SQL.
    txtsql->clear();
    txtresult->clear();
    query_name.clear();
    query_time.clear();
}

// Opens the history for w and blocks until the dialog closes. The rows are loaded before exec, so
// showEvent can count them.
void show_sql_history(sql_window* w) {
    history_window h(main_mdi() ? static_cast<QWidget*>(main_mdi()) : w);
    h.sql_window_called = w;
    h.Form_Load();
    h.exec();
    // Closing without a retrieve, or after a retrieve into a new window, leaves w untouched.
    if (!h.retrieved() || !w) return;
    w->Form_Activate();
    // The results file is set when the user clicked a Saved cell; after a plain retrieve the focus
    // goes to the SQL text instead.
    if (h.results_file().empty())
        w->sv->setFocus();
    else
        open_saved_results(h.results_file());
}

}  // namespace vyx

#include "moc_history_window.cpp"
