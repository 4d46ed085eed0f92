#pragma once
// The Row Details window ("Row Details"): one row of a Data Display
// window's result as a vertical grid, one grid row per shown column, in five
// modes (display, update, delete, insert a duplicate, insert a new row). It
// builds and runs the row's statement through the row engine
// (datawin/row_stmts.h), which holds the row as it was loaded.
//
// One window per Data Display window, a child of it; the Data Display
// window's row commands open it (install_row_details).
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "datawin/row_stmts.h"

class QCheckBox;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vyx {

class data_display_window;
class label_status;
class sm_toolbar;
class row_value_delegate;

class row_details_window : public QWidget {
    Q_OBJECT
  public:
    explicit row_details_window(data_display_window& owner);
    ~row_details_window() override;

    // The window of a Data Display window, made on first use.
    static row_details_window& of(data_display_window& owner);
    static row_details_window* find(data_display_window& owner);

    // Opens on the owner's current row in the mode.
    void setvars(row_mode mode);
    // The owner's grid took further rows of its statement: the row's
    // position, when shown, counts them.
    void rows_fetched();

    // Commands.
    void menmode(row_mode mode);
    void comupd();
    void compreview();
    void comcheck();
    void comhow();
    void comnext();
    void comprev();
    void goto_first_row();
    void goto_last_row();
    void mengoto();
    void menreload();
    void menquotes();
    void menfile();
    void menpaste();
    void menextend();
    void meninc(bool all);
    // Value lists: 'V' Get Values, 'X' Extended Get Values, 'C' constants.
    void menvals(char kind);
    void mendate();
    void menprintd();
    void menstype();
    // Edit menu: Copy, Cut and Paste act on the text of a Value cell being
    // edited, Copy otherwise on the selected cells; Select all selects the
    // Value cells.
    void mencopy();
    void mencut();
    void menselall();
    void menresize();
    // Enter Key does NewLine: Enter breaks the line in the cell being
    // edited (on) or ends the edit and moves to the next row (off).
    void menent();
    void menoptions();
    void menhelp();
    // The toolbar: built from its saved button list (key "row"), a click
    // runs the command of the button's key, Customize rebuilds it.
    void show_toolbar();
    void toolbar_click(const std::string& key);
    void menu_customize_toolbar();
    // Show Primary Key (ask_define: offer the key chooser when none is
    // known) and Set Key for Table.
    void menpk(bool choose);
    // Transaction menu: 0 Begin, 1 Commit, 2 Rollback.
    void mentran(int index);
    void show_tran_state();
    // Unsaved changes: true when the caller may discard them.
    bool check_changes();

    // State, for the owner and tests.
    row_mode mode() const { return mode_; }
    bool has_made_changes() const { return has_made_changes_; }
    bool show_quotes() const { return ctx_.show_quotes; }
    // The Data Display grid row shown (0 when it has gone from the grid).
    std::int32_t data_row() const;
    std::string status_text() const;
    QTableWidget* grid() const { return sg_; }
    sm_toolbar* toolbar() const { return sm_; }
    // The editor of the Value cell being edited, or null.
    QPlainTextEdit* cell_editor() const;
    const std::vector<row_item>& items() const { return snap_.items; }
    // Grid row of a column caption (-1: none).
    int row_of(const std::string& caption) const;
    void set_value(int row, const std::string& text);
    bool value_list_shown() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void load_columns();
    bool get_row_new(bool set_where_check);
    void show_items();
    void show_item(int row);
    void set_caption();
    void set_buttons();
    void setup_buttons(bool changing);
    void set_update_buttons();
    void set_mode_checked();
    void set_move_mode();
    void set_checked();
    QAction* item(const char* name) const;
    void end_edit();
    // Fits one grid row's height (all rows: -1) to its contents.
    void fit_rows(int row = -1);
    void on_edit_text(int row, const std::string& text);
    // Ticks Upd (or, with include, Include) of a grid row; tick_edited the
    // one a typed change ticks in the mode.
    void tick_upd(int row, bool include = false);
    void tick_edited(int row);
    void show_text_length(const std::string& text);
    // The grid's shown columns as a grid model (for Print Data and Copy);
    // table_cols: the table column of each model column.
    void shown_grid(platform::grid_model& g, std::vector<int>* table_cols = nullptr) const;
    void get_pks();
    void set_pk_cols();
    void set_cell_colour(int row);
    void set_status(const std::string& text);
    void on_item_changed(int row, int col);
    void on_current_changed(int row, int prev_row);
    void remove_value_list();
    bool build_statement(row_statement& st);
    row_context context() const;
    void load_row(std::int32_t row);
    void set_auto(bool inserting);

    // The grid's columns.
    enum grid_col { c_name = 0, c_tick, c_upd, c_type, c_value, c_count };
    // The window's place in the table of remembered positions.
    static constexpr int row_slot = 8;

    data_display_window& w_;
    QTableWidget* sg_ = nullptr;
    QLabel* statupd_ = nullptr;
    QLabel* statcols_ = nullptr;
    std::unique_ptr<label_status> status_;
    QPushButton* comupd_ = nullptr;
    QPushButton* compreview_ = nullptr;
    QPushButton* comcheck_ = nullptr;
    QPushButton* comhow_ = nullptr;
    QPushButton* comabort_ = nullptr;
    QPushButton* comclose_ = nullptr;
    QWidget* picted_ = nullptr;
    QCheckBox* chktdate_ = nullptr;
    // comex: Extended Edit, Get Values, Get Constants, Load from File,
    // Select Date, Ext Get Vals.
    QPushButton* comex_[6] = {};
    QLabel* lblmode_ = nullptr;
    QAction* tran_items_[3] = {};
    sm_toolbar* sm_ = nullptr;
    row_value_delegate* delegate_ = nullptr;
    QMenu* rowmenu_ = nullptr;
    QMenu* tranmenu_ = nullptr;
    std::string tb_buttons_;
    std::int16_t tb_captions_ = 1;
    bool commands_flag_ = false;
    bool allow_update_ = true;
    bool tdate_shown_ = false;
    QPointer<QComboBox> value_list_;
    int value_list_row_ = -1;

    std::vector<row_column> columns_;
    row_snapshot snap_;
    row_context ctx_;
    row_mode mode_ = row_mode::display;
    bool sql_form_ = false;
    bool has_made_changes_ = false;
    bool in_setup_ = false;
    bool read_only_ = false;
    bool keys_loaded_ = false;
    std::vector<std::string> key_;  // this window's own copy of the table's key
    // The Data Display grid row shown: its number when last looked up, and
    // its identity (row_uid; 0 for no data row), by which a sort, filter,
    // refresh or removal of rows of that grid cannot change which row
    // Reload current, Next and Prev start from.
    std::int32_t cur_row_ = 1;
    std::uint64_t cur_uid_ = 0;
    std::string position_text_;  // the "Row n of m" last shown
    void hold_row(std::int32_t row);
    // Looks the shown row up again; false when it has gone from the grid
    // (cur_row_ then keeps the number it had).
    bool shown_row_here();
};

// The row editor of a Data Display window opened on its current row:
// upmoden 0 display, 1 update, 2 delete, 3 insert a copy of the row, 4 insert
// a new row. Refused without a connection (except display), while rows are
// still being fetched, on a group header, or with no visible row; changes the
// editor still holds are dropped only when the user agrees.
void open_dbarow(data_display_window& w, int upmoden);

// Installs the Data Display window's row commands ("rowdisp", "rowupd",
// "rowdel", "rowdup", "rownew", "row_window_focus").
void install_row_details();

}  // namespace vyx
