#pragma once
// The Data Display window ("Query Results"): one result set in a grid with
// a toolbar, menus, a message line, status panels and the related-rows
// panel. The statement pipeline hands it results (data_window), the main
// window reuses it when it is idle (data_form_state) and opens saved
// results files in it (result_window).
//
// The window owns the statement it keeps open for Get More Rows and the
// private folder of its long-value files; both go when it takes a new
// result, when Close Query runs (the statement) and when it closes.
//
// Commands of other subsystems (row editor, edit mode, export, print,
// pivot, Search Table, the SQL window and Query Builder, the relationship
// editor, the compare windows) are installed by their owners with
// set_data_command; a menu item or tool without a command is disabled.
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/related_tables.h"
#include "core/result_grids.h"
#include "datawin/data_commands.h"
#include "datawin/data_query.h"
#include "datawin/find_rows.h"
#include "exec/data_window.h"
#include "odbc/result_buffers.h"
#include "output/export_options.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;

namespace vyx {

class bar_status;
class busy_cursor;
class label_status;
class lob_folder;
class sm_tool;
class sm_toolbar;
namespace platform {
class grid_widget;
}

class data_display_window;

// A command another subsystem provides for the window.
using data_command = std::function<void(data_display_window& window)>;
void set_data_command(const std::string& key, data_command command);
data_command get_data_command(const std::string& key);

class data_display_window : public QWidget,
                            public data_form_state,
                            public data_window,
                            public result_window {
    Q_OBJECT
  public:
    explicit data_display_window(QWidget* parent = nullptr);
    ~data_display_window() override;

    // The load: controls, grid look, toolbar, menus, place. Run once by the
    // factory before anything else.
    void Form_Load();

    // ---- data_form_state (the main window's reuse rules) ----
    bool data_display_window_locked() const override { return locked_; }
    bool upd_mode() const override { return upd_mode_; }
    bool dbarow_window_open() const override { return row_window_open_; }
    QWidget* data_display_window_sql_window() const override { return sql_window_; }
    QWidget* data_display_window_query_builder_window() const override { return gui_window_; }

    // ---- data_window (the statement pipeline) ----
    platform::grid_model& grid() override;
    status_text& status_bar() override;
    void set_message(const std::string& text) override;
    void set_button_caption(const std::string& caption) override;
    void cleanup_lobfiles() override;
    bool has_filter() const override { return has_filter_; }
    void set_has_filter(bool on) override { has_filter_ = on; }
    void fetch_begin() override;
    void fetch_end(bool restore_toolbar) override;
    void enable_abort(bool enabled) override;
    void show_abort_place() override;
    void check_font() override;
    void take_result(const result_handoff& result, stmt_ptr open_statement) override;
    void show_and_focus() override;

    // ---- result_window (opening saved results files) ----
    void set_locked(bool locked) override;
    void set_has_lobfiles(bool has) override { data_display_window_haslobfiles = has; }
    void clear_owner_links() override;
    void setvars_no_connection() override;
    bool grid_read(const std::string& path) override;
    std::int16_t grid_col_count() const override;
    // num columns, described as far as col_info describes them already.
    void setcols(std::int16_t num) override;
    // The columns of the window's result as described (1-based; element 0
    // unused): col_info takes its own copy.
    void take_columns(const std::vector<result_col>& described);
    void unload() override;

    // ---- Set-up for a result (the opening protocol) ----
    void set_qinfo(const query_info& qi);
    void setvars(int dbnum, int dbgroup, const std::string& elap, const std::string& caption,
                 bool mult, const std::string& layoutfile, bool piv_display);
    // The window belongs to a SQL window or Query Builder (or to none).
    void set_owner_windows(QWidget* owner_sql_window, QWidget* gui_window);
    // Edit mode and the row editor (data editing sets them).
    void set_upd_mode(bool on);
    void set_row_window_open(bool open);
    void splitup_sql();

    // ---- State and status ----
    void set_buttons();
    void connection_closed(int dbnum) override;
    void connection_closing(int dbnum) override;
    void set_checked();
    void setmode();
    void set_caption();
    void set_info();
    // The rows panel: the rows of the result less those not stored yet
    // (new rows in edit mode).
    void show_row_count(std::int32_t not_stored);
    void set_pivot();
    std::string open_cursor_msg() const;
    void dolock();
    void show_toolbar();

    // ---- Saved results, copies, refresh ----
    // What a copy opener tells the window after grid_copy (the SQL window's
    // "Copy to Data Display window", the related rows' "Copy to another
    // window"): the window takes it and sets itself up for the copied rows.
    struct copied_result {
        int dbnum = 0;
        int group = 0;
        std::string elapsed;
        std::string caption;
        std::string queryname, querytime;
        std::string diagrec;
        // The number of the statement's markers and the values they ran
        // with (1-based), which a Refresh runs it with again.
        int num_parms = 0;
        std::vector<std::string> parm_values;
        bool locked = false;
        QWidget* owner_sql_window = nullptr;
        QWidget* gui_window = nullptr;
        query_info qinfo;
        // The database the rows were read on (data_query::database).
        std::string database;
        // The columns as their result described them, 1 to cols.size() - 1
        // (element 0 unused).
        std::vector<result_col> cols;
    };
    void take_copy(const copied_result& copy);
    bool grid_write(const std::string& path, const std::string& layout_file);
    // The rows of source, whose columns cols describes (1-based).
    void grid_copy(const platform::grid_model& source, const std::vector<result_col>& cols);
    void refresh_data(int kind, bool save_in_history);
    void close_query();
    // Get More Rows: the next rows under the row limit and append choice
    // of the options.
    void get_more_rows();
    // The next rows of the open result, at most row_limit of them (or
    // every row left), added after the grid's rows or in their place.
    void fetch_more_rows(std::int32_t row_limit, bool append);
    bool check_dbs_active();
    // Runs work with the connection on the database the window's rows were
    // read from (the explorer may have moved it since), and puts it back;
    // the reason it could not be put there, "" when work ran.
    std::string on_read_database(const std::function<void()>& work);
    // True (after saying so) while the window's own fetch runs.
    bool refuse_while_fetching();

    // ---- Layouts ----
    std::string get_layout_filename(const std::string& fname, bool& default_layout) const;
    bool save_layout(const std::string& fname);
    void apply_layout(const std::string& fname, bool msg_if_file_not_exist);
    void set_layout_visible(bool show_layout);

    // ---- Find, totals, groups, selection ----
    // What the Find dialog asked for (its result()), carried out.
    void find_after_dialog(int result);
    void findit(std::int32_t startrow, std::int32_t startcol);
    void findit2(int style);
    void set_find_buttons();
    void search_table_window_showdata(const std::string& sqlfilter,
                                      bool activate_search_table_window);
    void show_totals(bool showtot, bool showtotrow);
    void show_expand_buttons();
    void do_selection_msg();
    // Panel 2 shows "Sum=" of the selected numbers while two or more are selected.
    void show_selection_sum();
    // After a heading click sorted the rows.
    void after_sort();
    // The grid's click, key and Shift-range events.
    void grid_click();
    void grid_key_down(int key, int shift);
    void grid_key_up(int key);
    // The range from the Shift anchor to the current cell becomes the
    // selection (queued after a current-cell change while Shift is held).
    void extend_selection();
    // A click on information panel n (1..7) or on the message line: a long
    // text is shown whole.
    void panel_clicked(int n);
    void message_line_clicked();
    // The window's statement rebuilt from its parts and where_clause.
    std::string sql_gen_simple() const;
    // The window's statement rewritten from the visible columns (a SELECT
    // with a connection only), shown in panel 1.
    void rewrite_sql_from_columns();

    // ---- Related rows ----
    void load_cmbrel(const std::string& tname);
    void redo_udrs();
    void set_rel_buttons();
    void show_udr(const std::string& tname);
    void show_related_table(int index);
    void show_related_rows(int index);
    // The table's relationships (get_all_joins) into rel_count, rel_joins.
    void read_joins(bool again);
    std::int32_t get_col_number_in_query(const std::string& name) const;
    std::string get_actual_colname(std::int32_t gridcolnum);

    // ---- Activation, fonts, layout ----
    void Form_Activate();
    void change_font();
    void doresize();

    // ---- Commands (menu items and tools) by key ----
    // Runs the command of a toolbar key or menu item name; false when the
    // window has none under that key.
    bool run_command(const std::string& key);
    // The menu item or pop-up item of a name ("mensave", "menlinkb" ...).
    QAction* menu_item(const std::string& name) const;
    sm_toolbar* toolbar() const { return sm_; }
    platform::grid_widget* grid_view() const { return sharpdata_; }
    platform::grid_widget* related_grid() const { return sgrel_; }
    QComboBox* related_combo() const { return cmbrel_; }
    QLabel* related_label() const { return lblrelname_; }
    QPushButton* copy_related_button() const { return comrel_; }
    QCheckBox* new_window_box() const { return chknew_; }
    QPushButton* abort_button_widget() const { return comabort_; }
    std::string message_text() const;
    std::string status_panel(int n) const;
    // The commands' states as last computed by set_buttons.
    const data_cmd_state& command_state() const { return cmds_; }

    // ---- Public state of the window ----
    std::int32_t rows_read = 0;
    std::int16_t data_display_window_colnum = 0;
    int data_display_window_dbnum = 0;
    int data_display_window_dbgroup = 0;
    std::string data_display_window_dbname;
    int data_display_window_lobfileseq = 0;
    bool data_display_window_haslobfiles = false;
    std::string data_display_window_sql;
    bool showing_filter_window = false;
    bool more_rows = false;
    std::int32_t startrow = 1;
    bool fetching_data = false;
    bool data_display_window_dbsactive = false;
    std::string data_display_window_rtime;
    std::string diagrec;
    std::int32_t datacolno = 0;
    std::string queryname, querytime;
    // The window's exports: Export Results starts a sequence afresh.
    export_sequence exports_;
    std::int32_t rowno = 1;
    std::string sqlsave_entry;
    std::int16_t hidden_cols_count = 0;
    int num_parms = 0;
    bool new_rows_pending = false;  // data editing sets it
    std::string query_caption;
    std::string elap_text;
    data_query query;
    std::vector<result_col> col_info;  // 1-based
    std::vector<std::string> col_exprs;
    std::vector<std::string> hidden_cols;  // keys, in hiding order
    std::vector<std::string> parm_copy;    // 1-based values of the statement's markers
    std::string sql_head, sql_middle, sql_tail, where_clause;
    bool display_only = false;
    bool mult_results = false;
    bool is_retrieved = false;
    bool layout_from_grd = false;
    bool layout_applied = false;
    std::string layout_file;
    bool upd_allowed = false;
    std::int32_t fetched_rows = 0;
    std::int16_t key_col_count = 0;
    bool rel_shown = false;
    std::int16_t rel_count = 0;
    std::vector<join_entry> rel_joins;
    bool removing_totals_row = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMetaObject::Connection activation_watch_;
    struct menu_def;
    void build_controls();
    void build_menus();
    void add_menu(QMenu* menu, const std::vector<menu_def>& items);
    void setup_grid();
    void connect_grid();
    void connect_grid_events();
    void apply_commands();
    void update_statement_state(bool more, stmt_ptr st);
    bool Form_QueryUnload(int unload_mode);
    void Form_Unload();
    void claim_lob_files(std::int32_t first_row, bool copy);
    void grid_popup(int button, int x, int y);
    // Makes the cell at a point of the grid the current cell; false when
    // there is no current cell.
    bool move_to_cell_at(int x, int y);
    void heading_popup(const QPoint& pos);
    void on_row_change();
    void on_grid_focus(platform::grid_widget* g);
    void reset_related();
    void run_external(const std::string& key);
    bool has_external(const std::string& key) const;

    // Menu and tool handlers.
    void menu_close_query();
    // The current cell of the result grid (or the related rows) in the
    // viewer; the statement in the viewer ("SQL Text").
    void menu_view_cell(bool related);
    void menu_view_sql();
    // "View as...." entry 1..10 on the current cell; its items from the list.
    void menu_view_as(int entry);
    void build_sendto();
    void menu_customize_view_as();
    void grid_double_click();
    void menu_export();
    void menu_export_excel();
    // Print Data of the result grid, or of the related rows.
    void menu_print(bool related);
    void menu_save_results();
    void menu_open_results();
    void menu_find();
    void menu_find_next();
    void menu_show_all();
    void menu_totals();
    void menu_calc();
    // "Only show rows with this value" (0), "Exclude rows with this value"
    // (1) and the same menu's "Show all rows" (2) on the cell last clicked.
    void menu_show_value(int index);
    // Tools "Totals": the sum of the current column under each first-level group.
    void menu_column_totals();
    void menu_format();
    void menu_save_layout();
    void menu_load_layout();
    void menu_apply_layout();
    void menu_linkb();
    void menu_comsel();
    void menu_comrel();
    void menu_columns();
    void menu_copy(bool related);
    void menu_select_all();
    void menu_select_columns();
    void menu_select_rows();
    void menu_copy_column();
    void menu_sum_cells();
    void menu_sum_column();
    // Freeze the current column (0) or row (1); unfreeze every column (2) or row (3).
    void menu_freeze(int index);
    void menu_hide(int index);
    // "Hide all Null columns" (nulls) and "Hide all columns where...".
    void menu_hide_by_value(bool nulls);
    void menu_copy_lob();
    void menu_compare(bool with_file);
    void menu_toggle(const std::string& what);
    void menu_transaction(int index);
    void menu_font(int index);
    void menu_goto_owner();
    void menu_customize_toolbar();

    // Controls.
    QMenuBar* menubar_ = nullptr;
    sm_toolbar* sm_ = nullptr;
    QPushButton* comabort_ = nullptr;
    platform::grid_widget* sharpdata_ = nullptr;
    QLabel* lblmsg_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* frmrel_ = nullptr;
    QComboBox* cmbrel_ = nullptr;
    QLabel* lblrelname_ = nullptr;
    QPushButton* comsel_ = nullptr;
    platform::grid_widget* sgrel_ = nullptr;
    QCheckBox* chknew_ = nullptr;
    QPushButton* comrel_ = nullptr;
    QStatusBar* statmsg_ = nullptr;
    // While rows are fetched the view is told of them a few times a second,
    // not cell by cell.
    QTimer* fetch_timer_ = nullptr;
    QStatusBar* statinfo_ = nullptr;
    std::vector<QLabel*> panels_;  // 1..7 (element 0 unused)
    std::unique_ptr<bar_status> msg_status_;
    std::map<std::string, QAction*> items_;
    std::map<std::string, QMenu*> menus_;
    QMenu* menrowopt_ = nullptr;
    QMenu* menselmult_ = nullptr;
    QMenu* mene_ = nullptr;
    QMenu* mencolheader_ = nullptr;
    QMenu* menlinkh_ = nullptr;

    // State.
    bool loaded_ = false;
    bool pivot_ = false;
    std::int32_t anchor_row_ = 0, anchor_col_ = 0;  // where Shift went down; 0: none
    std::int32_t pivot_last_id_ = -1;               // the pivot's last row during a sort
    // The message line's text while a type-aware sort shows "Sorting.....",
    // and the hourglass it shows meanwhile.
    std::string sort_saved_message_;
    std::unique_ptr<busy_cursor> sort_cursor_;
    bool locked_ = false;
    // The result is a plan the DBMS explained: its lines are shown whole.
    bool plan_result_ = false;
    bool upd_mode_ = false;
    bool row_window_open_ = false;
    bool has_filter_ = false;
    QWidget* sql_window_ = nullptr;
    QWidget* gui_window_ = nullptr;
    stmt_ptr inthstmt_;
    std::shared_ptr<lob_folder> lobs_;
    std::shared_ptr<lob_folder> rel_lobs_;
    find_condition_test filter_test_;
    data_cmd_state cmds_;
    std::string tb_buttons_;
    std::int16_t tb_captions_ = 1;
    bool sql_split_done_ = false;
    std::int32_t select_item_count_ = 0;  // the select list's items, "*" expanded
    platform::grid_widget* copy_grid_ = nullptr;
    std::uint64_t last_rel_row_ = 0;  // row_uid of the row the related rows are of
    // While Get More Rows runs: the grid row of its first new row.
    std::int32_t more_first_row_ = 0;
    bool rel_event_posted_ = false;
    // The snapshot of the last related result, for "Copy to another window".
    std::vector<result_col> rel_cols_;
    query_info rel_qinfo_;
    std::string rel_time_text_;
    QPointer<data_display_window> rel_copy_window_;
    int rel_copy_hwnd_ = 0;
};

// The text of the message line after a fetch when the window keeps the
// statement open, or when the row limit cut the result after rows rows.
std::string open_cursor_note(bool more_rows, const std::string& message_line, std::int32_t rows);

// The Data Display window's toolbar: its settings key and default buttons.
inline const std::string data_toolbar_id = "data";
extern const std::string data_toolbar_default;

}  // namespace vyx
