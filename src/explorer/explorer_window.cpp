/*
 * Runs the three-pane explorer of one database connection: a tree of object types and schemas, a
 * list of objects, and the details of the chosen object. Selection flows from left to right:
 * click_node picks the list, choose_list and fill_middle fill the middle grid, row_changed takes
 * the object, and show_details and fill_right fill the right pane. session_ holds the selection
 * and runs the queries, and this code moves the answers into widgets. busy_ keeps one fill from
 * starting inside another, and lists_updating_ silences handlers while code changes the combos or
 * the filter. Form_Load must follow construction, as it enters the window in conns and builds the
 * first tree.
 */
#include "explorer/explorer_window.h"

#include "datawin/user_relationships_window.h"
#include "explorer/admin_placement.h"
#include "explorer/customise_profile_window.h"
#include "explorer/database_properties_dialog.h"
#include "explorer/editor_viewer.h"
#include "explorer/generate_text_window.h"
#include "explorer/simple_ddl_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "catalog/obj_types.h"
#include "compare/compare_columns_window.h"
#include "compare/data_compare_window.h"
#include "compare/schema_compare_window.h"
#include "connect/profile_tables.h"
#include "connect/session.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/data_loader_window.h"
#include "monitor/monitor.h"
#include "monitor/monitor_window.h"
#include "odbc/odbc_state.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "proctools/proctools_ui.h"
#include "shell/about_window.h"
#include "shell/generate_password_dialog.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "shell/selective_tile_dialog.h"
#include "sqlwin/sql_editor.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/image_store.h"
#include "window_kit/list_filter_dialog.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

using namespace explorer_window_parts;
// Second data slot of a tree item, beside role_key. A type node keeps its object type here; a
// schema node keeps its id, followed by ";" and a filter once one has been typed for it.
constexpr int role_tag = Qt::UserRole + 1;
constexpr int max_object_actions = 50;  // admin actions listed for an object type

// Schema nodes straight into the tree widget.
struct widget_tree : tree_target {
    // Borrowed, not owned: the adapter is made on the stack for one call and must not outlive the
    // tree widget.
    QTreeWidget* tree;
    explicit widget_tree(QTreeWidget* t) : tree(t) {}
    // Walks the whole tree on each call, so add_child, which looks up both parent and key, gets
    // slower as the tree grows. Returns null when no item has the key.
    QTreeWidgetItem* find(const std::string& key) const {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (from_q((*it)->data(0, role_key).toString()) == key) return *it;
        return nullptr;
    }
    void add_child(const std::string& parent_key, const std::string& key, const std::string& text,
                   const std::string&, const std::string&) override {
        QTreeWidgetItem* parent = find(parent_key);
        // A missing parent or a key already in the tree is skipped without an error, so adding the
        // same schema twice leaves one node.
        if (!parent || find(key)) return;
        auto* item = new QTreeWidgetItem(parent, QStringList{to_q(text)});
        item->setData(0, role_key, to_q(key));
        item->setIcon(0, su().icon("Schema"));
    }
    void set_node_tag(const std::string& key, const std::string& tag) override {
        if (QTreeWidgetItem* item = find(key)) item->setData(0, role_tag, to_q(tag));
    }
    void ensure_visible(const std::string& key) override {
        if (QTreeWidgetItem* item = find(key)) tree->scrollToItem(item);
    }
};

bool is_enter_key(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A null item gives the empty string, which click_node treats as no node, so callers may pass a
// current item that does not exist.
std::string key_of(const QTreeWidgetItem* item) {
    return item ? from_q(item->data(0, role_key).toString()) : "";
}

// The menu1 position of a node: "T" + n, or "C" + n + "." + row.
int position_of(const std::string& key) {
    // For "C12.3" the dot is at 3, so two characters from index 1 give 12. For "T7" find returns
    // npos, the count becomes huge and substr takes the rest, giving 7. A key shorter than two
    // characters, or one without digits such as "db", gives 0.
    if (key.size() < 2) return 0;
    const size_t dot = key.find('.');
    return static_cast<int>(std::strtol(key.substr(1, dot - 1).c_str(), nullptr, 10));
}

}  // namespace

// The order matters: build_controls makes the menu bar, toolbars and grids that the later steps
// fill or connect. The menus read conns[d] straight away, so the connection must be in the table
// already. WA_DeleteOnClose makes Qt delete the window once closeEvent accepts, so nobody else may
// delete it after a close.
explorer_window::explorer_window(int d, QWidget* parent) : QWidget(parent), session_(d) {
    setAttribute(Qt::WA_DeleteOnClose);
    build_controls();
    build_menus();
    build_admin_toolbar();
    build_text_popup();
    connect_object_popup();
    connect_toolbars();
    show_toolbar();
    build_smexp();
}

explorer_window::~explorer_window() {
    // The focus moves while the child widgets go: the handler must not
    // reach this half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The entry is cleared just when it still points here, so another explorer that has taken over
    // the same connection number keeps its registration.
    if (valid_dbnum(session_.dbnum) && conns[session_.dbnum].explorer == this)
        conns[session_.dbnum].explorer = nullptr;
}

// Creates the widgets and wires their signals, but queries nothing; data first arrives through
// Form_Load. Qt parents own the widgets, so the plain pointers kept here stay valid as long as the
// window does.
void explorer_window::build_controls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    menubar_ = new QMenuBar(this);
    outer->setMenuBar(menubar_);
    register_menus(this, menubar_);

    sm = new sm_toolbar(tr("Explorer"), this);
    outer->addWidget(sm);
    comabort_ = new QPushButton(tr("Abort"), this);
    // Enabled by start_fill and disabled again when the fill ends, so Abort can be pressed just
    // while there is something to stop.
    comabort_->setEnabled(false);
    connect(comabort_, &QPushButton::clicked, this, [this] { request_abort(this); });

    auto* combos = new QHBoxLayout;
    combos->setContentsMargins(4, 0, 4, 0);
    cmbdbs = new QComboBox(this);
    cmbdbs->setMinimumWidth(140);
    cmbdbs->setToolTip(tr("Database"));
    // Stays hidden unless Form_Load finds that the session has a database list; load_database_list
    // then shows it.
    cmbdbs->hide();
    cmbtab = new QComboBox(this);
    cmbtab->setMinimumWidth(160);
    cmbtab->setToolTip(tr("Object list"));
    cmbdata = new QComboBox(this);
    cmbdata->setMinimumWidth(200);
    cmbdata->setToolTip(tr("Object details"));
    txtfilter = new QLineEdit(this);
    txtfilter->setPlaceholderText(tr("Filter"));
    txtfilter->setToolTip(tr("Double-click for a larger filter window"));
    txtfilter->setClearButtonEnabled(true);
    txtfilter->setMaximumWidth(220);
    // A line edit has no double-click signal, so eventFilter catches the event and opens the
    // larger filter window.
    txtfilter->installEventFilter(this);
    combos->addWidget(cmbdbs);
    combos->addWidget(cmbtab);
    combos->addWidget(new QLabel(tr("Filter"), this));
    combos->addWidget(txtfilter);
    combos->addStretch(1);
    combos->addWidget(cmbdata);
    combos->addWidget(comabort_);
    outer->addLayout(combos);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    auto* left_pane = new QWidget(splitter);
    auto* left_layout = new QVBoxLayout(left_pane);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(2);
    smexp = new sm_toolbar(tr("Explorer tools"), left_pane);
    left_ = new QStackedWidget(left_pane);
    left_layout->addWidget(smexp);
    left_layout->addWidget(left_, 1);
    left_pane->setMinimumWidth(120);
    tv = new QTreeWidget(left_);
    tv->setHeaderHidden(true);
    tvquery = new QTreeWidget(left_);
    tvquery->setHeaderHidden(true);
    tvfav = new QTreeWidget(left_);
    tvfav->setHeaderHidden(true);
    folder_pictures(tvquery);
    folder_pictures(tvfav);
    left_->addWidget(tv);
    left_->addWidget(tvquery);
    left_->addWidget(tvfav);
    auto* middle = new QWidget(splitter);
    auto* middle_layout = new QVBoxLayout(middle);
    middle_layout->setContentsMargins(0, 0, 0, 0);
    middle_layout->setSpacing(2);
    sgtab = new platform::grid_widget(middle);
    sgtab->set_icon_provider([](const std::string& key) { return su().icon(key); });
    lbltabs = new QLabel(middle);
    lbltabs->setStyleSheet("font-weight: bold");
    smadmin = new QToolBar(tr("Admin"), middle);
    smadmin->setIconSize(QSize(16, 16));
    middle_layout->addWidget(smadmin);
    middle_layout->addWidget(lbltabs);
    middle_layout->addWidget(sgtab, 1);
    auto* right = new QWidget(splitter);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(2);
    lbldata = new QLabel(right);
    lbldata->setStyleSheet("font-weight: bold");
    right_ = new QStackedWidget(right);
    sgdata = new platform::grid_widget(right_);
    sgdata->set_icon_provider([](const std::string& key) { return su().icon(key); });
    sv3 = new sql_editor(right_);
    sv3->setReadOnly(true);
    right_->addWidget(sgdata);
    right_->addWidget(sv3);
    right_layout->addWidget(lbldata);
    right_layout->addWidget(right_, 1);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    outer->addWidget(splitter, 1);

    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    outer->addWidget(statmsg);
    // Wraps the status bar as the status object that ui() passes to the session's queries.
    status_ = std::make_unique<bar_status>(statmsg);
    // A status text too long for the line opens whole on a click.
    view_text_on_click(
        statmsg, main_form(), [this] { return status_text(); }, 50, false);

    timdbs = new QTimer(this);
    // Ticks once a minute. The timer is started in Form_Load, and just when disc_int is above
    // zero.
    timdbs->setInterval(60000);
    connect(timdbs, &QTimer::timeout, this, [this] { idle_timer(); });

    on_node_chosen(tv, this, [this](QTreeWidgetItem* item) { click_node(item); });
    // Loads schemas on first opening. build_tree shows an arrow on nodes that list schemas though
    // they have no children yet; once the children are there, a later opening skips the query.
    // Schema nodes start with "C" and are left alone.
    connect(tv, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const std::string key = key_of(item);
        if (key.size() > 1 && key[0] == 'T' && item->childCount() == 0) {
            widget_tree tree(tv);
            const std::string err = session_.add_schema_nodes(position_of(key), tree, ui());
            if (!err.empty()) set_status(err);
        }
    });
    // activated is sent for a choice by the user, not for setCurrentIndex, so code can move these
    // combos without starting a fill. The same holds for the two combos below.
    connect(cmbtab, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { choose_list(i); });
    connect(cmbdata, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { choose_detail(i); });
    connect(cmbdbs, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { choose_database(i); });
    // Filters the rows already in the grid, without a new query. lists_updating_ is up while
    // click_node puts a node's own filter into the box; without that check the old list would be
    // filtered and the text stored a second time.
    connect(txtfilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (lists_updating_) return;
        list_status_ = explorer_session::apply_filter(sgtab->model(), from_q(text));
        set_status(list_status_);
        row_changed();  // the selection follows what the filter left shown
        if (QTreeWidgetItem* node = tv->currentItem(); node && key_of(node).rfind("C", 0) == 0) {
            // Keeps the filter with its schema: the tag "42" and the typed text "abc" become
            // "42;abc", and typing "ab" next gives "42;ab", since the part before the first ";" is
            // kept. click_node splits the tag again when the schema is chosen later.
            const std::string tag = from_q(node->data(0, role_tag).toString());
            node->setData(0, role_tag, to_q(tag.substr(0, tag.find(';')) + ";" + from_q(text)));
        }
    });
    connect(sgtab, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { row_changed(); });
    // A sort of the list leaves the chosen object chosen, at its new row.
    connect(sgtab, &platform::grid_widget::before_sort, this, [this](std::int32_t) {
        const platform::grid_model& g = sgtab->model();
        // middle_row_ is -1 after a refill and 0 when no object is chosen, so it is checked
        // against the grid's range before its row is asked for a uid. sorting_row_ at 0 means
        // there is nothing to follow.
        const std::int32_t row = middle_row_ >= 1 && middle_row_ <= g.row_count() ? middle_row_ : 0;
        sorting_row_ = row > 0 ? g.row_uid(row) : 0;
    });
    connect(sgtab, &platform::grid_widget::after_sort, this, [this](std::int32_t) {
        platform::grid_model& g = sgtab->model();
        // The uid stays with a row through the sort while its number changes: an object in row 3
        // before may be found in row 9 after. A result below 1 means it cannot be found, and the
        // selection is left as it is.
        const std::int32_t row = sorting_row_ ? g.row_of_uid(sorting_row_) : 0;
        sorting_row_ = 0;
        if (row < 1) return;
        g.set_current(row, std::max<std::int32_t>(1, g.current_col()));
        sgtab->ensure_visible(row, g.current_col());
        // With the new number stored, a later row_changed sees the same row and does not query the
        // details of the same object again.
        middle_row_ = row;  // the object the selection names, at its new row
    });
    connect(sgtab, &platform::grid_widget::double_click, this, [this] { do_double_click(); });
    connect(sgdata, &platform::grid_widget::double_click, this, [this] { mendispr(); });
    // Button 2 opens the popup menu. Button 1 on a cell longer than 30 characters gives a hint in
    // the status line; the range checks keep headings and an empty grid from being read as cells.
    connect(sgdata, &platform::grid_widget::mouse_up, this, [this](int button, int, int, int) {
        if (button == 2) right_grid_popup();
        if (button != 1) return;
        const platform::grid_model& g = sgdata->model();
        const std::int32_t row = g.current_row(), col = g.current_col();
        if (row >= 1 && row <= g.row_count() && col >= 1 && col <= g.col_count() &&
            g.cell(row, col).size() > 30)
            set_status("Note: double-click to see the full value ");
    });
    // Enter on an object does what a double-click does.
    connect(sgtab, &platform::grid_widget::key_down, this, [this](int key, int) {
        // While a cell is being edited, Enter belongs to the editor and must not open the object.
        if (is_enter_key(key) && !sgtab->editing()) do_double_click();
    });
    connect(sgdata, &platform::grid_widget::key_down, this, [this](int key, int) {
        if (key == Qt::Key_Menu) right_grid_popup();
        if (is_enter_key(key) && !sgdata->editing()) mendispr();
    });
    on_node_chosen(tvquery, this, [this](QTreeWidgetItem* item) { click_query_folder(item); });
    on_node_chosen(tvfav, this, [this](QTreeWidgetItem* item) { click_fav_folder(item); });
    // Remembers the grid that last had the focus. Focus moving to a menu, a toolbar or out of the
    // program leaves last_grid_ unchanged, so a command can still tell which grid the user was in.
    // A cell editor counts as its grid through isAncestorOf.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (platform::grid_widget* g : {sgtab, sgdata})
            if (now && (now == g || g->isAncestorOf(now))) last_grid_ = g;
    });
}

QAction* explorer_window::add_menu_item(const std::string& menu, const std::string& caption,
                                        const std::string& shortcut, const std::string& image,
                                        std::function<void()> fn) {
    // Menus are looked up by title without "&", so "Tool&s" and "&Tools" both give "Tools" and
    // share one menu. The first call creates it and decides its caption and place in the bar;
    // later spellings just add items. Code reading menus_ must use the stripped name too.
    QMenu*& m = menus_[replace_all(menu, "&", "")];
    if (!m) m = menubar_->addMenu(to_q(menu));
    QAction* a = m->addAction(to_q(caption));
    if (!shortcut.empty()) {
        a->setShortcut(QKeySequence(to_q(shortcut)));
        // The shortcut works just while the focus is in this window or its children, so several
        // open explorers can each have F5 without a clash. It needs the action to be added to the
        // window itself, as addAction does below.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    if (!image.empty()) menu_set_picture(a, image);
    connect(a, &QAction::triggered, this, std::move(fn));
    return a;
}

// Menus stand in the bar in the order of their first item, so moving the first use of a title
// moves the whole menu. The "&Tools" items after Help still land in the menu that "Tool&s" opened
// earlier. The handlers read session_ when an item is chosen, so they act on the object selected
// at that moment.
void explorer_window::build_menus() {
    auto item = [this](const char* menu, const char* caption, const char* shortcut,
                       const char* image, std::function<void()> fn) {
        return add_menu_item(menu, caption, shortcut, image, std::move(fn));
    };
    item("&File", "&New database connection", "Ctrl+O", "conn", [] {
        if (main_window* m = main_mdi()) m->database_connect(0);
    });
    reconnect_item_ =
        item("&File", "&Reconnect to Database", "", "reconn", [this] { reconnect(); });
    menus_["File"]->addSeparator();
    item("&File", "Print &Middle Grid", "", "print", [this] { menprintm(); });
    menus_["File"]->addSeparator();
    // Inside the main window the explorer sits in a sub-window, which has to be closed with it;
    // closing just the widget would leave the frame. Either way closeEvent decides whether the
    // close goes ahead.
    close_item_ = item("&File", "&Close connection", "", "", [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    item("&File", "Reconnect to &All Databases", "", "", [this] { reconnect_all(); });
    item("&File", "Print &Right Grid", "", "", [this] { menprintr(); });
    // Asks first while "Prompt before closing VYX" is ticked, as the main
    // window's close box does.
    item("&File", "E&xit VYX", "", "", [] {
        if (main_window* m = main_mdi()) m->unloadall();
    });
    item("&Edit", "&Copy selected cells", "Ctrl+C", "copy", [this] { mencopy(); });
    item("&Edit", "&Select Columns", "", "", [this] { menscol(); });
    item("&View", "&Objects", "", "explorer", [this] { show_objects_view(); });
    item("&View", "&Favorites", "", "fav", [this] { show_favorites_view(); });
    item("&View", "&Queries", "", "squery", [this] { show_query_tree(); });
    menus_["View"]->addSeparator();
    item("&View", "&Filter Objects", "Ctrl+B", "search", [this] { find_row(); });
    item("&View", "Refresh &Middle Grid", "F5", "refresh", [this] { refresh_middle(); });
    item("&View", "Refresh &Object Tree", "F6", "", [this] { refresh_tree(); });
    menus_["View"]->addSeparator();
    build_grid_look_menus();
    // These two menus are emptied and refilled by show_lists and show_details. They are kept
    // outside menus_, so add_menu_item does not add to them.
    menu2_ = menubar_->addMenu(tr("&List"));
    menu3_ = menubar_->addMenu(tr("&Details"));
    object_items_.display = item("&Table", "&Display Table", "F9", "table", [this] { mendisp(); });
    object_items_.search =
        item("&Table", "&Search Table", "Ctrl+Shift+F5", "search", [this] { mentabfilt(); });
    item("&Table", "Display table selected in &right grid", "F11", "", [this] { mendispr(); });
    item("&Table", "&Run SQL", "", "sql", [this] { mensql(); });
    object_items_.build_query = item("&Table", "&Build Query", "", "query", [this] { mengui(); });
    item("F&avorites", "&Add to Favorites", "Ctrl+F2", "favadd", [this] { add_to_favorites(); });
    fav_multiple_item_ = item("F&avorites", "Add &Multiple Objects to Favorites", "", "favaddm",
                              [this] { add_multiple_to_favorites(); });
    item("F&avorites", "&Organize Favorites", "", "favorg", [this] { organize_favorites(); });
    fav_delete_item_ = item("F&avorites", "&Delete from Favorites", "Ctrl+Shift+F2", "favdel",
                            [this] { delete_from_favorites(); });
    fav_delete_item_->setEnabled(false);
    object_items_.export_data =
        item("Tool&s", "E&xport Data", "F7", "export", [this] { menexport(); });
    item("Tool&s", "Export SQL", "", "", [this] { menxsql(); });
    object_items_.ddl =
        item("Tool&s", "Simple DDL &Generator", "", "ddl", [this] { show_simple_ddl(this); });
    item("Tool&s", "Generate &Text", "Ctrl+T", "text",
         [this] { show_generate_text(this, session_.dbnum); });
    item("Tool&s", "Display Saved Results", "Ctrl+D", "", [this] { menopenres(); });
    item("Tool&s", "Edit List of &Unique Keys", "Ctrl+K", "", [this] {
        open_window("dbapkuser", {"", session_.dbnum});
    });
    item("Tool&s", "Unicode Character Map", "", "", [] { open_unicode_keyboard(); });
    item("Tool&s", "Base64 / EBCDIC/ Hex Encoding Tool", "", "", [] { open_converter(); });
    menus_["Tools"]->addSeparator();
    item("Tool&s", "Generate Encrypted Password", "", "", [this] {
        generate_password_dialog dlg(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
        dlg.exec();
    });
    // A connection on the driver's catalog functions has no profile file.
    item("Tool&s", "Configure System Queries", "", "", [this] {
        show_profile_editor(session_.dbnum, session_.dbgroup);
    })->setVisible(!conns[session_.dbnum].use_odbc_catalog);
    object_items_.related = item("Tool&s", "Edit List of &Related Tables", "Ctrl+E", "", [this] {
        show_relationship_editor(session_.dbnum, session_.fullname, false, true, main_form());
    });
    item("Tool&s", "Reload cfg file", "", "", [this] { reload_cfg_file(); });
    item("Tool&s", "Set cfg file", "", "", [this] { set_cfg_file(); });
    item("Tool&s", "Set db version", "", "", [this] { set_db_version(); });
    // The options may hide the System Monitor or switch read-only mode on:
    // the toolbar follows them at once.
    item("&Options", "&Options", "", "prop", [this] {
        open_window("dbaoptions", window_request{"gen", session_.dbnum});
        // Once no object is chosen, Tname is empty and an empty type is passed instead of
        // sel_objtype, as row_changed does.
        const std::string shown = session_.Tname.empty() ? "" : session_.sel_objtype;
        set_toolbar_buttons(shown);
        set_menu_buttons(shown);
    });
    item("&Window", "&Cascade", "", "", [] {
        if (main_window* m = main_mdi()) m->arrange(0);
    });
    item("&Window", "Tile &Horizontal", "", "", [] {
        if (main_window* m = main_mdi()) m->arrange(1);
    });
    item("&Window", "Tile &Vertical", "", "", [] {
        if (main_window* m = main_mdi()) m->arrange(2);
    });
    item("&Window", "Selective Tile", "", "", [this] {
        selective_tile_dialog dlg(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
        dlg.f = this;
        dlg.Mode = "tile";
        dlg.load();
        dlg.exec();
    });
    item("&Window", "Reposition Windows", "", "", [] { reposition_windows(); });
    const auto help = [](std::int32_t topic) {
        std::int32_t hwnd = 0;
        show_help(topic, hwnd);
    };
    item("&Help", "&Quick Start", "", "", [help] { help(1); });
    item("&Help", "What's &New", "", "", [help] { help(23); });
    item("&Help", "H&elp", "F1", "help", [help] { help(5); });
    item("&Help", "&Go to Web Site", "", "", [] { go_home(0, "H"); });
    item("&Help", "Go To VYX &Forum", "", "", [] { go_home(0, "F"); });
    item("&Help", "Send us an &email", "", "", [] { go_home(0, "E"); });
    item("&Help", "&About VYX", "", "info", [this] {
        about_window dlg(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
        dlg.exec();
    });
    item("&Help", "&Database Details", "", "prop",
         [this] { show_database_properties(session_.dbnum, this); });
    // The request copies the names and ids from the session when the item is chosen, so the
    // procedure window does not depend on this explorer's selection afterwards.
    object_items_.run_proc = item("&Tools", "Run &Procedure", "Ctrl+R", "", [this] {
        run_proc_request r;
        r.dbnum = session_.dbnum;
        r.schema = session_.creator;
        r.schema_id = session_.creator_id;
        r.name = session_.Tname;
        r.proc_id = session_.tname_id;
        open_run_procedure(r);
    });
    // Visibility is decided once, while the menu is built, from the connection's dbms_type; it is
    // not looked at again for the life of the window.
    item("&Tools", "&Oracle DBMS Output", "", "", [this] {
        open_server_output(session_.dbnum);
    })->setVisible(conns[session_.dbnum].dbms_type == "O");
    item("&Tools", "Data &Loader", "Ctrl+L", "load", [this] {
        // Rows load into a table: a selected view or other object is no target.
        const bool table = session_.sel_objtype == "T";
        open_data_loader(session_.dbnum, table ? session_.creator : "", table ? session_.Tname : "",
                         main_mdi());
    });
    object_items_.data_compare = item("&Tools", "Compare &Data", "", "", [this] {
        // Joins schema and name when both are known: HR and EMP give "HR.EMP". Without a schema
        // the bare name is passed, and without an object an empty string.
        const std::string table = session_.Tname.empty() || session_.creator.empty()
                                      ? session_.Tname
                                      : session_.creator + "." + session_.Tname;
        open_data_compare(session_.dbnum, table, this);
    });
    // Offered for connections whose admin definitions have monitor entries.
    QAction* monitor = item("&Tools", "System &Monitor", "", "sysmon",
                            [this] { open_system_monitor(session_.dbnum); });
    // Checked at each opening of the menu, because hide_sysmon can change in the options while the
    // window is open.
    connect(menus_["Tools"], &QMenu::aboutToShow, this, [this, monitor] {
        monitor->setVisible(!hide_sysmon && adm_group_has_mon(session_.dbnum));
    });
    item("&Tools", "Configure &Admin Component", "", "", [this] { configure_admin(); });
    QMenu* compare = menus_["Tools"]->addMenu(tr("Simple &Compare"));
    // The action that stands for the whole submenu is kept, so both comparisons can be switched
    // together as one item.
    object_items_.compare = compare->menuAction();
    connect(
        compare->addAction(tr("Compare &definition to another table")), &QAction::triggered, this,
        [this] { open_column_compare(session_.dbnum, session_.creator, session_.Tname, this); });
    connect(compare->addAction(tr("Compare &all tables in schema")), &QAction::triggered, this,
            [this] {
                open_schema_compare(session_.dbnum, session_.creator, session_.node_caption(),
                                    from_q(txtfilter->text()), this);
            });
}

// The status pointer is borrowed from status_, so the result is for calls made while this window
// lives and should not be stored.
sysq_ui explorer_window::ui() {
    sysq_ui u;
    u.stat = status_.get();
    return u;
}

void explorer_window::set_status(const std::string& text) {
    statmsg->showMessage(to_q(text));
}

std::string explorer_window::status_text() const {
    return from_q(statmsg->currentMessage());
}

void explorer_window::show_text_pane(bool text) {
    right_->setCurrentWidget(text ? static_cast<QWidget*>(sv3) : static_cast<QWidget*>(sgdata));
}

void explorer_window::setfont() {
    // Both grids get the same font, so the list and the details stay alike after a change of the
    // options.
    for (platform::grid_widget* g : {sgtab, sgdata})
        grid_set_font(g->model(), db_font_name, static_cast<std::int16_t>(db_font_size), false,
                      false);
    QFont f = tv->font();
    if (!db_font_name.empty()) f.setFamily(to_q(db_font_name));
    // A size below 6, including an unset 0, leaves the tree at the size it has; an empty font name
    // likewise leaves its family.
    if (db_font_size >= 6) f.setPointSize(db_font_size);
    tv->setFont(f);
}

// Finishes what the constructor cannot: it needs the window to be placed in its parent. Grid
// styles, fonts and history are set up before the tree, because build_tree chooses the first node
// at once and so runs the first queries.
void explorer_window::Form_Load() {
    form_init(this, "dbatab");
    const conn_info& c = conns[session_.dbnum];
    setWindowTitle(tr("Tables within Database") + " - " + to_q(c.conn_name));
    setWindowIcon(su().icon("dbs"));
    // From here on the hooks that look in conns find this window. The destructor takes the entry
    // out again.
    conns[session_.dbnum].explorer = this;
    session_.history.init(explorer_history_size);
    set_history_tool();
    grid_init_styles(sgtab->model(), true, true);
    grid_init_styles(sgdata->model(), true, true);
    setfont();
    sv3->sv_setup(true, false);
    sv3->set_connection(session_.dbnum);
    reconnect_item_->setText(tr("&Reconnect to ") + to_q(c.conn_name));
    close_item_->setText(tr("&Close connection to ") + to_q(c.conn_name));
    window_setpos(this, 2, explorer_slot, "tab", false, false);
    const int left =
        static_cast<int>(val_int(Get_Setting(app_name, "Screen Positions", "tabexpwidth", "2415")));
    const int mid =
        static_cast<int>(val_int(Get_Setting(app_name, "Screen Positions", "tabmidwidth", "6000")));
    // Widths are stored at 15 units per pixel. A value outside the range, such as one from a
    // damaged setting, is replaced by the default.
    const int w1 = left > 100 && left < 5000 ? left : 2415;
    const int w2 = mid > 100 && mid < 10000 ? mid : 6000;
    // The second setting is the right edge of the middle pane, not its width, so the left width is
    // taken off. The defaults give 2415 / 15 = 161 and (6000 - 2415) / 15 = 239 pixels. The
    // minimums of 120 and 200 also catch an edge that lies left of the first pane.
    splitter->setSizes({std::max(w1 / 15, 120), std::max((w2 - w1) / 15, 200), 400});
    if (main_window* m = main_mdi()) {
        // The button knows its window (sbutt) and, in its tag, the connection.
        m->add_button(form_handle(this), "dbs", c.conn_name, "T", "T", this);
        if (sm_tool* b = m->button_of(this)) b->tag = std::to_string(session_.dbnum);
    }
    if (disc_int > 0) timdbs->start();
    // The database list comes before the tree, since load_database_list clears the status line at
    // its end and would wipe out the messages of the first fill.
    if (session_.has_database_list()) load_database_list();
    build_tree();
    // The tree pane shows its captions whole.
    QList<int> sizes = splitter->sizes();
    tv->resizeColumnToContents(0);
    const int wanted = tv->columnWidth(0) + 12;
    // The tree pane grows just at the cost of the middle one, and just while it stays under a
    // third of the window. In a window 800 pixels wide the limit is 266: panes of 161 and 239 with
    // 180 wanted become 180 and 220.
    if (sizes.size() == 3 && sizes[0] < wanted && wanted < width() / 3) {
        sizes[1] -= wanted - sizes[0];
        sizes[0] = wanted;
        splitter->setSizes(sizes);
    }
}

// Fills the database combo without acting on it. The session returns the names and also sets
// current to the database in use, or leaves it empty when that is not known.
void explorer_window::load_database_list() {
    set_status("Loading Database list - please wait");
    std::string current;
    const std::vector<std::string> names = session_.database_list(current, ui());
    lists_updating_ = true;
    cmbdbs->clear();
    // The placeholder stands first and begins with "(", which is how choose_database recognises
    // that it is not a real database name.
    if (current.empty()) cmbdbs->addItem(tr("(default database)"));
    for (const std::string& n : names) cmbdbs->addItem(to_q(n));
    // A current database missing from the names gives -1, and the first entry is selected instead.
    const int at = cmbdbs->findText(to_q(current), Qt::MatchExactly);
    cmbdbs->setCurrentIndex(at >= 0 ? at : 0);
    lists_updating_ = false;
    cmbdbs->show();
    set_status("");
}

// Rebuilds the tree from the session's type nodes and then opens the first one. Schema nodes and
// the filters stored in their tags are dropped with the old items.
void explorer_window::build_tree() {
    set_status("Loading Schema information - please wait");
    // The lists are read again: the old heading goes with them.
    lbltabs->clear();
    tv->clear();
    // Clears the remembered tree choice, since the item it referred to has just been deleted.
    session_.menu1_sel = -1;
    auto* root = new QTreeWidgetItem(tv, QStringList{to_q(conns[session_.dbnum].conn_name)});
    // This fixed key marks the root, and click_node ignores it: the connection's node has no list
    // of its own.
    root->setData(0, role_key, "db");
    root->setIcon(0, su().icon("Database"));
    for (const explorer_type_node& n : session_.type_nodes()) {
        auto* item = new QTreeWidgetItem(root, QStringList{to_q(n.text)});
        item->setData(0, role_key, to_q(n.key));
        item->setData(0, role_tag, to_q(n.objtype));
        std::string picture = type_node_icon(session_.dbgroup, n.objtype);
        // An image name the store does not have falls back to a table picture for the types Z and
        // T, and to a general one for the others.
        if (!su().has(picture))
            picture = n.objtype == "Z" || n.objtype == "T" ? "Table" : "unknown";
        item->setIcon(0, su().icon(picture));
        // Qt hides the arrow of a node without children. Showing it lets the user open the node,
        // and that is what loads its schemas.
        if (session_.lists_schemas(n.position))
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    root->setExpanded(true);
    // History starts again at its present size, because its entries name tree nodes and the tree
    // has been replaced.
    session_.history.init(session_.history.size());
    if (root->childCount() > 0) {
        // Selecting the item and handling it are separate steps, so click_node is called directly
        // and does not wait for a signal from the tree.
        tv->setCurrentItem(root->child(0));
        click_node(root->child(0));
    } else {
        set_status("");
    }
}

// Handles a chosen node in one of three ways: a schema node lists that schema's objects, a type
// node that lists schemas loads them and waits for a choice, and another type node lists its
// objects directly. The root, a null node and an empty key are ignored.
void explorer_window::click_node(QTreeWidgetItem* node) {
    const std::string key = key_of(node);
    if (!node || key == "db" || key.empty()) return;
    // Queries can let events through, so a second click may arrive while the first is still being
    // worked on. It is turned away here, before session_ changes under the running fill.
    if (busy_ || query_running) {
        set_status("The system is busy, please wait");
        return;
    }
    busy_ = true;
    run_scope running(this);
    try {
        const int position = position_of(key);
        std::string schema, schema_id, filter;
        // Splits the tag that the filter handler wrote: "42;abc" gives the id 42 and the filter
        // abc, and "42" alone gives an empty filter. Just the first ";" separates, so the filter
        // text may contain more of them.
        if (key[0] == 'C') {
            schema = from_q(node->text(0));
            const std::string tag = from_q(node->data(0, role_tag).toString());
            const size_t semi = tag.find(';');
            schema_id = tag.substr(0, semi);
            filter = semi == std::string::npos ? "" : tag.substr(semi + 1);
        } else if (session_.lists_schemas(position)) {
            // Schemas are queried once; children already there, perhaps from opening the node by
            // its arrow, are used again.
            if (node->childCount() == 0) {
                widget_tree tree(tv);
                const std::string err = session_.add_schema_nodes(position, tree, ui());
                if (!err.empty()) set_status(err);
            }
            node->setExpanded(true);
            if (node->childCount() == 1) {
                // One schema: its objects at once.
                busy_ = false;
                // busy_ has to be down for this nested call, which would otherwise stop at its own
                // check and leave the list empty.
                tv->setCurrentItem(node->child(0));
                click_node(node->child(0));
                return;
            }
            // The lists, details and their headings are there before a
            // schema is chosen.
            if (session_.choose_node(position, "", "") || cmbtab->count() == 0) show_lists();
            // Sets the list up without objects: until a schema is chosen there is nothing to show,
            // and rows of the former node would be misleading.
            session_.setup_list_grid(sgtab->model());
            // The emptied list's heading names what is to be chosen.
            lbltabs->setText(node->text(0));
            // -1 is no row number at all, so the next row_changed goes ahead even when the new row
            // has the same number as the old one.
            middle_row_ = -1;
            show_details(session_.node_objtype);
            session_.setup_detail_grid(sgdata->model());
            lbldata->clear();
            // A marker unlike a real object type, so the next show_details does not take its early
            // way out and builds the detail menu and admin tools again.
            shown_objtype_ = "\x01";
            busy_ = false;
            set_status(std::to_string(node->childCount()) + " schemas");
            return;
        }
        node_key_ = key;
        // The list menus are rebuilt when choose_node reports a different set, or when the combo
        // is still empty as on the first click.
        const bool changed = session_.choose_node(position, schema, schema_id);
        if (changed || cmbtab->count() == 0) show_lists();
        // setText would otherwise run the filter handler on the old list. fill_middle reads the
        // box afterwards, so the text must be in place before choose_list. A node without a stored
        // filter empties the box.
        lists_updating_ = true;
        txtfilter->setText(to_q(filter));
        lists_updating_ = false;
        // choose_list ends in start_fill, which refuses while busy_ is up, so the flag has to come
        // down first.
        busy_ = false;
        // Finds the combo position of the list that the session has chosen and falls back to the
        // first. With no lists at all, choose_list rejects position 0 and nothing is filled.
        int index = 0;
        for (size_t i = 0; i < lists_.size(); ++i)
            if (lists_[i].index == session_.menu2_sel) index = static_cast<int>(i);
        choose_list(index);
    } catch (const std::exception& e) {
        report_error("tv_click", e);
    }
    // Reached after an exception too, so a failed click does not leave the window refusing later
    // ones.
    lists_updating_ = false;
    busy_ = false;
}

// Takes a position in the combo, not the session's list number; lists_ translates between them.
// This works because show_lists adds one combo entry per list, in the same order.
void explorer_window::choose_list(int combo_index) {
    if (lists_updating_ || combo_index < 0 || combo_index >= static_cast<int>(lists_.size()))
        return;
    lists_updating_ = true;
    cmbtab->setCurrentIndex(combo_index);
    lists_updating_ = false;
    session_.menu2_sel = lists_[static_cast<size_t>(combo_index)].index;
    fill_middle(false);
}

void explorer_window::title_for_list(const std::string& caption) {
    // The list's heading begins with the connection's name, which the title
    // puts last.
    const std::string& conn = conns[session_.dbnum].conn_name;
    std::string what = caption;
    // Drops the name and the three characters of " - ": with the connection Prod, "Prod - Tables"
    // loses 4 + 3 characters and the title becomes "Tables - Prod". A caption that does not begin
    // with the name is used whole.
    if (what.rfind(conn + " - ", 0) == 0) what.erase(0, conn.size() + 3);
    setWindowTitle(to_q(what + " - " + conn));
}

// Claims the window for one fill. A caller that gets true must lower busy_ and disable Abort on
// each way out, early returns included; if it does not, later fills are refused. A caller that
// gets false must leave both alone.
bool explorer_window::start_fill() {
    if (busy_ || query_running) {
        set_status("The system is busy, please wait");
        return false;
    }
    busy_ = true;
    comabort_->setEnabled(true);
    return true;
}

// Fills the list and then chooses a row in it: row 1, or the row that choose returns after seeing
// the new contents. choose is called before this method returns, so it may capture the caller's
// locals by reference. A menu2_sel below 1 means no list is chosen.
void explorer_window::fill_middle(
    bool refresh, const std::function<std::int32_t(const platform::grid_model&)>& choose) {
    if (session_.menu2_sel < 1) return;
    if (!start_fill()) return;
    run_scope running(this);
    try {
        const auto out = session_.fill_list(sgtab->model(), session_.menu2_sel,
                                            from_q(txtfilter->text()), refresh, node_key_, ui());
        if (!out.caption.empty()) {
            lbltabs->setText(to_q(out.caption));
            title_for_list(out.caption);
        }
        // Kept apart from the status line because fill_right puts this count back after loading
        // details that overwrite it.
        list_status_ = out.status;
        set_status(out.status);
        set_history_tool();
        sgtab->apply_appearance();
    } catch (const std::exception& e) {
        // The error is reported and the method goes on, so the flags are lowered and the selection
        // is settled on whatever rows the grid now holds.
        report_error("flextab_populate", e);
    }
    comabort_->setEnabled(false);
    busy_ = false;
    // The rows are new, so the old row number says nothing about which object is chosen. With -1
    // here, row 1 before and row 1 after still counts as a change and the details are loaded.
    middle_row_ = -1;
    shown_objtype_ = "\x01";  // the details are set up again
    const std::int32_t rows = sgtab->model().row_count();
    const std::int32_t row = choose ? choose(sgtab->model()) : 1;
    // Keeps the choice inside the list: asked for row 12 of 10 it takes 10, and an empty list or a
    // chosen row below 1 gives row 0, meaning no object.
    sgtab->model().set_current(rows > 0 && row > 0 ? std::clamp(row, 1, rows) : 0, 1);
    // The chosen object is in sight, wherever the list puts it.
    if (choose && rows > 0 && row > 0) sgtab->ensure_visible(std::clamp(row, 1, rows), 1);
    // Called directly so that the details follow even if set_current sends no signal. If the
    // grid's signal has already handled this row, the comparison in row_changed ends the call.
    row_changed();
}

// Brings everything to the right of the list in line with the current row: the session's object,
// toolbar, menus and details. Calls during a fill are ignored, since the rows are then half
// changed; fill_middle calls again when it is done.
void explorer_window::row_changed() {
    if (busy_ || lists_updating_) return;
    // The selected object is one the list shows.
    const std::int32_t row = grid_keep_current_shown(sgtab->model());
    // The same move can be reported by the grid and by a direct call, and this check saves the
    // second round of queries.
    if (row == middle_row_) return;
    middle_row_ = row;
    // Sets Tname, sel_objtype and the related fields from the row, so it must come before the
    // buttons and details that read them.
    session_.select_row(sgtab->model(), row, middle_grid_display_type);
    set_toolbar_buttons(session_.Tname.empty() ? "" : session_.sel_objtype);
    set_menu_buttons(session_.Tname.empty() ? "" : session_.sel_objtype);
    // No object in this row: the detail choices for the list's own type are shown over an empty
    // grid, and no detail query is run.
    if (session_.Tname.empty()) {
        show_details(session_.list_objtype);
        session_.setup_detail_grid(sgdata->model());
        lbldata->clear();
        shown_objtype_ = "\x01";  // set up again with the admin tools for an object
        return;
    }
    show_details(session_.sel_objtype);
    // show_details decides which detail is selected, so it has to run before this fills the pane
    // with it.
    fill_right();
    if (status_text().empty())
        set_status(
            "Hint: you can right-mouse click on the right grid to get more information on the "
            "object displayed.");
}

// Rebuilds the combo and the List menu from one vector so that their positions agree. Problems
// found in the definitions are shown to the user, and the lists that were returned are still used.
void explorer_window::show_lists() {
    std::vector<std::string> problems;
    lists_ = session_.lists(&problems);
    for (const std::string& p : problems) msgbox(p);
    lists_updating_ = true;
    cmbtab->clear();
    menu2_->clear();
    for (const explorer_menu_item& l : lists_) {
        cmbtab->addItem(to_q(replace_all(l.caption, "&", "")));
        QAction* a = menu2_->addAction(to_q(l.caption));
        // The position is captured by value just after addItem, so count() - 1 is the entry just
        // added: 0 for the first list, 1 for the second.
        connect(a, &QAction::triggered, this, [this, i = cmbtab->count() - 1] { choose_list(i); });
    }
    // A combo with a single choice is of no use and is hidden; click_node still selects its one
    // list through choose_list.
    cmbtab->setVisible(lists_.size() > 1);
    const int set = session_.menu2_show;
    // The range tests stand before the array access and stop the evaluation, so prof_menu2 is not
    // read with an invalid group or set number.
    const bool titled = valid_group(session_.dbgroup) && set >= 1 && set <= max_menu2_blocks &&
                        !prof_menu2[session_.dbgroup][set].title.empty();
    menu2_->setTitle(titled ? to_q(prof_menu2[session_.dbgroup][set].title) : tr("&List"));
    lists_updating_ = false;
}

// Does its work just when the type differs from the one shown, so moving from table to table keeps
// the menus and the chosen detail. Code that needs a rebuild for an unchanged type first sets
// shown_objtype_ to the marker value.
void explorer_window::show_details(const std::string& objtype) {
    if (objtype != shown_objtype_) {
        shown_objtype_ = objtype;
        // Without an object the admin toolbar is left as it is. That is why row_changed resets
        // shown_objtype_ in that case: the next object of the same type must still get here.
        if (!session_.Tname.empty()) rebuild_admin_toolbar(objtype);
        std::vector<std::string> problems;
        details_ = session_.details(objtype, &problems);
        for (const std::string& p : problems) msgbox(p);
        lists_updating_ = true;
        cmbdata->clear();
        menu3_->clear();
        {
            const int set = session_.menu3_set;
            const bool titled = valid_group(session_.dbgroup) && set >= 1 &&
                                set <= max_menu3_blocks &&
                                !prof_menu3[session_.dbgroup][set].title.empty();
            menu3_->setTitle(titled ? to_q(prof_menu3[session_.dbgroup][set].title)
                                    : tr("&Details"));
        }
        int selected = 0;
        for (const explorer_menu_item& d : details_) {
            // A lone "-" becomes a menu separator. It has no combo entry, so combo positions and
            // positions in details_ can differ from there on.
            if (d.caption == "-") {
                menu3_->addSeparator();
                continue;
            }
            QAction* a = menu3_->addAction(to_q(d.caption));
            a->setCheckable(true);
            a->setChecked(d.index == session_.menu3_sel);
            // Searches the combo for the detail's number instead of capturing a position. For the
            // details A, separator, B the combo holds A at 0 and B at 1, although B is third in
            // details_. A detail without a combo entry does nothing here.
            connect(a, &QAction::triggered, this, [this, idx = d.index] {
                for (int i = 0; i < cmbdata->count(); ++i)
                    if (cmbdata->itemData(i).toInt() == idx) choose_detail(i);
            });
            // A caption that begins with "-" stays in the menu but is left out of the combo.
            if (d.caption.rfind("-", 0) == 0) continue;
            cmbdata->addItem(to_q(replace_all(d.caption, "&", "")), d.index);
            if (d.index == session_.menu3_sel) selected = cmbdata->count() - 1;
        }
        // The selected object's admin actions (Properties, Alter ...) follow
        // its details, as on the admin toolbar.
        if (!session_.Tname.empty()) {
            const auto actions = admin_actions_for_type(session_.dbgroup, session_.dbnum,
                                                        admin_type_word(session_.dbgroup, objtype),
                                                        max_object_actions);
            bool first = true;
            for (const admin_type_action& a : actions) {
                // As on the admin toolbar: a multi-object action ("other")
                // or a monitor entry is no action on this object.
                if (!admin_group_shown(a.menu_group)) continue;
                // exchange returns the old value and sets false, so one separator goes in before
                // the first action shown, and none when each of them is skipped.
                if (std::exchange(first, false)) menu3_->addSeparator();
                // Number and kind are captured by value because the actions vector is gone when
                // the item is clicked. These items are not checkable, so choose_detail leaves them
                // out when it moves the tick.
                connect(menu3_->addAction(su().icon(a.image), to_q(a.caption)), &QAction::triggered,
                        this, [this, n = a.number, ddl = a.menu_group == "ddl"] {
                            if (ddl)
                                gen_ddl(n);
                            else
                                adm_do_action(n, true);
                        });
            }
        }
        // Selects the remembered detail, or the first one, without loading it; callers that want
        // the contents call fill_right afterwards.
        cmbdata->setCurrentIndex(selected);
        lists_updating_ = false;
    }
}

// Takes a combo position and makes it the session's detail, whether the choice came from the combo
// or from the Details menu.
void explorer_window::choose_detail(int combo_index) {
    if (lists_updating_ || combo_index < 0 || combo_index >= cmbdata->count()) return;
    lists_updating_ = true;
    cmbdata->setCurrentIndex(combo_index);
    // Clicking a checkable item toggles it, so the ticks are set again to match the combo. Combo
    // texts have no "&", so a menu caption such as "&Columns" is also compared with its "&"
    // removed.
    for (QAction* a : menu3_->actions())
        if (a->isCheckable())
            a->setChecked(a->text() == cmbdata->itemText(combo_index) ||
                          replace_all(from_q(a->text()), "&", "") ==
                              from_q(cmbdata->itemText(combo_index)));
    lists_updating_ = false;
    session_.menu3_sel = cmbdata->itemData(combo_index).toInt();
    // Remembered per detail set as well as in menu3_sel, so the choice made for one set is not
    // lost when another set is shown.
    session_.menu3_sel_by_set[session_.menu3_set] = session_.menu3_sel;
    fill_right();
}

// Loads the chosen detail of the chosen object into the grid or the text pane; the session's
// answer says which of them to show.
void explorer_window::fill_right() {
    if (!start_fill()) return;
    run_scope running(this);
    try {
        editor_viewer viewer(sv3);
        // Read before the query, which may write to the status line itself. The text is put back
        // when the detail brings no message of its own.
        const std::string before = status_text();
        const auto out = session_.fill_detail(sgdata->model(), viewer, 0, ui());
        // This way out skips the end of the method, so it lowers the flags itself.
        if (out.no_query) {
            // The pane keeps what it showed.
            msgbox(out.status);
            comabort_->setEnabled(false);
            busy_ = false;
            return;
        }
        show_text_pane(out.text);
        if (out.contents) {
            contents_shown_ = true;
        } else if (contents_shown_) {
            // Rows of an object are shown in a result grid's look: the
            // details get the look the View menu gives the right grid.
            platform::grid_model& g = sgdata->model();
            if (!explorer_right_grid) grid_show_lines(g, false);
            if (explorer_right_two_tone) grid_two_tone(g, true);
            contents_shown_ = false;
        }
        lbldata->setText(to_q(out.caption));
        // "N objects displayed" counts the listed objects: a detail's rows
        // (a table's columns, say) do not replace that count.
        set_status(out.counted ? list_status_ : out.status.empty() ? before : out.status);
        sgdata->apply_appearance();
    } catch (const std::exception& e) {
        report_error("fd_pop", e);
    }
    comabort_->setEnabled(false);
    busy_ = false;
}

// middle_grid_display_type tells what the middle grid holds: 2 a folder of the query tree, 1 a
// favourites folder, otherwise the objects of the database. Each is reloaded by the method that
// fills it, and true asks fill_list for a refresh.
void explorer_window::refresh_middle() {
    if (middle_grid_display_type == 2) {
        click_query_folder(tvquery->currentItem());
        return;
    }
    if (middle_grid_display_type == 1) {
        click_fav_folder(tvfav->currentItem());
        return;
    }
    fill_middle(true);
}

// Refills the list after a change made elsewhere, without losing the user's place. Favourites and
// query folders are left alone, as they are not this list.
void explorer_window::objects_changed() {
    if (middle_grid_display_type != 0) return;
    // The selection stays on the object, wherever the refilled list puts
    // it (a renamed table sorts elsewhere), not on the row that held it; an
    // object that went leaves the one that took its row chosen.
    const platform::grid_model& list = sgtab->model();
    // The names have to be copied first, since list is the grid's own model and the fill
    // overwrites it. Index 0 holds row 1.
    std::vector<std::string> before;
    for (std::int32_t row = 1; row <= list.row_count(); ++row)
        before.push_back(explorer_session::listed_object(list, row));
    const std::int32_t was = list.current_row();
    const std::string chosen = explorer_session::listed_object(list, was);
    fill_middle(true, [&before, &chosen, was](const platform::grid_model& after) {
        const std::int32_t row =
            explorer_session::row_of_object_after_refill(before, chosen, after);
        return row > 0 ? row : was;
    });
}

// Starts over completely: opened schemas close, their stored filters go, and the first object type
// is chosen again.
void explorer_window::refresh_tree() {
    build_tree();
}

void explorer_window::find_row() {
    const std::string now = from_q(txtfilter->text());
    const std::string chosen = specify_filter(this, from_q(lbltabs->text()), now);
    // An unchanged text is not set again. A changed one goes through the filter handler, which
    // filters the rows and stores the text with the schema node.
    if (chosen != now) txtfilter->setText(to_q(chosen));
}

// Moves the connection to another database and rebuilds the window for it. The name is copied
// before the combo is changed, because removing the placeholder shifts the positions.
void explorer_window::choose_database(int combo_index) {
    if (lists_updating_ || combo_index < 0) return;
    const std::string name = from_q(cmbdbs->itemText(combo_index));
    if (name.empty() || name[0] == '(') return;
    const std::string err = session_.switch_database(name);
    if (!err.empty()) {
        // The connection stays where it was: so does the list.
        lists_updating_ = true;
        // switchdb is empty until a switch has succeeded, so the connection's own database name is
        // used until then.
        cmbdbs->setCurrentIndex(cmbdbs->findText(
            to_q(session_.switchdb.empty() ? conns[session_.dbnum].database : session_.switchdb)));
        lists_updating_ = false;
        set_status(err);
        return;
    }
    // After a successful switch the current database is known and the placeholder has no further
    // use. The flag is up because removing an entry can change the current index.
    if (cmbdbs->count() > 0 && cmbdbs->itemText(0).startsWith('(')) {
        lists_updating_ = true;
        cmbdbs->removeItem(0);
        lists_updating_ = false;
    }
    setWindowTitle(tr("Tables within Database") + " - " + to_q(conns[session_.dbnum].conn_name));
    // Other windows hear of the new database before the tree is built, as build_tree runs queries
    // and may take a while.
    if (main_window* m = main_mdi()) m->window_connection_changed(this, session_.dbnum);
    build_tree();
}

// The session does the counting against disc_int and returns a text when there is something to
// tell. An empty text leaves the current status in place.
void explorer_window::idle_timer() {
    const std::string text = session_.idle_tick(disc_int);
    if (!text.empty()) set_status(text);
}

void explorer_window::reconnect() {
    do_reconnect(session_.dbnum, [this](const std::string& t) { set_status(t); });
    session_.note_use();
}

// Pairs each caption with its slot, newest first. The slot, not the place in this result, is what
// history_load expects.
std::vector<std::pair<int, std::string>> explorer_window::history_items() const {
    std::vector<std::pair<int, std::string>> out;
    for (int slot : session_.history.newest_first())
        out.emplace_back(slot, session_.history.entry(slot)->caption);
    return out;
}

void explorer_window::history_load(int slot) {
    const hist_entry* e = session_.history.entry(slot);
    if (!e) return;
    widget_tree tree(tv);
    // Key and list number are copied out first, because click_node fills a list with the history
    // in use and the entry may not survive that.
    const std::string key = e->node;
    const int list = e->list_index;
    // A node that is no longer in the tree, such as a schema dropped by build_tree, makes the
    // request do nothing.
    if (QTreeWidgetItem* node = tree.find(key)) {
        tv->setCurrentItem(node);
        click_node(node);
        // The entry counts lists from 0 while the session counts from 1, so a stored 0 matches
        // index 1. A negative number means no particular list, and the one click_node chose stays.
        if (list >= 0)
            for (size_t i = 0; i < lists_.size(); ++i)
                if (lists_[i].index == list + 1) choose_list(static_cast<int>(i));
    }
}

bool explorer_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtfilter && event->type() == QEvent::MouseButtonDblClick) {
        find_row();
        // Returning true ends the event here, so the line edit does not also select the word under
        // the mouse.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// True means the window may close as far as its transaction goes. The tests run from left to
// right, so the user is asked just when the close has not been agreed yet and something is
// pending.
bool explorer_window::settle_transaction() {
    // An empty transaction is ended by the close itself, without a question.
    return closing_ || !session_.transaction_pending() || session_.query_close();
}

// Closes in a fixed order: agreement, saved positions, disconnect, notice to the other windows,
// and then the form itself. Up to the disconnect the close can still be called off; from
// close_connection_for_windows on it cannot.
void explorer_window::closeEvent(QCloseEvent* event) {
    const auto agree = [this] {
        if (!closing_ && !session_.query_close()) return false;
        // Remembers the agreement, so that settle_transaction and a repeated call do not ask the
        // user a second time.
        closing_ = true;
        return true;
    };
    if (!window_may_unload(this, event, agree)) return;
    // Stops the idle check before the connection is taken down. It is started again if the user
    // keeps the window.
    timdbs->stop();
    run_step("dbatab_unload", "", [this] { win_savepos(this, 2, explorer_slot, false); });
    run_step("dbatab_unload", "", [this] {
        const QList<int> sizes = splitter->sizes();
        if (sizes.size() >= 2) {
            // Reverses the division in Form_Load: panes of 161 and 239 pixels are stored as 2415
            // and, for the edge of the middle pane, 400 * 15 = 6000.
            Save_Setting(app_name, "Screen Positions", "tabexpwidth",
                         std::to_string(sizes[0] * 15));
            Save_Setting(app_name, "Screen Positions", "tabmidwidth",
                         std::to_string((sizes[0] + sizes[1]) * 15));
        }
    });
    run_step("dbatab_unload", "", [this] { save_shared_lists(session_.dbnum); });
    // A disconnect the driver refuses is the user's last chance to keep the
    // window: No leaves it open, connected, with nothing further done.
    bool keep = false;
    run_step("dbatab_unload", "", [this, &keep] {
        const conn_info& c = conns[session_.dbnum];
        // A connection closed for idleness, or one without a handle, has nothing to disconnect.
        // The return leaves just this step, with keep still false, so the close goes on.
        if (c.idle_closed || !c.hdbc) return;
        // The main window is told while the connection is still up, before the disconnect below.
        if (main_window* m = main_mdi()) m->connection_closing(session_.dbnum);
        write_debug("Disconnect ", std::to_string(session_.dbnum), c.conn_name);
        const std::string err = disconnect_connection(session_.dbnum);
        if (err.empty()) return;
        keep = ask("Unable to disconnect from database. Do you still want to exit VYX?\r\n" + err,
                   msg_buttons::yes_no, msg_answer::yes) == msg_answer::no;
    });
    if (keep) {
        // Takes the agreement back, so the next attempt to close asks about a transaction again.
        closing_ = false;
        if (disc_int > 0) timdbs->start();
        event->ignore();
        return;
    }
    close_connection_for_windows(session_.dbnum);
    if (main_window* m = main_mdi())
        run_step("dbatab_unload", "", [this, m] { m->do_unload(this); });
    // The last step before acceptance: once the event is accepted, Qt deletes the window, so
    // nothing may use it later.
    form_unloaded(this);
    event->accept();
}

// Frees the connection and then tells the windows that used it. closeEvent calls it, and so does
// the disconnect hook when no explorer has closed on that connection.
void close_connection_for_windows(int dbnum) {
    // A copy, since close_connection runs before the name is needed and the table entry may no
    // longer hold it. An invalid number gives an empty name.
    const std::string name = valid_dbnum(dbnum) ? conns[dbnum].conn_name : std::string();
    run_step("dbatab_unload", "", [dbnum] { (void)close_connection(dbnum); });
    run_step("dbatab_unload", "", [dbnum] { monitor_window_connection_closed(dbnum); });
    if (main_window* m = main_mdi())
        run_step("dbatab_unload", "", [m, dbnum, &name] { m->connection_closed(dbnum, name); });
}

}  // namespace vyx

#include "moc_explorer_window.cpp"
