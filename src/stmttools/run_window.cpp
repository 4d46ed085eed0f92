/*
 * Shows a script as a grid of statements with a statement box and a message box, and runs its
 * marked rows. loadgrid takes an opener's request, fills the grid and, for autorun, starts the
 * run; run_clicked passes the script to run_rows, which reports back through the run_view methods
 * implemented here. The controls hold the user's choices and take_choices copies them into
 * script_. Events are handled while statements run, so loading, running and skipping first test
 * the running flag. Closing asks if something still runs, stops it, stores the layout and gives
 * the outcomes to the opener.
 */
#include "stmttools/run_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/settings.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_files.h"
#include "odbc/odbc_state.h"
#include "odbc/transactions.h"
#include "output/print_data_window.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/err_codes.h"
#include "sqlwin/error_codes_dialog.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "stmttools/script_view.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Kept for the process: the View menu's columns and the copy option.
bool show_sqlstate = false, show_rowcount = false, script_copy_blank = false;

// The pointer turns null by itself when the window is deleted, so instance can tell a living
// window from a past one and builds a new one when asked.
QPointer<run_window>& the_window() {
    static QPointer<run_window> w;
    return w;
}

const std::string running_question =
    "A query is still running. Exiting can cause unpredictable results. Do you still want to exit?";

}  // namespace

run_window::run_window(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Run"));
    form_init(this, "dbalog");
    // The controls come first because the script holds a reference to the grid's model. Their
    // handlers use script_ and status_, which do not exist yet, so nothing in the two build steps
    // may fire a connected handler.
    build_controls();
    build_menus();
    script_ = std::make_unique<run_script>(sglog->model());
    status_ = std::make_unique<bar_status>(statusBar());
    setup_grid_log(sglog->model());
    load_err_codes();
    // A change of this box calls take_choices, which needs script_, so it cannot move above the
    // line that creates the script. unload writes the box back to always_prompt for the next
    // window.
    chkparms->setChecked(always_prompt != 0);
    // Has to follow setup_grid_log, which hides the SQLState and #Rows columns that the View menu
    // choices may want shown.
    show_cols();
    resize(900, 650);
}

run_window::~run_window() {
    // A run that is still on its way (a forced teardown) finds no window.
    if (script_) script_->stop_requested = true;
}

run_window* run_window::instance(bool create) {
    QPointer<run_window>& w = the_window();
    if (w || !create) return w;
    w = new run_window;
    if (main_window* m = main_mdi()) {
        m->add_child(w);
    } else {
        // Without a main window the window deletes itself on closing, which also empties the
        // shared pointer.
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->restore_place();
    return w;
}

void run_window::build_controls() {
    auto* central = new QWidget(this);
    auto* top = new QVBoxLayout(central);
    auto* split = new QSplitter(Qt::Vertical, central);
    split_ = split;
    sglog = new platform::grid_widget(split);
    txtsql = new QPlainTextEdit(split);
    lblerr = new QPlainTextEdit(split);
    lblerr->setReadOnly(true);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 1);
    top->addWidget(split, 1);
    lblmode = new QLabel(central);
    lblmode->setWordWrap(true);
    top->addWidget(lblmode);

    auto* frames = new QHBoxLayout;
    auto* fcommit = new QGroupBox(tr("Auto Commit"), central);
    auto* lc = new QVBoxLayout(fcommit);
    optcommit[0] = new QRadioButton(tr("On"), fcommit);
    optcommit[1] = new QRadioButton(tr("Off"), fcommit);
    optcommit[0]->setChecked(true);
    for (int k = 0; k < 2; ++k) {
        lc->addWidget(optcommit[k]);
        // Wired to clicked, not toggled: loadgrid and autocommit set these buttons from code to
        // show a state, and that must not switch the connection's transaction mode or call
        // autocommit again.
        connect(optcommit[k], &QRadioButton::clicked, this, [this, k] { autocommit(k); });
    }
    frames->addWidget(fcommit);
    auto* fstop = new QGroupBox(tr("Stop On Error?"), central);
    auto* ls = new QVBoxLayout(fstop);
    const char* stops[3] = {"Yes", "Ignore errors on Drops", "No"};
    for (int k = 0; k < 3; ++k) {
        optstop[k] = new QRadioButton(tr(stops[k]), fstop);
        ls->addWidget(optstop[k]);
        // Toggled also fires when code sets a button, so the choice loadgrid makes for an autorun
        // reaches the script. One change fires for the button going off and for the one going on;
        // take_choices reads the whole group each time, so the last call leaves the right value.
        connect(optstop[k], &QRadioButton::toggled, this, [this] { take_choices(); });
    }
    cmdMore = new QPushButton(tr("More"), fstop);
    ls->addWidget(cmdMore);
    connect(cmdMore, &QPushButton::clicked, this, &run_window::error_codes);
    frames->addWidget(fstop);
    auto* fsel = new QGroupBox(tr("Select"), central);
    auto* lsel = new QVBoxLayout(fsel);
    comall = new QPushButton(tr("All"), fsel);
    comnone = new QPushButton(tr("None"), fsel);
    lsel->addWidget(comall);
    lsel->addWidget(comnone);
    connect(comall, &QPushButton::clicked, this, &run_window::select_all);
    connect(comnone, &QPushButton::clicked, this, &run_window::select_none);
    frames->addWidget(fsel);
    auto* fstart = new QGroupBox(tr("Start from Stmt"), central);
    auto* lst = new QVBoxLayout(fstart);
    txtstart = new QSpinBox(fstart);
    // Range and value are set before the connection is made, since start_changed uses the script.
    // Each load then sets the maximum from its row count.
    txtstart->setRange(0, 1);
    txtstart->setValue(1);
    lst->addWidget(txtstart);
    connect(txtstart, &QSpinBox::valueChanged, this, &run_window::start_changed);
    frames->addWidget(fstart);
    auto* fsyn = new QGroupBox(tr("Check Syntax"), central);
    auto* lsyn = new QVBoxLayout(fsyn);
    chksyntax = new QCheckBox(tr("Yes"), fsyn);
    lsyn->addWidget(chksyntax);
    connect(chksyntax, &QCheckBox::toggled, this, [this] { take_choices(); });
    frames->addWidget(fsyn);
    auto* fparm = new QGroupBox(tr("Parameters"), central);
    auto* lp = new QVBoxLayout(fparm);
    chkparms = new QCheckBox(tr("Always Prompt"), fparm);
    lp->addWidget(chkparms);
    connect(chkparms, &QCheckBox::toggled, this, [this] { take_choices(); });
    frames->addWidget(fparm);
    top->addLayout(frames);

    auto button = [this](const QString& caption, void (run_window::*fn)(), QPushButton** keep) {
        return row_button{caption, [this, fn] { (this->*fn)(); }, false, nullptr, keep};
    };
    top->addLayout(button_row(
        central, {button(tr("Run"), &run_window::run_clicked, &comrun),
                  button(tr("Pause"), &run_window::pause_clicked, &compause),
                  button(tr("Abort"), &run_window::halt_clicked, &comhalt),
                  button(tr("Skip"), &run_window::skip_clicked, &comskip),
                  button(tr("Retry"), &run_window::retry_clicked, &comret),
                  button(tr("Commit"), &run_window::commit_clicked, &mencomm),
                  button(tr("Rollback"), &run_window::rollback_clicked, &menroll), row_stretch,
                  row_button{tr("Exit"), [this] { close(); }, false, nullptr, &comexit}}));
    // The button pointers are filled in by button_row, so these starting states can only be set
    // after it.
    compause->setEnabled(false);
    comhalt->setEnabled(false);
    comskip->setVisible(false);
    mencomm->setVisible(false);
    menroll->setVisible(false);
    comrun->setDefault(true);
    setCentralWidget(central);
    // Esc does what Exit does; during a run it clicks Abort.
    close_on_escape(this, comhalt);

    connect(sglog, &platform::grid_widget::row_col_change, this, [this] { row_changed(); });
    connect(sglog, &platform::grid_widget::click, this, [this] { grid_clicked(); });
    connect(sglog, &platform::grid_widget::double_click, this, [this] {
        if (sglog->model().current_col() == col_stmt) edit_statement_in_popup();
    });
    // This signal comes for text set by the program as well as for typing; filling_box_ tells
    // statement_edited which of the two it is.
    connect(txtsql, &QPlainTextEdit::textChanged, this, [this] { statement_edited(); });
    // A QPlainTextEdit gets its mouse events on its viewport, so a filter on the box itself would
    // miss the clicks.
    txtsql->viewport()->installEventFilter(this);
}

bool run_window::eventFilter(QObject* watched, QEvent* event) {
    if (txtsql && watched == txtsql->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            status_->set_text("Double-click for a larger editing window");
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            edit_statement_in_popup();
            // The double click ends here; passed on, it would also select a word in the box behind
            // the popup.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void run_window::build_menus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(tr("&Close"));
    file->menuAction()->setObjectName("menexit");
    connect(file->menuAction(), &QAction::triggered, this, [this] {
        // The pause is lifted before closeEvent asks its question, so it is gone even when the
        // user then decides to stay. The Exit button leaves the pause alone until the close is
        // agreed.
        script_->paused = false;
        close();
    });
    file->addAction(tr("&Close"), this, [this] {
        script_->paused = false;
        close();
    });
    auto add = [this](QMenu* m, const QString& caption, const QKeySequence& key, auto fn) {
        QAction* a = m->addAction(caption, this, fn);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The shortcut answers only while the focus is in this window, so Ctrl+C or F5 in
            // another child of the main window does not reach it. For that the action must belong
            // to the window too, which is why it is added there as well as to the menu.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        return a;
    };
    QMenu* edit = bar->addMenu(tr("&Edit"));
    add(edit, tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        platform::grid_model& g = sglog->model();
        g.set_selection({{1, 1, g.row_count(), g.col_count()}});
    });
    QAction* copy = add(edit, tr("&Copy Cells"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        grid_copy_cells(sglog->model(), status_.get(), this, false, false);
    });
    menu_set_picture(copy, "copy");
    edit->addSeparator();
    menscript[0] =
        add(edit, tr("Copy script back to Run SQL window"), {}, [this] { copy_script(0); });
    menscript[1] = add(edit, tr("Copy script to file"), {}, [this] { copy_script(1); });
    menblank = add(edit, tr("When copying, include blank line between statements"), {}, [this] {
        script_copy_blank = !script_copy_blank;
        menblank->setChecked(script_copy_blank);
    });
    menblank->setCheckable(true);
    menblank->setChecked(script_copy_blank);
    edit->addSeparator();
    menrunsql = add(edit, tr("&Run SQL"), QKeySequence(Qt::Key_F5), [this] { run_clicked(); });
    menu_set_picture(menrunsql, "run");
    menu_set_picture(add(edit, tr("&Print Data"), QKeySequence(Qt::CTRL | Qt::Key_P),
                         [this] { print_script(); }),
                     "print");

    QMenu* view = bar->addMenu(tr("&View"));
    // The position of a caption is the number that show_filter casts to script_filter, so this
    // order and that enumeration must change together.
    const char* shows[5] = {
        "Show all", "Show statments that failed", "Show statements that succeeded",
        "Show statements that have not yet run", "Show statements that have affected zero rows"};
    for (int k = 0; k < 5; ++k) {
        menshow[k] = add(view, tr(shows[k]), {}, [this, k] { show_filter(k); });
        menshow[k]->setCheckable(true);
    }
    menshow[0]->setChecked(true);
    view->addSeparator();
    menstate = add(view, tr("Show SQLState"), {}, [this] {
        show_sqlstate = !show_sqlstate;
        show_cols();
    });
    menrows = add(view, tr("Show Number of Rows"), {}, [this] {
        show_rowcount = !show_rowcount;
        show_cols();
    });
    menstate->setCheckable(true);
    menrows->setCheckable(true);
    view->addSeparator();
    add(view, tr("Error code filter"), {}, [this] { error_codes(); });
    view->addSeparator();
    menvar = add(view, tr("Variable Row Height"), {}, [this] { toggle_var_height(); });
    menvar->setCheckable(true);
    menu_set_picture(menvar, "varwidth");

    add_help_menu(bar, this, 250);
    register_menus(this, bar);
}

// ---- Loading ----

bool run_window::loadgrid(const run_window_open& open, sql_window* owner_sql_window) {
    run_script& s = *script_;
    if (s.running) {
        // New rows would change the grid under the run in progress.
        msgbox(
            "The Run window is running its statements. Wait for the run to end, or abort it, "
            "before loading others",
            msg_icon::warning);
        return false;
    }
    // The assignment below replaces the whole request. A further file that brings no callback
    // keeps the one from the opening before, so that opener still hears the outcomes when the
    // window closes.
    const bool keep_callback = open.append && !open.on_close;
    std::function<void(const std::string&, const std::vector<std::string>&)> kept =
        keep_callback ? opener_.on_close : nullptr;
    opener_ = open;
    if (keep_callback) opener_.on_close = kept;
    load_progress progress{status_.get(), [this](bool on) { comhalt->setEnabled(on); }};
    // An opener with its own status line takes over both the text and the Abort button. If it
    // gives no button function, the splitter tests for that and loads without one.
    if (open.progress) progress = {open.progress, open.progress_abort};
    // A further file takes this short way out: the connection, mode, choices and run counters stay
    // as the first load left them, because neither the settings below nor reset_for_load are
    // reached.
    if (open.append && open.from == run_window_open::source::file) {
        s.script_file = open.script_file;
        s.script_start_line = open.start_line;
        const std::string err = load_script_file(s, true, progress);
        if (!err.empty()) msgbox(err, msg_icon::warning);
        status_->set_text(loaded_text(s, s.script_file));
        if (open.progress) open.progress->set_text(status_->text());
        txtstart->setMaximum(std::min(s.sglog.row_count(), 20000));
        return err.empty();
    }
    if (owner_sql_window) sql_window_called_ = owner_sql_window;
    s.dbnum = open.dbnum;
    s.smode = open.mode.empty() ? "S" : open.mode;
    s.queryname = open.queryname;
    s.queryname_full = open.queryname_full;
    s.syntaxonly = open.syntax_only;
    s.exec_direct = open.exec_direct;
    s.from_object_window = open.from_object_window;
    s.strict_values = open.strict_values;
    s.script_from_file = open.from == run_window_open::source::file;
    // Clearing the box can fire statement_edited, which blanks the current row of the old script.
    // That does no harm here because those rows are about to be replaced; after the load it would
    // wipe a new statement.
    txtsql->clear();
    lblmode->clear();
    comhalt->setEnabled(false);
    // Stands after syntaxonly is set, which it copies into check_syntax, and before the parameter
    // rows are assigned, which it empties.
    reset_for_load(s);
    set_database();
    // The buttons and the label only follow the mode the connection is in already; nothing is
    // switched on the connection here.
    if (conn_in_use(s.dbnum)) {
        const bool txn = conns[s.dbnum].txn_mode;
        if (txn) lblmode->setText(tr("Transaction mode set"));
        optcommit[txn ? 1 : 0]->setChecked(true);
        mencomm->setVisible(txn);
        menroll->setVisible(txn);
    }
    comrun->setEnabled(true);
    // The buttons are put back to what reset_for_load chose. Left as they were, they would bring
    // the last script's choice back when take_choices reads them at Run.
    optstop[1]->setChecked(true);
    chksyntax->setChecked(s.syntaxonly);
    // Statements from a list carry no line numbers, so the column would be blank in every row.
    sglog->model().edit_column(col_line).hidden = open.from == run_window_open::source::items;
    std::string err;
    busy_cursor busy;
    if (open.from == run_window_open::source::editor && open.editor) {
        // Assigned only now because reset_for_load has emptied the rows.
        s.parms = open.parms;
        load_editor(s, *open.editor, progress);
        status_->set_text(loaded_text(s, ""));
    } else if (open.from == run_window_open::source::file) {
        s.script_file = open.script_file;
        s.script_start_line = open.start_line;
        // load_script_file returns before touching the grid when the file cannot be read, so the
        // old script's rows are removed first and are not taken for the new file's.
        s.sglog.set_row_count(0);
        err = load_script_file(s, false, progress);
        status_->set_text(loaded_text(s, s.script_file));
    } else {
        load_items(s, open.items);
    }
    busy.release();
    // A list load writes no "Loaded" text, so the opener's status line is left as it is in that
    // case.
    if (open.progress && open.from != run_window_open::source::items)
        open.progress->set_text(status_->text());
    // loaded_text has read the flag by now, so an aborted load has had its wording.
    abort_flag = false;
    if (!err.empty()) msgbox(err, msg_icon::warning);
    // A maximum below the present value makes the spin box lower that value, which fires
    // start_changed on the grid, so the new rows must be in place first. A script of 25000 rows
    // gets a maximum of 20000.
    txtstart->setMaximum(std::min(s.sglog.row_count(), 20000));
    lblmode->setText(tr("Click on RUN to run your SQL statements"));
    // One blank for each row, so 3 statements give a string of 3 blanks. It has to be ready before
    // the autorun below.
    s.outcomes.assign(static_cast<std::size_t>(s.sglog.row_count()), ' ');
    if (open.autorun) {
        optstop[open.stop_on_drops ? 1 : 2]->setChecked(true);
        form_frame(this)->show();
        show();
        // In front of the window that started the run: its Skip and Run
        // buttons are the way on when a statement fails.
        if (main_window* m = main_mdi()) m->set_form_focus(form_handle(this));
        run_clicked();
    }
    lblmode->setVisible(true);
    if (s.smode == "FP")
        lblmode->setText(
            tr("Export Data has been specified. You will be prompted for Export options when "
               "you run the first query that produces some data"));
    // Copying the script back needs a SQL window to receive it.
    menscript[0]->setEnabled(sql_window_called_ != nullptr);
    return err.empty();
}

// Answers 0 once the script's connection is no longer in use, so callers do not get the number of
// a closed one.
int run_window::form_dbnum() const {
    return conn_in_use(script_->dbnum) ? script_->dbnum : 0;
}

void run_window::connection_closed(int dbnum) {
    // Two numbers may point at the closed connection: the script's own and the one a statement of
    // the run moved to.
    let_go_of_connection(script_->dbnum, dbnum, this);
    let_go_of_connection(script_->changed_dbnum, dbnum, this);
}

void run_window::set_database() {
    if (conn_in_use(script_->dbnum))
        setWindowTitle(to_q(conns[script_->dbnum].conn_name + " - Run Multiple SQL Statements"));
}

// ---- The run ----

void run_window::take_choices() {
    run_script& s = *script_;
    // Whatever is neither Yes nor No counts as ignoring errors on drops, so a moment with no
    // button set still gives a defined choice.
    s.stop = optstop[0]->isChecked()   ? stop_choice::yes
             : optstop[2]->isChecked() ? stop_choice::no
                                       : stop_choice::ignore_drops;
    s.always_prompt = chkparms->isChecked();
    s.check_syntax = chksyntax->isChecked();
}

void run_window::run_clicked() {
    if (script_->running) {
        // One run at a time: a second click (or F5) waits for the first.
        status_->set_text("The statements are running already");
        return;
    }
    // Read again although each toggle does the same, so a run begins with what the controls show
    // even where the script's fields were set without them.
    take_choices();
    const run_scope running(this);
    QPointer<run_window> self(this);
    run_rows(*script_, *this, status_.get(), [self](bool on) {
        // The Abort button is reached through the guarded pointer because this function may be
        // called after the window has been deleted.
        if (self) self->comhalt->setEnabled(on);
    });
    // Events handled during the run can delete the window. From here on no member may be touched
    // unless the pointer still holds.
    if (!self) return;
    // The SQL window that handed over its statements says how they went;
    // each statement's outcome stays in this window's grid.
    if (sql_window_called_)
        sql_window_called_->statsql().set_text(
            run_summary(script_->stmts_done, script_->error_count));
    // A window that is closing must not pull itself to the front.
    if (!script_->stop_requested) activateWindow();
}

void run_window::retry_clicked() {
    // No row is changed for a retry. Going through run_clicked keeps its test for a run in
    // progress and its reading of the choices.
    comrun->setEnabled(true);
    run_clicked();
}

void run_window::skip_clicked() {
    // run_clicked would refuse a second run too, but only after the current row had been marked as
    // skipped.
    if (script_->running) return;
    run_script& s = *script_;
    if (s.cur_row >= 1 && s.cur_row <= s.sglog.row_count())
        s.sglog.set_cell(s.cur_row, col_run, "Skipped");
    comrun->setEnabled(true);
    run_clicked();
}

void run_window::pause_clicked() {
    script_->paused = true;
    // set_running switched Exit off for the run; a paused run may be left.
    comexit->setEnabled(true);
}

void run_window::halt_clicked() {
    request_abort(this);
}

void run_window::set_mode_label(const std::string& text, bool visible) {
    lblmode->setText(to_q(text));
    lblmode->setVisible(visible);
}

void run_window::set_skip_visible(bool visible) {
    comskip->setVisible(visible);
}

void run_window::set_running(bool running) {
    compause->setEnabled(running);
    comexit->setEnabled(!running);
    compause->setDefault(running);
    comrun->setDefault(!running);
    // The widths are fitted once at the end, when the outcomes are in the cells, and not after
    // each row.
    if (!running) fit_outcome_columns();
}

// Shares the visible width between the columns after a run. Run?, Elapsed and Result first grow to
// their contents; Result is then held to the room left, Statement gives up what it does not need,
// and any remainder goes back to Statement. The order matters because each step works with the
// room the step before has left.
void run_window::fit_outcome_columns() {
    platform::grid_model& g = sglog->model();
    if (g.row_count() == 0) return;
    for (const std::int32_t c : {col_run, col_elapsed, col_result}) {
        // The width on entry is the lower limit, including one set by the user or by an earlier
        // fit, so autosizing cannot make a column narrower than it was.
        const platform::twips designed = g.column(c).width;
        g.autosize_columns(1.0, c, c);
        if (g.column(c).width < designed) g.edit_column(c).width = designed;
    }
    // A long message keeps the Result column within the window; the message
    // box under the grid shows it whole.
    platform::twips others = 0;
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        if (c != col_result && !g.column(c).hidden) others += g.column(c).width;
    // This can be negative in a narrow window; the lower limit of 4000 further down then decides
    // the width of Result.
    platform::twips room =
        platform::px_to_twips(sglog, sglog->table()->viewport()->width()) - others;
    if (g.column(col_result).width > room) {
        // Before a Result is cut, the Statement column gives up the room its
        // statements leave free.
        const platform::twips designed = g.column(col_stmt).width;
        g.autosize_columns(1.0, col_stmt, col_stmt);
        // Say the room is 5400, Result needs 7000, and Statement is 5000 wide but needs 3000. It
        // could give 2000, the limit is the missing 1600, so Statement becomes 3400 and the room
        // 7000. If the statements need more than the present width the difference is negative, 0
        // is given and the width goes back to what it was.
        const platform::twips give = std::clamp<platform::twips>(
            designed - g.column(col_stmt).width, 0, g.column(col_result).width - room);
        g.edit_column(col_stmt).width = designed - give;
        room += give;
    }
    if (g.column(col_result).width > room)
        g.edit_column(col_result).width = std::max<platform::twips>(room, 4000);
    // Room still free goes to the statements, as far as they need it.
    const platform::twips spare = room - g.column(col_result).width;
    if (spare > 0) {
        const platform::twips designed = g.column(col_stmt).width;
        g.autosize_columns(1.0, col_stmt, col_stmt);
        // With a width of 5000 and 2500 to spare, statements that need 9000 get 7500, and
        // statements that need 3000 keep 5000.
        g.edit_column(col_stmt).width =
            std::clamp(g.column(col_stmt).width, designed, designed + spare);
    }
    sglog->apply_appearance();
}

void run_window::show_statement(const std::string& text) {
    // Setting the text fires statement_edited; without the flag it would store the text shown into
    // the current row as if the user had typed it.
    filling_box_ = true;
    txtsql->setPlainText(to_q(text));
    filling_box_ = false;
}

void run_window::show_message(const std::string& text) {
    lblerr->setPlainText(to_q(text));
}

void run_window::connection_changed() {
    set_database();
}

void run_window::show_result_window(data_window* window) {
    if (window) window->show_and_focus();
}

void run_window::show_row(std::int32_t row) {
    platform::grid_model& g = sglog->model();
    if (row > 10) g.set_top_row(row - 10);
    // The user's column is kept; the Run? column stands in when no column is current.
    g.set_current(row, g.current_col() > 0 ? g.current_col() : col_run);
}

std::string run_window::status_text_now() const {
    return status_->text();
}

// ---- Choosing and editing statements ----

void run_window::select_all() {
    select_all_rows(*script_);
}

void run_window::select_none() {
    select_no_rows(sglog->model());
}

void run_window::start_changed(int n) {
    try {
        const std::int32_t cut = start_from_row(*script_, n);
        // Setting the corrected value fires this handler again. The second call ends the exchange
        // once start_from_row returns the number it was given.
        if (cut != n) txtstart->setValue(cut);
    } catch (const std::exception& e) {
        report_error("strt_chg", e);
    }
}

void run_window::grid_clicked() {
    platform::grid_model& g = sglog->model();
    if (g.current_col() == col_run) toggle_run_cell(g, g.current_row());
}

void run_window::row_changed() {
    platform::grid_model& g = sglog->model();
    const std::int32_t row = g.current_row();
    if (row < 1 || row > g.row_count()) return;
    // The row number and the box change together, because statement_edited writes whatever is
    // typed into the row named here.
    script_->cur_row = row;
    show_statement(std::string(g.cell(row, col_stmt)));
    show_message(std::string(g.cell(row, col_result)));
    const std::string line(g.cell(row, col_line));
    if (sql_window_called_ && sql_window_called_->sv && !line.empty() && std::stoi(line) > 0)
        sql_window_called_->sv->set_caret(0, std::stoi(line) - 1);
}

void run_window::statement_edited() {
    if (filling_box_) return;
    run_script& s = *script_;
    // Before a row has been chosen, or after a shorter script was loaded, there may be no row to
    // take the text.
    if (s.cur_row < 1 || s.cur_row > s.sglog.row_count()) return;
    s.sglog.set_cell(s.cur_row, col_stmt, from_q(txtsql->toPlainText()));
}

void run_window::edit_statement_in_popup() {
    std::string text = from_q(txtsql->toPlainText());
    if (!open_text_detail(this, text, "Statement")) return;
    // The box's change handler writes the text back into the row.
    txtsql->setPlainText(to_q(text));
}

void run_window::print_script() {
    show_print_data(this, sglog->model(), from_q(windowTitle()));
}

// ---- View ----

void run_window::show_filter(int k) {
    try {
        // The five entries work as one choice. Qt unticks a ticked entry that is clicked again, so
        // the ticks are set afresh from k each time.
        for (int i = 0; i < 5; ++i) menshow[i]->setChecked(i == k);
        apply_script_filter(sglog->model(), static_cast<script_filter>(k));
    } catch (const std::exception& e) {
        report_error("menshow", e);
    }
}

void run_window::show_cols() {
    platform::grid_model& g = sglog->model();
    g.edit_column(col_sqlstate).hidden = !show_sqlstate;
    g.edit_column(col_rows).hidden = !show_rowcount;
    g.refresh();
    menstate->setChecked(show_sqlstate);
    menrows->setChecked(show_rowcount);
}

void run_window::toggle_var_height() {
    var_height_ = !var_height_;
    menvar->setChecked(var_height_);
    grid_set_row_heights(sglog->model(), var_height_, 250);
}

void run_window::error_codes() {
    error_codes_dialog dlg(this);
    dlg.exec();
}

// ---- Copying the script ----

void run_window::copy_script(int k) {
    try {
        run_script& s = *script_;
        // Both notes come before the file dialog, so the user knows what will be left out before
        // choosing a file to overwrite.
        if (script_filtered(s.sglog))
            msgbox("Note: this will not copy all entries, but only those which are displayed");
        if (s.script_from_file && s.script_start_line > 1)
            msgbox("Note: because you have started your script at line " +
                   std::to_string(s.script_start_line) + ", this will not copy the entire script");
        std::string path;
        if (k == 1) {
            // The name offered is the script's file, else the full query name, else script.sql in
            // the query folder. The path chosen is kept as the full query name, so the next copy
            // offers it when no script file is set.
            std::string name = !s.script_file.empty()      ? s.script_file
                               : !s.queryname_full.empty() ? s.queryname_full
                                                           : query_dir + "/script.sql";
            int index = 1;
            path = choose_save_file(
                name, "SQL Files (*.sql)|*.sql|DDL Files (*.ddl)|*.ddl|All Files (*.*)|*.*", index,
                "");
            if (path.empty()) return;
            s.queryname_full = path;
            std::error_code ec;
            const auto perms = std::filesystem::status(path, ec).permissions();
            // A file that does not exist yet has no permissions to respect and passes. An existing
            // one is refused when its owner may not write it.
            if (!ec && std::filesystem::exists(path, ec) &&
                (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
                msgbox("Cannot save a Read Only file", msg_icon::warning);
                return;
            }
        }
        const std::string text = script_copy_text(s.sglog, get_stmt_delim(), script_copy_blank);
        if (k == 1) {
            save_text_file(path, text, true, true, false);
        } else if (sql_window_called_) {
            // This replaces the whole text of the SQL window's editor, then puts the caret at its
            // top.
            sql_window_called_->sv->set_text(text);
            sql_window_called_->sv->set_caret(0, 0);
            sql_window_called_->setFocus();
        }
    } catch (const std::exception& e) {
        report_error("menscript", e);
    }
}

// ---- Transactions ----

void run_window::autocommit(int k) {
    mencomm->setVisible(k == 1);
    menroll->setVisible(k == 1);
    const int d = script_->dbnum;
    // With no open connection only the visibility of Commit and Rollback has changed; there is no
    // mode to switch.
    if (!conn_in_use(d)) return;
    try {
        conn_info& c = conns[d];
        if (k == 1) {
            if (c.txn_capable == 0) {
                msgbox("Your database does not support transactions. Option ignored.");
                // The button goes back to On by code, which does not call this method again, so
                // the two transaction buttons must be hidden here by hand.
                optcommit[0]->setChecked(true);
                mencomm->setVisible(false);
                menroll->setVisible(false);
                return;
            }
            // A value without the bit 2, such as 1 or 4, brings the warning, while 2 and 3 pass
            // without it. The warning does not stop the switch.
            if ((c.txn_capable & 2) == 0)
                msgbox(
                    "Warning: you can only run Data Manipulation statements "
                    "(Update/Delete/Insert) if you have Auto Commit Off");
            // A connection already in transaction mode is not switched a second time; only the
            // button and the label are brought up to date.
            if (!c.txn_mode) {
                diag_answer answer;
                const std::string err = set_tran_mode(d, "ON", true, &answer);
                status_->set_text(err.empty() ? "Transaction mode switched on"
                                              : failure_text(answer, err));
            }
        } else if (c.txn_mode) {
            diag_answer answer;
            const std::string err = set_tran_mode(d, "OFF", true, &answer);
            status_->set_text(err.empty() ? "Transaction mode switched off"
                                          : failure_text(answer, err));
        }
        optcommit[k]->setChecked(true);
        // The label is taken from the connection and not from k, so after a failed switch it still
        // names the mode in force.
        lblmode->setText(
            to_q(std::string("Transaction mode ") + (conns[d].txn_mode ? "set" : "switched off")));
    } catch (const std::exception& e) {
        report_error("optcommit_Click", e);
    }
}

void run_window::commit_clicked() {
    diag_answer answer;
    const std::string err = do_commit(script_->dbnum, true, true, &answer);
    // Only a failure is written to the status bar from here.
    if (!err.empty()) status_->set_text(failure_text(answer, err));
}

void run_window::rollback_clicked() {
    diag_answer answer;
    const std::string err = do_rollback(script_->dbnum, true, true, &answer);
    if (!err.empty()) status_->set_text(failure_text(answer, err));
}

// ---- Closing ----

void run_window::closeEvent(QCloseEvent* event) {
    run_script& s = *script_;
    const auto agree = [&s] {
        // The question comes for this window's run and also for a query running elsewhere, as
        // query_running is shared. No is the preset answer; with nothing running the close is
        // agreed without asking.
        return !(s.running || query_running) ||
               ask(running_question, msg_buttons::yes_no, msg_answer::no) == msg_answer::yes;
    };
    // The loop runs no further row and the statement in progress stops.
    const auto stop = [this, &s] {
        // Set before the abort, so the loop already finds it when the interrupted statement
        // returns and does not start the next row.
        s.stop_requested = true;
        request_abort(this);
        s.paused = false;
    };
    // Everything that cannot be taken back lies below this test. A refused close leaves the
    // opener's callback and the stored place untouched.
    if (!window_may_unload(this, event, agree, stop)) return;
    unload();
    form_unloaded(this);
    event->accept();
}

// The window's entry in the position table.
constexpr int run_slot = 29;
// In the order of the statement box and the message box, the second and third panes of the
// splitter. The grid has no key, as it takes the rest of the height.
const char* const box_keys[2] = {"multdiv", "multdiv2"};

void run_window::restore_place() {
    try {
        window_setpos(this, 3, run_slot, "mult", false, false);
    } catch (const std::exception& e) {
        // A stored place that is no number leaves the designed one.
        report_error("window_setpos", e);
    }
    // The designed heights (twips) of the grid, the statement box and the
    // message box: a splitter not yet shown has no sizes of its own.
    constexpr platform::twips designed[3] = {4500, 1500, 900};
    QList<int> sizes;
    for (const platform::twips h : designed) sizes.append(platform::twips_to_px(this, h));
    for (int k = 0; k < 2; ++k) {
        const std::string v = Get_Setting(app_name, "Screen Positions", box_keys[k], "");
        // With nothing stored, or something that is no number, the designed height stays.
        if (!is_numeric_text(v)) continue;
        // Heights are stored in twips, 1440 to the inch, so they keep their size on a screen with
        // another resolution: 1500 twips are 100 pixels at 96 dots per inch.
        const int px = platform::twips_to_px(this, static_cast<platform::twips>(numeric_value(v)));
        // A height of 0 would open the window with that box collapsed, so it is passed over.
        if (px > 0) sizes[k + 1] = px;
    }
    // The splitter shares out the height it has in the proportion of these numbers, so they need
    // not add up to the window's height.
    split_->setSizes(sizes);
}

void run_window::save_place() {
    // A window squeezed to 1000 twips or less, about 67 pixels at 96 dots per inch, is not worth
    // restoring; the place stored before is kept.
    if (platform::px_to_twips(this, height()) <= 1000) return;
    win_savepos(this, 3, run_slot, false);
    const QPlainTextEdit* boxes[2] = {txtsql, lblerr};
    // save_place and restore_place share box_keys, so the boxes must stand here in the order of
    // those keys.
    for (int k = 0; k < 2; ++k)
        Save_Setting(app_name, "Screen Positions", box_keys[k],
                     std::to_string(platform::px_to_twips(this, boxes[k]->height())));
}

void run_window::unload() {
    run_script& s = *script_;
    // The constructor reads this value, so the next Run window starts with the same choice.
    always_prompt = chkparms->isChecked() ? 1 : 0;
    s.script_file.clear();
    auto step = [](const char* what, const std::function<void()>& fn) {
        run_step("Form_Unload", what, fn);
    };
    step("setmode", [this] {
        if (sql_window_called_) sql_window_called_->setmode();
    });
    step("transaction", [&s] {
        // The message needs all four: an open connection, prompting switched on, transaction mode,
        // and a txn_rows count that is not zero.
        if (conn_in_use(s.dbnum) && tran_prompt && conns[s.dbnum].txn_mode &&
            conns[s.dbnum].txn_rows != 0)
            msgbox(tran_message(4, s.dbnum));
    });
    step("place", [this] { save_place(); });
    step("opener", [this, &s] {
        if (opener_.on_close) opener_.on_close(s.outcomes, run_outcomes(s));
        // Dropped after the call, so the same opener is not told twice if the window is unloaded
        // again.
        opener_.on_close = nullptr;
    });
    // An abort raised to stop the run while closing must not linger in the shared flag once the
    // window is gone.
    abort_flag = false;
}

}  // namespace vyx

#include "moc_run_window.cpp"
