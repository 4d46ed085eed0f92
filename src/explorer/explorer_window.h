#pragma once
// The Database Explorer window ("Tables within Database"), one per open
// connection: the object tree from the profile's menu1 entries (schema
// nodes filled at a node's first expansion), the middle grid listing the
// objects of the chosen list, the right grid or read-only text pane with
// the chosen detail of the selected object, the list, detail and database
// combos, the filter box, the display history, the idle disconnect and the
// close that ends the connection. The engine (explorer_session) does the
// work; this class holds the controls.
//
// UI thread only.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "exec/do_sql.h"
#include "explorer/explorer_session.h"
#include "explorer/query_runner.h"
#include "window_kit/form_kinds.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

// Shared by the explorer window's files.
namespace explorer_window_parts {
inline constexpr int explorer_slot = 5;  // window kind of the position table
inline constexpr int role_key = Qt::UserRole;
}  // namespace explorer_window_parts

namespace platform {
class grid_widget;
}
class sql_editor;
class bar_status;
class sm_toolbar;
class sm_tool;

class explorer_window : public QWidget, public explorer_form_state {
    Q_OBJECT
  public:
    explicit explorer_window(int dbnum, QWidget* parent = nullptr);
    ~explorer_window() override;

    // The load: controls, menus, database list, tree and first list.
    void Form_Load();
    void setfont() override;
    bool settle_transaction() override;

    explorer_session& session() { return session_; }
    int dbnum() const { return session_.dbnum; }

    // Controls, for the main window and the tests.
    QTreeWidget* tv = nullptr;
    platform::grid_widget* sgtab = nullptr;
    platform::grid_widget* sgdata = nullptr;
    sql_editor* sv3 = nullptr;
    QComboBox* cmbdbs = nullptr;
    QComboBox* cmbtab = nullptr;
    QComboBox* cmbdata = nullptr;
    QLineEdit* txtfilter = nullptr;
    QLabel* lbltabs = nullptr;
    QLabel* lbldata = nullptr;
    QStatusBar* statmsg = nullptr;
    QTimer* timdbs = nullptr;
    // The main toolbar (its button list customisable, saved as "tab") and
    // the explorer toolbar above the left pane, built for the view shown.
    sm_toolbar* sm = nullptr;
    sm_toolbar* smexp = nullptr;
    std::string tab_buttons;
    std::int16_t tab_captions = 1;
    QSplitter* splitter = nullptr;
    QTreeWidget* tvquery = nullptr;  // the query-folder view
    QTreeWidget* tvfav = nullptr;    // the favourites folders
    QToolBar* smadmin = nullptr;     // the admin toolbar above the middle grid
    // What the middle grid lists: 0 database objects, 1 favourites, 2 query
    // and saved results files.
    int middle_grid_display_type = 0;

    // The toolbars: built from their lists, a click dispatched by key, the
    // arrow of a drop-down tool opening the menu the key names, the
    // right button's Customize.
    void show_toolbar();
    void build_smexp();
    void toolbar_click(const std::string& key);
    void toolbar_dropdown(sm_tool& tool);
    // A click on the explorer toolbar: its own tools by key, a database
    // admin action by the number in the tool's tag.
    void smexp_click(const std::string& key, const std::string& tag = "");
    void customize_toolbar();
    // The main toolbar's tools for the selected object type.
    void set_toolbar_buttons(const std::string& objtype);
    // The Table and Tools items that act on rows follow the selected
    // object type (an index or a trigger has none); Run Procedure is shown
    // for routines where updates are allowed.
    void set_menu_buttons(const std::string& objtype);
    // The object's pop-up over the middle grid: its details and admin
    // actions (the Details menu) for the row at grid row row, placed at
    // the global point at. Right button, press and hold, Shift+F10 and the
    // menu key open it.
    void object_popup(std::int32_t row, const QPoint& at);
    QMenu* object_menu() const { return menu3_; }
    // A double-click or Enter on an object: Display Table where it applies,
    // else Run Procedure where that is offered.
    void do_double_click();
    // The admin toolbar shown or hidden by the user (the "alter" tool).
    void show_admin(bool on);
    bool admin_shown() const { return admin_shown_; }

    // The window's commands (menu items, toolbar, keys).
    void click_node(QTreeWidgetItem* node);
    void choose_list(int combo_index);
    void choose_detail(int combo_index);
    void choose_database(int combo_index);
    void refresh_middle();  // F5
    // The connection's objects changed (an admin window ran its
    // statements): the list is read again, its current row kept where it
    // still exists, and the details follow.
    void objects_changed();
    void refresh_tree();
    void find_row();  // Specify Filter over the filter box
    void idle_timer();
    void reconnect();
    // Restores display history slot (the drop-down's choice).
    void history_load(int slot);
    // The history drop-down's items, newest first: slot and caption.
    std::vector<std::pair<int, std::string>> history_items() const;
    std::string status_text() const;

    // Display and query commands.
    void mendisp();   // Display Table (F9, the middle grid's double-click)
    void mendispr();  // Display table selected in right grid (F11)
    // The right grid's pop-up for its current row: the details its object
    // type offers, each opening More Information.
    void right_grid_popup();
    void mentabfilt();  // Search Table (Ctrl+Shift+F5): a condition, then the rows
    void mensql();      // Run SQL
    void mengui();      // Build Query
    void menexport();   // Export Data (F7)
    void menxsql();     // Export SQL
    void menscol();     // Select Columns
    void menprintm();   // Print Middle Grid
    void menprintr();   // Print Right Grid (or the text pane)
    void mencopy();     // Copy selected cells
    void menopenres();  // Display Saved Results
    void reconnect_all();
    // The connection's profile: read again, from another file, or for
    // another DBMS version; the tree is rebuilt from it.
    void reload_cfg_file();
    void set_cfg_file();
    void set_db_version();
    // View > Middle Grid / Right Grid looks, shared by every explorer.
    void toggle_grid_look(bool right, bool lines);
    void toggle_expand_rows();
    // Left-pane views.
    void show_objects_view();
    void show_query_tree();
    void click_query_folder(QTreeWidgetItem* node);
    void queries_show_queries_in_dir(const std::string& dir);
    // File commands on a listed query or saved results file.
    void delete_selected_file();
    void rename_selected_file();
    void edit_selected_file();

    // The favourites view: the folders of the connection's favourites file
    // on the left, a folder's entries in the middle grid.
    void show_favorites_view();
    void show_fav_tree();
    void click_fav_folder(QTreeWidgetItem* node);
    // The favourites file changed: rebuilds the tree when it is shown, else
    // marks it stale for the next time the view is shown.
    void fav_folder_changed();
    bool favourites_shown() const;
    void add_to_favorites();
    void add_multiple_to_favorites();
    void organize_favorites();
    void delete_from_favorites();

    // One menu item added by a caller (the menus are keyed by their
    // caption without "&": "File", "View", "Table", "Tools", "Help"): the
    // action, also bound to its shortcut wherever the window has focus.
    QAction* add_menu_item(const std::string& menu, const std::string& caption,
                           const std::string& shortcut, const std::string& image,
                           std::function<void()> fn);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_controls();
    void build_menus();
    // Runs a statement of the explorer's connection in a show mode ("S" a
    // Data Display window, "FP" an export).
    sql_call run_statement(const std::string& sql, const std::string& mode);
    // The query-file run of the selected saved query in a show mode.
    query_cont_call selected_query_call(const std::string& mode);
    void build_admin_toolbar();
    void connect_toolbars();
    void set_history_tool();
    // The database's admin actions on the explorer toolbar (objects pane).
    void setup_action_database();
    // The admin toolbar for the selected object's type.
    void rebuild_admin_toolbar(const std::string& objtype);
    // Opens the admin window of an action for the selected object.
    void adm_do_action(int number, bool pass_fullname);
    // Opens the Generate DDL window for a DDL action.
    void gen_ddl(int actno);
    // Tools > Configure Admin Component: the warning, a reload of the
    // definitions, then the Administration Configuration window.
    void configure_admin();
    void build_grid_look_menus();
    void build_text_popup();
    // The middle grid's right button, press and hold and menu keys.
    void connect_object_popup();
    void set_file_tools();
    // The grid the user was last in (the middle or the right one).
    platform::grid_widget* focus_grid() const;
    void build_tree();
    void load_database_list();
    // Marks the window busy for a fill; false (with the busy status) when
    // a fill or a statement runs already.
    bool start_fill();
    // The title names the list the middle grid shows, then the connection.
    void title_for_list(const std::string& caption);
    // Fills the middle grid; choose names the row chosen afterwards in the
    // filled grid (0: none), the first row without it.
    void fill_middle(bool refresh,
                     const std::function<std::int32_t(const platform::grid_model&)>& choose = {});
    void row_changed();
    // The lists of the chosen node in the list box and the second menu.
    void show_lists();
    // The details offered for objtype in the detail box and the third menu.
    void show_details(const std::string& objtype);
    void fill_right();
    void set_status(const std::string& text);
    void show_text_pane(bool text);
    sysq_ui ui();

    explorer_session session_;
    // The window's exports (Export, a query file's statements).
    export_sequence exports_;
    std::unique_ptr<bar_status> status_;
    QMenuBar* menubar_ = nullptr;
    QMenu* menu2_ = nullptr;
    QMenu* menu3_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QStackedWidget* left_ = nullptr;
    QAction* fav_delete_item_ = nullptr;
    QAction* fav_multiple_item_ = nullptr;
    bool fav_tree_stale_ = false;
    std::map<std::string, QMenu*> menus_;
    std::vector<QAction*> file_tools_;
    QPointer<platform::grid_widget> last_grid_;
    QPushButton* comabort_ = nullptr;
    QMenu* print_menu_ = nullptr;  // the print tool's drop-down
    bool admin_shown_ = true;
    QAction* reconnect_item_ = nullptr;
    QAction* close_item_ = nullptr;
    // The items set_menu_buttons sets.
    struct object_items {
        QAction *display = nullptr, *search = nullptr, *compare = nullptr, *related = nullptr,
                *ddl = nullptr, *data_compare = nullptr, *export_data = nullptr,
                *build_query = nullptr, *run_proc = nullptr;
    } object_items_;
    std::string buttons_objtype_ = "\x01";  // the type the items were set for
    QTimer* hold_timer_ = nullptr;          // press and hold on the middle grid
    std::int32_t hold_row_ = 0;
    QPoint hold_at_, hold_cursor_;
    std::vector<explorer_menu_item> lists_, details_;
    bool lists_updating_ = false;  // the combos are being filled by code
    bool busy_ = false;
    bool closing_ = false;
    bool contents_shown_ = false;  // the right grid last showed rows of an object
    std::string node_key_;
    std::string shown_objtype_;
    std::int32_t middle_row_ = 0;
    // The chosen row's identity while the middle grid sorts (0: none).
    std::uint64_t sorting_row_ = 0;
    // The middle list's count ("7 objects displayed"), which the status
    // keeps while the details of its objects are shown.
    std::string list_status_;
};

// More Information for the explorer's current right-grid row: the entry of
// the pop-up's detail set, shown modally; Prev and Next step through the
// right grid.
void show_more_information(explorer_window& explorer, int set, int entry, const std::string& flag,
                           const std::string& objtype);

// Installs the explorer into the program: the sign-on's explorer, the
// script's CONNECT, the object pictures of the catalog.
void register_explorer_windows();

// Closes connection dbnum (its handle already disconnected, or failing to)
// and tells every window, the monitors too: those of that connection let
// it go, and no title names it any more.
void close_connection_for_windows(int dbnum);

}  // namespace vyx
