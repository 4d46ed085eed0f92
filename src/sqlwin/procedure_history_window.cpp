/*
 * Shows the recorded procedure runs in a grid and gives one of them back to the opener.
 * show_proc_history creates the window, loads it, runs it modally and then reads retrieved and
 * chosen. The run travels through chosen: each move in the grid reaches row_col_change, which has
 * Set_ProcHist copy the row there, and retrieve merely sets the flag and closes. write_history
 * borrows chosen as its working record as well, so it must put the old value back.
 */
#include "sqlwin/procedure_history_window.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "core/date_format.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/text_basics.h"
#include "exec/history_file.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

// Labels and patterns alternate between the bars, so each choice takes two parts.
const std::string prochist_filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Grid columns (from 1).
enum : std::int32_t {
    // These numbers must follow the order of the headings in read_file: Time is 1, Database 2, and
    // so on up to seq, which is 11 and also serves as the expected column count.
    col_database = 2,
    col_elapsed = 5,
    col_result = 6,
    col_creator = 7,
    col_name = 8,
    col_parms = 9,
    col_date = 10,
    col_last = 11,
};

}  // namespace

// Only builds the widgets and their connections. The grid stays without columns until Form_Load
// calls read_file, which is why the row handlers test the column count.
procedure_history_window::procedure_history_window(int dbnum, QWidget* parent)
    : QDialog(parent), dbnum_(dbnum) {
    setWindowTitle(tr("Run Procedure History"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    sghist = new platform::grid_widget(this);
    top->addWidget(sghist, 1);
    text1 = new QPlainTextEdit(this);
    text1->setReadOnly(true);
    text1->setMaximumHeight(90);
    top->addWidget(text1);
    comret = new QPushButton(tr("Retrieve"), this);
    comexit = new QPushButton(tr("Exit"), this);
    top->addLayout(button_row(this, {row_stretch, comret, comexit}));
    connect(comret, &QPushButton::clicked, this, &procedure_history_window::retrieve);
    connect(comexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(sghist, &platform::grid_widget::row_col_change, this,
            &procedure_history_window::row_col_change);
    // The zero timer puts retrieve off until control is back in the event loop, so the window does
    // not close while the grid is still handling the double click.
    connect(sghist, &platform::grid_widget::double_click, this,
            [this] { QTimer::singleShot(0, this, &procedure_history_window::retrieve); });

    QMenu* file = bar->addMenu(tr("&File"));
    menu_set_picture(file->addAction(tr("&Open"), this, &procedure_history_window::open_file),
                     "open");
    menu_set_picture(file->addAction(tr("&Save as..."), this, &procedure_history_window::save_as),
                     "save");
    // Kept for the familiar menu; a procedure history is not purged.
    file->addAction(tr("&Purge History File"));
    file->addSeparator();
    file->addAction(tr("&Close"), this, &QDialog::reject);
    bar->addAction(tr("Options"), this, [] {
        // The hook may be unset, and then the menu entry does nothing.
        if (sqlwin_hooks().open_options_window) sqlwin_hooks().open_options_window(0, "hist");
    });
    resize(680, 428);
}

void procedure_history_window::set_caption() {
    setWindowTitle(to_q("Run Procedure History (" + window_file + ")"));
}

// Rebuilds the grid from window_file, so that must be set first. Rows and columns are both dropped
// before the headings are laid down again, which means that opening a second file never adds to
// the first.
void procedure_history_window::read_file() {
    platform::grid_model& g = sghist->model();
    g.set_row_count(0);
    g.remove_all_columns();
    grid_set_columns(g,
                     "Time,Database,Procedure,Parms,Elapsed,Result (click to expand),creator,name,"
                     "parms,date,seq",
                     "600,1200,2200,1800,800,3000", false);
    // Columns 7 to 11 are hidden but needed: Set_ProcHist takes the creator, name, parameters and
    // date of a run from them, not from the columns on view.
    for (std::int32_t c = col_creator; c <= col_last; ++c) g.edit_column(c).hidden = true;
    history_read_proc(window_file, g, dbnum_);
}

// window_file has to be set before set_caption and read_file, since both work from it. An error is
// reported and the window still opens.
void procedure_history_window::Form_Load() {
    try {
        form_init(this, "dbaprochist");
        grid_init_styles(sghist->model(), true, true);
        window_file = prochist_file;
        set_caption();
        retrieved = false;
        read_file();
    } catch (const std::exception& e) {
        report_error("prochist_load", e);
    }
}

// The column test matters as much as the row test: while read_file rebuilds the grid there can be
// fewer than 11 columns, and reading a cell by number would then miss.
void procedure_history_window::Set_ProcHist(std::int32_t rowno) {
    const platform::grid_model& g = sghist->model();
    if (rowno <= 0 || rowno > g.row_count() || g.col_count() < col_last) return;
    // Each field on its own, so that one bad cell leaves the others copied.
    const auto copy = [&](std::string& to, std::int32_t col, const char* label) {
        try {
            to = std::string(g.cell(rowno, col));
        } catch (const std::exception& e) {
            report_error(label, e);
        }
    };
    prochist_entry& p = chosen;
    copy(p.database, col_database, "set_prochist");
    copy(p.elapsed, col_elapsed, "set_prochist");
    copy(p.result, col_result, "set_prochist");
    copy(p.creator, col_creator, "set_prochist");
    copy(p.name, col_name, "set_prochist");
    copy(p.parms, col_parms, "set_prochist");
    try {
        if (std::optional<date_time> d = history_date(std::string(g.cell(rowno, col_date))))
            p.run_time = *d;
    } catch (const std::exception& e) {
        report_error("set_prochist", e);
    }
}

void procedure_history_window::row_col_change() {
    const platform::grid_model& g = sghist->model();
    const std::int32_t r = g.current_row();
    // The columns are rebuilt while a file is read.
    if (r < 1 || r > g.row_count() || g.col_count() < col_last) return;
    Set_ProcHist(r);
    // On the Result column the box below shows the whole result text, which the grid cell may be
    // too narrow for. On other columns it shows when and where the procedure ran.
    if (g.current_col() == col_result) {
        text1->setPlainText(to_q(std::string(g.cell(r, col_result))));
        return;
    }
    text1->setPlainText(to_q("Procedure run on " +
                             format_date_parts(local_parts(chosen.run_time), "hh:nn (dd mmm)") +
                             " against database " + chosen.database));
}

// Closes the window even when no row is current. The flag then stays false and show_proc_history
// returns no run.
void procedure_history_window::retrieve() {
    const platform::grid_model& g = sghist->model();
    if (g.row_count() > 0 && g.current_row() >= 1) retrieved = true;
    accept();
}

void procedure_history_window::write_history(const std::string& fname, std::int64_t numentries,
                                             bool remove_failed_sql) {
    try {
        // Asking for more rows than the grid has is harmless: 50 entries with 20 rows gives 20.
        const std::int64_t n = std::min<std::int64_t>(numentries, sghist->model().row_count());
        // The rows are copied through the chosen run; what it held is put
        // back.
        const prochist_entry held = chosen;
        std::string text;
        // The grid is newest first and the file oldest first, so the rows are walked backwards:
        // with 20 rows, row 20 is written first and row 1 last.
        for (std::int64_t r = n; r >= 1; --r) {
            Set_ProcHist(static_cast<std::int32_t>(r));
            if (!remove_failed_sql || chosen.result == "OK")
                text += history_proc_record(chosen) + crlf;
        }
        // Without this, a Retrieve after Save as would hand back row 1, the last one copied,
        // instead of the user's current row.
        chosen = held;
        write_options o;
        o.unicode = true;
        const std::string err = write_file(fname, text, new_file_for::user, o);
        if (!err.empty()) {
            msgbox("Error writing query history to " + fname + crlf + err, msg_icon::warning);
            return;
        }
        msgbox(std::to_string(n) + " entries written to " + fname, msg_icon::information);
    } catch (const std::exception& e) {
        report_error("write_history", e);
    }
}

// Changes just what this window shows. prochist_file is left alone, so the next window starts from
// it again.
void procedure_history_window::open_file() {
    file_dialog_request q;
    q.filter = prochist_filter;
    q.file_name = prochist_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    // No answer and an empty path are both treated as a cancel, which leaves the present list
    // standing.
    if (!a || a->path.empty()) return;
    window_file = a->path;
    set_caption();
    read_file();
}

// Passes the full row count and false, so failed runs are saved too.
void procedure_history_window::save_as() {
    file_dialog_request q;
    q.save = true;
    q.filter = prochist_filter;
    q.file_name = window_file;
    std::optional<file_dialog_answer> a = current_host().choose_file(q);
    if (a && !a->path.empty()) write_history(a->path, sghist->model().row_count(), false);
}

std::optional<prochist_entry> show_proc_history(QWidget* owner, int dbnum) {
    // The main window is the parent when there is one; owner is the fallback.
    procedure_history_window h(dbnum, main_mdi() ? static_cast<QWidget*>(main_mdi()) : owner);
    h.Form_Load();
    h.exec();
    if (!h.retrieved) return std::nullopt;
    // h ends with this function, so the run is returned as a copy.
    return h.chosen;
}

}  // namespace vyx

#include "moc_procedure_history_window.cpp"
