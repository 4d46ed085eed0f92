#pragma once
// The Build Query window ("dbagui"): a query built by pointing. Its tabs
// are the diagram of table boxes and join lines, the Tables / Joins grids,
// the Columns page (a table's column check list and the select-list
// grid), the Where page (the conditions grid and their text) and the
// option pages; the SQL box below always shows the SQL the generator
// makes of the model. It runs the query into a Data Display window linked
// to it, checks its syntax, exports it, saves and reopens it as a query
// file with the table positions, and hands it to a SQL window.
//
// The window holds no SQL-building logic: the model, parser, generator,
// joins, queryinfo line and edits are the engine's (qb_*.h).
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/pick_values.h"
#include "exec/data_window.h"
#include "output/export_options.h"
#include "qbuilder/qb_tabpos.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

namespace vyx {

namespace platform {
class grid_widget;
}
class qb_diagram;
class query_model;
class label_status;
class sm_toolbar;

class query_builder_window : public QWidget,
                             public gui_form_state,
                             public linked_window,
                             public pick_query {
    Q_OBJECT
  public:
    explicit query_builder_window(QWidget* parent = nullptr);
    ~query_builder_window() override;

    // The window's set-up: options, menus, toolbar, window-bar button.
    void Form_Load();

    // ---- Kind interfaces ----
    QWidget* data_display_window_form() const override { return data_display_window_; }
    bool holds_unsaved_query() const override;
    // Loads sql into the model and fills the window; shows the diagram.
    void setgui(bool flag) override;
    void connection_closed(int dbnum) override;
    void link_data_window(data_window* window) override;
    void more_rows_fetched(const std::string& message) override;
    std::uintptr_t handle() const override;
    int add_table(const std::string& name, int dbnum) override;
    int table_count() const override;
    void join_new_table(const std::string& tab_list, int tabno) override;
    void read_foreign_keys() override;
    std::vector<join_entry> known_joins_for_table(int tabno,
                                                  const std::vector<join_entry>& known) override;
    bool add_join_from_list(const join_entry& e, int tabno) override;
    bool join_by_known_relationship(int tabno) override;

    query_model& model() { return *model_; }
    std::string status() const;
    void set_status(const std::string& text);

    // ---- Window state ----
    int query_builder_window_num = 0;
    bool dbsactive = false;
    std::string query_sql;  // the SQL box as last loaded or saved
    bool sql_modified = false;
    int query_builder_window_seltab = 0;
    std::string stmt_type() const;

    // ---- Commands ----
    // 0 Run, 1 Check Syntax, 2 Export Data.
    void run_command(int mode);
    void open_query();
    void reopen_query();
    void save_query();
    void save_query_as();
    void send_to_sql_window();
    // The SQL replaces the selected text of the SQL window.
    void send_into_selection();
    void copy_sql();
    void new_window();
    void add_table_command();
    void add_related_tables();
    void enter_table_name();
    // New Table Expression and Edit Table Expression: the statement typed
    // in the text window, then add_expression / change_expression.
    void new_table_expression();
    void edit_table_expression();
    // A table expression from text added (false with the message when the
    // statement gives no columns); table t's expression changed.
    bool add_expression(const std::string& text);
    bool change_expression(int t, const std::string& text);
    void refresh_cache();
    void get_pks();
    void toggle_assistant();
    // On the column page of a summary query: the summary check in the
    // Query Assistant's tip.
    void check_summary();
    void set_caption();
    // The query file changed on disk since it was read or saved: offers to
    // load it again (on activation).
    void reload_if_changed();
    // The window's place (window slot 7, "gui") and the SQL box's height
    // ("guidiv"), restored at load and remembered at unload.
    void restore_position();
    void save_position();
    // True when the user cancelled at the question about unsaved changes.
    bool check_file_save();

    // ---- Diagram ----
    void newtab(int t);
    void make_join(int t1, int c1, int t2, int c2);
    void join_details(int j);
    // New Join under the joins grid: a join between any two tables, made in
    // the join dialog.
    void new_join();
    void delete_join(int j);
    void remember_join(int j);
    void set_join_type(int j, int type);
    void column_toggled(int t, int c, bool on);
    void delete_table(int t);

    // ---- Grids ----
    void build_tablist();
    void build_joinlist();
    void build_collist();
    void build_wherelist();
    void build_tabcmb();
    // The column check list marked again from the model.
    void set_tabcols_sel();
    void build_other();
    void build_options();
    void refresh_where_text(bool having);
    // Mouse presses on grid cells (grid row, grid column, left button).
    void sgcols_press(int row, int col, bool left);
    // The hint of a cell of the columns grid, by the state of its row.
    std::string sgcols_hint(int row, int col) const;
    void sgcols_delete_key(int row, int col);
    void sgcols_after_edit(int row, int col);
    void sgcols_rows_moved();
    void sgwhere_press(int row, int col, bool left);
    void sgwhere_rows_moved();
    void sgjoins_changed(int row);
    void sgtabs_after_edit(int row);
    // The Where Clause dialog on condition num (0: new conditions).
    void where_dialog(int num);
    // The Query Column dialog on entry num (0: a new entry).
    void column_dialog(int num);
    void delete_columns();
    void delete_where();

    // Regenerates the SQL into the SQL box.
    void gensql();
    // After the select list changed: its grid, the column check list, the
    // SQL and the boxes' check marks.
    void select_list_changed();

    // ---- Controls (public for the tests) ----
    QMenuBar* menubar = nullptr;
    sm_toolbar* toolbar = nullptr;  // its list customisable, saved as "gui"
    QTabWidget* sstab = nullptr;
    qb_diagram* diagram = nullptr;
    platform::grid_widget *sgtabs = nullptr, *sgjoins = nullptr, *sgcols = nullptr,
                          *sgwhere = nullptr;
    QPushButton *comexpnew = nullptr, *comexpr = nullptr;
    QComboBox* cmbtabs = nullptr;
    QListWidget* lstcols = nullptr;
    QTextEdit* txtwhere = nullptr;
    QCheckBox* chkwnum = nullptr;
    QRadioButton *opthaving_where = nullptr, *opthaving_having = nullptr;
    QRadioButton *optnormal = nullptr, *optsummary = nullptr;
    QCheckBox* chkdistinct = nullptr;
    QPlainTextEdit* txtsql = nullptr;
    QSplitter* splitter = nullptr;  // the tabs above, the SQL box below
    QLabel* statmsg = nullptr;
    QPushButton* comabort = nullptr;
    QTreeWidget* tvopt = nullptr;
    QStackedWidget* optpages = nullptr;
    QAction *menreopen = nullptr, *mensave = nullptr, *mensql = nullptr, *mensqlp = nullptr,
            *menassist = nullptr, *menstop = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build_controls();
    void build_menus();
    void build_toolbar();
    void run_tool(const std::string& key);
    std::string tb_buttons_;
    std::int16_t tb_captions_ = 1;
    QWidget* build_tables_page();
    QWidget* build_columns_page();
    QWidget* build_where_page();
    QWidget* build_options_page();
    void build_headers();
    void connect_grids();
    void connect_diagram();
    void table_menu(const QPoint& global);
    void join_menu(int j, const QPoint& global);
    void box_menu(int t, const QPoint& global);
    void diagram_hover();
    void after_tables_added(const std::vector<int>& added);
    // "Note: there are N tables in the query" with the present count (one
    // table said as one).
    void show_table_count();
    void option_changed();
    void save_default_options();
    // "Load Default Options": the stored defaults become this window's
    // options.
    void load_default_options();
    void load_text(const std::string& text);
    query_file_state file_state() const;
    void take_file_state(const query_file_state& f);
    int grid_row_key(platform::grid_widget* g, int row) const;

    std::unique_ptr<query_model> model_;
    std::unique_ptr<label_status> status_;
    // The window's exports, one after another (runs in export mode).
    export_sequence exports_;
    QPointer<QWidget> data_display_window_;
    bool loading_ = false;
    bool closing_ = false;
    bool place_at_click_ = false;
    int boxes_placed_ = 0, place_base_ = 0;
    int cur_colexp_ = 0, cur_where_ = 0;
    std::string sql_loaded_;  // the SQL the window was last loaded with
    int sql_box_twips_ = 0;   // the SQL box's remembered height, until shown
};

// What a Build Query window says when it cannot show the query it was
// given.
inline const std::string setgui_failed_msg =
    "The query could not be loaded into the Build Query window. Click Refresh to load the SQL "
    "box's text again, or send it to a SQL window.";

// Opens a builder on sql for connection dbnum the way every opener does
// (getguiform, the window's properties, setgui, shown and focused); null
// when no builder could be made.
query_builder_window* open_query_builder(int dbnum, const std::string& sql,
                                         const std::string& queryname, const std::string& querytime,
                                         QWidget* sql_form, QWidget* data_form,
                                         const std::string& source, const std::string& viewowner);

// Installs the window factory, the catalog's view-as-query hook and the
// Data Display window's "query" command.
void register_qbuilder_windows();

}  // namespace vyx
