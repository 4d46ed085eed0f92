// The SQL window's load, controls, layout and state.
#include "sqlwin/dbasql.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/dbamdi.h"
#include "shell/edit_helpers.h"
#include "shell/form_setup.h"
#include "shell/forms.h"
#include "shell/grid_helpers.h"
#include "shell/sm_toolbar.h"
#include "shell/toolbar_lists.h"
#include "shell/toolbar_setup.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {
namespace {

// The window's remembered place.
constexpr int sql_slot = 3;
const std::string sql_pos_key = "sql";

// The uniform item size lets Qt measure one item instead of all, which matters for long lists.
QListWidget* new_list(QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setMinimumWidth(60);
    l->setUniformItemSizes(true);
    return l;
}

// Puts the window's name on each step, so callers give only the step's own name and its work.
void step(const std::string& what, const std::function<void()>& fn) {
    run_step("dbasql", what, fn);
}

}  // namespace

// Creates the controls; menus, toolbar contents and list contents wait for Form_Load. status_
// starts null because it wraps statsql_label, which build_controls creates, so statsql() must not
// be called before the constructor's last line. The window deletes itself on close, so it has to
// live on the heap and pointers to it end with the close.
dbasql::dbasql(QWidget* parent) : QMainWindow(parent), status_(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Run SQL");
    build_controls();
    status_ = std::make_unique<label_status>(statsql_label);
}

dbasql::~dbasql() {
    // The linked Data Display window no longer has an owner to tell.
    dbadata_ = nullptr;
}

status_text& dbasql::statsql() {
    return *status_;
}

std::uintptr_t dbasql::handle() const {
    return static_cast<std::uintptr_t>(form_handle(this));
}

// A cast across from the interface to the widget side of the same object; it gives null when the
// object is not a QWidget or window is null.
void dbasql::link_data_window(data_window* window) {
    dbadata_ = dynamic_cast<QWidget*>(window);
}

// Only leaves a mark. The list is reloaded when the window next becomes active, in changeEvent.
void dbasql::dbs_list_changed() {
    dbasql_cmbdbs_changed = true;
}

// Creates the widget tree once; later layout changes only move or hide its parts. The tab pages
// must exist before build_lists, which puts the lists on them.
void dbasql::build_controls() {
    sv = new sql_editor(this);
    sv->setObjectName("sv");

    // The lists and their panels.
    ss = new QTabWidget(this);
    ss->setObjectName("ss");
    // The page numbers are used elsewhere: place_lists_right fills pages 0 to 3, set_database
    // takes 1 as the column page, and setvars limits the remembered tab to 0 to 3.
    const char* tabs[] = {"Keywords", "Cols", "Ops", "Vals"};
    for (int i = 0; i < 4; ++i) {
        pages_[i] = new QWidget(ss);
        auto* l = new QVBoxLayout(pages_[i]);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(3);
        ss->addTab(pages_[i], tabs[i]);
    }
    build_lists();

    // The bottom pane: lists (at the bottom), the own grid, the buttons.
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    auto* bottom = new QVBoxLayout(Picture1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    // Holds the lists only while they are placed at the bottom; until place_lists_bottom runs, its
    // two panels are empty.
    bottom_lists_ = new QWidget(Picture1);
    auto* row = new QHBoxLayout(bottom_lists_);
    row->setContentsMargins(2, 2, 2, 2);
    // The column and value panels of the lists at the bottom.
    for (QWidget** box : {&bottom_cols_, &bottom_vals_}) {
        *box = new QWidget(bottom_lists_);
        auto* l = new QVBoxLayout(*box);
        l->setContentsMargins(0, 0, 0, 0);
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
    comabort->setEnabled(false);
    Label2 = new QLabel(tr("(double-click to add column to SQL)"), Picture2);
    buttons->addWidget(comrunnew);
    buttons->addWidget(comabort);
    buttons->addWidget(comret);
    buttons->addWidget(Label2, 1);
    bottom->addWidget(Picture2);
    connect(comrunnew, &QPushButton::clicked, this, [this] { run_command(false); });
    // Raises a shared flag and stops nothing itself, which is why the lambda needs no window.
    connect(comabort, &QPushButton::clicked, this, [] { abort_flag = true; });
    connect(comret, &QPushButton::clicked, this, [this] { sv->setFocus(); });

    // Two nested splitters: the editor and the tabs side by side, and that pair above the bottom
    // pane. The stretch factors favour the editor when the window grows.
    pictdivv = new QSplitter(Qt::Horizontal, this);
    pictdivv->addWidget(sv);
    pictdivv->addWidget(ss);
    pictdivv->setStretchFactor(0, 3);
    pictdivv->setStretchFactor(1, 1);
    pictdiv = new QSplitter(Qt::Vertical, this);
    pictdiv->addWidget(pictdivv);
    pictdiv->addWidget(Picture1);
    pictdiv->setStretchFactor(0, 3);
    pictdiv->setStretchFactor(1, 2);
    setCentralWidget(pictdiv);

    // The two toolbars.
    sm = new sm_toolbar(tr("SQL"), this);
    smedit = new sm_toolbar(tr("Edit"), this);
    addToolBar(Qt::TopToolBarArea, sm);
    // The break puts the edit toolbar on a row of its own below the first.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, smedit);
    connect(sm, &sm_toolbar::tool_clicked, this, &dbasql::tool_clicked);
    connect(smedit, &sm_toolbar::tool_clicked, this, &dbasql::tool_clicked);

    // The status bars: messages, then the three column panels.
    statsql_label = new QLabel(this);
    statsql_label->setObjectName("statsql");
    statusBar()->addWidget(statsql_label, 1);
    // The loop variable is a reference to the pointer, so the new labels land in the statcol
    // array. As permanent widgets they sit at the right and are not covered by temporary status
    // messages.
    for (QLabel*& panel : statcol) {
        panel = new QLabel(this);
        panel->setMinimumWidth(90);
        panel->setFrameShape(QFrame::StyledPanel);
        statusBar()->addPermanentWidget(panel);
    }

    // Runs on each edit, so the caption is rebuilt only when the modified state differs from the
    // one it shows. Undo and redo can change with every edit and are refreshed each time.
    connect(sv, &QsciScintilla::textChanged, this, [this] {
        if (sv->isModified() != caption_modified_) set_caption();
        set_undoredo();
    });
    // Covers changes of the modified state that come without a change of text, such as marking the
    // text as saved.
    connect(sv, &QsciScintilla::modificationChanged, this, [this](bool) { set_caption(); });
    resize(900, 620);
}

// Creates the lists and their panels once and connects them once. Moving a widget to another
// parent keeps its connections, so place_lists_right and place_lists_bottom need not connect
// again.
void dbasql::build_lists() {
    lstsql = new_list(this);
    lstsql->setObjectName("lstsql");
    lstop = new_list(this);
    lstop->setObjectName("lstop");
    lstcol = new_list(this);
    lstcol->setObjectName("lstcol");
    // Lets several columns be picked together with Shift and Ctrl.
    lstcol->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstval = new_list(this);
    lstval->setObjectName("lstval");
    lsttab = new QComboBox(this);
    lsttab->setObjectName("lsttab");
    cmbfunc = new QComboBox(this);
    cmbfunc->setObjectName("cmbfunc");
    cmbfunc->setPlaceholderText(tr("Functions"));

    pictcols = new QWidget(this);
    auto* cols = new QHBoxLayout(pictcols);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->addWidget(new QLabel(tr("Table-id"), pictcols));
    txttabid = new QLineEdit(pictcols);
    txttabid->setMaximumWidth(60);
    cols->addWidget(txttabid);
    chktabid = new QCheckBox(tr("Add table-id"), pictcols);
    cols->addWidget(chktabid);
    chkcomma = new QCheckBox(tr("Add comma"), pictcols);
    cols->addWidget(chkcomma);
    cols->addStretch(1);

    pictvals = new QWidget(this);
    auto* vals = new QVBoxLayout(pictvals);
    vals->setContentsMargins(0, 0, 0, 0);
    comvals = new QPushButton(tr("Get Values for Column"), pictvals);
    comex = new QPushButton(tr("Extended Get Vals"), pictvals);
    comconsts = new QPushButton(tr("Get Constants"), pictvals);
    for (QPushButton* b : {comvals, comex, comconsts}) {
        b->setEnabled(false);
        vals->addWidget(b);
    }

    // The column toolbar stays on the Cols page.
    smcol = new sm_toolbar(tr("Columns"), pages_[1]);
    // All three toolbars report to the same handler, tool_clicked.
    connect(smcol, &sm_toolbar::tool_clicked, this, &dbasql::tool_clicked);
    pages_[1]->layout()->addWidget(smcol);

    connect(lstsql, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstsql); });
    connect(lstop, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstop); });
    connect(lstcol, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstcol); });
    connect(lstval, &QListWidget::itemDoubleClicked, this, [this] { list_double_click(lstval); });
    // This signal also comes from changes made in code, with row -1 when the list is cleared, so
    // column_selected has to cope with there being no current column.
    connect(lstcol, &QListWidget::currentRowChanged, this, [this](int) { column_selected(); });
    // activated comes only from a choice by the user, so filling these boxes or setting their
    // entry from code starts neither handler. The tab signal below differs: it also comes when
    // setvars changes the tab.
    connect(cmbfunc, &QComboBox::activated, this, &dbasql::function_chosen);
    connect(lsttab, &QComboBox::activated, this, &dbasql::table_chosen);
    connect(ss, &QTabWidget::currentChanged, this, &dbasql::tab_changed);
    // Last, because it moves widgets created above and needs the column toolbar already on its
    // page, so that the toolbar stays on top.
    place_lists_right();
}

// Moves the lists onto the tab pages. Adding a widget to a layout takes it out of the one it was
// in and appends it, so the calls also work when the lists are already here; their order sets the
// order from top to bottom on each page.
void dbasql::place_lists_right() {
    auto put = [](QWidget* page, QWidget* w, int stretch) {
        static_cast<QVBoxLayout*>(page->layout())->addWidget(w, stretch);
        w->setParent(page);
    };
    // Lifts the limit of 160 that place_lists_bottom sets.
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
    // Qt hides a widget when its parent changes, so each has to be shown again.
    for (QWidget* w : std::initializer_list<QWidget*>{lstsql, lsttab, lstcol, cmbfunc, pictcols,
                                                      lstop, lstval, pictvals})
        w->show();
}

// Moves the lists into the bottom pane, side by side. lsttab is not moved; it stays on the column
// page, and setup_window hides it for this layout.
void dbasql::place_lists_bottom() {
    auto* row = static_cast<QHBoxLayout*>(bottom_lists_->layout());
    lstsql->setMaximumWidth(160);
    lstop->setMaximumWidth(160);
    // Positions 0 and 1 put these two in front of the column and value panels, which
    // build_controls has already added to the row.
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

// Fills the window that the constructor built. The menus come first, since later code looks up
// their items by name, and the window joins the main window before its remembered position is set.
void dbasql::Form_Load() {
    form_init(this, "dbasql");
    step("menus", [this] { build_menus(); });
    step("init_menu", [this] { init_menu(); });
    // Set before show_toolbar runs. Other methods look tools up by these keys, such as "stop",
    // "viewg", "trans", "commit" and "dbslist", so a renamed key has to change there too.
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
    step("editor", [this] { sv->sv_setup(false, sqlwin_line_numbers); });
    step("grid", [this] {
        grid_set_font(sgsql->model(), data_font_name, static_cast<std::int16_t>(data_font_size),
                      false, false);
    });
    step("place", [this] {
        // Without a main window it is neither wrapped in a subwindow nor given a button, and
        // stands on its own.
        if (dbamdi* mdi = main_mdi()) {
            QMdiSubWindow* sub = mdi->add_child(this);
            sub->resize(900, 620);
            mdi->add_button(form_handle(this), "sql", windowTitle().toStdString(), "S", "T", this);
        }
        window_setpos(this, 2, sql_slot, sql_pos_key, false, false);
    });
    step("load_keywords", [this] { load_keywords(); });
    step("load_dbs_list", [this] { load_dbs_list(); });
    // Static, so the message comes at most once per program run however many SQL windows are
    // opened. Batch mode shows no box.
    static bool keywords_note_shown = false;
    if (!keywords_file_ok && !keywords_note_shown && !batch_mode) {
        keywords_note_shown = true;
        msgbox("Note: unable to find keywords file " + keywords_file +
               "\r\nSyntax highlighting will not function correctly");
    }
    set_undoredo();
    // From here on changeEvent acts on activation; before this, the window could become active
    // with its menus and lists unfinished.
    loaded_ = true;
}

// Puts a statement into the window together with its connection, table and query name, then
// applies the remembered view settings. The connection is settled first because the table name,
// the menus and the table list depend on it.
void dbasql::setvars(const std::string& s, int dbnum, const std::string& tnq, const std::string& cr,
                     const std::string& tname, const std::string& qname, const std::string& qtime,
                     bool /*paste_selected*/, bool clear_undo_buffer) {
    try {
        if (dbnum > 0) {
            dbasql_dbnum = dbnum;
        } else {
            // Takes the first connection in use: with 2 and 5 open, 2. With none open,
            // dbasql_dbnum keeps its value.
            for (int i = 1; i <= max_connections; ++i)
                if (conn_in_use(i)) {
                    dbasql_dbnum = i;
                    break;
                }
        }
        sv->set_connection(dbasql_dbnum);
        // An owner or table name passed in wins, even if the other is empty. Otherwise tnq is
        // split into the two by the rules of the connection, and its catalog part is dropped.
        if (!cr.empty() || !tname.empty()) {
            query_table_owner = cr;
            query_table_name = tname;
        } else if (dbasql_dbnum > 0) {
            std::string catalog;
            split_qualified_name(dbasql_dbnum, tnq, query_table_owner, query_table_name, false,
                                 catalog);
        }
        // Goes through open_query when the window has a query name already or is being given one;
        // plain text needs only set_text.
        if (!queryname.empty() || !qname.empty())
            open_query("", s, true);
        else
            set_text(s);
        query_read_only = false;
        // Makes setup_window place the lists afresh if they belong at the bottom. This and the
        // next two settings must be in place before it is called.
        lists_in_bottom = false;
        list_pos = sqlwin_list_pos;
        show_data_grid = sqlwin_data_grid;
        line_numbers_on = sqlwin_line_numbers;
        // A menu item may not be there, so the lookup is tested before use, here and in the other
        // menu updates.
        if (QAction* a = menu_item("menline")) a->setChecked(line_numbers_on);
        editor_show_linenums(*sv, line_numbers_on);
        line_wrap_on = sqlwin_line_wrap;
        if (QAction* a = menu_item("menwrap")) a->setChecked(line_wrap_on);
        sv->setWrapMode(line_wrap_on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        if (conn_in_use(dbasql_dbnum))
            if (QAction* a = menu_item("menora"))
                a->setVisible(conns[dbasql_dbnum].dbms_type == "O");
        setup_window();
        // A remembered value outside the four tabs is pulled to the nearest: -1 gives 0 and 7
        // gives 3.
        ss->setCurrentIndex(std::clamp(sqlwin_tab, 0, 3));
        set_query(qname, qtime);
        statsql().set_text("");
        if (dbasql_dbnum > 0) {
            if (sm_tool* t = sm->tool("dbslist"); t && t->combo())
                t->combo()->setCurrentText(to_q(conns[dbasql_dbnum].conn_name));
            build_table_list(true, false, false, false);
        }
        // After the text is loaded, so that undo can't go back past it. Callers that replace the
        // user's text pass false, and the old text can still be brought back.
        if (clear_undo_buffer) sv->clear_undo();
        set_undoredo();
        setmode();
    } catch (const std::exception& e) {
        report_error("sql_setvars", e);
    }
}

// Matches menus and buttons to the transaction mode: commit and rollback are available inside it,
// begin outside it. The mode belongs to the connection, not the window, so another window can
// change it; for that reason this also runs on each activation. Without a live connection only the
// label flag is cleared.
void dbasql::setmode() {
    txn_label_on = false;
    if (!conn_in_use(dbasql_dbnum)) return;
    const conn_info& c = conns[dbasql_dbnum];
    step("setmode", [&] {
        Label2->setText(c.txn_mode ? tr("Transaction mode set")
                                   : tr("(double-click to add column to SQL)"));
        if (QAction* a = menu_item("mencom")) a->setEnabled(c.txn_mode);
        if (QAction* a = menu_item("menroll")) a->setEnabled(c.txn_mode);
        if (QAction* a = menu_item("menbegin")) a->setEnabled(!c.txn_mode);
        if (sm_tool* t = sm->tool("trans")) t->set_enabled(!c.txn_mode);
        if (sm->has_key("commit")) toolbar_show_button(*sm, "commit", c.txn_mode);
        if (sm->has_key("rollback")) toolbar_show_button(*sm, "rollback", c.txn_mode);
        txn_label_on = c.txn_mode;
        if (QAction* a = menu_item("mensynt")) a->setEnabled(c.syntax_warn);
    });
}

// Switches the window to another connection by name. A name that is empty, not found or already
// current changes nothing, so setting the same database twice is harmless.
void dbasql::set_database(const std::string& dbname) {
    try {
        if (dbname.empty()) return;
        const int n = find_dbs(dbname);
        if (n == 0 || n == dbasql_dbnum) return;
        // Changed before the calls below, since setmode reads it.
        dbasql_dbnum = n;
        sv->set_connection(n);
        statsql().set_text("Database changed to " + conns[n].conn_name);
        // The columns are fetched again at once only when their tab is on show and a table is
        // known.
        if (ss->isVisible() && ss->currentIndex() == 1 && !query_table.empty()) {
            // Passed as copies, so the window's own owner and table name stay as they are whatever
            // the call does with its arguments.
            std::string c = query_table_owner, t = query_table_name;
            get_cols_for_table(query_table, c, t, false);
        }
        set_caption();
        setmode();
        if (!show_admin) {
            if (QAction* a = menu_item("mencret")) a->setVisible(false);
        } else {
            load_actions();
        }
        // The window's button in the main window carries the connection number as text and has to
        // follow the change.
        if (dbamdi* mdi = main_mdi())
            if (sm_tool* b = mdi->button_of(this)) b->tag = std::to_string(n);
        if (QAction* a = menu_item("menora")) a->setVisible(conns[n].dbms_type == "O");
    } catch (const std::exception& e) {
        report_error("cmbdbs_click", e);
    }
}

// Shows the parts that list_pos and show_data_grid ask for. With 0 the lists belong at the bottom,
// but the data grid takes their place when it is on; with 1 they are on the tabs and the bottom
// pane appears only for the grid; with 2 no lists are shown. It can be called again after either
// setting changes.
void dbasql::setup_window() {
    step("setup_window", [this] {
        show();
        const bool bottom = list_pos == 0;
        Picture1->setVisible(bottom || show_data_grid);
        sgsql->setVisible(show_data_grid);
        if (QAction* a = menu_item("mengrid")) a->setVisible(show_data_grid);
        ss->setVisible(list_pos == 1);
        Picture2->setVisible(bottom && !show_data_grid);
        setup_buttons_anal();
        // Moves the lists only when they will be seen and are not there yet; lists_in_bottom
        // remembers that.
        if (bottom && !show_data_grid && !lists_in_bottom) {
            place_lists_bottom();
            lists_in_bottom = true;
        }
        if (bottom)
            bottom_lists_->setVisible(!show_data_grid);
        else
            bottom_lists_->setVisible(false);
        lsttab->setVisible(list_pos == 1);
        // Runs after the general hiding above and clears lists_in_bottom, so that a later change
        // back to the bottom moves the lists again.
        if (list_pos == 1) {
            place_lists_right();
            lsttab->setVisible(true);
            lists_in_bottom = false;
            ss_resize();
        }
        if (sm_tool* t = sm->tool("stop")) t->set_visible(sqlwin_list_pos != 0 || show_data_grid);
        if (sm_tool* t = sm->tool("viewg")) t->set_checked(show_data_grid);
        if (QAction* a = menu_item("mendata")) a->setChecked(show_data_grid);
        for (int i = 0; i < 3; ++i)
            if (QAction* a = menu_item("menlistbox" + std::to_string(i)))
                a->setChecked(list_pos == i);
    });
}

void dbasql::ss_resize() {
    // The tab pages lay their lists out themselves.
}

// The four analysis tools are shown only with the lists set to the bottom. Keys the toolbar lacks
// are skipped.
void dbasql::setup_buttons_anal() {
    const bool shown = list_pos == 0;
    const char* keys[] = {"sum", "distinct", "analcol", "dupcol"};
    int last = 0;
    for (const char* k : keys)
        if (sm_tool* t = sm->tool(k)) {
            t->set_visible(shown);
            last = sm->position_of(t);
        }
    // Positions count from 1, so 0 means none was found. The tool right after the last one found
    // goes with the group if it is a separator, so that no stray line remains; any other tool
    // there is left alone.
    if (last > 0)
        if (sm_tool* after = sm->tool(last + 1); after && after->type() == tool_separator)
            after->set_visible(shown);
}

// Stores each column's SQL type as text in the grid column's tag. A type of zero or more gets a
// blank where a minus sign would stand: 4 becomes " 4" and -9 becomes "-9".
void dbasql::set_grid_tags() {
    platform::grid_model& g = sgsql->model();
    for (std::int32_t i = 1; i <= g.col_count(); ++i) {
        try {
            // result_cols is read from index 1 like the grid, so a size of 4 covers columns 1 to
            // 3; grid columns beyond that keep their tag.
            if (static_cast<std::size_t>(i) >= result_cols.size()) break;
            const int type = result_cols[static_cast<std::size_t>(i)].sql_type;
            g.edit_column(i).tag = (type >= 0 ? " " : "") + std::to_string(type);
        } catch (const std::exception& e) {
            trace_error("set_grid_tags", e.what());
        }
    }
}

void dbasql::close_replace_window() {
    if (QWidget* f = first_form("dbareplace")) unload_form(f);
}

void dbasql::change_font() {
    step("change_font", [this] { save_sql_font(); });
    // Uses this window's own line number setting, which may differ from the remembered one used in
    // Form_Load.
    step("change_font", [this] { sv->sv_setup(false, line_numbers_on); });
}

// A refusal must ignore the event, or Qt would close and delete the window. Position and view are
// saved while the widgets still exist, and before the main window lets go of this one.
void dbasql::closeEvent(QCloseEvent* event) {
    if (!closing_allowed()) {
        event->ignore();
        return;
    }
    step("unload", [this] { win_savepos(this, 2, sql_slot, false); });
    step("unload", [this] { close_replace_window(); });
    step("unload", [this] { save_sql_view(); });
    if (dbamdi* mdi = main_mdi()) step("unload", [this, mdi] { mdi->do_unload(this); });
    form_unloaded(this);
    event->accept();
}

// Qt sends this event on losing activation as well, hence the isActiveWindow test. On gaining it,
// the window catches up with what may have changed meanwhile: the database list if marked, the
// transaction mode, the main caption and the two history lists.
void dbasql::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !loaded_) return;
    step("activate", [this] {
        if (dbasql_cmbdbs_changed) load_dbs_list();
        setmode();
        if (dbamdi* mdi = main_mdi()) mdi->set_caption(dbasql_dbnum);
        build_query_hist();
        build_table_hist();
    });
}

void dbasql::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ss_resize();
}

}  // namespace vyx
