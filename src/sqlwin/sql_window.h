#pragma once
// The SQL window ("Run SQL"): an SQL editor with keyword, operator, column
// and value lists beside or below it, a result grid of its own, and the
// commands that run, explain and edit SQL and keep its query file.
//
// The window runs statements through the statement pipeline (do_sql), into
// its own grid or a Data Display window that the main window hands out; a
// script of several statements goes to the run window when one is installed
// (sqlwin_hooks), else its statements run here one after the other. Engine
// rules live in the sqlwin library (stmt_collect, editor_stmt, explain,
// col_insert, change_ring, wrap_line, query_caption, stmt_tables); this
// class wires them to the controls.
//
// Files: owner_sql_window.cpp (load, activation, closing, layout, editor events,
// link mode), sql_window_run.cpp (running and explaining), sql_window_tables.cpp
// (tables and columns of the statement),
// sql_window_lists.cpp (keyword, operator, column and connection lists),
// sql_window_query.cpp (text, query files, caption, change ring),
// sql_window_menus.cpp (menus, toolbars and the dispatch of their commands).
//
// UI thread only.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "core/history_entry.h"
#include "exec/data_window.h"
#include "exec/parm_lists.h"
#include "exec/parms_request.h"
#include "exec/statement_answers.h"
#include "odbc/result_buffers.h"
#include "output/export_options.h"
#include "sqltext/query_info.h"
#include "sqlwin/change_ring.h"
#include "sqlwin/col_analysis.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/stmt_collect.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPoint;
class QPrinter;
class QPushButton;
class QSplitter;
class QTimer;
class QKeyEvent;
class QTabWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace vyx {

struct caption_state;
struct sql_call;
struct sql_call_options;
class label_status;
class sm_tool;
class sm_toolbar;
class sql_editor;
namespace platform {
class grid_widget;
}

class sql_window : public QMainWindow,
                   public sql_form_state,
                   public dbs_list_form,
                   public options_form_listener,
                   public linked_window {
    Q_OBJECT
  public:
    explicit sql_window(QWidget* parent = nullptr);
    ~sql_window() override;

    // The load: menus, toolbars, editor set-up, lists, place. Run once by
    // the factory (the window joins the main window's workspace and bar).
    void Form_Load();
    // Each time the window becomes the main window's active child: Create
    // menu, transaction state, Abort, window bar, layout, recent lists,
    // connection list, the loaded query's changed-file check (once per
    // query), and the editor's focus (not twice within a second). A failing
    // step ends it, reported as "sql_act " + err_step.
    void Form_Activate();
    // The closing rules: at operating-system shut-down (os_shutdown) the
    // window closes without a question (a running query is told to stop);
    // otherwise the unsaved query, uncommitted rows and a running query may
    // each refuse. True when the window may close.
    bool query_unload(bool os_shutdown);
    // Stores the tool band arrangement in the session values
    // (sqlwin_band_flag: both toolbars on one row; sqlwin_band_width).
    void save_toolbar_position();
    // The layout pass: only while the window is the main window's active
    // child; the bottom panel keeps its height (at least 1800 twips) and
    // the editor keeps at least 500.
    void layout_pass();
    // The helper lists in the bottom panel: widths of the column list.
    void panel_layout();
    // Link mode: writes the editor text to the link output file, then waits
    // for the outside application (timlink polls the link input file).
    void return_sql();
    void link_poll();
    // The status line's text in the viewer when it is longer than 30.
    void statsql_click();
    // The caret display: "line  L col  C" (counted from 1).
    void show_caret_pos(int line, int col);
    // The command of a main or edit toolbar key; an unknown key does nothing.
    void run_tool(const std::string& key);
    // Extended Get Vals: the values of the column chosen in the column list,
    // under the conditions the extended values dialog asks for.
    void extended_get_vals();
    // Progress step of the last layout pass or activation step.
    int err_step = 0;
    // The window's remembered place.
    static constexpr int sql_window_slot = 3;

    // ---- sql_form_state, dbs_list_form, linked_window ----
    QWidget* sql_window_data_display_window() const override { return data_display_window_; }
    void dbs_list_changed() override;
    void connection_closed(int dbnum) override;
    // Changed editor options: the editor takes the stored styles, font and
    // tab settings again.
    void options_changed(const options_change& what) override;
    void link_data_window(data_window* window) override;
    void more_rows_fetched(const std::string& message) override;
    std::uintptr_t handle() const override;

    // ---- The window's state (public where other windows read it) ----
    int sql_window_dbnum = 0;
    std::string smode = "S";
    std::string queryname, querytime;
    // The parameter rows of the window's statements: read with its query
    // file's header, answered in Enter Query Parameters, saved with the
    // query.
    parm_rows query_parms;
    // The values of the window's statements' markers, with the presets its
    // PARMS directives hold for its next statement.
    statement_parm_values parm_values;
    // What the window's statements answered, which its directives read as
    // $result(n) and $parm(n).
    statement_answers answers;
    // The grid layout file a LAYOUT directive of the window's runs named
    // for the next result window its statement opens; "" for none.
    std::string next_layout_file;
    bool querytimemsg = false;
    bool query_read_only = false;
    bool sql_window_cmbdbs_changed = false;
    bool show_data_grid = false;
    bool syntax_only = false;
    // A run of this window is in progress.
    bool run_active = false;
    int list_pos = 0;  // 0 bottom, 1 right, 2 none
    bool lists_in_bottom = false;
    bool line_numbers_on = false;
    bool line_wrap_on = false;
    bool txn_label_on = false;
    std::string proc_parms_text;
    std::string grid_sql;
    // The procedure the own grid's result came from, as its titles name it.
    std::string grid_proc_title;
    // The current table and the tables of the statement.
    std::string query_table, query_table_owner, query_table_name, query_table_correl;
    bool cols_pending = false;
    std::vector<std::string> query_tables;  // correl + chr(1) + table; 1-based
    bool popup_display_table = false;
    std::string work_sql;
    bool sql_from_selection = false;
    table_columns table_cols;  // the current table's columns as the last lookup gave them
    std::string last_list_insert;
    std::string sel_col_name, sel_col_list;
    std::vector<col_info> col_list;  // the columns of the current table
    // Index (0-based) of the column chosen in this window's column list; -1
    // for none.
    int col_index = -1;
    int action_group = 0;

    // The kept result description of the own grid.
    struct grid_info_rec {
        int numcols = 0, numparms = 0;
        std::vector<std::string> parm_values;  // 1-based: what the markers ran with
        std::vector<std::string> col_names;
        std::vector<std::int16_t> col_types;
        std::vector<result_col> cols;  // the columns as the grid was filled (1-based)
        query_info qinfo;
        std::string diagrec, elap, queryname, querytime, history_key, dbname;
        int lobfileseq = 0;
        bool haslobfiles = false;
    } grid_info;

    // ---- Opening SQL in the window and its state ----
    // data_grid: whether the window shows its rows in a grid of its own
    // from now on; none: as the Data Grid option says.
    void setvars(const std::string& s, int dbnum, const std::string& tnq, const std::string& cr,
                 const std::string& tname, const std::string& qname, const std::string& qtime,
                 bool paste_selected, bool clear_undo_buffer,
                 std::optional<bool> data_grid = std::nullopt);
    void setmode();

    // ---- Running ----
    // Runs sql in the mode smode (see the file comment of sql_window_run.cpp).
    // calls: the options of the run the statements belong to (a script's),
    // which each statement runs by; null: the user's options as each
    // statement starts.
    void do_sql(const std::string& sql, const std::string& qname, const std::string& qtime,
                bool onlyonestmt, bool& processed_ok, std::string& run_result,
                const sql_call_options* calls = nullptr);
    // Run (F5, the Run button, toolbar "run"): the selection when it holds
    // at least 5 characters, else the whole text; nothing while a run of
    // this window is in progress.
    void run_command();
    // Select Current Statement (F4): selects the statement around the caret
    // (just after a statement's delimiter, that statement).
    void select_current_statement();
    // Export to SQL Window: the result as comma-delimited text in a new SQL
    // window.
    void export_to_sql_window();
    // Explain SQL: the selection or the statement under the caret.
    void explain_command();
    // The statements to run into collected; true for a single run.
    bool get_sql_text(bool get_all, bool always_remove_comments);
    void set_abort_enabled(bool enab);
    void set_database(const std::string& dbname);
    // Keeps what the own grid's result came with, as the call that filled
    // the grid answered it: the statement's parse, the call's copy of its
    // columns, its markers and their values, its warnings, the seconds it
    // took (sql_call::secs_with_export) and its long-value files; and the
    // query file it came from.
    void save_grid_info(const sql_call& c, const std::string& qname, const std::string& qtime);
    // ---- The own grid's commands ----
    // The own grid took the focus after the editor had it (Copy copies cells).
    bool grid_has_focus = false;
    // Whole columns of the first selected range (or the current column).
    void grid_select_columns();
    // The first selected range's values as SQL literals at the caret.
    void grid_values_to_sql();
    // The current cell's text in the value viewer.
    void grid_view_cell();
    // Moves the grid's result into a Data Display window: the linked one
    // unless locked, else one from the main window.
    void grid_copy_to_data_window();
    // Add column name to SQL: the headings of the first selected range's
    // columns (or the current column's) at the caret.
    void grid_add_colnames();
    // A sort keeps the grid's first visible column: noted when the sort
    // starts (sort_left_col), put back when it has ended.
    std::int32_t sort_left_col = 0;
    void grid_sort_starting();
    void grid_sort_ended();
    void set_refind();
    void get_sql_text_before_after(std::string& beforetext, std::string& aftertext) const;
    const collected_stmts& collected() const { return collected_; }

    // ---- Tables of the statement ----
    void build_table_list(bool showfirst, bool display_table, bool showpopup, bool show_column_msg);
    void change_table(const std::string& tname, const std::string& c, const std::string& t,
                      const std::string& correl);
    void display_tab(const std::string& tname);
    void change_font();
    void new_table(const std::string& tname, const std::string& c, const std::string& t,
                   const std::string& correl);
    bool get_cols_for_table(const std::string& tname, std::string& c, std::string& t,
                            bool always_get);
    void getcols(const std::string& tname, const std::string& owner, const std::string& qual,
                 bool always_get);

    // ---- Lists ----
    void addcolname_new(const std::string& cname);
    // Table > Where Clause: the dialog inserts its conditions at the caret.
    void where_clause();
    void get_tlist(bool usetabid);
    void load_keywords();
    void loadcollist(const table_columns& columns);
    void set_col_buttons();
    void set_table_list_one(const std::string& tname);
    void load_actions();
    void load_dbs_list();
    void filter_table();
    void do_paste(const std::string& text, bool always_blank);

    // ---- Layout ----
    void setup_window();
    void init_menu();
    void show_toolbar();
    void show_toolbar_col();
    void setup_buttons_anal();
    void ss_resize();
    // Tags the own grid's columns with the SQL types of grid_info's columns.
    void set_grid_tags();
    void close_replace_window();

    // ---- Editor state ----
    void ed_goto_endline();
    void ed_goto_end();
    std::string get_text(int maxlines) const;
    void set_undoredo();
    void undo_history();
    void get_undoredo(std::int32_t cno);
    void wrap_command();
    change_ring& changes() { return ring_; }

    // ---- Query text and files ----
    void open_query(const std::string& fname, const std::string& sql, bool clearundo);
    void set_text(const std::string& t);
    void set_query(const std::string& q, const std::string& qt);
    void reset_sql();
    bool sql_query_save(const std::string& query_files_window_fname, const std::string& savesql,
                        bool showmsg);
    void set_caption();
    void set_queryinfo();
    // True when the user cancelled the question about unsaved changes.
    bool check_file_save();
    void open_query_command();
    // Reads the query file again as it is on disk, without asking; the
    // editor's undo history keeps the replaced text.
    void reopen_query_command();
    void save_query_command();
    void save_query_as_command();
    // Reads path (with the reader's size and existence checks) into the
    // editor; false when nothing was read. A file offered to be run from
    // disk instead leaves the window without a query file.
    bool load_query_file(const std::string& path, bool clear_undo);
    // Collects the statement's tables and makes the first one current.
    void select_first_table();
    // The editor takes the focus; a failure is ignored.
    void focus_editor();

    // ---- Commands (sql_window_commands.cpp) ----
    // Runs the analysis statement over the query table and the chosen columns.
    void analysis_command(analysis_kind kind);
    void begin_trans();
    // Commit (or roll back) and, with the auto-commit option, leave
    // transaction mode; failures show the driver's message.
    void end_trans(bool commit);
    // The transaction has ended (Commit, Rollback, or rolled back by the
    // database when its statement was stopped): with the auto-commit
    // option the connection leaves transaction mode; the window shows the
    // mode. False when leaving failed (the driver's message is shown).
    bool transaction_ended();
    // Format SQL / Unformat SQL over the selection or the whole text.
    void reformat_command(bool format);
    // The print title: the caption and the minute of printing.
    std::string print_title() const;
    // Prints the editor (line numbers as shown) on printer, as the print
    // dialog set it up (window_kit/editor_print.h: a PDF file is written
    // beside its path and put in place when whole); print_to_pdf prints to
    // the PDF file path. "" or why nothing was printed.
    std::string print_sql(QPrinter& printer);
    std::string print_to_pdf(const std::string& path);
    void build_table_hist();
    void recent_query(int n);
    void recent_table(int n);
    // Makes qname the query table and its default query the text, asking
    // about unsaved changes of the query file first.
    void switch_table(const std::string& qname, const std::string& owner, const std::string& name);
    // Switch to Another Table (Ctrl+T): the object picker, then switch_table.
    void switch_table_command();
    void history_command();
    void sqlplus_command();
    void export_table_command();
    // The closing rules: unsaved query, uncommitted rows, a running query.
    bool closing_allowed();
    // The text of a window without a query file was changed: asked about as
    // a query file's changes are; true when the close must not go on (Cancel,
    // or a save that did not happen).
    bool untitled_text_kept();
    // Before another window puts its SQL into this one: the questions the
    // window asks when it closes about a changed query file and about
    // changed text never saved; true when the text must stay (Cancel).
    bool keeps_its_text();

    // ---- Editing commands (sql_window_edit.cpp) ----
    void copy_command();                   // Copy: grid cells when the grid has the focus
    void paste_command(bool replace_all);  // Paste, Paste replacing all
    void find_command(int index);          // 0 Find, 1 Find next, 2 Replace
    void find_text(bool next);
    void goto_start();
    void goto_end();
    void toggle_line_numbers();
    void toggle_line_wrap();
    void clear_text_command();
    void copy_all_command();

    // ---- Helper lists (sql_window_lists.cpp) ----
    // View > List Boxes: 0 Bottom, 1 Right, 2 None.
    void set_list_pos(int pos);
    void sort_columns_command();
    void edit_keywords_command();
    void reload_keywords_command();
    void change_font_command();
    // Build Column List for Query Table (F2), Display Query Table (F9).
    void column_list_command(bool display);
    void listbox_message();
    // Makes the list controls the load does not make ("Add TO_DATE", the
    // column and keyword popups) and connects the lists' clicks, right-clicks
    // and hints. Once, during the load; later calls do nothing.
    void build_list_extras();
    // The type name of the column last chosen in the column list ("" none).
    std::string col_type;
    // What the values list holds: "V" values of a column, "C" constants,
    // "" nothing yet.
    std::string vals_kind;
    // The ODBC type of the column whose values the list holds (0: none).
    std::int16_t vals_sql_type = 0;
    // Get Values ran: its hint stays away until the pointer leaves the lists.
    bool vals_msg_hold = false;
    // Columns are listed in alphabetic order.
    bool sort_cols = false;
    QCheckBox* chktdate = nullptr;  // "Add TO_DATE" (Oracle DATE columns)
    QMenu* menlstcol = nullptr;     // "Add columns to SQL"
    QMenu* menedkeyt = nullptr;     // "Edit Keywords", "Reload Keywords"

    // ---- Tool commands (sql_window_tools.cpp) ----
    void edit_in_editor();
    void db2_command();
    void ddl_command();
    // Opens the admin window of admin action action_number (1..250).
    void adm_do_action(int action_number);
    void build_query_command();
    void parameters_command();
    void parameters_view_command();
    void oracle_output_command();
    void explain_plan_command();
    void proc_parms_command();
    // Print of the own grid, through the grid print window.
    void grid_print_command();

  private:
    // The text a tool command works on: the selection when it holds at
    // least five characters, else the whole text; sets work_sql and
    // sql_from_selection.
    std::string tool_source_text();
    // Shows a window of another subsystem modally over the main window (or
    // this one) and deletes it when it closes.
    void run_modal(QWidget* form);
    // The Create menu's admin action items (load_actions).
    std::vector<QAction*> create_items_;

  public:
    // ---- Controls (tests and the other windows reach them) ----
    sql_editor* sv = nullptr;
    sm_toolbar* sm = nullptr;
    sm_toolbar* smedit = nullptr;
    sm_toolbar* smcol = nullptr;
    QTabWidget* ss = nullptr;
    QListWidget *lstsql = nullptr, *lstop = nullptr, *lstcol = nullptr, *lstval = nullptr;
    QComboBox *lsttab = nullptr, *cmbfunc = nullptr;
    QCheckBox *chkcomma = nullptr, *chktabid = nullptr;
    QLineEdit* txttabid = nullptr;
    QWidget *pictcols = nullptr, *pictvals = nullptr, *Picture1 = nullptr, *Picture2 = nullptr;
    QPushButton *comrunnew = nullptr, *comabort = nullptr, *comret = nullptr;
    QPushButton *comvals = nullptr, *comconsts = nullptr, *comex = nullptr;
    QLabel* Label2 = nullptr;
    platform::grid_widget* sgsql = nullptr;
    QSplitter *pictdiv = nullptr, *pictdivv = nullptr;
    QLabel* statsql_label = nullptr;
    QLabel* statcol[3] = {nullptr, nullptr, nullptr};
    QLabel* caret_panel = nullptr;  // the fourth column panel: the caret position
    QTimer* timlink = nullptr;      // link mode: polls the link input file
    status_text& statsql();
    // A menu item (or a menu's own item) by its name ("menwrap", "mendata",
    // "menrunquery", "menfind0", "mencret" ...).
    QAction* menu_item(const std::string& name) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // owner_sql_window.cpp
    void build_controls();
    void build_lists();
    void place_lists_bottom();
    void place_lists_right();
    // sql_window_menus.cpp
    void build_menus();
    void build_file_menu(QMenuBar* bar);
    void build_edit_menu(QMenuBar* bar);
    void build_view_menu(QMenuBar* bar);
    void build_run_menus(QMenuBar* bar);
    void build_grid_menu(QMenuBar* bar);
    void build_table_menus(QMenuBar* bar);
    void build_window_menus(QMenuBar* bar);
    void build_help_menu(QMenuBar* bar);
    void build_popups();
    // The toolbar keys and the commands they run, in the dispatch order.
    void build_tool_table();
    void add_window_shortcuts();
    // Empties the current table, the statement's table list and the column
    // and value lists.
    void forget_current_table();
    void customize_toolbar(int index);
    // Right click on the main or edit toolbar: the Toolbar menu.
    void toolbar_mouse();
    void anal_dropdown();
    void show_options();
    void show_database_details();
    void place_in_workspace();
    void apply_band_arrangement();
    void editor_key(QKeyEvent* event, bool& handled);
    void divider_moved(QSplitter* divider);
    QAction* add_item(QMenu* menu, const std::string& name, const QString& caption,
                      const std::string& picture, const QKeySequence& key,
                      std::function<void()> handler);
    void tool_clicked(sm_tool* tool);
    void col_tool_clicked(sm_tool* tool);
    void toggle_data_grid();
    // sql_window_edit.cpp
    void goto_line();
    void change_case(int mode);
    void convert_line_ends();
    void toggle_bookmark();
    void goto_bookmark(bool forward);
    std::vector<int> bookmarked_lines();
    void build_query_hist();
    void open_another_window();
    void not_available(const std::string& what);
    // sql_window_commands.cpp
    void print_command();
    void set_text_keep_undo(const std::string& text);
    void add_recent_items(QMenu* menu, const std::string& prefix);
    void build_recent(const std::string& prefix, const std::string& tool_key, bool is_query);
    caption_state caption_now() const;
    // sql_window_run.cpp
    struct run_state;
    // The statements of sql (collected, or sql itself with onlyonestmt),
    // handed to the run window or run here; false when nothing ran.
    bool run_statements(const std::string& sql, const std::string& qname, const std::string& qtime,
                        bool onlyonestmt, run_state& r);
    // After one statement ran: its first table becomes the current table
    // when it is another one.
    void follow_run_table(const std::string& item);
    // A "--vyx" line; false when it failed (the run stops).
    bool run_directive(std::string item, run_state& r);
    // The end of every run: messages, Autosave, history, reminder.
    void finish_run(run_state& r);
    // One statement of the run whose history entry is entry (an explain
    // gives the entry its explain id; a result shown keeps its key).
    void run_item(std::string item, const std::string& qname, const std::string& qtime,
                  bool& processed_ok, std::string& run_result, std::string& elapsed,
                  std::string& message, const sql_call_options* calls, sql_hist_entry& entry);
    // The history entry of the window's last run, which the Explain Plan
    // window opens on.
    sql_hist_entry last_run_entry_;
    // The options an OUTPUT or EXPORT directive of the run under way set
    // up: the run's later statements export with them.
    std::optional<export_options> run_export_;
    // The window's exports, one after another: one to the file the export
    // before it wrote appends to it, until Export Options starts afresh.
    export_sequence exports_;
    // The selection or the statement under the caret, run in the mode smode
    // holds.
    void run_in_mode();
    // The statement around the caret (just after a delimiter: the one before).
    text_span caret_statement();
    bool hand_to_run_window(const std::string& qname);
    // The files of a Run from File text, through the run window (or here,
    // statement by statement, without one, by calls as run_item has them);
    // the run's message.
    std::string do_sql_runfromfile_text(const std::string& sql, bool& processed_ok,
                                        const sql_call_options* calls, sql_hist_entry& entry);
    bool own_grid_target() const;
    void unlink_locked_window();
    // sql_window_lists.cpp
    void list_double_click(QListWidget* list);
    void column_selected();
    void function_chosen(int index);
    void table_chosen(int index);
    void tab_changed(int index);
    void word_clicked(QListWidget* list);
    void value_clicked();
    void get_values_command();
    void get_constants_command();
    // Right button on the column list at pos (list coordinates).
    void column_right_click(const QPoint& pos);
    void add_columns_command();
    // The hint of the control under the pointer into Label2.
    void show_list_hint(QObject* control);
    // A column name quoted, with the table-id in front when asked for.
    std::string col_text(const std::string& name) const;
    // The column at the list's current entry ("" none).
    std::string current_col_name() const;

    std::unique_ptr<label_status> status_;
    QPointer<QWidget> data_display_window_;
    // Dropped by the destructor: the editor's children lose the focus while
    // the window's base classes delete them.
    QMetaObject::Connection focus_watch_;
    // The workspace's activation signal, dropped by the destructor as well.
    QMetaObject::Connection activation_watch_;
    collected_stmts collected_;
    std::optional<text_range> run_range_;
    change_ring ring_;
    bool caption_modified_ = false;
    bool loaded_ = false;
    int bookmark_marker_ = -1;  // the editor marker of bookmarks, defined on first use
    std::map<std::string, QAction*> items_;
    std::vector<std::pair<std::string, std::function<void()>>> tools_;
    QMenu* edit_menu_ = nullptr;
    QMenu* anal_menu_ = nullptr;
    QMenu* toolbar_menu_ = nullptr;
    QMenu* keyword_menu_ = nullptr;
    double last_activate_time_ = -10;  // seconds on the steady clock
    int panel_twips_ = 0;              // the bottom panel's accepted height
    int ss_px_ = 0;                    // the tab control's accepted width
    bool active_child_ = false;        // the main window's active child
    QMenu* mencols_ = nullptr;
    std::string main_tools_, main_tools_default_, edit_tools_, edit_tools_default_;
    std::int16_t main_tools_captions_ = 1, edit_tools_captions_ = 0;
    std::string find_text_;
    QWidget* bottom_lists_ = nullptr;
    QWidget *bottom_cols_ = nullptr, *bottom_vals_ = nullptr;
    QWidget* pages_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Installs the SQL window with the main window: its factory ("dbasql"),
// the pipeline's "Export to SQL Window", the link file's SQL window, the
// Save / Retrieve Query window, and the scripts' services of the main
// window (the connection list changed; a statement run in a SQL window).
void register_sql_windows();

// A new SQL window (through the main window when there is one) showing
// text on connection dbnum; null when none could be had.
sql_window* open_sql_window(int dbnum, const std::string& text, bool clear_undo);

}  // namespace vyx
