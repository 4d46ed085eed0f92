// The SQL window's load, controls, layout and state.
#include "sqlwin/sql_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>
#include <optional>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_files.h"
#include "core/unicode_fonts.h"
#include "core/utf8.h"
#include "exec/get_vals.h"
#include "exec/query_files.h"
#include "odbc/odbc_state.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "script/batch_state.h"
#include "shell/main_window.h"
#include "sqltext/naming_rules.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_layout.h"
#include "sqlwin/sqlwin_state.h"
#include "viewers/viewers_ui.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The window's remembered place.
constexpr int sql_slot = sql_window::sql_window_slot;
const std::string sql_pos_key = "sql";

// Seconds on the steady clock (the activation's focus rule).
double clock_secs() {
    // The steady clock does not jump when the system time is changed. Its value has no meaning as
    // a date; just the difference of two readings counts.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A number as the caret display writes it: a blank before a number that is
// not negative.
std::string signed_text(int n) {
    // 5 becomes " 5" and -3 becomes "-3".
    return (n >= 0 ? " " : "") + std::to_string(n);
}

QListWidget* new_list(QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setMinimumWidth(60);
    // Lets Qt measure one row instead of all of them, which keeps long column and value lists
    // quick.
    l->setUniformItemSizes(true);
    return l;
}

void step(const std::string& what, const std::function<void()>& fn) {
    run_step("dbasql", what, fn);
}

// A step whose failure is ignored (focus moves, the editor's events).
void step_quiet(const std::function<void()>& fn) {
    // Exceptions derived from std::exception end here in the trace, and the caller goes on with
    // its next line.
    try {
        fn();
    } catch (const std::exception& e) {
        trace_error("dbasql", e.what());
    }
}

}  // namespace

sql_window::sql_window(QWidget* parent) : QMainWindow(parent), status_(nullptr) {
    // An accepted close deletes the window, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Run SQL");
    build_controls();
    // Must follow build_controls, which makes the label that is wrapped here. Until this line
    // status_ is null and statsql() cannot be used.
    status_ = std::make_unique<label_status>(statsql_label);
}

sql_window::~sql_window() {
    // Both watches are cut before the members go, so that a focus or activation signal sent while
    // the child widgets are being destroyed does not reach a half destroyed window.
    disconnect(focus_watch_);
    disconnect(activation_watch_);
    // The linked Data Display window no longer has an owner to tell.
    data_display_window_ = nullptr;
}

status_text& sql_window::statsql() {
    return *status_;
}

std::uintptr_t sql_window::handle() const {
    return static_cast<std::uintptr_t>(form_handle(this));
}

void sql_window::link_data_window(data_window* window) {
    // Goes from the interface to the widget behind it; a null or an object that is no widget is
    // stored as null, which means that no window is linked.
    data_display_window_ = dynamic_cast<QWidget*>(window);
}

void sql_window::more_rows_fetched(const std::string& message) {
    statsql().set_text(message);
}

void sql_window::dbs_list_changed() {
    // Just a mark: the list itself is loaded again in Form_Activate, when the user comes back to
    // this window.
    sql_window_cmbdbs_changed = true;
}

void sql_window::connection_closed(int dbnum) {
    // The window runs on no connection until the user picks one; its list
    // of the connections follows the close at once, whichever connection
    // the window is on.
    const bool mine = let_go_of_connection(sql_window_dbnum, dbnum, this);
    load_dbs_list();
    // The title, the status panels and the connection's own menu items
    // follow: none names or offers the closed connection.
    if (mine) set_caption();
}

// Builds the window from the inside out: the editor and the tab pages, the lists, the bottom
// panel, then the two dividers that hold them, the toolbars and the status bar. The signals are
// connected here as well, but the menus and toolbar contents come later in Form_Load, so handlers
// that use a menu test for it.
void sql_window::build_controls() {
    sv = new sql_editor(this);
    sv->setObjectName("sv");

    // The lists and their panels.
    ss = new QTabWidget(this);
    ss->setObjectName("ss");
    const char* tabs[] = {"Keywords", "Cols", "Ops", "Vals"};
    for (int i = 0; i < 4; ++i) {
        pages_[i] = new QWidget(ss);
        auto* l = new QVBoxLayout(pages_[i]);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(3);
        ss->addTab(pages_[i], tabs[i]);
    }
    // Needs the four pages made above, as it puts the lists and the column toolbar on them.
    build_lists();

    // The bottom pane: lists (at the bottom), the own grid, the buttons.
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    auto* bottom = new QVBoxLayout(Picture1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    bottom_lists_ = new QWidget(Picture1);
    auto* row = new QHBoxLayout(bottom_lists_);
    row->setContentsMargins(2, 2, 2, 2);
    // The column and value panels of the lists at the bottom.
    for (QWidget** box : {&bottom_cols_, &bottom_vals_}) {
        *box = new QWidget(bottom_lists_);
        auto* l = new QVBoxLayout(*box);
        l->setContentsMargins(0, 0, 0, 0);
        // The column and value boxes get stretch 2, and place_lists_bottom gives the two word
        // lists stretch 1, so names and values get the larger share.
        row->addWidget(*box, 2);
    }
    bottom->addWidget(bottom_lists_, 1);
    sgsql = new platform::grid_widget(Picture1);
    sgsql->setObjectName("sgsql");
    grid_init_styles(sgsql->model(), true, true);
    bottom->addWidget(sgsql, 1);
    Picture2 = new QWidget(Picture1);
    auto* buttons = new QHBoxLayout(Picture2);
    buttons->setContentsMargins(2, 0, 2, 0);
    comrunnew = new QPushButton(tr("Run"), Picture2);
    comabort = new QPushButton(tr("Abort"), Picture2);
    comret = new QPushButton(tr("Ret"), Picture2);
    // There is nothing to abort yet; Form_Activate later sets the button by whether a query is
    // running.
    comabort->setEnabled(false);
    Label2 = new QLabel(tr("(double-click to add column to SQL)"), Picture2);
    buttons->addWidget(comrunnew);
    buttons->addWidget(comabort);
    buttons->addWidget(comret);
    buttons->addWidget(Label2, 1);
    bottom->addWidget(Picture2);
    comret->setVisible(false);  // link mode shows it
    connect(comrunnew, &QPushButton::clicked, this, [this] { run_command(); });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    connect(comret, &QPushButton::clicked, this, [this] { return_sql(); });
    comrunnew->installEventFilter(this);
    Picture1->installEventFilter(this);
    // With tracking on, moves arrive without a button pressed; eventFilter uses them to clear the
    // hint label.
    Picture1->setMouseTracking(true);
    timlink = new QTimer(this);
    // Just prepared here: return_sql starts the timer and link_poll stops it.
    timlink->setInterval(1000);
    connect(timlink, &QTimer::timeout, this, [this] { link_poll(); });

    pictdivv = new QSplitter(Qt::Horizontal, this);
    pictdivv->addWidget(sv);
    pictdivv->addWidget(ss);
    // The editor takes what the window gains or loses; the tab control and
    // the bottom panel keep their sizes (the layout pass holds the limits).
    pictdivv->setStretchFactor(0, 1);
    pictdivv->setStretchFactor(1, 0);
    pictdiv = new QSplitter(Qt::Vertical, this);
    pictdiv->addWidget(pictdivv);
    pictdiv->addWidget(Picture1);
    pictdiv->setStretchFactor(0, 1);
    pictdiv->setStretchFactor(1, 0);
    for (QSplitter* d : {pictdiv, pictdivv}) {
        // Keeps a drag from squeezing a pane away to nothing; the finer limits are tested in
        // divider_moved.
        d->setChildrenCollapsible(false);
        connect(d, &QSplitter::splitterMoved, this, [this, d](int, int) { divider_moved(d); });
    }
    setCentralWidget(pictdiv);

    // The two toolbars.
    sm = new sm_toolbar(tr("SQL"), this);
    smedit = new sm_toolbar(tr("Edit"), this);
    addToolBar(Qt::TopToolBarArea, sm);
    // Puts the edit toolbar on a second row. apply_band_arrangement takes this break out again
    // when the two bars shared a row before.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, smedit);
    for (sm_toolbar* bar : {sm, smedit}) {
        connect(bar, &sm_toolbar::tool_clicked, this, &sql_window::tool_clicked);
        connect(bar, &sm_toolbar::mouse_pressed, this, [this](int button, int, int, int) {
            if (button == 2) toolbar_mouse();
        });
    }
    connect(sm, &sm_toolbar::dropdown_opening, this, [this](sm_tool* tool) {
        if (tool && tool->key() == "anal") anal_dropdown();
    });

    // The status bars: messages, then the three column panels.
    statsql_label = new QLabel(this);
    statsql_label->setObjectName("statsql");
    statusBar()->addWidget(statsql_label, 1);
    for (QLabel*& panel : statcol) {
        panel = new QLabel(this);
        panel->setMinimumWidth(90);
        panel->setFrameShape(QFrame::StyledPanel);
        statusBar()->addPermanentWidget(panel);
    }
    caret_panel = new QLabel(this);
    caret_panel->setObjectName("statcol4");
    caret_panel->setMinimumWidth(110);
    caret_panel->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(caret_panel);
    statsql_label->installEventFilter(this);
    sv->installEventFilter(this);
    // Turns off the editor's own context menu so that the window's edit menu can take its place.
    sv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sv, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (edit_menu_) edit_menu_->popup(sv->mapToGlobal(pos));
    });
    // The signal's own numbers are ignored and the place is read through the editor's interface,
    // so the display counts characters as the rest of the program does.
    connect(sv, &QsciScintilla::cursorPositionChanged, this,
            [this](int, int) { show_caret_pos(sv->caret_line(), sv->caret_col()); });

    connect(sv, &QsciScintilla::textChanged, this, [this] {
        try {
            // Typing changes the text with each key, but the caption is written again just when
            // its modified mark no longer agrees with the editor.
            if (sv->isModified() != caption_modified_) set_caption();
            set_undoredo();
        } catch (const std::exception& e) {
            trace_error("sv_change", e.what());
        }
    });
    connect(sv, &QsciScintilla::modificationChanged, this, [this](bool) { set_caption(); });
    resize(900, 620);
}

// Makes the lists and their controls with the window as a first parent; place_lists_right at the
// end moves them onto the tab pages. The same widgets are later moved between the pages and the
// bottom panel, so contents, selection and connections survive a change of place.
void sql_window::build_lists() {
    lstsql = new_list(this);
    lstsql->setObjectName("lstsql");
    lstop = new_list(this);
    lstop->setObjectName("lstop");
    lstcol = new_list(this);
    lstcol->setObjectName("lstcol");
    // Several columns can be selected at the same time, unlike in the other lists.
    lstcol->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstval = new_list(this);
    lstval->setObjectName("lstval");
    lsttab = new QComboBox(this);
    lsttab->setObjectName("lsttab");
    cmbfunc = new QComboBox(this);
    cmbfunc->setObjectName("cmbfunc");
    cmbfunc->setPlaceholderText(tr("Functions"));

    // Two rows, so that the check boxes keep their whole captions beside a
    // narrow column list.
    pictcols = new QWidget(this);
    auto* cols = new QGridLayout(pictcols);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setVerticalSpacing(2);
    cols->addWidget(new QLabel(tr("Table-id"), pictcols), 0, 0);
    txttabid = new QLineEdit(pictcols);
    txttabid->setMaximumWidth(60);
    // Lets eventFilter show the table-id hint when the mouse just passes over the field.
    txttabid->setMouseTracking(true);
    txttabid->installEventFilter(this);
    cols->addWidget(txttabid, 0, 1, Qt::AlignLeft);
    chktabid = new QCheckBox(tr("Add table-id"), pictcols);
    cols->addWidget(chktabid, 1, 0);
    chkcomma = new QCheckBox(tr("Add comma"), pictcols);
    cols->addWidget(chkcomma, 1, 1);
    cols->setColumnStretch(2, 1);

    pictvals = new QWidget(this);
    auto* vals = new QVBoxLayout(pictvals);
    vals->setContentsMargins(0, 0, 0, 0);
    comvals = new QPushButton(tr("Get Values for Column"), pictvals);
    comex = new QPushButton(tr("Extended Get Vals"), pictvals);
    comconsts = new QPushButton(tr("Get Constants"), pictvals);
    for (QPushButton* b : {comvals, comex, comconsts}) {
        // No column is selected yet for which values could be fetched.
        b->setEnabled(false);
        vals->addWidget(b);
    }

    connect(comex, &QPushButton::clicked, this, [this] { extended_get_vals(); });

    // The column toolbar stays on the Cols page.
    smcol = new sm_toolbar(tr("Columns"), pages_[1]);
    connect(smcol, &sm_toolbar::tool_clicked, this, &sql_window::col_tool_clicked);
    pages_[1]->layout()->addWidget(smcol);

    connect(lstsql, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstsql); });
    connect(lstop, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstop); });
    connect(lstcol, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstcol); });
    connect(lstval, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstval); });
    // The row change comes from the keyboard as well as the mouse, and also when the list is
    // emptied, with no current row left.
    connect(lstcol, &QListWidget::currentRowChanged, this, [this](int) { column_selected(); });
    connect(cmbfunc, &QComboBox::activated, this, &sql_window::function_chosen);
    connect(lsttab, &QComboBox::activated, this, &sql_window::table_chosen);
    // Connected after the four pages were added, since adding the first page already changes the
    // current tab.
    connect(ss, &QTabWidget::currentChanged, this, &sql_window::tab_changed);
    place_lists_right();
}

// Moves the lists onto the tab pages, from the window or from the bottom panel. Adding a widget to
// a layout takes it out of the one it was in, so no removal is needed. Called again with the lists
// already here, it puts them back in the same order.
void sql_window::place_lists_right() {
    auto put = [](QWidget* page, QWidget* w, int stretch) {
        static_cast<QVBoxLayout*>(page->layout())->addWidget(w, stretch);
        w->setParent(page);
    };
    // Lifts the limit of 160 pixels that place_lists_bottom sets on the two word lists.
    lstsql->setMaximumWidth(QWIDGETSIZE_MAX);
    lstop->setMaximumWidth(QWIDGETSIZE_MAX);
    put(pages_[0], lstsql, 1);
    put(pages_[1], lsttab, 0);
    put(pages_[1], lstcol, 1);
    put(pages_[1], cmbfunc, 0);
    put(pages_[1], pictcols, 0);
    put(pages_[2], lstop, 1);
    put(pages_[3], lstval, 1);
    put(pages_[3], pictvals, 0);
    // Qt hides a widget when its parent changes, so the moved ones are shown again here.
    for (QWidget* w : std::initializer_list<QWidget*>{lstsql, lsttab, lstcol, cmbfunc, pictcols,
                                                      lstop, lstval, pictvals})
        w->show();
}

// Moves the lists into the bottom panel. The table combo box is not among them: it stays on its
// tab page, and setup_window hides it.
void sql_window::place_lists_bottom() {
    auto* row = static_cast<QHBoxLayout*>(bottom_lists_->layout());
    lstsql->setMaximumWidth(160);
    lstop->setMaximumWidth(160);
    // Inserted at 0 and 1 because the column and value boxes already stand in the row; the order
    // becomes keywords, operators, columns, values.
    row->insertWidget(0, lstsql, 1);
    row->insertWidget(1, lstop, 1);
    auto* cl = static_cast<QVBoxLayout*>(bottom_cols_->layout());
    cl->addWidget(lstcol, 1);
    cl->addWidget(cmbfunc);
    cl->addWidget(pictcols);
    auto* vl = static_cast<QVBoxLayout*>(bottom_vals_->layout());
    vl->addWidget(lstval, 1);
    vl->addWidget(pictvals);
    for (QWidget* w : std::initializer_list<QWidget*>{lstsql, lstop, lstcol, cmbfunc, pictcols,
                                                      lstval, pictvals})
        w->show();
}

// Fills the window in named steps whose order counts: the menus come first, because later steps
// tick menu items, and the window takes its place before the panel height is shared out, because
// that reads the window's height. Not until the end is the window marked as loaded.
void sql_window::Form_Load() {
    form_init(this, "dbasql");
    step("menus", [this] { build_menus(); });
    step("init_menu", [this] { init_menu(); });
    main_tools_default_ =
        "conn:d:0,reconn:d:0,sql:d:0,open:r,save,,table:r,,reset,history,viewl,viewg,,run,"
        "selcurrent:d:0,db2:d:0,stop,search,export,query,,trans:d:0,commit:d:0:0,rollback:d:0:0,"
        "anal:r,sum:d:0,distinct:d:0,analcol:d:0,dupcol:d:0,,dbslist:c:2";
    edit_tools_default_ =
        "rownum:d:0,cut,copy,paste,find,findnext,replace,goto:d:0,editfile,,brak:d:0,"
        "braksel:d:0,undo,redo,,cancel,,comment,uncomment,commb:d:0,uncommb:d:0,,format,"
        "unformat,book:d:0,booknext:d:0,bookprev:d:0";
    step("show_toolbar", [this] { show_toolbar(); });
    step("show_toolbar_col", [this] { show_toolbar_col(); });
    step("bands", [this] { apply_band_arrangement(); });
    step("fonts", [this] {
        set_unilist_font(lstval);
        set_unilist_font(lstcol);
        set_unicombo_font(lsttab);
    });
    step("grid", [this] {
        if (!data_font_is_default)
            grid_set_font(sgsql->model(), data_font_name, static_cast<std::int16_t>(data_font_size),
                          true, true);
        sgsql->model().edit_style(platform::style_name::heading).font.bold = true;
    });
    step("editor", [this] {
        // No connection has been given yet; the dialect follows when setvars calls set_connection.
        sv->sv_setup(false, sqlwin_line_numbers);
        if (QAction* a = menu_item("menline")) a->setChecked(sqlwin_line_numbers);
    });
    // The missing keyword file is told once per session.
    if (notice_once[7] && !keywords_file_ok) {
        // Cleared before the box opens, so that another SQL window loaded while it is up does not
        // tell the same again.
        notice_once[7] = false;
        msgbox("Note: unable to find keywords file " + keywords_file +
               "\r\nSyntax highlighting will not function correctly");
    }
    step("place", [this] { place_in_workspace(); });
    step("panel", [this] {
        // The stored height is raised to at least 2500 twips, which is 166 pixels. In a window 620
        // high the editor part then gets 620 - 166 - 100 = 354.
        panel_twips_ = std::max(sqlwin_pane_height, 2500);
        const int panel = to_pixels(panel_twips_);
        pictdiv->setSizes({std::max(height() - panel - 100, 100), panel});
    });
    step("load_keywords", [this] { load_keywords(); });
    step("load_dbs_list", [this] { load_dbs_list(); });
    // A return_app means link mode: the SQL goes back to that program, so the return button is
    // named after it and shown.
    if (!return_app.empty()) {
        comret->setText(to_q("Return SQL to " + return_app));
        comret->setVisible(true);
    }
    set_undoredo();
    // The data font once more, for the cells only: the bold headings stay.
    step("grid_font", [this] {
        grid_set_font(sgsql->model(), data_font_name, static_cast<std::int16_t>(data_font_size),
                      false, true);
    });
    // Until now activations were ignored; from here on they run Form_Activate, which needs the
    // menus, toolbars and lists made above.
    loaded_ = true;
    step("focus", [this] { sv->setFocus(); });
}

// Puts the window into the main window's workspace with a button of its own, and watches which
// child is active. Without a main window it stands alone, and just its place is set.
void sql_window::place_in_workspace() {
    if (main_window* mdi = main_mdi()) {
        QMdiSubWindow* sub = mdi->add_child(this);
        sub->resize(900, 620);
        // The first window is "SQL", the second "SQL (2)".
        const std::string caption =
            sql_window_num > 1 ? "SQL (" + std::to_string(sql_window_num) + ")" : "SQL";
        mdi->add_button(form_handle(this), "sql", caption, "S", "T", this);
        // The signal comes for each change of the active child, including changes between other
        // windows. active_child_ remembers that this one was active, so the place is saved once,
        // when it loses that state. The connection is kept so that the destructor can cut it.
        activation_watch_ = connect(mdi->mdi_area(), &QMdiArea::subWindowActivated, this,
                                    [this, sub](QMdiSubWindow* now) {
                                        if (!loaded_) return;
                                        if (now == sub) {
                                            active_child_ = true;
                                            Form_Activate();
                                        } else if (active_child_) {
                                            // Deactivated: the place is remembered.
                                            active_child_ = false;
                                            win_savepos(this, 2, sql_slot, false);
                                        }
                                    });
    }
    window_setpos(this, 2, sql_slot, sql_pos_key, false, false);
}

void sql_window::apply_band_arrangement() {
    // The edit toolbar shares the main toolbar's row when it did last time.
    if (sqlwin_band_flag) {
        // Removing the break moves the edit toolbar up beside the main one; the stored width then
        // tells where the main one ends.
        removeToolBarBreak(smedit);
        if (sqlwin_band_width > 0) sm->resize(to_pixels(sqlwin_band_width), sm->height());
    }
}

void sql_window::save_toolbar_position() {
    // True when no break stands before the edit toolbar, meaning that both share a row. The width
    // is kept in twips: 200 pixels are stored as 3000, and apply_band_arrangement turns them back
    // into 200.
    sqlwin_band_flag = !toolBarBreak(smedit);
    sqlwin_band_width = to_twips(sm->width());
}

// Gives a new or reused window its text, connection and view settings. The order counts: the
// connection is settled before names are split and tables looked up, the view settings are read
// before setup_window uses them, and the undo history is emptied after the text is in. An error
// part way is reported, and what was set until then stays.
void sql_window::setvars(const std::string& s, int dbnum, const std::string& tnq,
                         const std::string& cr, const std::string& tname, const std::string& qname,
                         const std::string& qtime, bool /*paste_selected*/, bool clear_undo_buffer,
                         std::optional<bool> data_grid) {
    try {
        // The current table and its columns belong to the old text and its
        // connection (a reused window keeps them otherwise): the new text's
        // tables are looked up again below.
        forget_current_table();
        // A positive number is taken as it is. Otherwise the lowest numbered connection in use is
        // chosen, and if none is in use the window keeps the number it had.
        if (dbnum > 0) {
            sql_window_dbnum = dbnum;
        } else {
            for (int i = 1; i <= max_connections; ++i)
                if (conn_in_use(i)) {
                    sql_window_dbnum = i;
                    break;
                }
        }
        sv->set_connection(sql_window_dbnum);
        // An owner or table name given on its own wins; the qualified name is split just when both
        // are empty.
        if (!cr.empty() || !tname.empty()) {
            query_table_owner = cr;
            query_table_name = tname;
        } else if (sql_window_dbnum > 0) {
            std::string catalog;
            split_qualified_name(user_naming_rules(), sql_window_dbnum, tnq, query_table_owner,
                                 query_table_name, false, catalog);
        }
        if (!queryname.empty() || !qname.empty())
            open_query("", s, true);
        else
            set_text(s);
        query_read_only = false;
        // Cleared so that setup_window moves the lists to the bottom when list_pos is 0, instead
        // of taking them to be there already.
        lists_in_bottom = false;
        list_pos = sqlwin_list_pos;
        // An explicit choice by the caller goes before the stored setting, also when that choice
        // is false.
        show_data_grid = data_grid.value_or(sqlwin_data_grid);
        line_numbers_on = sqlwin_line_numbers;
        if (QAction* a = menu_item("menline")) a->setChecked(line_numbers_on);
        editor_show_linenums(*sv, line_numbers_on);
        line_wrap_on = sqlwin_line_wrap;
        if (QAction* a = menu_item("menwrap")) a->setChecked(line_wrap_on);
        sv->setWrapMode(line_wrap_on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        if (conn_in_use(sql_window_dbnum))
            if (QAction* a = menu_item("menora"))
                a->setVisible(conns[sql_window_dbnum].dbms_type == "O");
        setup_window();
        // There are four tabs, so a stored number outside 0 to 3 is moved to the nearest one.
        ss->setCurrentIndex(std::clamp(sqlwin_tab, 0, 3));
        set_query(qname, qtime);
        statsql().set_text("");
        if (sql_window_dbnum > 0) {
            if (sm_tool* t = sm->tool("dbslist"); t && t->combo())
                show_connection(t->combo(), sql_window_dbnum);
            build_table_list(true, false, false, false);
        }
        // After this Undo cannot go back to the text the window held before.
        if (clear_undo_buffer) sv->clear_undo();
        set_undoredo();
        setmode();
    } catch (const std::exception& e) {
        report_error("sql_setvars", e);
    }
}

// Brings the menu items, tools and hint label in line with the connection's transaction mode:
// commit and rollback are offered while it is on, beginning a transaction while it is off. A
// window on no live connection leaves them as they are and just drops the label mark.
void sql_window::setmode() {
    txn_label_on = false;
    if (!conn_in_use(sql_window_dbnum)) return;
    const conn_info& c = conns[sql_window_dbnum];
    step("setmode", [&] {
        Label2->setText(c.txn_mode ? tr("Transaction mode set")
                                   : tr("(double-click to add column to SQL)"));
        if (QAction* a = menu_item("mencom")) a->setEnabled(c.txn_mode);
        if (QAction* a = menu_item("menroll")) a->setEnabled(c.txn_mode);
        if (QAction* a = menu_item("menbegin")) a->setEnabled(!c.txn_mode);
        if (sm_tool* t = sm->tool("trans")) t->set_enabled(!c.txn_mode);
        if (sm->has_key("commit")) toolbar_show_button(*sm, "commit", c.txn_mode);
        if (sm->has_key("rollback")) toolbar_show_button(*sm, "rollback", c.txn_mode);
        // While this is set, the passing hints for the Run button and the panel leave the label
        // alone, so "Transaction mode set" is not wiped out by the mouse.
        txn_label_on = c.txn_mode;
        if (QAction* a = menu_item("mensynt")) a->setEnabled(c.syntax_warn);
    });
}

void sql_window::set_database(const std::string& dbname) {
    try {
        if (dbname.empty()) return;
        const int n = find_dbs(dbname);
        // 0 means that no connection has this name. Choosing the present connection again also
        // ends here, since going on would throw away the current table and its columns for
        // nothing.
        if (n == 0 || n == sql_window_dbnum) return;
        // Set before the calls below, because setmode reads the connection from here.
        sql_window_dbnum = n;
        sv->set_connection(n);
        statsql().set_text("Database changed to " + conns[n].conn_name);
        // The current table was found on the other connection: its columns
        // and values mean nothing here, and the next column list, analysis
        // or table command looks the statement's tables up again.
        forget_current_table();
        set_caption();
        setmode();
        if (!show_admin) {
            if (QAction* a = menu_item("mencret")) a->setVisible(false);
        } else {
            load_actions();
        }
        if (main_window* mdi = main_mdi()) mdi->window_connection_changed(this, n);
        if (QAction* a = menu_item("menora")) a->setVisible(conns[n].dbms_type == "O");
    } catch (const std::exception& e) {
        report_error("cmbdbs_click", e);
    }
}

void sql_window::forget_current_table() {
    query_table.clear();
    query_table_owner.clear();
    query_table_name.clear();
    query_table_correl.clear();
    // Blanks the entries but keeps their number, so indexes into the list stay valid.
    query_tables.assign(query_tables.size(), "");
    cols_pending = false;
    lsttab->clear();
    txttabid->clear();
    // An empty list clears the columns on show, which belonged to the table just forgotten.
    loadcollist({});
}

// Shows and hides the parts to suit list_pos (0 bottom, 1 right, 2 none) and show_data_grid. The
// grid and the lists share the bottom panel, and the grid goes first: with it shown, lists set to
// the bottom are not visible. It can be called again after either setting changes.
void sql_window::setup_window() {
    step("setup_window", [this] {
        show();
        const bool bottom = list_pos == 0;
        // The panel is needed for the lists or for the grid; with neither, the editor gets its
        // room.
        Picture1->setVisible(bottom || show_data_grid);
        sgsql->setVisible(show_data_grid);
        if (QAction* a = menu_item("mengrid")) a->setVisible(show_data_grid);
        ss->setVisible(list_pos == 1);
        Picture2->setVisible(bottom && !show_data_grid);
        setup_buttons_anal();
        // The lists are moved just once; lists_in_bottom remembers it. While the grid holds the
        // panel the move waits for a later call without the grid.
        if (bottom && !show_data_grid && !lists_in_bottom) {
            place_lists_bottom();
            lists_in_bottom = true;
        }
        if (bottom)
            bottom_lists_->setVisible(!show_data_grid);
        else
            bottom_lists_->setVisible(false);
        lsttab->setVisible(list_pos == 1);
        if (list_pos == 1) {
            place_lists_right();
            lsttab->setVisible(true);
            // The lists have left the bottom, so a later change to position 0 must move them
            // again.
            lists_in_bottom = false;
            ss_resize();
        }
        if (sm_tool* t = sm->tool("stop")) t->set_visible(sqlwin_list_pos != 0 || show_data_grid);
        if (sm_tool* t = sm->tool("viewg")) t->set_checked(show_data_grid);
        if (QAction* a = menu_item("mendata")) a->setChecked(show_data_grid);
        // The three menu items act as a choice of one: the one whose number is list_pos is ticked
        // and the others are cleared.
        for (int i = 0; i < 3; ++i)
            if (QAction* a = menu_item("menlistbox" + std::to_string(i)))
                a->setChecked(list_pos == i);
    });
}

void sql_window::ss_resize() {
    // The tab pages lay their lists out themselves.
}

// Shows the analysis tools when the lists are at the bottom and hides them otherwise. Tools that
// are not on the toolbar are passed over.
void sql_window::setup_buttons_anal() {
    const bool shown = list_pos == 0;
    const char* keys[] = {"sum", "distinct", "analcol", "dupcol"};
    int last = 0;
    for (const char* k : keys)
        if (sm_tool* t = sm->tool(k)) {
            t->set_visible(shown);
            last = sm->position_of(t);
        }
    // The separator straight after the last tool found goes with the tools, so that no second
    // divider is left when they are hidden. With none found, last is still 0 and nothing more is
    // done.
    if (last > 0)
        if (sm_tool* after = sm->tool(last + 1); after && after->type() == tool_separator)
            after->set_visible(shown);
}

// Notes the SQL type of each result column in the grid column's tag, as text written like
// signed_text does: 12 as " 12" and -9 as "-9".
void sql_window::set_grid_tags() {
    platform::grid_model& g = sgsql->model();
    for (std::int32_t i = 1; i <= g.col_count(); ++i) {
        try {
            // Grid columns count from 1 and use the same index in grid_info.cols, so the loop
            // stops when the grid has more columns than there is information for.
            if (static_cast<std::size_t>(i) >= grid_info.cols.size()) break;
            const int type = grid_info.cols[static_cast<std::size_t>(i)].sql_type;
            g.edit_column(i).tag = (type >= 0 ? " " : "") + std::to_string(type);
        } catch (const std::exception& e) {
            trace_error("set_grid_tags", e.what());
        }
    }
}

void sql_window::close_replace_window() {
    if (QWidget* f = first_form("dbareplace")) unload_form(f);
}

void sql_window::options_changed(const options_change& what) {
    // Passes the window's own line number state, so a set-up after changed options does not switch
    // it back to the stored setting.
    if (what.editor) step("options_changed", [this] { sv->sv_setup(false, line_numbers_on); });
}

void sql_window::change_font() {
    step("change_font", [] { save_sql_font(); });
    step("change_font", [this] { sv->sv_setup(false, line_numbers_on); });
}

// Brings the window up to date when the user comes to it: menus, transaction state, layout,
// history lists, and whatever changed while it was in the background. It runs often, so the
// costlier parts are behind flags.
void sql_window::Form_Activate() {
    try {
        // err_step marks the part under way and goes into the report: a failure while the
        // connection list loads reads "sql_act 8" or "sql_act 9".
        err_step = 1;
        load_actions();
        err_step = 2;
        setmode();
        err_step = 3;
        comabort->setEnabled(query_running);
        err_step = 4;
        if (QAction* a = menu_item("menresults")) a->setVisible(link_sql_data);
        err_step = 5;
        if (main_window* mdi = main_mdi()) {
            mdi->setactive(sbutt);
            mdi->window_connection_changed(this, sql_window_dbnum);
        }
        layout_pass();
        err_step = 7;
        build_query_hist();
        build_table_hist();
        err_step = 8;
        // Here the mark left by dbs_list_changed is acted on.
        if (sql_window_cmbdbs_changed) load_dbs_list();
        err_step = 9;
        if (!querytimemsg) {
            // Once per loaded query: reloading sets the check back.
            if (!queryname.empty() && check_query_changed(queryname, querytime))
                load_query_file(queryname, false);
            querytimemsg = true;
        }
    } catch (const std::exception& e) {
        report_error("sql_act " + std::to_string(err_step), e);
        return;
    }
    const double now = clock_secs();
    // Activations can follow one another quickly. The editor takes the focus just when the last
    // one was more than a second ago, so a quick series does not keep pulling the focus away from
    // another control.
    if (now - last_activate_time_ > 1) step_quiet([this] { sv->setFocus(); });
    last_activate_time_ = now;
}

// Answers whether the window may close. When the system shuts down nothing is asked: a running
// query gets an abort request and the answer is yes.
bool sql_window::query_unload(bool os_shutdown) {
    if (os_shutdown) {
        if (debug_on)
            write_debug("dbasql detected machine shut down", query_running ? "True" : "False");
        if (query_running) request_abort(this);
        query_running = false;
        return true;
    }
    if (closing_allowed()) return true;
    // Closing was refused, so the window is brought back into view.
    show();
    return false;
}

// Once the close is allowed, the unloading runs as separate named steps: settings are saved first
// while the widgets still hold their sizes, then the links to other windows are cut, and last the
// main window is told and the event accepted, which lets Qt delete the window.
void sql_window::closeEvent(QCloseEvent* event) {
    // A close the user confirmed while the window's statement ran comes back
    // here once the run has returned, and asks nothing again.
    if (!window_may_unload(this, event, [this] { return query_unload(qApp->isSavingSession()); }))
        return;
    step("unload", [this] {
        save_toolbar_position();
        // Kept for the next session as well: the explorer that writes it
        // when it closes is not part of this build.
        save_sql_band_setting();
    });
    step("unload", [this] {
        // The Data Display window no longer refers back to this window.
        auto* d = dynamic_cast<data_form_state*>(data_display_window_.data());
        // The link is cleared just when that window still points to this one; by now it may belong
        // to another SQL window.
        if (d && d->data_display_window_sql_window() == this)
            if (auto* r = dynamic_cast<result_window*>(data_display_window_.data()))
                r->clear_owner_links();
    });
    step("unload", [this] { close_replace_window(); });
    step("unload", [this] { win_savepos(this, 2, sql_slot, false); });
    step("unload", [this] {
        // A hidden panel has no height worth keeping, so the earlier value stays.
        if (Picture1->isVisible()) sqlwin_pane_height = to_twips(Picture1->height());
    });
    step("unload", [] { save_sql_view(); });
    if (main_window* mdi = main_mdi()) step("unload", [this, mdi] { mdi->do_unload(this); });
    form_unloaded(this);
    event->accept();
}

void sql_window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // In the main window's workspace its activation signal stands for this.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !loaded_ ||
        qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    // Reached by a loaded window that stands on its own, when it becomes the active window.
    Form_Activate();
}

void sql_window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // While another child is active this does nothing; the activation later runs the same pass and
    // catches up.
    layout_pass();
}

// Handles events of child widgets for which the window has no signal: editor keys and focus,
// clicks on the status text, hints under the mouse, and the panel's resizing. Apart from a key
// that editor_key handled, events are looked at and then passed on as usual.
bool sql_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sv && event->type() == QEvent::KeyPress) {
        bool handled = false;
        editor_key(static_cast<QKeyEvent*>(event), handled);
        // Returning true keeps the key from the editor; otherwise Scintilla would act on it a
        // second time.
        if (handled) return true;
    } else if (watched == sv && event->type() == QEvent::FocusIn) {
        step_quiet([this] { set_queryinfo(); });
        // The editor has the focus now, so the grid cannot have it any more.
        grid_has_focus = false;
    } else if (watched == statsql_label && event->type() == QEvent::MouseButtonPress) {
        statsql_click();
    } else if (watched == comrunnew && event->type() == QEvent::Enter) {
        // Not shown in transaction mode, where the label has to keep its notice.
        if (!txn_label_on) Label2->setText(tr("You can also run your SQL by hitting F5"));
    } else if (watched == Picture1 && event->type() == QEvent::Resize) {
        panel_layout();
    } else if (watched == txttabid && event->type() == QEvent::MouseMove) {
        // Shown in transaction mode too.
        Label2->setText(tr("Enter table-id, or hit F2 to do this automatically."));
    } else if (watched == txttabid && event->type() == QEvent::MouseButtonDblClick) {
        // The table-id is edited in the text popup, over the main window.
        std::string text = from_q(txttabid->text());
        // The field changes just when the popup reports true; otherwise the edited copy is
        // dropped.
        if (open_text_detail(main_form(), text)) txttabid->setText(to_q(text));
    } else if (watched == Picture1 && event->type() == QEvent::MouseMove) {
        if (!txn_label_on) Label2->clear();
        // Lifts the hold that extended_get_vals sets.
        vals_msg_hold = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void sql_window::editor_key(QKeyEvent* event, bool& handled) {
    // Other modifiers are masked out, above all the keypad one, so Insert and Delete on the
    // numeric keypad work like the separate keys.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Taken as handled from the start; just the last branch, for a key that is none of these,
    // takes it back.
    handled = true;
    if (event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier)
        paste_command(false);
    else if (event->key() == Qt::Key_Delete && mods == Qt::ShiftModifier)
        sv->cut();
    else if (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier)
        copy_command();
    else if (event->key() == Qt::Key_Escape)
        request_abort(this);
    else if (event->key() == Qt::Key_Menu && edit_menu_)
        edit_menu_->popup(sv->mapToGlobal(sv->rect().center()));
    else
        handled = false;
}

void sql_window::show_caret_pos(int line, int col) {
    // The editor counts from 0 and the display from 1. signed_text adds its own blank, so the
    // start of the text reads "line  1 col  1" with two blanks before each number.
    caret_panel->setText(to_q("line " + signed_text(line + 1) + " col " + signed_text(col + 1)));
}

void sql_window::statsql_click() {
    std::string text = statsql().text();
    // A text of up to 30 characters is left to the status bar; from 31 on a click shows it whole
    // in a message box.
    if (char_count(text) > 30) show_msgbox(text, this);
}

// Fetches values for the current column into the values list, and does nothing when no column is
// current.
void sql_window::extended_get_vals() {
    const int row = lstcol->currentRow();
    if (row < 0) return;
    // The list now holds values (not constants) of the column.
    vals_kind = "V";
    vals_msg_hold = true;
    const std::string column = from_q(lstcol->item(row)->text());
    // The list on show and col_list are matched by row; if col_list is shorter, the type is left
    // empty instead of reading past its end.
    const std::string type = static_cast<std::size_t>(row) < col_list.size()
                                 ? col_list[static_cast<std::size_t>(row)].col_type
                                 : "";
    // Lives until the method returns, so the run is also closed when an exception leaves it.
    const run_scope running(this);
    // The list is handed over as two actions, clear and add, so the old values stay until
    // get_vals_ext calls for the clearing.
    const list_target values{[this] { lstval->clear(); },
                             [this](const std::string& v) { lstval->addItem(to_q(v)); }};
    const std::int16_t sql_type = get_vals_ext(
        sql_window_dbnum, column, values, &statsql(), [this](bool on) { set_abort_enabled(on); },
        query_table, nullptr, type);
    // Cancel leaves the list as it was.
    if (sql_type != 0) vals_sql_type = sql_type;
}

// ---- Link mode ----

void sql_window::return_sql() {
    // write_file answers with an error text, empty on success. On failure the method leaves before
    // the button is disabled, so the user can try again.
    const std::string error =
        write_file(link_out_file, editor_get_text(*sv, 0) + "\r\n", new_file_for::user);
    if (!error.empty()) {
        report_error("Error writing to file", error);
        return;
    }
    flash_done(comret);
    // From here link_poll looks once a second for the next file, and the button stays disabled
    // until one has come.
    timlink->start();
    comret->setEnabled(false);
}

void sql_window::link_poll() {
    // Keeps waiting while no input file is set or the check finds nothing; then the button is
    // freed and the polling ends.
    if (startup_infile.empty() || !check_link_file()) return;
    comret->setEnabled(true);
    timlink->stop();
}

// ---- Layout ----

void sql_window::layout_pass() {
    // Shares err_step with Form_Activate, so a failure in here during an activation is reported
    // with these numbers.
    err_step = 42;
    // Only the main window's active child lays itself out; a window of its
    // own (no main window) always does.
    if (main_window* mdi = main_mdi()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (!sub || mdi->mdi_area()->activeSubWindow() != sub) return;
    }
    err_step = 43;
    QWidget* central = centralWidget();
    sql_layout_in in;
    in.editor_top = to_twips(central->y());
    // The 600 added here cancel the 600 that sql_layout_pass takes off, so the available height is
    // exactly that of the central widget: 500 pixels give 7500 twips.
    in.scale_height = to_twips(central->y() + central->height()) + 600;
    in.scale_width = to_twips(central->width());
    in.band_top = 0;
    // The pass adds 50 to this height, so the editor top it works out is the one the window
    // already has.
    in.band_height = in.editor_top - 50;
    in.editor_height = to_twips(pictdivv->height());
    in.editor_width = to_twips(sv->width());
    // The remembered height is used before the widget's own, so the panel keeps the size the user
    // gave it and rounding between pixels and twips does not creep in.
    in.panel_height = panel_twips_ > 0 ? panel_twips_ : to_twips(Picture1->height());
    in.ss_width = to_twips(ss->width());
    in.ss_visible = ss->isVisible();
    in.grid_shown = show_data_grid;
    in.listbox_pos = list_pos;
    err_step = 44;
    const sql_layout_out out = sql_layout_pass(in);
    // Sizes are set just when the editor's height really has to change; setting them on each pass
    // would start needless new layouts.
    if (out.heights && Picture1->isVisible() && out.editor_height) {
        const int panel = to_pixels(out.panel_height);
        pictdiv->setSizes({std::max(central->height() - panel - pictdiv->handleWidth(), 1), panel});
        // If the panel had to give way to the editor, the smaller height is what is remembered
        // from now on.
        panel_twips_ = out.panel_height;
    }
    err_step = 50;
    // The widths: the vertical divider keeps the editor and the tab control
    // side by side and spreads the window's width itself.
    err_step = 99;
    ss_resize();
}

void sql_window::panel_layout() {
    // There is something to arrange just while the lists really stand in the bottom panel and the
    // grid does not cover them.
    if (!lists_in_bottom || show_data_grid || list_pos != 0) return;
    const bottom_lists_out out = bottom_lists_layout(
        to_twips(Picture1->width()), to_twips(Picture1->height()), to_twips(Picture2->height()),
        to_twips(lstsql->width()), to_twips(lstop->width()));
    if (!out.laid_out) return;
    // Of the whole result just the column width is used, as an upper limit; the row's own layout
    // places the lists.
    bottom_cols_->setMaximumWidth(to_pixels(out.col_width));
}

// Runs after Qt has already moved the divider, so it tests the new size and puts the old one back
// if it is not allowed. Both dividers end up here and are told apart by the pointer.
void sql_window::divider_moved(QSplitter* divider) {
    if (divider == pictdiv) {
        const int now = to_twips(Picture1->height());
        const int before = panel_twips_ > 0 ? panel_twips_ : now;
        // The way moved is worked out backwards: from 3000 to 3600 gives y = -600, and panel_drag
        // then tests 3000 + 600 = 3600.
        if (panel_drag(before, before - now, to_twips(height()))) {
            panel_twips_ = now;
            layout_pass();
            return;
        }
        // Refused: the panel goes back to its height.
        const QSignalBlocker block(pictdiv);
        // The sum of both panes stays the same, so going back moves just the divider. Signals are
        // blocked meanwhile so that this method is not called again from within.
        const int total = pictdivv->height() + Picture1->height();
        pictdiv->setSizes({total - to_pixels(before), to_pixels(before)});
        return;
    }
    const int now = ss->width();
    // Before the first accepted drag no width is remembered, so the present one stands for both
    // and just the width itself is tested.
    const int before = ss_px_ > 0 ? ss_px_ : now;
    if (tabs_drag(to_twips(before), to_twips(before - now))) {
        ss_px_ = now;
    } else {
        const QSignalBlocker block(pictdivv);
        const int total = sv->width() + ss->width();
        pictdivv->setSizes({total - before, before});
    }
    layout_pass();
}

}  // namespace vyx

#include "moc_sql_window.cpp"
