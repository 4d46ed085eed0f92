/*
 * Lists the server output of one connection in a two-column grid, each line stamped with the time
 * it arrived. setvars binds the window to a connection: it settles the reader function, prepares
 * the grid, switches the output on and makes the first fetch. Later fetches come from Refresh or
 * from Timer1 through tick, and both end in get_data, which appends to the rows already there.
 * steps_ and tick_count_ turn timer ticks into the refresh interval. closeEvent stops the timer
 * and switches the output off again.
 */
#include "proctools/server_output_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "proctools/grid_rows.h"
#include "proctools/output_function_dialog.h"
#include "shell/main_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/image_store.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

server_output_window::server_output_window(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    auto* tools = new QToolBar(this);
    top->addWidget(tools);
    auto* row = new QHBoxLayout;
    chkauto = new QCheckBox(tr("Auto Refresh every"), this);
    txtref = new QLineEdit(this);
    txtref->setMaximumWidth(60);
    txtref->setEnabled(false);
    row->addWidget(chkauto);
    row->addWidget(txtref);
    row->addWidget(new QLabel(tr("secs"), this));
    row->addStretch();
    top->addLayout(row);
    sg = new platform::grid_widget(this);
    top->addWidget(sg, 1);
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    top->addWidget(statmsg);
    status_ = std::make_unique<bar_status>(statmsg);
    Timer1 = new QTimer(this);

    QMenu* file = bar->addMenu(tr("File"));
    QAction* print = file->addAction(tr("Print Data"), this, [this] {
        print_grid_data(main_form(), sg->model(), from_q(windowTitle()));
    });
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(print, "print");
    QMenu* edit = bar->addMenu(tr("Edit"));
    QAction* sel = edit->addAction(tr("Select All"), this, [this] {
        platform::grid_model& g = sg->model();
        g.set_selection({platform::grid_range{1, g.row_count(), 1, g.col_count()}});
    });
    sel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* copy = edit->addAction(tr("Copy Cells"), this, [this] {
        grid_copy_cells(sg->model(), status_.get(), main_form(), false, false);
    });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menu_set_picture(copy, "copy");
    // Shared by the menu entry and the double click; the row test covers an empty grid.
    auto show_cell = [this] {
        const platform::grid_model& g = sg->model();
        if (!has_row(g, g.current_row()) || g.current_col() < 1) return;
        std::string t(g.cell(g.current_row(), g.current_col()));
        show_msgbox(t, this);
    };
    edit->addAction(tr("Display cell"), this, show_cell);
    QMenu* view = bar->addMenu(tr("View"));
    QAction* ref = view->addAction(tr("Refresh"), this, &server_output_window::get_data);
    ref->setShortcut(QKeySequence(Qt::Key_F5));
    menu_set_picture(ref, "refresh");
    QAction* clear = view->addAction(tr("Clear Grid"), this, &server_output_window::clear_grid);
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    menu_set_picture(clear, "cancel");
    mentwo = view->addAction(tr("Two Color"));
    mentwo->setCheckable(true);
    mentwo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    menvarh = view->addAction(tr("Variable Row Height"));
    menvarh->setCheckable(true);
    menvarh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    menu_set_picture(menvarh, "varwidth");
    connect(mentwo, &QAction::toggled, this, [this](bool on) { grid_two_tone(sg->model(), on); });
    connect(menvarh, &QAction::toggled, this, [this](bool on) {
        busy_cursor busy;
        grid_set_row_heights(sg->model(), on, min_row_height);
    });
    // The window holds these actions as well as the menus do, so their shortcuts belong to the
    // window itself.
    for (QAction* a : {print, sel, copy, ref, clear, mentwo, menvarh}) addAction(a);
    add_help_menu(bar, this, 65);
    for (auto [key, action] : {std::pair{"refresh", ref},
                               {"twocolor", mentwo},
                               {"varwidth", menvarh},
                               {"cancel", clear}}) {
        action->setIcon(su().icon(key));
        tools->addAction(action);
    }
    connect(sg, &platform::grid_widget::double_click, this, show_cell);
    connect(chkauto, &QCheckBox::toggled, this, &server_output_window::auto_changed);
    // editingFinished comes on Enter or when the focus leaves, so a half-typed number is not
    // applied. The setText in set_interval does not raise it again.
    connect(txtref, &QLineEdit::editingFinished, this,
            [this] { set_interval(from_q(txtref->text())); });
    connect(Timer1, &QTimer::timeout, this, &server_output_window::tick);
    resize(511, 350);
}

server_output_window::~server_output_window() {
    Timer1->stop();
}

std::string server_output_window::status() const {
    return status_->text();
}

// The order matters: reader_ must be named before the existence check, the columns must exist
// before get_data writes to them, and the interval must be set before the check box can start the
// timer.
void server_output_window::setvars(int dbnum) {
    try {
        dbnum_ = dbnum;
        reader_ = reader_function_name(dbnum);
        form_init(this, "dbaoraout");
        const std::string caption =
            "DBMS Output - " + (conn_in_use(dbnum) ? conns[dbnum].conn_name : std::string());
        if (main_window* m = main_mdi()) {
            m->add_child(this);
            m->add_button(form_handle(this), "oradbms", caption, "O", "S", this);
            if (sm_tool* b = m->button_of(this)) b->tag = std::to_string(dbnum);
        }
        setWindowTitle(to_q(caption));
        check_function_exists();
        init_grid();
        // A failure here is shown, but the setup goes on.
        const std::string err = enable_server_output(dbnum, true);
        if (!err.empty()) msgbox("Error enabling DBMS_OUTPUT " + err);
        const std::string interval = Get_Setting(app_name, "Options", "dbmsint", "5");
        txtref->setText(to_q(interval));
        set_interval(interval);
        // Checking the box raises toggled, and auto_changed then starts the timer and enables the
        // interval box. With "N" stored, the box is already clear, no signal comes and the timer
        // stays off.
        chkauto->setChecked(Get_Setting(app_name, "Options", "dbmsauto", "N") == "Y");
        get_data();
    } catch (const std::exception& e) {
        report_error("setvars", e);
    }
}

// When the function is missing, the dialog can supply another name for this window. If it is
// cancelled, reader_ keeps its old name and the setup continues with it.
void server_output_window::check_function_exists() {
    try {
        if (reader_function_exists(dbnum_, reader_, status_.get(), {})) return;
        output_function_dialog dlg(dbnum_, reader_, main_form());
        if (dlg.exec() == QDialog::Accepted) reader_ = dlg.chosen();
    } catch (const std::exception& e) {
        report_error("check_function_exists", e);
    }
}

void server_output_window::init_grid() {
    platform::grid_model& g = sg->model();
    grid_init_styles(g, true, true);
    grid_set_columns(g, "Approx Time,Text", "1300,10000", false);
    if (!data_font_name.empty())
        grid_set_font(g, data_font_name, static_cast<std::int16_t>(data_font_size), false, true);
    // Goes through the menu item, whose toggled handler colours the grid, so that the check mark
    // and the colours agree.
    if (two_tone_rows) mentwo->setChecked(true);
}

void server_output_window::connection_closed(int dbnum) {
    if (let_go_of_connection(dbnum_, dbnum, this)) Timer1->stop();
}

// Appends the pending lines below the rows already shown, so the grid grows until it is cleared.
void server_output_window::get_data() {
    if (!conn_in_use(dbnum_)) {
        status_->set_text("No database connection");
        return;
    }
    try {
        platform::grid_model& g = sg->model();
        busy_cursor busy;
        fetch_server_output(dbnum_, reader_, status_.get(), {}, [&g](const std::string& line) {
            const std::int32_t r = g.row_count() + 1;
            g.set_row_count(r);
            // The time is this computer's clock when the line is read, not when the procedure
            // wrote it.
            g.set_cell(r, 1, from_q(QTime::currentTime().toString("hh:mm:ss")));
            g.set_cell(r, 2, line);
            // Moves the current cell along, so it ends on the newest line.
            g.set_current(r, 1);
        });
        busy.release();
        // The menu item's handler set heights only for the rows present at that moment, so they
        // are worked out again once new rows are in.
        if (menvarh->isChecked()) grid_set_row_heights(g, true, min_row_height);
    } catch (const std::exception& e) {
        report_error("get_data", e);
    }
}

void server_output_window::auto_changed(bool on) {
    txtref->setEnabled(on);
    if (on)
        Timer1->start(steps_.tick_secs * 1000);
    else
        Timer1->stop();
    Save_Setting(app_name, "Options", "dbmsauto", on ? "Y" : "N");
}

// Writes the interval in force back to the box, so a text that was adjusted shows its real value.
// Clearing the count makes the next fetch wait a full new interval. Setting the interval of a
// stopped timer does not start it.
void server_output_window::set_interval(const std::string& text) {
    try {
        steps_ = refresh_steps_of(text);
        txtref->setText(QString::number(steps_.interval));
        Save_Setting(app_name, "Options", "dbmsint", std::to_string(steps_.interval));
        tick_count_ = 0;
        Timer1->setInterval(steps_.tick_secs * 1000);
    } catch (const std::exception& e) {
        report_error("txtref_Change", e);
    }
}

// Counts ticks and fetches on the last one of a round. With tick_secs 15 and ticks_per_fetch 4,
// three ticks return early and the fourth fetches, after 60 seconds. With ticks_per_fetch 0 the
// first count of 1 is already enough, so each tick fetches.
void server_output_window::tick() {
    if (++tick_count_ < steps_.ticks_per_fetch) return;
    tick_count_ = 0;
    get_data();
}

// No is the default answer. Dropping the rows keeps the columns, and the next fetch starts again
// at row 1.
void server_output_window::clear_grid() {
    if (ask("Do you want to clear the contents of the grid?", msg_buttons::yes_no,
            msg_answer::no) == msg_answer::yes)
        sg->model().set_row_count(0);
}

// The timer stops first, so no tick can fetch while the window is being taken down. Accepting the
// event lets WA_DeleteOnClose delete the window afterwards.
void server_output_window::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    // Errors of switching the output off are not reported.
    enable_server_output(dbnum_, false);
    if (main_window* m = main_mdi()) m->do_unload(this);
    form_unloaded(this);
    e->accept();
}

}  // namespace vyx

#include "moc_server_output_window.cpp"
