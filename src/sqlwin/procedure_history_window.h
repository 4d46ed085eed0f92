#pragma once
// The Run Procedure History window: the runs of stored procedures recorded
// in a procedure history file, newest first, one grid row per run. Moving
// to a row copies it into the window's chosen run; Retrieve hands that run
// to the opener, which runs the procedure again with the same parameter
// values. The window can also show another history file and write its
// list to a file.
//
// UI thread only.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "exec/history_file.h"

class QPlainTextEdit;
class QPushButton;

namespace vyx {

namespace platform {
class grid_widget;
}

class procedure_history_window : public QDialog {
    Q_OBJECT
  public:
    // dbnum: the connection the procedure names are qualified for.
    explicit procedure_history_window(int dbnum, QWidget* parent = nullptr);

    // The file shown.
    std::string window_file;
    // True once Retrieve was chosen with a current row.
    bool retrieved = false;
    // The row that was current last (the window's own: moving through the
    // rows changes no other window's run).
    prochist_entry chosen;

    // Reads prochist_file into the grid.
    void Form_Load();
    // Copies row rowno into chosen (nothing for rowno <= 0); a date
    // text that is not a date leaves its date-time unchanged.
    void Set_ProcHist(std::int32_t rowno);
    void set_caption();
    // Writes the first numentries rows (oldest first; with
    // remove_failed_sql only the runs whose result is "OK") to fname as a
    // procedure history file, replacing it; reports the outcome.
    void write_history(const std::string& fname, std::int64_t numentries, bool remove_failed_sql);

    // Commands.
    void retrieve();
    void open_file();
    void save_as();
    void row_col_change();

    platform::grid_widget* sghist = nullptr;
    QPlainTextEdit* text1 = nullptr;
    QPushButton *comret = nullptr, *comexit = nullptr;

  private:
    void read_file();
    int dbnum_;
};

// The Run Procedure window's History command: shows the window modally
// over owner; the run the user retrieved, or none.
std::optional<prochist_entry> show_proc_history(QWidget* owner, int dbnum);

}  // namespace vyx
