/*
 * Lets the user build a SELECT on tab pages and writes the SQL text below them anew after a
 * change. The query_model is the shared state: commands from the menus, the toolbar and the
 * diagram change it, rebuild the lists that show it, call gensql and redraw the join lines.
 * load_text and setgui go the other way, from text to model, boxes and lists, with loading_ and
 * rebuilding set so that half-filled pages neither react nor generate SQL. Closing asks about
 * unsaved changes first, then cuts the link to the results window and saves the positions.
 */
#include "qbuilder/query_builder_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "catalog/catalog_state.h"
#include "catalog/name_schema.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_files.h"
#include "core/text_helpers.h"
#include "datawin/data_display_window.h"
#include "exec/query_files.h"
#include "platform/qt_text.h"
#include "qbuilder/modify_join_dialog.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_parser.h"
#include "qbuilder/query_assistant_tip.h"
#include "shell/main_window.h"
#include "shell/selective_tile_dialog.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

// Restoring and saving the window position must use the same slot number, or the stored place
// would not be found again.
constexpr int gui_slot = 7;

const char* const where_tab_tip =
    "Use this tab to add a WHERE statement (search condition) to your Query \r\n"
    "A WHERE statement consists of a number of WHERE clauses, connected by ANDs and ORs.\r\n"
    "To add a new Where Clause, click on NEW";
// Twips in a pixel at 96 dots per inch (1440 / 96). Stored heights are in twips and widget sizes
// in pixels, so each crossing between them multiplies or divides by this.
constexpr int px_twips = 15;

// What the status bar says of a selected table box: the expression or the
// table with its correlation name, and its connection.
std::string table_status(const query_model& m, int t) {
    const qb_table_rec& r = m.tabs[at(t)];
    const bool expr = !r.expr_text.empty();
    // trim takes off the blank that is left at the end when the table has no correlation name.
    std::string text =
        expr ? "Expression: " + r.from_name : trim("Table: " + r.full_name + " " + r.corr_name);
    if (conn_in_use(r.dbnum)) text += " (" + conns[at(r.dbnum)].conn_name + ")";
    return text;
}

// The two columns' types differ (lengths not counted).
bool types_differ(const query_model& m, int t1, int c1, int t2, int c2) {
    // Cuts the type at its first bracket and ignores case, so varchar(10) and VARCHAR(20) both
    // become VARCHAR and count as equal.
    auto base = [](const std::string& type) {
        const std::size_t p = type.find('(');
        return to_upper(trim(p == std::string::npos ? type : type.substr(0, p)));
    };
    return base(qb_cell(const_cast<query_model&>(m).cols, t1, c1).col_type) !=
           base(qb_cell(const_cast<query_model&>(m).cols, t2, c2).col_type);
}

}  // namespace

// The model starts with connection 0, which setgui later takes as the sign that no connection's
// options have been loaded into it yet. The controls come before status_, which wraps the statmsg
// label that build_controls makes.
query_builder_window::query_builder_window(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<query_model>(0)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Build Query");
    setWindowIcon(su().icon("query"));
    build_controls();
    status_ = std::make_unique<label_status>(statmsg);
    diagram->set_model(model_.get());
}

query_builder_window::~query_builder_window() {
    // Set first, so that activation changes arriving during the teardown are ignored by
    // changeEvent.
    closing_ = true;
    // The diagram must not reach the model while it goes away.
    if (diagram) diagram->set_model(nullptr);
    // The results window can outlive this one and would keep a pointer to it. Its links are cut
    // only while it still names this window as its owner. closeEvent does the same; this covers a
    // window destroyed without being closed.
    if (auto* d = qobject_cast<data_display_window*>(data_display_window_.data());
        d && d->data_display_window_query_builder_window() == this)
        d->clear_owner_links();
}

void query_builder_window::build_controls() {
    menubar = new QMenuBar(this);
    toolbar = new sm_toolbar("Query Builder", this);
    sstab = new QTabWidget(this);
    diagram = new qb_diagram(sstab);
    // The order of the pages fixes their numbers: 0 Gui, 1 Tables / Joins, 2 Columns, 3 Where, 4
    // Options. The page handler below, the Options command and the help topics all count on them,
    // so a page added or moved here means changes there.
    sstab->addTab(diagram, "Gui");
    sstab->addTab(build_tables_page(), "Tables / Joins");
    sstab->addTab(build_columns_page(), "Columns");
    sstab->addTab(build_where_page(), "Where");
    sstab->addTab(build_options_page(), "Options");
    txtsql = new QPlainTextEdit(this);
    txtsql->setReadOnly(true);
    txtsql->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    txtsql->setFont(mono);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(sstab);
    splitter->addWidget(txtsql);
    // The SQL box keeps its height as the window is resized.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    statmsg = new QLabel(this);
    statmsg->setFrameShape(QFrame::StyledPanel);
    statmsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    comabort = new QPushButton("Abort", this);
    comabort->setEnabled(false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    l->setMenuBar(menubar);
    l->addWidget(toolbar);
    l->addWidget(splitter, 1);
    l->addWidget(statmsg);
    // The menus and the toolbar come after the controls they use: the toolbar takes comabort into
    // its placeholder button, and the menus read sstab for the options page and the help topic.
    build_menus();
    build_toolbar();
    connect_grids();
    connect_diagram();
    // Connected after the pages were added, because adding the first page to a QTabWidget already
    // emits currentChanged. Each page is built again when it comes to the front, so it shows
    // changes made on another page. Exceptions are caught here, as Qt does not allow them to leave
    // a slot.
    connect(sstab, &QTabWidget::currentChanged, this, [this](int i) {
        if (loading_) return;
        try {
            if (i == 1) {
                build_tablist();
                build_joinlist();
            } else if (i == 2) {
                build_tabcmb();
                build_collist();
                if (model_->summary) check_summary();
            } else if (i == 3) {
                build_wherelist();
            } else if (i == 0) {
                diagram->refresh_boxes();
            }
            // A join picked on the diagram is not the one the grids edit:
            // its highlight goes when another page comes to the front.
            if (i > 0) diagram->select_join(0);
        } catch (const std::exception& e) {
            report_error("tab_click", e);
        }
    });
    // A press on the Where tab tells the Query Assistant's user what it is for.
    connect(sstab->tabBar(), &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == 3) show_query_tip(where_tab_tip, this, 70, 3, "");
    });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    resize(900, 680);
}

void query_builder_window::build_menus() {
    QMenu* file = menubar->addMenu("&File");
    // Makes the menus and keeps pointers to the entries that other methods enable or check later,
    // such as menreopen, mensql, mensqlp and menassist in setgui.
    file->addAction("New Database Connection", this, [] {
        if (main_window* m = main_mdi()) m->database_connect(0);
    });
    file->addAction("&Open Query", QKeySequence("Ctrl+O"), this, &query_builder_window::open_query);
    menreopen = file->addAction("&ReOpen Query", this, &query_builder_window::reopen_query);
    mensave = file->addAction("&Save Query", QKeySequence("Ctrl+S"), this,
                              &query_builder_window::save_query);
    file->addAction("Save Query &As ...", this, &query_builder_window::save_query_as);
    file->addSeparator();
    QMenu* send = file->addMenu("Send SQL to");
    mensql = send->addAction("SQL Window", this, &query_builder_window::send_to_sql_window);
    mensqlp = send->addAction("SQL Window (selected text)", this,
                              &query_builder_window::send_into_selection);
    file->addAction("Copy SQL to the clipboard", QKeySequence("Ctrl+C"), this,
                    &query_builder_window::copy_sql);
    file->addAction("&New Query Builder Window", QKeySequence("Ctrl+N"), this,
                    &query_builder_window::new_window);
    file->addSeparator();
    file->addAction("&Close", this, &QWidget::close);

    QMenu* query = menubar->addMenu("&Query");
    query->addAction("&Run", QKeySequence("F5"), this, [this] { run_command(0); });
    query->addAction("Check Syntax", QKeySequence("F6"), this, [this] { run_command(1); });
    query->addAction("Export Data", QKeySequence("F7"), this, [this] { run_command(2); });
    query->addSeparator();
    query->addAction("Results Window", QKeySequence("Ctrl+F5"), this, [this] {
        // The pointer is empty when no results window was linked or it has gone, and then the
        // command does nothing. The subwindow around it is what has to be raised in the MDI area.
        if (data_display_window_) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(data_display_window_->parentWidget()))
                sub->raise();
            data_display_window_->setFocus();
        }
    });

    QMenu* table = menubar->addMenu("&Table");
    table->addAction("Add Table", this, [this] {
        // The flag may still be on from a click on the canvas whose menu or picker was cancelled.
        // Without the reset, a table added from this menu would land at the mouse.
        place_at_click_ = false;
        add_table_command();
    });
    table->addAction("&Add Another Table", QKeySequence("Ctrl+T"), this, [this] {
        place_at_click_ = false;
        add_table_command();
    });
    table->addAction("Add all &Related Tables", QKeySequence("Ctrl+A"), this,
                     &query_builder_window::add_related_tables);
    table->addAction("Enter Table &Name", QKeySequence("Ctrl+E"), this,
                     &query_builder_window::enter_table_name);
    table->addAction("Show primary keys", this, &query_builder_window::get_pks);
    table->addAction("Refresh table information cache", this, &query_builder_window::refresh_cache);

    QMenu* opts = menubar->addMenu("&Options");
    opts->addAction("&Options", this, [this] {
        // When the host has no such window to show, the options page of this window takes its
        // place.
        if (!current_host().show_window("dbaoptions")) sstab->setCurrentIndex(4);
    });
    menassist =
        opts->addAction("Show Query Assistant", this, &query_builder_window::toggle_assistant);
    menassist->setCheckable(true);

    QMenu* win = menubar->addMenu("&Window");
    const char* arr[] = {"&Cascade", "Tile &Horizontal", "Tile &Vertical"};
    for (int i = 0; i < 3; ++i)
        win->addAction(arr[i], this, [i] {
            if (main_window* m = main_mdi()) m->arrange(i);
        });
    win->addAction("&Selective Tile", this, [this] {
        selective_tile_dialog dlg(main_form());
        dlg.f = this;
        dlg.Mode = "tile";
        dlg.load();
        dlg.exec();
    });
    // The topic of the page in front: 201 for the diagram, 202 to 205 for
    // the other tabs.
    add_help_menu(menubar, this, [this] { return 201 + sstab->currentIndex(); });
    // The entries are also added to the window itself. This has to follow add_help_menu, because
    // run_tool finds the help entry by searching the window's own actions.
    for (QAction* a : menubar->actions())
        if (a->menu()) addActions(a->menu()->actions());
    register_menus(this, menubar);
}

void query_builder_window::build_toolbar() {
    static const char* const gui_default_buttons =
        "open,save,,run,stop,export,sqla,,newtab,newtabs,,key,refresh,,assistant,help";
    // This method runs again after the user customizes the toolbar, while the toolbar object stays
    // the same. The property keeps the signals from being connected twice, which would run each
    // command twice per click.
    if (!toolbar->property("vyx_connected").toBool()) {
        toolbar->setProperty("vyx_connected", true);
        connect(toolbar, &sm_toolbar::tool_clicked, this,
                [this](sm_tool* tool) { run_tool(tool->key()); });
        toolbar_offer_customize(*toolbar, this, [this] {
            if (toolbar_customize(tb_buttons_, tb_captions_, gui_default_buttons, "gui", 1))
                build_toolbar();
        });
    }
    tb_buttons_ = toolbar_get_saved("gui", gui_default_buttons, tb_captions_, 1);
    setup_toolbar_sm(*toolbar, "gui", tb_buttons_, tb_captions_);
    // Looked up again after each setup, since the user may have taken the Stop button off; menstop
    // is null then, and code that uses it must check.
    sm_tool* stop = toolbar->tool("stop");
    menstop = stop ? stop->action() : nullptr;
    if (menstop) menstop->setEnabled(false);
    button_setup_sm(*toolbar, "gui", 99, "place", "m", tb_captions_, true);
    // This button is only a placeholder that gives the Abort push button its room on the toolbar.
    if (sm_tool* place = toolbar->tool("place")) {
        place->set_width(1000);
        place->set_control(comabort);
    }
}

void query_builder_window::run_tool(const std::string& key) {
    // Maps the key of a toolbar button to its command. The keys must match those in the default
    // button list in build_toolbar; a key found neither here nor below does nothing. The entries
    // take the window as an argument because the map is static and shared by all builder windows.
    static const std::map<std::string, std::function<void(query_builder_window&)>> tools = {
        {"open", [](query_builder_window& w) { w.open_query(); }},
        {"save", [](query_builder_window& w) { w.save_query(); }},
        {"run", [](query_builder_window& w) { w.run_command(0); }},
        {"stop", [](query_builder_window& w) { request_abort(&w); }},
        {"export", [](query_builder_window& w) { w.run_command(2); }},
        {"sqla", [](query_builder_window& w) { w.send_to_sql_window(); }},
        {"newtab",
         [](query_builder_window& w) {
             w.place_at_click_ = false;
             w.add_table_command();
         }},
        {"newtabs", [](query_builder_window& w) { w.add_related_tables(); }},
        {"key", [](query_builder_window& w) { w.get_pks(); }},
        {"refresh", [](query_builder_window& w) { w.refresh_cache(); }},
        {"assistant", [](query_builder_window& w) { w.toggle_assistant(); }},
    };
    try {
        if (auto it = tools.find(key); it != tools.end()) {
            it->second(*this);
        } else if (key == "help") {
            // Help has no method of its own here: the button triggers the menu entry, which works
            // out the topic from the page in front.
            for (QAction* a : actions())
                if (a->text() == "H&elp") a->trigger();
        }
    } catch (const std::exception& e) {
        report_error("dbagui", e);
    }
}

void query_builder_window::connect_diagram() {
    connect(diagram, &qb_diagram::column_toggled, this, &query_builder_window::column_toggled);
    connect(diagram, &qb_diagram::join_dropped, this, &query_builder_window::make_join);
    // While a column is dragged the status tells the join it would make.
    connect(diagram, &qb_diagram::join_drag_over, this, [this](int t1, int c1, int t2, int c2) {
        // Table 0 means the drag is not over a column it could join to, so the status describes
        // the dragged column alone.
        if (t2 == 0) {
            set_status(set_col_msg(*model_, t1, c1));
            return;
        }
        auto& cols = model_->cols;
        set_status("Creating join from " + model_->colname(t1, c1) + "(" +
                   qb_cell(cols, t1, c1).col_type + ") to " + model_->colname(t2, c2) + "(" +
                   qb_cell(cols, t2, c2).col_type + ")");
    });
    connect(diagram, &qb_diagram::join_drag_cancelled, this, [this] { set_status(""); });
    connect(diagram, &qb_diagram::join_pressed, this, [this](int j, bool right, const QPoint& g) {
        if (right)
            join_menu(j, g);
        else
            set_status("Note: right-click to modify or delete the join");
    });
    connect(diagram, &qb_diagram::join_double_clicked, this, &query_builder_window::join_details);
    connect(diagram, &qb_diagram::canvas_clicked, this, [this] { set_status(""); });
    connect(diagram, &qb_diagram::canvas_double_clicked, this, [this] {
        // newtab puts the new boxes at the mouse while this flag is on. place_base_ holds the
        // number of boxes placed so far, so that the offsets count from this click and not from
        // the first box of the query.
        place_at_click_ = true;
        place_base_ = boxes_placed_;
        add_table_command();
    });
    connect(diagram, &qb_diagram::canvas_right_clicked, this, [this](const QPoint& g) {
        place_at_click_ = true;
        place_base_ = boxes_placed_;
        table_menu(g);
    });
    connect(diagram, &qb_diagram::box_close_requested, this, &query_builder_window::delete_table);
    connect(diagram, &qb_diagram::box_selected, this, [this](int t) {
        // Kept for Add all Related Tables, which starts from the selected table. A number that is
        // not in use clears the status text.
        query_builder_window_seltab = t;
        set_status(model_->in_use(t) ? table_status(*model_, t) : "");
    });
    connect(diagram, &qb_diagram::box_menu, this, &query_builder_window::box_menu);
    connect(diagram, &qb_diagram::column_hovered, this, [this](int t, int c) {
        set_status(set_col_msg(*model_, t, c));
        const diagram_tip_text tip = column_helper(*model_, t, c);
        show_query_tip(tip.text, this, tip.width, tip.lines, tip.owner);
    });
    connect(diagram, &qb_diagram::canvas_hovered, this, &query_builder_window::diagram_hover);
    connect(diagram, &qb_diagram::geometry_changed, this, [] {});
}

void query_builder_window::Form_Load() {
    // The order counts: the caption is set before the button is added, because the button takes
    // its text from the window title. set_caption finds no button at that point and leaves the
    // tooltip out.
    form_init(this, "dbagui");
    restore_position();
    load_options(dbnum, model_->opt);
    set_caption();
    if (main_window* m = main_mdi()) {
        m->add_button(form_handle(this), "query", from_q(windowTitle()), "G", "S", this);
        if (sm_tool* b = m->button_of(this)) b->tag = std::to_string(dbnum);
    }
}

void query_builder_window::restore_position() {
    window_setpos(this, 2, gui_slot, "gui", false, false);
    try {
        const auto stored =
            static_cast<int>(val_int(Get_Setting(app_name, "Screen Positions", "guidiv", "0")));
        // Applied once the window has its size (the splitter shares out
        // what it has by then).
        if (stored > 1000 && stored < 10000) sql_box_twips_ = stored;
    } catch (const std::exception& e) {
        report_error("dbagui_load", e);
    }
}

void query_builder_window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (sql_box_twips_ <= 0) return;
    // The zero timer runs once the pending events are handled, when the layout has given the
    // splitter its real height.
    QTimer::singleShot(0, this, [this] {
        // Leaves at least 2000 twips for the rest of the window. With 3000 stored, a window 680
        // pixels high allows 8200 and the box gets 3000 / 15 = 200 pixels; one 300 pixels high
        // allows only 2500, which gives 166.
        const int box = std::min(sql_box_twips_, height() * px_twips - 2000);
        // Used once: a later show must not undo what the user has set with the splitter since. It
        // also makes a second timer, from two shows in quick succession, stop at the next test.
        sql_box_twips_ = 0;
        if (box <= 0) return;
        if (layout()) layout()->activate();
        const int total = splitter->height() - splitter->handleWidth();
        const int below = box / px_twips;
        // The upper part gets at least 1 pixel, because QSplitter collapses a part that is given
        // size 0.
        splitter->setSizes({std::max(total - below, 1), below});
    });
}

void query_builder_window::save_position() {
    run_step("gui_unload", "", [this] {
        win_savepos(this, 2, gui_slot, false);
        // A window squeezed to 66 pixels or less says nothing useful about the height of the SQL
        // box, so the value stored earlier stays.
        if (height() * px_twips > 1000)
            Save_Setting(app_name, "Screen Positions", "guidiv",
                         std::to_string(txtsql->height() * px_twips));
    });
}

std::uintptr_t query_builder_window::handle() const {
    return static_cast<std::uintptr_t>(form_handle(this));
}

void query_builder_window::link_data_window(data_window* window) {
    // data_window is not itself a QWidget type, so the cast goes across to the widget side of the
    // object. Passing null clears the link.
    data_display_window_ = dynamic_cast<QWidget*>(window);
}

void query_builder_window::more_rows_fetched(const std::string& message) {
    set_status(message);
}

std::string query_builder_window::status() const {
    return from_q(statmsg->text());
}

void query_builder_window::set_status(const std::string& text) {
    statmsg->setText(to_q(text));
}

std::string query_builder_window::stmt_type() const {
    return model_->stmt_type;
}

void query_builder_window::set_caption() {
    std::string cap = "Build Query";
    // The first window has number 0 and shows none; the next has 1 and shows "(2)". A changed
    // query file then reads like "Build Query (2) - connection - query*".
    if (query_builder_window_num > 0)
        cap += " (" + std::to_string(query_builder_window_num + 1) + ")";
    if (dbnum > 0 && conn_in_use(dbnum)) cap += " - " + conns[at(dbnum)].conn_name;
    if (!queryname.empty()) cap += " - " + query_name_from_file(queryname);
    if (sql_modified) cap += "*";
    setWindowTitle(to_q(cap));
    if (main_window* m = main_mdi()) {
        // The window is made before its opener gives it the connection: its
        // button takes the connection (and the caption) here.
        if (sm_tool* b = m->button_of(this)) b->set_tooltip(cap);
        m->window_connection_changed(this, dbnum);
    }
}

// ---- Loading ----

void query_builder_window::connection_closed(int closed) {
    if (let_go_of_connection(dbnum, closed, this)) dbsactive = false;
}

void query_builder_window::setgui(bool /*flag*/) {
    try {
        busy_cursor busy;
        // Both flags stay on until the pages are filled: loading_ silences the page handler, which
        // setCurrentIndex below may call, and rebuilding makes gensql return at once, so no SQL is
        // made from a half-loaded model.
        loading_ = true;
        model_->rebuilding = true;
        dbsactive = conn_in_use(dbnum);
        // The boxes go before the model is replaced or refilled, as they stand for its old table
        // slots.
        diagram->clear_boxes();
        if (model_->dbnum != dbnum) {
            // A model belongs to one connection, so another connection needs a new one. The
            // options are copied over because the old model is destroyed by the assignment; only
            // when it was the constructor's model with connection 0 are they loaded for the
            // connection instead. The diagram holds a plain pointer and must get the new model
            // before it draws again.
            const qb_options opt = model_->opt;
            const bool first = model_->dbnum == 0;
            model_ = std::make_unique<query_model>(dbnum);
            model_->rebuilding = true;
            model_->opt = opt;
            if (first) load_options(dbnum, model_->opt);
            diagram->set_model(model_.get());
        }
        sql_loaded_ = sql;
        menreopen->setEnabled(!queryname.empty());
        mensqlp->setEnabled(sql_window_form != nullptr);
        mensql->setEnabled(query_source != "P");
        // Fills the tables, joins, columns, conditions and box positions from the text; the loop
        // below relies on these to place one box per table in use.
        load_query(*model_, sql);
        boxes_placed_ = 0;
        place_at_click_ = false;
        for (int t = 1; t <= model_->tabs_count; ++t)
            if (model_->in_use(t)) newtab(t);
        cur_where_ = cur_colexp_ = 0;
        sstab->setCurrentIndex(0);
        build_headers();
        build_tablist();
        build_joinlist();
        build_collist();
        build_wherelist();
        build_tabcmb();
        build_other();
        build_options();
        // Both flags must be off before gensql, which would otherwise return without writing any
        // SQL.
        model_->rebuilding = false;
        loading_ = false;
        gensql();
        diagram->update_lines();
        query_assistant_on = false;
        menassist->setChecked(false);
        hide_query_tip();
        // The text to compare with later is the generated one, not the one loaded, so a different
        // layout of the same query does not count as a change. gensql above may have compared with
        // the former query's text, so the flag is cleared after it.
        query_sql = from_q(txtsql->toPlainText());
        sql_modified = false;
        set_caption();
        show_table_count();
        // The wait cursor goes before the message box, which waits for the user.
        busy.release();
        if (!model_->parse_notes.empty()) {
            std::string notes;
            for (const std::string& n : model_->parse_notes)
                notes += (notes.empty() ? "" : "\n") + n;
            msgbox(notes, msg_icon::information);
        }
        // An empty query opens the table picker, but only once this method has returned to the
        // event loop. The test is made again then, since the window may be closing or a table may
        // have been added. A statement kept whole as text also has no tables and is not taken for
        // an empty query.
        if (model_->tabs_count_actual == 0 && model_->verbatim.empty())
            QTimer::singleShot(0, this, [this] {
                if (!closing_ && model_->tabs_count_actual == 0) add_table_command();
            });
    } catch (const std::exception& e) {
        // Without this a failed load would leave gensql and the page handler switched off for
        // good.
        model_->rebuilding = false;
        loading_ = false;
        // The details go to the trace; the user is told what it means for
        // the query, which the SQL box still holds.
        trace_error("dbagui.setgui", e.what());
        set_status("");
        msgbox(setgui_failed_msg, msg_icon::warning);
    }
}

void query_builder_window::show_table_count() {
    const int n = model_->tabs_count_actual;
    set_status(n == 1 ? std::string("Note: there is 1 table in the query")
                      : "Note: there are " + std::to_string(n) + " tables in the query");
}

void query_builder_window::load_text(const std::string& text) {
    // Replaces the whole query: setgui reads sql and builds the model, boxes and pages from it.
    sql = text;
    setgui(false);
}

void query_builder_window::gensql() {
    // Called after each change to the model. While a query is loading it does nothing; setgui
    // calls it again at the end.
    if (model_->rebuilding) return;
    txtsql->setPlainText(to_q(gensql_db(*model_)));
    if (!queryname.empty() && !query_sql.empty()) {
        const bool was = sql_modified;
        // Compares texts instead of noting that something was edited, so undoing a change by hand
        // also takes the star off the caption. This is done only for a query with a file; the
        // caption is written again only when the flag turns.
        sql_modified = from_q(txtsql->toPlainText()) != query_sql;
        if (was != sql_modified) set_caption();
    }
}

// ---- Diagram ----

void query_builder_window::newtab(int t) {
    if (!model_->in_use(t)) return;
    tabpos_rec& p = model_->tabpos[at(t)];
    // A box without a saved position keeps its default place but takes its size from the options.
    // p is a reference, so the model's tabpos entry changes as well.
    if (!p.given) {
        p.height = static_cast<std::int16_t>(model_->opt.optsql_boxheight);
        p.width = static_cast<std::int16_t>(model_->opt.optsql_boxwidth);
    }
    qb_table_rec& r = model_->tabs[at(t)];
    r.box_top = p.top;
    r.box_left = p.left;
    r.box_height = p.height;
    r.box_width = p.width;
    ++boxes_placed_;
    if (place_at_click_) {
        // boxes_placed_ has just been raised, so n is 1 for the first box after the click. With
        // the mouse at left 3000, top 2000 the first box goes to left 3150, top 2250 and the
        // second to left 3300, top 2500, so that each title stays visible.
        const int n = boxes_placed_ - place_base_;
        const QPointF m = diagram->mouse_twips();
        r.box_top = static_cast<std::int32_t>(m.y()) + 250 * n;
        r.box_left = static_cast<std::int32_t>(m.x()) + 150 * n;
    }
    diagram->add_box(t);
    // A box widened for its title may reach the next default place.
    if (!p.given && !place_at_click_) diagram->place_clear(t);
    query_builder_window_seltab = t;
}

void query_builder_window::after_tables_added(const std::vector<int>& added) {
    for (int t : added) newtab(t);
    // Cleared only after the boxes are placed, since newtab reads it for each of them; the next
    // tables then go to their default places again.
    place_at_click_ = false;
    build_tablist();
    build_joinlist();
    build_collist();
    build_tabcmb();
    gensql();
    diagram->update_lines();
    if (!added.empty()) show_table_count();
}

int query_builder_window::add_table(const std::string& name, int /*dbnum*/) {
    // Only the model gets the table here. add_table_command finds it after the picker has closed
    // and has its box made then. The result is the table's slot, or 0 when it was not added.
    if (!model_->sql_addtable(name)) return 0;
    return model_->new_tabnum;
}

int query_builder_window::table_count() const {
    return model_->tabs_count_actual;
}

void query_builder_window::join_new_table(const std::string& /*tab_list*/, int tabno) {
    if (!model_->in_use(tabno)) return;
    qbjoin_rec r;
    // The new table is fixed as the second side of the join and the dialog asks for the other one.
    // The lists and the SQL are not rebuilt here; after_tables_added does that when the tables are
    // placed.
    r.tnum2 = static_cast<std::int16_t>(tabno);
    r.jtype = "Inner";
    msgbox("You must now select which table joins to " + model_->format_tabname(tabno),
           msg_icon::information);
    modify_join_dialog d(*model_, "a", r, this);
    if (d.exec() != QDialog::Accepted || !d.ok) return;
    store_new_join(*model_, d.rec);
}

void query_builder_window::read_foreign_keys() {
    sql_getfks(*model_, status_.get(), 0);
}

std::vector<join_entry> query_builder_window::known_joins_for_table(
    int tabno, const std::vector<join_entry>& known) {
    return get_all_joins_for_tab(*model_, tabno, known, status_.get());
}

bool query_builder_window::add_join_from_list(const join_entry& e, int tabno) {
    return sql_addjoin_fromlist(*model_, e, tabno);
}

bool query_builder_window::join_by_known_relationship(int tabno) {
    // The namespace is needed because the plain name would find this member again and call it
    // without end.
    return vyx::join_by_known_relationship(*model_, tabno, status_.get());
}

void query_builder_window::add_table_command() {
    try {
        const int before = model_->tabs_count;
        // Remembers which slots were in use, because the picker adds tables through fgui and does
        // not hand back their numbers. Comparing afterwards finds both slots beyond the old count
        // and earlier free slots that have been filled.
        std::vector<bool> had(at(model_->max_tables()) + 1, false);
        for (int t = 1; t <= before; ++t) had[at(t)] = model_->in_use(t);
        pick_request r;
        r.dbnum = dbnum;
        r.title = "Add Table to Query";
        r.single = false;
        r.caller = "T";
        r.showdblist = true;
        r.table_list = model_->flatten_tablist();
        r.fgui = this;
        bool installed = false;
        const bool chosen = run_object_picker(r, &installed).has_value();
        // Without a picker the user is asked to type the table's name instead.
        if (!installed) {
            enter_table_name();
            return;
        }
        if (!chosen) return;
        std::vector<int> added;
        for (int t = 1; t <= model_->tabs_count; ++t)
            if (model_->in_use(t) && (t > before || !had[at(t)])) added.push_back(t);
        after_tables_added(added);
    } catch (const std::exception& e) {
        report_error("mennewtab", e);
    }
}

void query_builder_window::enter_table_name() {
    try {
        auto name =
            current_host().input_box("Name of the table to be added to the query", "Add Table", "");
        if (!name || trim(*name).empty()) return;
        const std::string typed = trim(*name);
        // The table a statement would take the name for (an unquoted name
        // folded as the DBMS folds it, a missing schema from the search
        // path), named as the catalog holds it.
        const table_name_parts held = resolve_typed_table(dbnum, typed);
        // Either way a name, quoted where it needs it, never SQL text.
        const std::string table = held.found ? qualify_name(user_naming_rules(), dbnum, held.schema,
                                                            held.name, true, held.catalog)
                                             : quote_typed_table(user_naming_rules(), dbnum, typed);
        // Its columns are looked for first: a name that gives none leaves
        // the query as it was (no alias for its tables, no "name.*" entry).
        query_model probe(dbnum);
        // The probe is a model of its own, so a failed look-up is simply thrown away with it. A
        // table that yields no columns is taken as not found, and the message shows the name as
        // typed.
        if (!probe.sql_addtable(table)) return;
        if (probe.tabs[at(probe.new_tabnum)].col_count == 0) {
            msgbox("Cannot find table " + typed);
            return;
        }
        if (!model_->sql_addtable(table)) return;
        after_tables_added({model_->new_tabnum});
    } catch (const std::exception& e) {
        report_error("entertab", e);
    }
}

void query_builder_window::add_related_tables() {
    try {
        // The command can also come from the canvas menu, which has switched the flag on; related
        // tables take their default places, not the mouse position.
        place_at_click_ = false;
        place_base_ = boxes_placed_;
        after_tables_added(
            vyx::add_related_tables(*model_, query_builder_window_seltab, status_.get()));
    } catch (const std::exception& e) {
        report_error("addrel", e);
    }
}

void query_builder_window::get_pks() {
    busy_cursor busy;
    set_status("Getting primary keys for tables");
    try {
        sql_getpks(*model_);
        diagram->refresh_boxes();
    } catch (const std::exception& e) {
        report_error("sql_getpks", e);
    }
    // Also reached after an error, so the progress text does not stay in the status bar.
    set_status("");
}

void query_builder_window::refresh_cache() {
    // The columns are read again: the query loads afresh, its boxes where
    // they stand.
    reset_colinfo();
    // get_tabpos gives an empty line when the option is off, so it is switched on for this one
    // call; otherwise the reload would put the boxes back to their default places.
    const bool save = model_->opt.optsql_savepos;
    model_->opt.optsql_savepos = true;
    const std::string text = get_tabpos(*model_) + from_q(txtsql->toPlainText());
    model_->opt.optsql_savepos = save;
    load_text(text);
    // Comes after load_text, which writes its own table count to the status bar.
    set_status("Table info has been refreshed");
}

void query_builder_window::column_toggled(int t, int c, bool on) {
    if (!model_->in_use(t)) return;
    const bool in = qb_cell(model_->cols, t, c).in_select;
    // Acts only when the wanted state differs from the model's, so a repeated signal does not add
    // the column to the select list twice.
    if (on && !in)
        model_->addto_colexpressions(t, c);
    else if (!on && in)
        set_col_exclude(*model_, t, c);
    select_list_changed();
}

void query_builder_window::select_list_changed() {
    build_collist();
    set_tabcols_sel();
    gensql();
    diagram->update();
}

void query_builder_window::make_join(int t1, int c1, int t2, int c2) {
    auto& cols = model_->cols;
    const std::string name1 = model_->colname(t1, c1), name2 = model_->colname(t2, c2);
    const std::string type1 = qb_cell(cols, t1, c1).col_type,
                      type2 = qb_cell(cols, t2, c2).col_type;
    // Only the type names are compared, so a varchar(10) joins a varchar(20) without a question.
    // No is the default answer, and anything but Yes leaves the model as it was.
    if (types_differ(*model_, t1, c1, t2, c2) &&
        ask("Warning: you are joining columns of different types.\r\n" + name1 + " is of type \"" +
                type1 + "\"\r\n" + name2 + " is of type \"" + type2 +
                "\"\r\nDo you wish to join these?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes) {
        set_status("");
        return;
    }
    // Nothing has to be shown again when the join was not added.
    if (!sql_addjoin_onecol(*model_, t1, c1, t2, c2, "Inner", "qry", "=", "", "")) return;
    build_joinlist();
    gensql();
    diagram->update_lines();
    set_status("Created join from " + name1 + " (" + type1 + ") to " + name2 + " (" + type2 + ")");
}

void query_builder_window::join_details(int j) {
    if (j < 1 || j > model_->joinlist_count) return;
    diagram->select_join(0);
    // The dialog gets a copy of the join, and the list entry is replaced only when d.ok is set, so
    // Cancel keeps the old join. Joins are numbered from 1, which is why 0 and numbers beyond the
    // count are turned away above.
    modify_join_dialog d(*model_, "m", model_->joinlist[at(j)], this);
    d.exec();
    if (!d.ok) return;
    model_->joinlist[at(j)] = d.rec;
    build_joinlist();
    gensql();
    diagram->update_lines();
}

void query_builder_window::new_join() {
    diagram->select_join(0);
    qbjoin_rec r;
    r.jtype = "Inner";
    modify_join_dialog d(*model_, "n", r, this);
    d.exec();
    // store_new_join may refuse the record; the lists and the SQL are then still right and are not
    // rebuilt.
    if (!d.ok || !store_new_join(*model_, d.rec)) return;
    build_joinlist();
    gensql();
    diagram->update_lines();
}

void query_builder_window::delete_join(int j) {
    if (j < 1 || j > model_->joinlist_count) return;
    diagram->select_join(0);
    // A join whose first table is 0 is an empty entry; sql_rebuild_joinlist takes it out of the
    // list. The highlight was cleared first so that it does not stay on a number that now means
    // another join.
    model_->joinlist[at(j)].tnum1 = 0;
    model_->sql_rebuild_joinlist();
    build_joinlist();
    gensql();
    diagram->update_lines();
}

void query_builder_window::remember_join(int j) {
    if (j < 1 || j > model_->joinlist_count) return;
    // The query itself does not change, so neither the lists nor the SQL are rebuilt.
    sql_save_join(*model_, model_->joinlist[at(j)]);
    diagram->select_join(0);
}

void query_builder_window::set_join_type(int j, int type) {
    if (j < 1 || j > model_->joinlist_count) return;
    diagram->select_join(0);
    model_->joinlist[at(j)].jtype = get_join_type_name(type);
    build_joinlist();
    gensql();
    diagram->update_lines();
}

void query_builder_window::delete_table(int t) {
    if (!model_->in_use(t)) return;
    // The box goes first, while its slot in the model is still filled. The WHERE list is rebuilt
    // with the others below, because conditions can refer to the table too.
    diagram->remove_box(t);
    model_->sql_delete_table(t);
    // Otherwise Add all Related Tables would start from a slot that is no longer in use.
    if (query_builder_window_seltab == t) query_builder_window_seltab = 0;
    build_tablist();
    build_joinlist();
    build_collist();
    build_wherelist();
    build_tabcmb();
    gensql();
    diagram->update_lines();
    show_table_count();
}

void query_builder_window::join_menu(int j, const QPoint& global) {
    QMenu menu(this);
    menu.addAction("Join Details", this, [this, j] { join_details(j); });
    menu.addAction("Delete Join", this, [this, j] { delete_join(j); });
    menu.addSeparator();
    menu.addAction("Remember Join", this, [this, j] { remember_join(j); });
    menu.addSeparator();
    // j must be an existing join, as its type is read here for the check mark. The four names
    // below stand in the order of the type numbers: 0 inner, 1 left, 2 right, 3 full.
    const int type = join_type_no(model_->joinlist[at(j)].jtype);
    const char* names[] = {"Inner Join", "Left Outer Join", "Right Outer Join", "Full Outer Join"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = menu.addAction(names[i], this, [this, j, i, type] {
            // Choosing the type the join has already makes it an inner join.
            set_join_type(j, i == type ? 0 : i);
        });
        a->setCheckable(true);
        a->setChecked(i == type);
    }
    menu.exec(global);
}

void query_builder_window::table_menu(const QPoint& global) {
    QMenu menu(this);
    // Calls the command directly, without the reset the menu bar does, so that the table lands
    // where the canvas was right-clicked.
    menu.addAction("Add Table", this, &query_builder_window::add_table_command);
    menu.addAction("Add all &Related Tables", this, &query_builder_window::add_related_tables);
    menu.addAction("Enter Table &Name", this, &query_builder_window::enter_table_name);
    menu.addAction("Refresh table information cache", this, &query_builder_window::refresh_cache);
    menu.exec(global);
}

void query_builder_window::box_menu(int t, const QPoint& global) {
    QMenu menu(this);
    menu.addAction("&All Cols", this, [this, t] {
        colselall(*model_, t);
        select_list_changed();
    });
    menu.addAction("&No Cols", this, [this, t] {
        sql_colselnone(*model_, t);
        select_list_changed();
    });
    menu.addSeparator();
    menu.addAction("Add all &Related Tables", this, [this, t] {
        // The command works on the selected table, so the box under the menu is made the selected
        // one first.
        query_builder_window_seltab = t;
        add_related_tables();
    });
    menu.addAction("Remove Table", this, [this, t] { delete_table(t); });
    menu.exec(global);
}

void query_builder_window::diagram_hover() {
    if (!query_assistant_on) return;
    const diagram_tip_text tip = diagram_tip(*model_);
    // A diagram tip is already up, so it is not set again with each move of the mouse. A tip
    // without an owner still goes through, and its text may be blank, which hides the window.
    if (tip_owner == "gui" && !tip.owner.empty()) return;
    show_query_tip(tip.text, this, 50, tip.lines, tip.owner);
}

void query_builder_window::check_summary() {
    const diagram_tip_text tip = summary_tip(*model_);
    // A blank text would hide the tip window; the test leaves a tip that is already showing alone.
    if (!tip.text.empty()) show_query_tip(tip.text, this, tip.width, tip.lines, tip.owner);
}

void query_builder_window::toggle_assistant() {
    query_assistant_on = !query_assistant_on;
    menassist->setChecked(query_assistant_on);
    // With no owner remembered, diagram_hover shows its tip at the next mouse move instead of
    // taking it as shown already.
    tip_owner.clear();
    if (!query_assistant_on) hide_query_tip();
    diagram->setToolTip(query_assistant_on ? "" : "Double-click to add a table to your query");
}

// ---- Closing ----

void query_builder_window::closeEvent(QCloseEvent* event) {
    // True means the user chose Cancel, so the window stays open with nothing undone. The steps
    // below start only after this answer.
    if (check_file_save()) {
        event->ignore();
        return;
    }
    closing_ = true;
    if (auto* d = qobject_cast<data_display_window*>(data_display_window_.data());
        d && d->data_display_window_query_builder_window() == this)
        d->clear_owner_links();
    hide_query_tip();
    // The sizes are read while the window and its SQL box still exist; accepting the event lets Qt
    // delete the window, as WA_DeleteOnClose is set.
    save_position();
    if (main_window* m = main_mdi()) run_step("gui_unload", "", [this, m] { m->do_unload(this); });
    form_unloaded(this);
    event->accept();
}

void query_builder_window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // While closing, the window loses its activation too; without the test it would save its
    // position again or turn to the main window after its button was given up.
    if (event->type() != QEvent::ActivationChange || closing_) return;
    if (!isActiveWindow()) {
        run_step("gui_deactivate", "", [this] { win_savepos(this, 2, gui_slot, false); });
        return;
    }
    if (main_window* m = main_mdi()) {
        m->setactive(sbutt);
        m->window_connection_changed(this, dbnum);
    }
    // The file may have been changed by another window or program while this one was in the
    // background, so coming back to the front is when it is checked.
    reload_if_changed();
}

void query_builder_window::reload_if_changed() {
    if (queryname.empty() || !check_query_changed(queryname, querytime)) return;
    const query_reading read = query_read(queryname, false, &query_parms);
    // The old time is kept when the file cannot be read, so the next activation tries again.
    if (!read.ok) return;
    // Stored before the load, because setgui may show a message box; when that closes, this window
    // is activated again and must not find the file changed a second time.
    querytime = get_file_datetime(queryname);
    load_text(read.text);
}

}  // namespace vyx

#include "moc_query_builder_window.cpp"
