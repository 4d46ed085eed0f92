#pragma once
// The Search Table window ("Search table " + table): one grid row per
// column of a table, five search columns, the generated condition (which
// the user may still edit), an example box or the column's values, and the
// buttons that apply the condition.
//
// There is one such window in the program (search_window()). It is used in
// two ways: attached to a Data Display window (modeless; Search and Show
// All Rows re-run that window's query, the search window stays open), or
// for an opener that waits for the answer (modal; Search and Show All Rows
// hand it to the opener's hand_answer and close the window). A grid whose texts do
// not make a sound condition says why in the status line, and Search then
// refuses with that message instead of running anything.
//
// UI thread only.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_state.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_kinds.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vyx {

class data_display_window;
namespace platform {
class grid_widget;
}

class search_table_window : public QDialog, public connection_watcher {
    Q_OBJECT
  public:
    explicit search_table_window(QWidget* parent = nullptr);
    ~search_table_window() override;

    // Set by the opener before setvars: the table as typed or shown, and
    // when it was chosen from a list, the table by its parts (the columns
    // are then looked up by them).
    std::string Tname;
    object_name table_parts;
    int dbnum = 0;
    QPointer<data_display_window> f;  // attached mode: the Data Display window
    int rowno = 0;                    // the row (1-based) to make current; 0 for none
    std::string comefrom;             // "E": hand the answer back; "": attached
    // "E": takes the answer, "*" for all rows, else the condition.
    std::function<void(const std::string&)> hand_answer;

    // Sets the window up for Tname on dbnum: its columns, the kept search
    // of the same table, the condition, the caption.
    void setvars();
    // Forgets the Data Display window it was attached to.
    void detach_window();
    // Its table's connection closed: the window lists no values there.
    void connection_closed(int closed) override;
    // "=" + value into Search1 of the column's row (value is an SQL literal).
    void set_condition(const std::string& column, const std::string& value);
    // Rebuilds the condition from the grid.
    void gen_sql();

    // The buttons' actions.
    void search();
    void show_all_rows();
    void clear_search(bool all);
    // The value list of the current row's column (a search cell's button).
    void get_values();
    void pick_values();
    void select_date();
    // Help (F1).
    void help();
    // A click on the status line: a text longer than 30 characters opens
    // whole in the message viewer.
    void status_line_clicked();

    // The grid: column 1 the table's column names, 2 to 6 Search1 to
    // Search5 (rows and columns 1-based).
    platform::grid_widget* grid() const { return sg_; }
    QPlainTextEdit* condition_box() const { return txtsql_; }
    QPlainTextEdit* example_box() const { return txtexample_; }
    QListWidget* value_list() const { return lstvals_; }
    QLabel* status_line() const { return lblstatus_; }
    QPushButton* date_button() const { return comdate_; }
    std::string status_panel(int n) const;

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setup_grid();
    void load_cols();
    // The name of the window's connection ("" when it has none).
    std::string conn_name() const;
    void recall_saved_info();
    void save_info();
    void row_changed(int row);
    void fit_columns();
    // The search (1 to 5) of the current cell, 0 outside the search cells.
    int current_search_col() const;
    // Row 1-based, search 1 to 5 (0: the column name).
    std::string cell_text(int row, int search) const;
    void set_cell_text(int row, int search, const std::string& text);
    // The row's type class letter and type code.
    std::pair<char, int> row_type(int row) const;

    platform::grid_widget* sg_ = nullptr;
    std::vector<std::pair<char, int>> row_types_;
    QPlainTextEdit* txtsql_ = nullptr;
    QPlainTextEdit* txtexample_ = nullptr;
    QListWidget* lstvals_ = nullptr;
    QLabel* lblstatus_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QPushButton* comabort_ = nullptr;
    QPushButton* comdate_ = nullptr;
    table_columns table_cols_;  // the table's columns, as the lookup gave them
    int last_row_ = -1;
    int vals_type_code_ = 0;
    bool filling_ = false;
    std::string grid_error_;  // why the grid's texts make no condition
};

// The one Search Table window (made on first use, parent: the main window).
search_table_window* search_window();
// The window when one is open; nullptr otherwise.
search_table_window* current_search_window();

// Hand-back use: the window for a table, modal; "" cancelled, "*" all
// rows, else the condition.
std::string search_table_handback(int dbnum, const std::string& table);
std::string search_object_handback(int dbnum, const object_name& table);

}  // namespace vyx
