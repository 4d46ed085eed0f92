/*
 * Runs a monitor window over one database connection: a main grid filled by the chosen entry's
 * queries, with a right and a bottom pane giving detail on the current row. Choosing an entry goes
 * from show_entry through setup_window, which sorts the entry's sub-objects into pane lists and
 * buttons, to get_data. A change of row then passes through main_row_changed to get_data_det and
 * get_data_bot, which both end in get_data_sub. These methods share cur_adm, the definition on
 * show, and last_row_, the row the panes belong to. A display can also be saved as files plus an
 * index line and read back in a history mode, where live refreshing is off.
 */
#include "monitor/monitor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>
#include <filesystem>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_template.h"
#include "admin/admin_text.h"
#include "admin/threshold_styles.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "monitor/monitor.h"
#include "monitor/monitor_action.h"
#include "monitor/monitor_custom_window.h"
#include "monitor/monitor_history.h"
#include "monitor/monitor_history_window.h"
#include "monitor/monitor_switches_window.h"
#include "odbc/odbc_state.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

// Windows add themselves in the constructor and are not erased here. A destroyed window leaves a
// null QPointer behind, so readers must test each entry, as monitor_window_windows does.
std::vector<QPointer<monitor_window>>& open_windows() {
    static std::vector<QPointer<monitor_window>> list;
    return list;
}

// Local time in a strftime format. The result must fit 31 characters plus the terminator; the
// longest format used here, "%Y-%m-%d %H:%M:%S", needs 19.
std::string clock_text(const char* fmt) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}

// Looks at the first section alone. A null object or one without sections has no style, so callers
// need no check of their own.
bool style_is(const admobj* o, const char* style) {
    return o && !o->sections.empty() && o->sections[0]->style == style;
}

}  // namespace

// Returns a copy of the live pointers, so a caller can loop over it while windows are opened or
// closed.
std::vector<monitor_window*> monitor_window_windows() {
    std::vector<monitor_window*> out;
    for (auto& w : open_windows())
        if (w) out.push_back(w.data());
    return out;
}

// Returns null, after a message, when the connection's group has no monitor. The window deletes
// itself on close, so the caller must not delete the pointer or keep it past that.
monitor_window* open_system_monitor(int dbnum) {
    if (!adm_group_has_mon(dbnum)) {
        msgbox("The System Monitor has not been configured for your database");
        return nullptr;
    }
    auto* w = new monitor_window();
    // dbnum has to be set before setvars, which reads it for the title, the toolbar tag and the
    // first query. The window joins the main window first, so that its bar button can be made
    // there.
    w->dbnum = dbnum;
    w->dbgroup = conns[dbnum].profile_group;
    if (main_window* m = main_mdi()) m->add_child(w);
    w->setvars();
    w->show();
    return w;
}

// A window on the closed connection is flagged, which makes is_connected refuse further queries.
// The others just rebuild their database lists, as the closed connection must drop out of those
// too.
void monitor_window_connection_closed(int dbnum) {
    for (monitor_window* w : monitor_window_windows()) {
        if (w->dbnum == dbnum) w->dbs_closed = true;
        w->load_dbs_list();
    }
}

// build_ui must come before build_menus: the Edit menu wires signals of the grids, pane lists and
// text pane that build_ui creates. The timer is made here but not started; toggle_auto_refresh
// does that.
monitor_window::monitor_window(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    build_ui();
    build_menus();
    close_on_escape(this);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &monitor_window::timer_tick);
    open_windows().push_back(this);
}

monitor_window::~monitor_window() {
    if (Timer1) Timer1->stop();
    // The child widgets are destroyed by the base class after this body has run. Cutting the main
    // grid's signals here keeps a late row change from calling main_row_changed on a window
    // already half gone.
    disconnect(sgmon, nullptr, this, nullptr);
}

void monitor_window::build_ui() {
    sm = addToolBar("mon");
    sm->setObjectName("sm");
    QAction* r = sm->addAction("Refresh");
    r->setObjectName("refresh");
    connect(r, &QAction::triggered, this, &monitor_window::refresh);
    sm->addSeparator();
    // Twenty fixed slots, made once and hidden. setup_action_mon gives them captions and entry
    // numbers for the current group and shows as many as it needs.
    for (int n = 0; n < 20; ++n) {
        group_menus_[n] = new QMenu(this);
        QAction* a = sm->addAction("mon" + QString::number(n + 1));
        a->setObjectName("mon" + QString::number(n + 1));
        a->setCheckable(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            // A checkable action flips its own mark when clicked. The mark is first put back to
            // what is really on show, since show_entry may return early; if the entry does change,
            // show_entry moves the mark itself.
            a->setChecked(a == cur_button);
            bool ok = false;
            const int tag = a->data().toInt(&ok);
            // The data is set by setup_action_mon; a slot without a number does nothing.
            if (ok) show_entry(tag, a, false);
        });
        group_tools[static_cast<size_t>(n)] = a;
    }
    sm->addSeparator();
    dbslist = new QComboBox(sm);
    dbslist->setToolTip("Select database");
    dbslist->setMinimumWidth(130);
    sm->addWidget(dbslist);
    // activated fires for a choice made by the user, not for changes made in code, so
    // load_dbs_list can clear and refill the list without switching the database.
    connect(dbslist, &QComboBox::activated, this,
            [this] { set_database(from_q(dbslist->currentText()), 0); });

    // The outer splitter stacks the upper part over the bottom pane; the upper one sets the main
    // grid beside the right pane. Hiding a pane gives its room to its neighbour.
    auto* central = new QSplitter(Qt::Vertical, this);
    auto* upper = new QSplitter(Qt::Horizontal, central);
    auto* picmon = new QWidget(upper);
    auto* mv = new QVBoxLayout(picmon);
    auto* head = new QHBoxLayout;
    Label1 = new QLabel(picmon);
    lbldesc = new QLabel(picmon);
    txtfilter = new QLineEdit(picmon);
    head->addWidget(Label1);
    head->addWidget(lbldesc);
    head->addStretch();
    head->addWidget(new QLabel("Filter", picmon));
    head->addWidget(txtfilter);
    mv->addLayout(head);
    sgmon = new platform::grid_widget(picmon);
    mv->addWidget(sgmon, 1);
    fpbutt = new QWidget(picmon);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(fpbutt);
        b->setVisible(false);
        connect(b, &QPushButton::clicked, this, [this, i] { action_click(i); });
        combutt[static_cast<size_t>(i)] = b;
    }
    fpbutt->setLayout(button_row(fpbutt, {combutt[0], combutt[1], combutt[2], row_stretch}));
    mv->addWidget(fpbutt);

    // Builds the frame common to both panes: list, Refresh button and close button. The list and
    // the button are handed back through the reference parameters; the caller adds the grid below
    // them.
    auto pane = [this](QWidget* parent, QComboBox*& list, QPushButton*& refresh_button,
                       bool right) {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        auto* h = new QHBoxLayout;
        list = new QComboBox(w);
        refresh_button = new QPushButton("Refresh", w);
        auto* x = new QToolButton(w);
        x->setText("x");
        h->addWidget(list, 1);
        h->addWidget(refresh_button);
        h->addWidget(x);
        v->addLayout(h);
        connect(x, &QToolButton::clicked, this, [this, right] {
            // The hint on how to reopen a pane comes with the first closing; the flag is shared by
            // both panes.
            if (!close_msg_shown) {
                msgbox(std::string("You can reopen this window with View > Show ") +
                           (right ? "Right" : "Bottom") + " Grid",
                       msg_icon::information);
                close_msg_shown = true;
            }
            toggle_pane(right);
        });
        return w;
    };
    QPushButton* comrefd = nullptr;
    QPushButton* comrefb = nullptr;
    picdet = pane(upper, lstdet, comrefd, true);
    sgdet = new platform::grid_widget(picdet);
    picdet->layout()->addWidget(sgdet);
    picbot = pane(central, lstbot, comrefb, false);
    sgbot = new platform::grid_widget(picbot);
    // The text view lives in the bottom pane beside sgbot, and one of the two is shown at a time:
    // text for an "sql" style object, the grid for the others.
    sv = new QPlainTextEdit(picbot);
    sv->setReadOnly(true);
    sv->setVisible(false);
    picbot->layout()->addWidget(sgbot);
    picbot->layout()->addWidget(sv);
    upper->setStretchFactor(0, 3);
    central->setStretchFactor(0, 3);
    setCentralWidget(central);
    // setup_window fills the lists under setting_up. Without this test its clear and first addItem
    // would each start a query for a half-built window.
    connect(lstdet, &QComboBox::currentIndexChanged, this, [this] {
        if (!setting_up) get_data_det(true);
    });
    connect(lstbot, &QComboBox::currentIndexChanged, this, [this] {
        if (!setting_up) get_data_bot(true);
    });
    // The Refresh buttons pass false, which keeps the columns as they are; choosing another list
    // line passes true, since another object may have other columns.
    connect(comrefd, &QPushButton::clicked, this, [this] { get_data_det(false); });
    connect(comrefb, &QPushButton::clicked, this, [this] { get_data_bot(false); });
    connect(sgmon, &platform::grid_widget::row_col_change, this, &monitor_window::main_row_changed);
    connect(txtfilter, &QLineEdit::textChanged, this, [this] {
        label_status s(statmsg);
        std::int32_t shown = 0;
        do_filter(from_q(txtfilter->text()), sgmon->model(), &s, -1, shown);
        // The row the actions and panes use is one the filter left shown.
        if (grid_keep_current_shown(sgmon->model()) < 1) {
            // With no row left there is nothing for the panes to describe, so they are emptied.
            // Zeroing last_row_ makes the next row to appear count as new, even if it has the old
            // number.
            last_row_ = 0;
            sgdet->model().set_row_count(0);
            sgbot->model().set_row_count(0);
        }
        // If the filter moved the current row, the panes follow it here; if the row is unchanged,
        // last_row_ stops a needless query.
        main_row_changed();
    });

    statmsg = new QLabel(this);
    statusBar()->addWidget(statmsg, 1);
    // Slot 0 tells which grid is being filled, slot 1 the auto-refresh period, slot 2 the
    // connection name and slot 3 the time of the data.
    for (auto& l : statinfo) {
        l = new QLabel(this);
        statusBar()->addPermanentWidget(l);
    }
    for (auto* g : {sgmon, sgdet, sgbot}) {
        grid_init_styles(g->model(), true, true);
        g->model().edit_appearance().max_col_width = 6000;
        mon_setup_grid_styles(g->model());
    }
    // Just the main grid gets these styles, because refresh compares and marks new rows there and
    // not in the panes.
    mon_add_recent_styles(sgmon->model());
}

void monitor_window::build_menus() {
    register_menus(this, menuBar());
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("New Database Connection", this, [] {
        if (main_window* m = main_mdi()) m->database_connect(0);
    });
    // The new window opens on the same connection, provided that is still in use; otherwise the
    // command does nothing.
    file->addAction("&New window", QKeySequence("Ctrl+N"), this, [this] {
        if (conn_in_use(dbnum)) open_system_monitor(dbnum);
    });
    // Called at this point so that Edit lands between File and View on the menu bar.
    build_edit_menus(file);
    QMenu* view = menuBar()->addMenu("&View");
    monflags = view->addAction("&DB2 Monitor Switches", QKeySequence("Ctrl+M"), this, [this] {
        if (is_connected()) open_monitor_switches(dbnum, this);
    });
    menref = view->addAction("&Refresh", QKeySequence("F5"), this, &monitor_window::refresh);
    view->addSeparator();
    menauto = view->addAction("&Auto-refresh", QKeySequence("Shift+F5"), this,
                              &monitor_window::toggle_auto_refresh);
    menauto->setCheckable(true);
    view->addAction("&Set auto-refresh period", this, &monitor_window::ask_autorefresh_period);
    view->addSeparator();
    mentwo = view->addAction("&Two-color display", QKeySequence("Ctrl+T"), this,
                             &monitor_window::toggle_two_tone);
    menvarh = view->addAction("&Variable Row Height", QKeySequence("Ctrl+V"), this,
                              &monitor_window::toggle_row_heights);
    for (QAction* a : {mentwo, menvarh}) a->setCheckable(true);
    menu_set_picture(mentwo, "twocolor");
    menu_set_picture(menvarh, "varwidth");
    view->addSeparator();
    menright = view->addAction("Show Right &Grid", QKeySequence("Ctrl+R"), this,
                               [this] { toggle_pane(true); });
    menbot = view->addAction("Show &Bottom Grid", QKeySequence("Ctrl+B"), this,
                             [this] { toggle_pane(false); });
    menright->setCheckable(true);
    menbot->setCheckable(true);
    history_menu = menuBar()->addMenu("History");
    history_menu->addAction("Show History", QKeySequence("Ctrl+H"), this,
                            &monitor_window::show_history);
    history_menu->addSeparator();
    history_menu->addAction("Save Current Display", QKeySequence("Ctrl+S"), this, [this] {
        if (refreshing) {
            msgbox("Cannot save display while refreshing data", msg_icon::warning);
            return;
        }
        if (hist_export()) msgbox("Display saved", msg_icon::information);
    });
    // While this is on, refresh ends with a call to hist_export, so timed refreshes are saved as
    // well.
    menhistauto = history_menu->addAction("Auto-save", this, [this] {
        auto_save = !auto_save;
        menhistauto->setChecked(auto_save);
    });
    menhistauto->setCheckable(true);
    history_menu->addSeparator();
    const char* steps[] = {"Show First (earliest)", "Show Next", "Show Prev",
                           "Show Last (most recent)"};
    const char* keys[] = {"Ctrl+F", "Ctrl+D", "Ctrl+U", "Ctrl+L"};
    // The codes history_step expects: 0 first, 1 next, 2 previous, 3 last. menhists uses the same
    // order, which history_step relies on when it enables or disables the items.
    const int which[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        menhists[static_cast<size_t>(i)] = history_menu->addAction(
            steps[i], QKeySequence(keys[i]), this, [this, w = which[i]] { history_step(w); });
    history_menu->menuAction()->setVisible(beta_features);
    QMenu* cust = menuBar()->addMenu("Customize");
    const char* grids[] = {"Main grid", "Right Grid", "Bottom Grid"};
    for (int i = 0; i < 3; ++i) cust->addAction(grids[i], this, [this, i] { customize(i); });
    menopt = menuBar()->addAction("&Options", this, [] { open_window("dbaoptions"); });
    menopt->setVisible(has_window("dbaoptions"));
    add_help_menu(menuBar(), this, 700);
    // Every accelerator works wherever the window has the focus.
    for (QMenu* m : menuBar()->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->shortcut().isEmpty()) addAction(a);
}

// Adds Print and Close to the File menu passed in, builds the Edit menu, and wires the grids and
// the text view to it. The grids, sv, both pane lists and statmsg must already exist.
void monitor_window::build_edit_menus(QMenu* file) {
    QMenu* menp = file->addMenu("Print");
    const char* prints[] = {"&Print main grid", "Print &right grid", "Print &bottom grid"};
    for (int i = 0; i < 3; ++i)
        menprint[static_cast<size_t>(i)] =
            menp->addAction(prints[i], this, [this, i] { print_grid(i); });
    menprint[0]->setShortcut(QKeySequence("Ctrl+P"));
    menu_set_picture(menp->menuAction(), "print");
    file->addAction("&Close", this, &QWidget::close);

    edit_menu = menuBar()->addMenu("&Edit");
    edit_menu->addAction("&Select All", QKeySequence("Ctrl+A"), this, &monitor_window::select_all);
    QAction* copy =
        edit_menu->addAction("&Copy", QKeySequence("Ctrl+C"), this, &monitor_window::copy_cells);
    menu_set_picture(copy, "copy");
    // The sub-pane lists as menus: item i chooses line i of its list.
    auto mirror = [this](const char* caption, QComboBox* list) {
        QMenu* m = edit_menu->addMenu(caption);
        connect(m, &QMenu::aboutToShow, this, [m, list] {
            // The list lines change with each entry shown, so the menu is refilled every time it
            // opens.
            m->clear();
            for (int i = 0; i < list->count(); ++i)
                m->addAction(list->itemText(i), list, [list, i] {
                    // The list may have become shorter since the menu was filled, so the index is
                    // tested again before use.
                    if (i < list->count()) list->setCurrentIndex(i);
                });
        });
        // Hidden in the menu bar's Edit menu; edit_popup shows it for the length of one popup.
        m->menuAction()->setVisible(false);
        return m;
    };
    mendett = mirror("&Right grid", lstdet);
    menitemst = mirror("&Bottom grid", lstbot);

    for (auto* g : {sgmon, sgdet, sgbot}) {
        // Remembers the grid that had the focus last, since opening a menu takes the focus away.
        // Copy and Select All then work on that grid.
        connect(g, &platform::grid_widget::got_focus, this, [this, g] {
            last_grid = g;
            editor_focus = false;
        });
        connect(g, &platform::grid_widget::mouse_down, this, [this, g](int button, int, int, int) {
            if (button == 2) edit_popup(g);
        });
        connect(g, &platform::grid_widget::double_click, this, [this, g] {
            const platform::grid_model& m = g->model();
            const std::int32_t r = m.current_row(), c = m.current_col();
            // Rows and columns count from 1, so this also turns away a double click while there is
            // no current cell.
            if (r < 1 || r > m.row_count() || c < 1 || c > m.col_count()) return;
            // The text is copied out before the message box opens, so what the box shows does not
            // depend on the grid keeping its contents.
            std::string t(m.cell(r, c));
            show_msgbox(t, this, "", true, true);
        });
    }
    sv->installEventFilter(this);
    sv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sv, &QWidget::customContextMenuRequested, this, [this] {
        editor_focus = true;
        edit_popup(nullptr);
    });
    auto* ins = new QAction(sv);
    ins->setShortcut(QKeySequence("Ctrl+Ins"));
    // Limited to the text view itself, so the key does not compete with shortcuts of the rest of
    // the window.
    ins->setShortcutContext(Qt::WidgetShortcut);
    connect(ins, &QAction::triggered, this, &monitor_window::copy_cells);
    sv->addAction(ins);
    view_text_on_click(
        statmsg, this, [this] { return from_q(statmsg->text()); }, 30, false);
}

// Records whether the text view has the focus, which decides if copy and select all act on it or
// on a grid. The events are passed on and not consumed.
bool monitor_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sv) {
        if (event->type() == QEvent::FocusIn) editor_focus = true;
        if (event->type() == QEvent::FocusOut) editor_focus = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Reuses the menu bar's Edit menu as the context menu. The pane lists are offered just for the
// main grid and for panes in view. A null grid means the call came from the text view, and
// last_grid is then left alone.
void monitor_window::edit_popup(platform::grid_widget* grid) {
    if (grid) {
        editor_focus = false;
        last_grid = grid;
    }
    const bool main = grid == sgmon;
    mendett->menuAction()->setVisible(main && picdet->isVisible());
    menitemst->menuAction()->setVisible(main && picbot->isVisible());
    // exec returns after the menu has closed, so the two submenus can be hidden again straight
    // away and stay out of the menu bar's Edit menu.
    edit_menu->exec(QCursor::pos());
    mendett->menuAction()->setVisible(false);
    menitemst->menuAction()->setVisible(false);
}

// The text view goes first when it has the focus; otherwise the cells come from the last focused
// grid. Without such a grid, or with no rows in it, nothing is copied.
void monitor_window::copy_cells() {
    if (editor_focus) {
        sv->copy();
        label_status s(statmsg);
        clipboard_show_len(&s);
        return;
    }
    if (!last_grid || last_grid->model().row_count() < 1) return;
    label_status s(statmsg);
    grid_copy_cells(last_grid->model(), &s, main_form(), false, false);
}

void monitor_window::select_all() {
    if (editor_focus) {
        sv->selectAll();
        return;
    }
    if (!last_grid) return;
    platform::grid_model& g = last_grid->model();
    // An empty grid has no range to select: the selection runs from 1 to the counts, so both
    // counts must be at least 1.
    if (g.row_count() < 1 || g.col_count() < 1) return;
    g.set_selection({platform::grid_range{1, g.row_count(), 1, g.col_count()}});
}

// which follows the order of the Print menu: 0 main, 1 right, 2 bottom. The main grid prints under
// the window title, a pane under the line chosen in its list.
void monitor_window::print_grid(int which) {
    platform::grid_widget* grids[] = {sgmon, sgdet, sgbot};
    const std::string title = which == 0   ? from_q(windowTitle())
                              : which == 1 ? from_q(lstdet->currentText())
                                           : from_q(lstbot->currentText());
    print_grid_data(this, grids[which]->model(), title);
}

void monitor_window::toggle_two_tone() {
    // The main grid's present state decides for all three, so the grids stay alike even if one
    // pane had been set differently.
    const bool on = !sgmon->model().appearance().two_tone;
    for (auto* g : {sgmon, sgdet, sgbot}) {
        grid_two_tone(g->model(), on);
        g->apply_appearance();
    }
    mentwo->setChecked(on);
}

void monitor_window::toggle_row_heights() {
    // Variable height is the opposite of uniform, so the present uniform flag is already the new
    // value: a grid with uniform rows gives true and switches variable heights on.
    const bool on = sgmon->model().appearance().uniform_row_height;
    for (auto* g : {sgmon, sgdet, sgbot}) {
        grid_set_row_heights(g->model(), on, min_row_height);
        g->apply_appearance();
    }
    menvarh->setChecked(on);
}

void monitor_window::show_status(const std::string& text) {
    statmsg->setText(to_q(text));
}

// Reports the closed connection itself, so callers simply return on false. It reads a flag set by
// monitor_window_connection_closed and does not test the connection.
bool monitor_window::is_connected() {
    if (!dbs_closed) return true;
    msgbox("No database connection", msg_icon::warning);
    return false;
}

// Completes a new window once dbnum is set. The period, title and database list come first because
// set_database, at the end, builds the toolbar and runs the first query.
void monitor_window::setvars() {
    form_init(this, "admmon");
    if (main_window* m = main_mdi()) {
        m->add_button(form_handle(this), "sysmon", "System Monitor", "M", "S", this);
        if (sm_tool* b = m->button_of(this)) b->tag = std::to_string(dbnum);
    }
    long long secs = 30;
    // mon_check_period returns an empty text for a good value. On an error secs is set to 30
    // again, as the stored setting was not usable.
    if (!mon_check_period(Get_Setting(app_name, "Options", "monrefint", "30"), secs).empty())
        secs = 30;
    set_autorefresh_period(secs);
    show_title("System Monitor - " + conns[dbnum].conn_name);
    load_dbs_list();
    set_database("", dbnum);
}

// Lists open connections that have a group with a monitor, and keeps the connection number as item
// data for set_database to read. An exception is reported and leaves the list as far as it got.
void monitor_window::load_dbs_list() {
    try {
        dbslist->clear();
        for (int n = 1; n <= max_connections; ++n)
            if (conn_in_use(n) && conns[n].profile_group > 0 && adm_group_has_mon(n))
                dbslist->addItem(to_q(conns[n].conn_name), n);
        // A closed connection's window shows none chosen, never another.
        if (conn_in_use(dbnum))
            show_connection(dbslist, dbnum);
        else
            dbslist->setCurrentIndex(-1);
        monitor_window_dbs_changed = false;
        // The caption contains the connection name, so it is written again along with the list.
        if (cur_adm) do_caption(cur_adm->title);
    } catch (const std::exception& e) {
        report_error("ld_dbs", e.what());
    }
}

// Sets a flag and no more. The list is reloaded in changeEvent when a monitor window is next
// activated.
void monitor_window::dbs_list_changed() {
    monitor_window_dbs_changed = true;
}

// Called in two ways: with a number at start-up, which is taken as it is, or with 0 and a name
// after a choice in the list, where the number comes from the item data.
void monitor_window::set_database(const std::string& dbname, int pass_dbnum) {
    if (pass_dbnum > 0) {
        dbnum = pass_dbnum;
    } else {
        const int n = dbslist->currentData().toInt();
        // No data reads as 0, so an empty list ends here. Choosing the connection already on show
        // changes nothing.
        if (n == 0 || n == dbnum || dbname.empty()) return;
        dbs_closed = false;
        // Connections of one group share their entries, so the entry on show is kept and just
        // queried again on the new connection. Moving from a connection in group 2 to another in
        // group 2 leaves the toolbar alone; moving to group 3 falls through and rebuilds it.
        if (dbnum > 0 && conns[n].profile_group == conns[dbnum].profile_group) {
            dbnum = n;
            connection_shown();
            get_data(true);
            if (cur_adm) do_caption(cur_adm->title);
            return;
        }
        dbnum = n;
        connection_shown();
        // The entries are the new group's: the first is shown afresh, with
        // its caption, even where its number is the one shown before.
        cur_entry = 0;
    }
    // Must be set before setup_action_mon, because show_entry passes dbgroup when it loads the
    // definition.
    dbgroup = conns[dbnum].profile_group;
    monflags->setVisible(conns[dbnum].dbms_type == "D");
    setup_action_mon();
    // Written after setup_action_mon, since show_entry sets and clears the same status line while
    // it loads the first entry.
    if (conns[dbnum].dbms_type == "D")
        show_status(
            "Note: to see full information you will need to switch on a number of DB2 "
            "Monitor Switches");
}

void monitor_window::connection_shown() {
    if (main_window* m = main_mdi()) m->window_connection_changed(this, dbnum);
}

// Fills the toolbar from the entry groups of the connection and shows the first entry. A group of
// one becomes a plain button, a larger one a button with a menu. The code reads entries[0] and a
// name for each entry, so a group must not be empty and both lists must match in length.
void monitor_window::setup_action_mon() {
    try {
        const std::vector<mon_group> groups = mon_entry_groups(dbnum);
        int first = 0;
        QAction* first_tool = nullptr;
        for (int n = 0; n < 20; ++n) {
            QAction* t = group_tools[static_cast<size_t>(n)];
            QMenu* m = group_menus_[n];
            m->clear();
            // Slots past the last group are hidden; they may still carry a group from the
            // connection shown before.
            if (n >= static_cast<int>(groups.size())) {
                t->setVisible(false);
                continue;
            }
            const mon_group& g = groups[static_cast<size_t>(n)];
            t->setText(to_q(g.caption));
            t->setData(g.entries[0]);
            t->setVisible(true);
            if (g.entries.size() > 1) {
                for (size_t i = 0; i < g.entries.size(); ++i) {
                    QAction* item = m->addAction(to_q(g.names[i]));
                    item->setCheckable(true);
                    item->setData(g.entries[i]);
                    connect(item, &QAction::triggered, this,
                            [this, item] { show_entry(item->data().toInt(), item, false); });
                    // In a group with a menu the mark belongs on the menu item, so that item and
                    // not the button is handed to show_entry as the tool.
                    if (n == 0 && i == 0) first_tool = item;
                }
                t->setMenu(m);
                if (auto* b = qobject_cast<QToolButton*>(sm->widgetForAction(t)))
                    b->setPopupMode(QToolButton::MenuButtonPopup);
            } else {
                t->setMenu(nullptr);
                if (n == 0) first_tool = t;
            }
            if (n == 0) first = g.entries[0];
        }
        // Tested after the loop, so the buttons of an earlier connection are already hidden when
        // the message appears.
        if (groups.empty()) {
            msgbox("The System Monitor has not been configured for your database");
            return;
        }
        show_entry(first, first_tool, false);
    } catch (const std::exception& e) {
        report_error("setup_action_mon", e.what());
    }
}

void monitor_window::show_title(const std::string& title) {
    setWindowTitle(to_q(title));
    // The window bar's tip names the connection as the title does.
    if (main_window* m = main_mdi())
        if (sm_tool* b = m->button_of(this)) b->set_tooltip(title);
}

// For an entry titled "Locks" on a connection named "TEST", the window title and tip become "Locks
// for TEST", while the label above the grid shows just "Locks".
void monitor_window::do_caption(const std::string& cap) {
    const std::string c = cap + " for " + conns[dbnum].conn_name;
    show_title(c);
    setToolTip(to_q(c));
    Label1->setText(to_q(cap));
}

// Loads an entry's definition, rebuilds the window around it and fetches the data. Asking for the
// entry already on show does nothing unless do_refresh is set. A null tool leaves the toolbar mark
// where it is.
void monitor_window::show_entry(int actno, QAction* tool, bool do_refresh) {
    try {
        if (actno == cur_entry && !do_refresh) return;
        cur_entry = actno;
        if (tool) {
            if (cur_button) cur_button->setChecked(false);
            tool->setChecked(true);
            cur_button = tool;
        }
        // Both are plain pointers into objects owned by cur_adm. They must be cleared before
        // cur_adm is replaced, or customize could use a deleted object.
        det_adm = bot_adm = nullptr;
        cur_adm = std::make_unique<admobj>();
        if (!cur_adm->get_parms(dbgroup, dbnum, actno)) {
            // The other methods test cur_adm for null, so dropping the failed object turns
            // refresh, panes and action buttons into no-ops.
            cur_adm.reset();
            msgbox("VYX admin component cannot find definition of object ");
            return;
        }
        do_caption(cur_adm->title);
        lbldesc->setText(to_q(cur_adm->Desc));
        lbldesc->setVisible(!cur_adm->Desc.empty());
        show_status("Setup window");
        setup_window();
        for (auto* g : {sgmon, sgdet, sgbot}) {
            g->model().set_row_count(0);
            // Columns go as well as rows, since the new entry may have others. get_data_sub takes
            // a column count of 0 as the sign to lay a pane out again.
            g->model().remove_all_columns();
        }
        sv->clear();
        show_status("Getting data");
        // The new entry's first row may have the number of the old one; 0 makes main_row_changed
        // treat it as new.
        last_row_ = 0;
        get_data(true);
        // Cleared only if the text is still this method's own, so an error put there by get_data
        // stays readable.
        if (statmsg->text() == "Getting data") show_status("");
        if (hist_mode) {
            set_refresh_enabled(true);
            hist_mode = false;
        }
    } catch (const std::exception& e) {
        report_error("show_entry", e.what());
    }
}

// Sorts the entry's sub-objects by type: "item" to the bottom list, "det" to the right list,
// "butt" to the action buttons. A pane or the button row is shown when it has received something.
void monitor_window::setup_window() {
    setting_up = true;
    try {
        lstdet->clear();
        lstbot->clear();
        int p = 0, b = 0;
        for (const auto& m : cur_adm->MonObjs) {
            // Counted before the ShowIf test, so the number stays the object's place in MonObjs.
            // If the second of three objects is left out, the third is still stored as 3 and later
            // read as MonObjs[2].
            ++p;
            if (!m->ShowIf.empty() && !adm_showif(dbnum, m->ShowIf)) continue;
            std::string cap = m->Caption;
            if (cap.empty() && m->monobj) cap = m->monobj->title;
            if (m->montype == "item") {
                lstbot->addItem(to_q(cap), p);
            } else if (m->montype == "det") {
                lstdet->addItem(to_q(cap), p);
            } else if (m->montype == "butt") {
                // There are three buttons and no more. A fourth raises an error, which is reported
                // below and leaves the rest of the setup undone.
                if (b >= 3) throw std::runtime_error("An entry has at most three action buttons");
                QPushButton* button = combutt[static_cast<size_t>(b++)];
                button->setText(to_q(cap));
                button->setProperty("tag", p);
                button->setVisible(true);
            }
        }
        // Buttons left over from the entry shown before would still carry its text and number, so
        // they are hidden.
        for (int i = b; i < 3; ++i) combutt[static_cast<size_t>(i)]->setVisible(false);
        show_pane(true, lstdet->count() > 0);
        show_pane(false, lstbot->count() > 0);
        menright->setEnabled(lstdet->count() > 0);
        menbot->setEnabled(lstbot->count() > 0);
        fpbutt->setVisible(b > 0);
    } catch (const std::exception& e) {
        report_error("setup_window", e.what());
    }
    // Outside the try block, so it is reached after a failure too; otherwise the pane lists would
    // stop reacting to choices.
    setting_up = false;
}

// Pane and menu mark change together here, which keeps the mark true whether the change came from
// a menu, a close button or a new entry.
void monitor_window::show_pane(bool right, bool on) {
    (right ? picdet : picbot)->setVisible(on);
    (right ? menright : menbot)->setChecked(on);
}

void monitor_window::toggle_pane(bool right) {
    QComboBox* list = right ? lstdet : lstbot;
    // A pane with an empty list cannot be opened. show_pane then runs with false, which also takes
    // back the mark the menu item gave itself when clicked.
    const bool on = (right ? picdet : picbot)->isHidden() && list->count() > 0;
    show_pane(right, on);
    // Hidden panes are skipped when the row changes, so a reopened pane may hold an older row and
    // is fetched again, columns included.
    if (on) right ? get_data_det(true) : get_data_bot(true);
}

// Fills the main grid and brings the panes into line. doresize is true for a new entry, where the
// columns are laid out, and false for a refresh, which keeps their widths. Nothing is started
// while query_running is set.
void monitor_window::get_data(bool doresize) {
    if (!cur_adm || query_running || !is_connected()) return;
    try {
        statinfo[0]->setText("Getting data for main grid");
        platform::grid_model& g = sgmon->model();
        if (!cur_adm->queries.empty()) {
            const int cur = g.current_row();
            // The first cell of the current row is kept as its key, because the fill may move that
            // row. The empty key stands for no current row.
            const std::string key = g.row_count() > 0 && g.col_count() > 0 && cur > 0
                                        ? std::string(g.cell(cur, 1))
                                        : "";
            show_status("Populating data");
            const std::string err = mon_fill_grid(dbnum, dbgroup, *cur_adm, g,
                                                  style_is(cur_adm.get(), "sing"), doresize);
            if (!err.empty()) {
                const std::string shown = err + mon_check_errmsg(err);
                show_status(shown);
                // A timed refresh that fails while the message of an
                // earlier one still stands adds no second message.
                if (!error_shown_) {
                    error_shown_ = true;
                    msgbox("Error displaying Monitor data\r\n" + shown);
                    error_shown_ = false;
                }
            } else if (statmsg->text() == "Populating data") {
                // Any other text was written during the fill and is worth keeping.
                show_status("");
            }
            if (doresize) g.autosize_columns(1.1);
            if (menvarh->isChecked()) g.fit_row_heights(1, g.row_count());
            sgmon->apply_appearance();
            // Without rows there is no current row to supply the panes' parameters, so what they
            // still show must go.
            if (g.row_count() == 0) {
                sgdet->model().set_row_count(0);
                sgbot->model().set_row_count(0);
            } else {
                // If the key was in row 3 and is now in row 5, set_current raises a row change and
                // the panes follow. If it is still in row 3, no change can be counted on, so
                // main_row_changed is called directly, with last_row_ zeroed to let it through.
                // After an error last_row_ stays, which avoids querying the panes again.
                const int row = mon_find_key_row(g, key);
                if (row == cur && err.empty()) last_row_ = 0;  // refill the panes
                g.set_current(row, 1);
                if (row == cur) main_row_changed();
            }
        }
        statinfo[2]->setText(to_q(conns[dbnum].conn_name));
        statinfo[3]->setText(to_q(clock_text("%H:%M:%S")));
        statinfo[0]->setText("");
    } catch (const std::exception& e) {
        statinfo[0]->setText("");
        report_error("admmon_getdata", e.what());
    }
}

// Reached from the grid's signal, the filter and get_data. last_row_ drops repeats, such as a move
// to another column of the same row. In history mode the rows come from a file, so no detail query
// is made for them.
void monitor_window::main_row_changed() {
    const int r = sgmon->model().current_row();
    if (hist_mode || r < 1 || r == last_row_) return;
    // Recorded before the queries run, so a further signal for the same row while they are under
    // way is dropped.
    last_row_ = r;
    if (!picdet->isHidden()) get_data_det(false);
    if (!picbot->isHidden()) get_data_bot(false);
}

// The current row's cells, with column 1 at index 0. The result is empty when there is no current
// row, and callers have to allow for that.
std::vector<std::string> monitor_window::selected_row() const {
    std::vector<std::string> row;
    const platform::grid_model& g = sgmon->model();
    const int r = g.current_row();
    if (r < 1 || r > g.row_count()) return row;
    for (int c = 1; c <= g.col_count(); ++c) row.emplace_back(g.cell(r, c));
    return row;
}

// Refills the right pane for the current main row, or empties it when there is no row or nothing
// is chosen. setupgrid asks for new columns.
void monitor_window::get_data_det(bool setupgrid) {
    if (!is_connected() || !cur_adm) return;
    try {
        const platform::grid_model& g = sgmon->model();
        if (lstdet->currentIndex() >= 0 && g.row_count() > 0 && g.current_row() > 0) {
            if (query_running) return;
            const int pos = lstdet->currentData().toInt();
            // The list data is a place in MonObjs counted from 1. History mode stores 0 instead,
            // which ends here, so a saved display starts no query.
            if (pos < 1 || pos > static_cast<int>(cur_adm->MonObjs.size())) return;
            det_adm = cur_adm->MonObjs[static_cast<size_t>(pos - 1)]->monobj.get();
            if (!det_adm) return;
            get_data_sub(sgdet, pos, setupgrid, det_adm, nullptr);
        } else {
            sgdet->model().set_row_count(0);
        }
    } catch (const std::exception& e) {
        report_error("admmon_getdata_d", e.what());
    }
}

// Like get_data_det, but also passes the text view, as a bottom object may be shown as text.
// bot_adm changes only when an object is found, so it keeps pointing to the last one shown.
void monitor_window::get_data_bot(bool setupgrid) {
    if (!is_connected()) return;
    try {
        const platform::grid_model& g = sgmon->model();
        if (!cur_adm || g.row_count() == 0 || g.current_row() < 1) {
            sgbot->model().set_row_count(0);
            return;
        }
        if (lstbot->currentIndex() < 0 || query_running) return;
        const int pos = lstbot->currentData().toInt();
        if (pos < 1 || pos > static_cast<int>(cur_adm->MonObjs.size())) return;
        admobj* o = cur_adm->MonObjs[static_cast<size_t>(pos - 1)]->monobj.get();
        if (!o) return;
        bot_adm = o;
        get_data_sub(sgbot, pos, setupgrid, bot_adm, sv);
    } catch (const std::exception& e) {
        report_error("admmon_getdata_b", e.what());
    }
}

// Runs one sub-object's query for the current main row. The row's cells become parameters of
// cur_adm, the choice's own parameter list is worked out from those, and the results go to admsub
// for the query. cur_adm must not be null; both callers check this.
void monitor_window::get_data_sub(platform::grid_widget* sg, int itemno, bool setupgrid,
                                  admobj* admsub, QPlainTextEdit* editor) {
    if (!is_connected() || itemno < 1 || itemno > static_cast<int>(cur_adm->MonObjs.size())) return;
    const admmonobj& choice = *cur_adm->MonObjs[static_cast<size_t>(itemno - 1)];
    const bool right = sg == sgdet;
    // The right pane uses this layout whatever its style; the bottom pane does so when its object
    // has the "sing" style.
    const bool sing = right || style_is(admsub, "sing");
    const bool sql = editor && style_is(admsub, "sql");
    if (editor) {
        editor->setVisible(sql);
        sg->setVisible(!sql);
    }
    const std::vector<std::string> row = selected_row();
    // Column k supplies parameter k: with a row of "12" and "ABC", parameter 1 becomes "12" and
    // parameter 2 "ABC". Columns that ParmOK refuses are passed over.
    for (size_t k = 1; k <= row.size(); ++k)
        if (cur_adm->ParmOK(static_cast<int>(k)))
            cur_adm->parm(static_cast<int>(k)).value = row[k - 1];
    // Up to four comma-separated parts, read at indexes 1 to 4. Each is expanded against cur_adm,
    // so this has to follow the loop that stores the row's values.
    const auto t = adm_split(choice.Parms, ",", 4, adm_guard::none, true);
    for (int i = 1; i <= 4; ++i)
        admsub->ObjParms.set(
            i, adm_gen(user_naming_rules(), dbnum, t[static_cast<size_t>(i)], cur_adm.get()));
    show_status("Populating data");
    statinfo[0]->setText(
        to_q(std::string("Getting data for ") + (right ? "right" : "bottom") + " grid"));
    std::string err;
    if (sql) {
        // The text comes back as a query result, so it is read into a temporary grid and its first
        // cell is shown. sgbot, hidden at this time, keeps its contents.
        platform::grid_model scratch;
        err = mon_fill_grid(dbnum, dbgroup, *admsub, scratch, false, true, choice.Where);
        editor->setPlainText(
            to_q(scratch.row_count() > 0 && scratch.col_count() > 0 ? scratch.cell(1, 1) : ""));
    } else {
        // Columns are also laid out when the pane has none, as after show_entry has removed them,
        // even if the caller asked to keep the layout.
        err = mon_fill_grid(dbnum, dbgroup, *admsub, sg->model(), sing,
                            setupgrid || sg->model().col_count() == 0, choice.Where);
        sg->model().autosize_columns(1.1);
        if (menvarh->isChecked()) sg->model().fit_row_heights(1, sg->model().row_count());
        sg->apply_appearance();
    }
    if (!err.empty()) {
        const std::string shown = err + mon_check_errmsg(err);
        show_status(shown);
        msgbox(std::string("Error displaying data for ") + (right ? "right" : "bottom") +
               " grid\r\n" + shown);
    } else {
        show_status("");
    }
    if (sg->model().row_count() > 0) sg->model().set_current(1, 1);
    statinfo[0]->setText("");
}

// Keeps the row keys from before the fetch, so that rows whose key is new can be marked
// afterwards. While refreshing is set, Save Current Display is refused, as the grid may be half
// filled; both ways out clear the flag.
void monitor_window::refresh() {
    try {
        refreshing = true;
        const std::vector<std::string> before = mon_row_keys(sgmon->model());
        get_data(false);
        mon_mark_new_rows(sgmon->model(), before);
        refreshing = false;
        // Runs after the new rows are marked and the flag is cleared, so the finished display is
        // what gets saved.
        if (auto_save) hist_export();
    } catch (const std::exception& e) {
        refreshing = false;
        report_error("menref", e.what());
    }
}

// One refresh period can span several timer ticks; mon_tick_due decides from the count and
// period_.ticks whether this tick is one that refreshes.
void monitor_window::timer_tick() {
    if (mon_tick_due(tick_count_, period_.ticks)) refresh();
}

// Turns the wanted seconds into a timer interval and a number of ticks. The texts show the planned
// period, not the figure passed in. The interval is in seconds and the timer takes milliseconds,
// so 30 becomes 30000.
void monitor_window::set_autorefresh_period(long long secs) {
    const mon_period p = mon_plan_period(secs);
    period_ = {p.period, p.ticks, p.interval};
    Timer1->setInterval(p.interval * 1000);
    menauto->setText(to_q("Auto Refresh (" + std::to_string(p.period) + " secs)"));
    statinfo[1]->setText(menauto->isChecked()
                             ? to_q("Auto-refresh (" + std::to_string(p.period) + " secs)")
                             : QString());
}

void monitor_window::toggle_auto_refresh() {
    // A click on the menu item has already flipped its mark before this slot runs. A call from
    // elsewhere has not, so the mark is flipped here; after that it tells the wanted state in both
    // cases.
    if (sender() != menauto) menauto->setChecked(!menauto->isChecked());
    if (menauto->isChecked())
        Timer1->start();
    else
        Timer1->stop();
    // The period is unchanged; the call is made so that the status bar shows or clears its
    // auto-refresh text.
    set_autorefresh_period(period_.period);
}

// Cancel and a blank answer both leave the period alone. A good answer is stored for windows
// opened later, which read it in setvars, and applied to this window at once.
void monitor_window::ask_autorefresh_period() {
    try {
        const std::optional<std::string> answer =
            current_host().input_box("Set auto-refresh period (in seconds)", "", "");
        if (!answer || trim_blanks(*answer).empty()) return;
        long long secs = 0;
        const std::string err = mon_check_period(*answer, secs);
        if (!err.empty()) {
            msgbox(err, msg_icon::warning);
            return;
        }
        Save_Setting(app_name, "Options", "monrefint", trim_blanks(*answer));
        set_autorefresh_period(secs);
    } catch (const std::exception& e) {
        report_error("menautos", e.what());
    }
}

void monitor_window::set_refresh_enabled(bool enab) {
    menref->setEnabled(enab);
    // Refresh must remain the first action on the toolbar, as build_ui adds it; an action put
    // before it would be the one disabled here.
    sm->actions().front()->setEnabled(enab);
    lstdet->setEnabled(enab);
    lstbot->setEnabled(enab);
}

// Runs the command behind an action button on the current row. A button with a prompt asks for a
// value, and cancelling or leaving it empty stops the command; one without a prompt asks for a yes
// or no, with no as the default.
void monitor_window::action_click(int i) {
    if (!is_connected() || !cur_adm) return;
    const platform::grid_model& g = sgmon->model();
    if (g.row_count() == 0 || g.current_row() < 1) return;
    const int n = combutt[static_cast<size_t>(i)]->property("tag").toInt();
    if (n < 1 || n > static_cast<int>(cur_adm->MonObjs.size())) return;
    const admmonobj& pane = *cur_adm->MonObjs[static_cast<size_t>(n - 1)];
    // Taken before any dialog opens, so the command is built for the row the user clicked on, even
    // if a timed refresh moves the rows while the dialog waits.
    const std::vector<std::string> row = selected_row();
    mon_command cmd;
    if (!pane.QueryPrompt.empty()) {
        const std::string q = mon_build_prompt(dbnum, *cur_adm, pane.QueryPrompt, row);
        const std::optional<std::string> answer = current_host().input_box(q, "", "");
        if (!answer || answer->empty()) return;
        cmd = mon_build_command(dbnum, *cur_adm, pane.Query, row, &*answer);
    } else {
        cmd = mon_build_command(dbnum, *cur_adm, pane.Query, row, nullptr);
    }
    if (!cmd.error.empty()) {
        show_status(cmd.error);
        msgbox(cmd.error, msg_icon::warning);
        return;
    }
    if (pane.QueryPrompt.empty()) {
        const std::string parm1 = cur_adm->ParmOK(1) ? cur_adm->parm(1).value : "";
        if (ask(mon_confirm_text(from_q(combutt[static_cast<size_t>(i)]->text()), parm1, cmd),
                msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
            return;
    }
    label_status s(statmsg);
    const std::string outcome = mon_run_command(dbnum, cmd, &s);
    // What the command changed (a session cancelled or ended) shows at
    // once; a failed command leaves the rows as they were.
    if (outcome == mon_command_ok) refresh();
    // Written after refresh, which sets and clears the same status line and would wipe the
    // outcome.
    show_status(outcome);
    sgmon->setFocus();
}

// Writes the main grid, and each pane on show, to a file of its own, then appends one line to the
// index. From a base of X come X.txt, XR.txt for the right pane and XB.txt for the bottom one.
// Returns true when all the writes succeeded.
bool monitor_window::hist_export() {
    // Cuts off the last character, so mon_dir must not be empty and has to end with its separator.
    check_create_dir(mon_dir.substr(0, mon_dir.size() - 1));
    mon_hist_fields f;
    // The name comes from the clock to the second, and two saves can fall in the same second, so
    // it goes through mon_unique_base.
    const std::string base = mon_unique_base(mon_dir, clock_text("%Y%m%d%H%M%S"));
    std::string errors;
    // Writes one file and fills four fields from at onwards: file name, rows, critical count and
    // warning count. Text is saved with a "<txt>" mark in front and counts as one row.
    auto save = [&](platform::grid_widget* g, const std::string& file, size_t at, bool text) {
        mon_grid_counts n;
        const std::string body =
            text ? "<txt>" + from_q(sv->toPlainText()) : mon_grid_file_text(g->model(), n);
        if (text) n.rows = 1;
        const std::string e = write_file(file, body, new_file_for::program);
        if (!e.empty()) errors += e + "\r\n";
        f[at] = file;
        f[at + 1] = std::to_string(n.rows);
        f[at + 2] = std::to_string(n.crit);
        f[at + 3] = std::to_string(n.warn);
    };
    // Counts start at "0" so that a hidden pane still has numbers in the index. Its file name,
    // field 8 or 13, stays empty, and history_show takes that as no pane.
    for (size_t i : {4u, 5u, 6u, 9u, 10u, 11u, 14u, 15u, 16u}) f[i] = "0";
    save(sgmon, base + ".txt", 3, false);
    if (!picdet->isHidden()) save(sgdet, base + "R.txt", 8, false);
    if (!picbot->isHidden()) save(sgbot, base + "B.txt", 13, !sv->isHidden());
    f[0] = clock_text("%Y-%m-%d %H:%M:%S");
    f[1] = conns[dbnum].conn_name;
    f[2] = from_q(Label1->text());
    f[7] = from_q(lstdet->currentText());
    f[12] = from_q(lstbot->currentText());
    f[17] = from_q(windowTitle());
    const std::string e = mon_append_index(monhist_file, f);
    if (!e.empty()) errors += e;
    if (!errors.empty()) {
        msgbox("The display was not saved whole:\r\n" + errors, msg_icon::warning);
        return false;
    }
    return true;
}

// Tells the user about a missing index itself, so callers just return on false.
bool monitor_window::history_check() {
    if (std::filesystem::exists(monhist_file)) return true;
    msgbox("History file " + monhist_file +
               " not found. This is probably because you have not saved any monitor data",
           msg_icon::warning);
    return false;
}

// Shows the saved display on line hist_pos of the index, counted from 1. The first one shown also
// puts the window into history mode, which lasts until show_entry loads a live entry.
void monitor_window::history_show() {
    try {
        std::vector<std::string> damaged;
        const std::vector<std::string> lines = mon_index_lines(monhist_file);
        if (lines.empty()) return;
        // A position outside the index goes to the latest display: with 12 lines, both 0 and 13
        // become 12.
        if (hist_pos < 1 || hist_pos > static_cast<int>(lines.size())) {
            hist_count = static_cast<int>(lines.size());
            hist_pos = hist_count;
        }
        const std::string& line = lines[static_cast<size_t>(hist_pos - 1)];
        if (trim_blanks(line).empty()) return;
        mon_hist_fields f;
        if (!mon_parse_index_line(line, f)) {
            msgbox("Line " + std::to_string(hist_pos) + " of " + monhist_file + " cannot be read",
                   msg_icon::warning);
            return;
        }
        Label1->setText(to_q(f[2]));
        lbldesc->clear();
        lbldesc->setVisible(false);
        // Reads one saved file into a grid. With text_ok, used for the bottom pane, a file holding
        // text is shown in the text view in place of the grid.
        auto load = [this](platform::grid_widget* g, const std::string& file, bool text_ok) {
            bool is_text = false;
            std::string t;
            mon_setup_grid_styles(g->model());
            mon_load_grid_text(read_file(file).text, g->model(), is_text, t);
            g->model().autosize_columns(1.2);
            if (text_ok) {
                sv->setVisible(is_text);
                g->setVisible(!is_text);
                if (is_text) sv->setPlainText(to_q(t));
            }
            g->apply_appearance();
        };
        load(sgmon, f[3], false);
        if (!f[8].empty()) load(sgdet, f[8], false);
        if (!f[13].empty()) load(sgbot, f[13], true);
        // Filling the lists would otherwise signal a new choice and call the live fetch methods,
        // which put up a message when the connection is closed.
        lstdet->blockSignals(true);
        lstbot->blockSignals(true);
        lstdet->clear();
        lstbot->clear();
        lstdet->addItem(to_q(f[7]), 0);
        lstbot->addItem(to_q(f[12]), 0);
        lstdet->blockSignals(false);
        lstbot->blockSignals(false);
        show_pane(true, !f[8].empty());
        show_pane(false, !f[13].empty());
        statinfo[0]->setText("Displaying history data");
        statinfo[2]->setText(to_q(f[1]));
        statinfo[3]->setText(to_q(f[0]));
        show_title(f[17]);
        // Done once on entering history; stepping from one saved display to another skips it.
        if (!hist_mode) {
            hist_mode = true;
            // setChecked does not raise triggered, so toggle_auto_refresh is not run. The timer is
            // therefore stopped and the status text cleared by hand.
            menauto->setChecked(false);
            Timer1->stop();
            set_refresh_enabled(false);
            // With the number cleared, choosing the entry that was live before counts as a change,
            // so show_entry loads it and leaves history mode.
            cur_entry = 0;
            if (cur_button) cur_button->setChecked(false);
            cur_button = nullptr;
            // The action buttons run commands on live rows and have no place over a saved display.
            fpbutt->setVisible(false);
            statinfo[1]->clear();
        }
    } catch (const std::exception& e) {
        report_error("history_show", e.what());
    }
}

void monitor_window::show_history() {
    if (!history_check()) return;
    const int picked = show_monitor_history(this);
    // 0 or less means that no display was picked, and the window stays as it is.
    if (picked > 0) {
        hist_pos = picked;
        history_show();
    }
}

// Moves hist_pos and shows that display. Previous stops at 1. Next may run past the end, which
// history_show corrects to the last line.
void monitor_window::history_step(int which) {
    try {
        if (!history_check()) return;
        if (which == 0) hist_pos = 1;
        if (which == 1) ++hist_pos;
        if (which == 2 && hist_pos > 1) --hist_pos;
        if (which == 3) hist_pos = hist_count;
        menhists[0]->setEnabled(hist_pos > 1);
        menhists[2]->setEnabled(hist_pos > 1);
        menhists[1]->setEnabled(hist_pos < hist_count);
        menhists[3]->setEnabled(hist_pos < hist_count);
        history_show();
    } catch (const std::exception& e) {
        report_error("menhists_Click", e.what());
    }
}

void monitor_window::customize(int which) {
    admobj* o = which == 0 ? cur_adm.get() : which == 1 ? det_adm : bot_adm;
    // The pane objects are null until their pane has been filled for this entry, so there may be
    // nothing to customize.
    if (!o) return;
    // Cleared first, so that a true value after the dialog means the definition was saved in it.
    mon_defs_saved = false;
    show_customize_display(o, dbgroup, dbnum, this);
    if (!mon_defs_saved) return;
    // The saved entry may now be a user entry (or the standard one again):
    // the toolbar is rebuilt and the entry of the same name shown.
    const std::string name = adm_entry(dbgroup, cur_entry).action_name;
    const int keep = cur_entry;
    // Cleared because setup_action_mon shows the first entry and would skip that if its number
    // were still the current one. This also replaces cur_adm, so o must not be used from here on.
    cur_entry = 0;
    for (const mon_group& g : mon_entry_groups(dbnum))
        for (size_t i = 0; i < g.entries.size(); ++i)
            if (g.names[i] == name || g.entries[i] == keep) {
                setup_action_mon();
                // The entry's number may differ after saving, so the one found in the new groups
                // is used. Passing true loads the definition again even if that entry is already
                // on show.
                show_entry(g.entries[i], nullptr, true);
                return;
            }
    // Reached when neither name nor number is in the groups; the entry is then loaded again under
    // its old number.
    show_entry(keep, nullptr, true);
}

// On activation the main window is told which window and connection are in front. A list change
// noted by dbs_list_changed is also picked up here.
void monitor_window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (main_window* m = main_mdi()) {
            m->setactive(sbutt);
            m->window_connection_changed(this, dbnum);
        }
        if (monitor_window_dbs_changed) load_dbs_list();
    }
}

// The timer stops before cur_adm goes, so no tick starts a refresh during the unload. The window
// is then taken off the main window's books, and accepting the event lets WA_DeleteOnClose delete
// it.
void monitor_window::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    cur_adm.reset();
    if (main_window* m = main_mdi())
        run_step("admmon_unload", "", [this, m] { m->do_unload(this); });
    form_unloaded(this);
    event->accept();
}

}  // namespace vyx

#include "moc_monitor_window.cpp"
