#pragma once
// The Compare Results window: a Data Display window's rows compared cell by
// cell with another Data Display window's or with a saved results file,
// one row per differing cell. Opened by the Data Display window's commands
// "compare_window" and "compare_file" (register_compare_windows), and the
// Select Result window that picks the other Data Display window.
//
// One instance. UI thread only.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "compare/result_compare.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vyx {

class data_display_window;
class label_status;
namespace platform {
class grid_widget;
}

class compare_results_window : public QDialog {
    Q_OBJECT
  public:
    explicit compare_results_window(QWidget* parent = nullptr);
    ~compare_results_window() override;

    // Side 1 against another window, or against a saved results file: ""
    // or why side 2 could not be read.
    std::string setup(data_display_window* side1, data_display_window* side2,
                      const std::string& file);
    // Runs the compare; the result text.
    std::string do_compare();

    std::array<QLineEdit*, 2> txtsql{}, txttime{}, txtdbs{}, txtrows{}, txtcols{};
    QListWidget* lstcols = nullptr;
    QLabel *lblcomp = nullptr, *statmsg = nullptr;
    platform::grid_widget* sgcomp = nullptr;
    QPushButton *comcomp = nullptr, *comstop = nullptr, *comok = nullptr, *comcols = nullptr;
    QAction *menexit = nullptr, *menprint = nullptr;

    // "Print Data": the differences to the grid print window, or "No data
    // to print".
    void print_data();
    // The column list between one line and the height of the grid.
    void toggle_columns();
    // The column list one line high.
    void collapse_columns();
    // The difference in row r: its lengths in the status bar, and the cell
    // made current (and scrolled to) in the compared windows.
    void show_difference(std::int32_t r);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const platform::grid_model* side2_grid() const;
    void do_caption();

    QPointer<data_display_window> side1_, side2_;
    std::string file_;
    std::unique_ptr<platform::grid_model> file_grid_;
    std::vector<char> excluded_;
    bool stop_ = false, running_ = false;
    std::unique_ptr<label_status> status_;
};

compare_results_window* current_compare_results_window();

// The Select Result window: the other Data Display windows by caption; the
// one picked, or nullptr.
data_display_window* choose_result_window(data_display_window& self);

// Installs "compare_window" and "compare_file" in the Data Display window.
void register_compare_windows();

}  // namespace vyx
