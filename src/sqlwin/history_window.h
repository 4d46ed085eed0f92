#pragma once
// The SQL Statement History window ("History"): the entries of a history
// file, newest first, in a grid; an entry's SQL and result below it. The
// user narrows the list by where statements ran from, finds text, hands a
// statement back to the SQL window that opened it (or to a new one), opens
// an entry's saved results, deletes entries and writes the list back
// (Save, Save As, Purge). Entries of a long file that the grid does not
// show are kept when the file is written (hist_write.h).
//
// UI thread only.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "core/history_entry.h"
#include "core/output_guard.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace vyx {

class sql_window;
namespace platform {
class grid_widget;
}

class history_window : public QDialog {
    Q_OBJECT
  public:
    explicit history_window(QWidget* parent = nullptr);

    // The SQL window that opened this one; set before Form_Load.
    sql_window* sql_window_called = nullptr;
    // A statement was taken for the SQL window, and for a saved results
    // file, its path.
    bool retrieved() const { return retrieved_; }
    const std::string& results_file() const { return results_file_; }
    // The file shown.
    std::string window_file;
    // The entry last copied out of the grid.
    sql_hist_entry entry;
    std::string query_name, query_time;

    void Form_Load();
    void Set_SQLHist(std::int32_t rowno);
    void get_entry_sg(std::int32_t r);
    // Writes the first numentries rows (oldest first) and, as far as
    // numentries reaches past the rows, the file's entries the grid did not
    // load; reports the outcome in a message box. made_for: the history
    // file itself, or a file the user chose to save it as.
    void write_history(const std::string& fname, std::int64_t numentries, new_file_for made_for);
    void apply_filter();
    // Shows the current entry, made one the list shows (none: empty).
    void show_current_entry();
    void set_caption();
    // The 14 columns with their headings, widths and keys.
    void setup_grid();
    // The column order to and from Options/hist_cols.
    void history_save_column_order();
    void history_set_column_order();

    // Commands.
    void retrieve_sql();
    void retrieve_new();
    void delete_entry();
    void find(const std::string& text);
    void find_next();
    void purge();
    void open_file();
    void save_as();
    void toggle_source(int i);
    void grid_click();

    platform::grid_widget* sghist = nullptr;
    QPlainTextEdit *txtsql = nullptr, *txtresult = nullptr;
    QPushButton *comret = nullptr, *comnew = nullptr, *comcopy = nullptr, *comx = nullptr;
    QLabel* statmsg = nullptr;
    QAction *mensave = nullptr, *menfindnext = nullptr;
    QAction* menfrom[6] = {};

    // File > Print Data: the list in Print Data.
    void print_data();

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing by any path: the place, the box heights and a moved column
    // order are remembered.
    void done(int r) override;
    // A click on a long status text shows it whole.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool retrieved_ = false;
    std::string results_file_;
    void build_menus();
    void open_file_chosen();
    void read_file();
    std::string cell(std::int32_t row, const char* key) const;
    void status(const std::string& text);
    void restore_box_heights();
    void save_box_heights();
    // The rows plus the file's entries the grid did not load.
    std::int64_t all_entries() const;

    QSplitter* split_ = nullptr;
    // The column order after loading; a different order at closing means
    // the user moved columns.
    std::string loaded_order_;
    std::vector<std::string> unshown_;
    std::string find_text_;
    std::int32_t last_found_ = 0;
    bool delete_note_shown_ = false;
};

// The SQL History command of a SQL window: the window modally; when a
// statement was taken, the SQL window's editor takes the focus or the saved
// results open in a Data Display window.
void show_sql_history(sql_window* w);

}  // namespace vyx
