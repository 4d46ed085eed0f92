#pragma once
// "Run Procedure": the parameters of one stored procedure in a grid, values
// checked as they are typed, the run with its output values and history,
// the call script for a SQL window, and the connection's transaction
// commands. One window in the process.
//
// UI thread only.
#include <QWidget>

#include <memory>
#include <string>

#include "core/qt_status.h"
#include "exec/history_file.h"
#include "exec/proc_call.h"
#include "proctools/proc_run.h"
#include "proctools/proctools_ui.h"
#include "window_kit/form_kinds.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QAction;

namespace vyx {

namespace platform {
class grid_widget;
}

class run_procedure_window : public QWidget, public connection_watcher {
    Q_OBJECT
  public:
    explicit run_procedure_window(QWidget* parent = nullptr);
    ~run_procedure_window() override;
    static run_procedure_window* instance(bool create);

    // Set by the opener, then set_proc.
    run_proc_request req;
    void set_proc();
    void setmode();

    // The commands, reachable for the tests.
    void run_click();
    void go_click();
    void defaults_click();
    void history_click();
    void enter_name();
    void copy_to_sql();
    void choose_proc(const std::string& name);
    void begin_trans();
    void commit_trans();
    void rollback_trans();
    // Its connection closed: a run under way stops, and the window runs
    // nothing until it is opened on a connection again.
    void connection_closed(int dbnum) override;

    platform::grid_widget* sgparms = nullptr;
    QComboBox* lstproc = nullptr;
    QLabel* lblc = nullptr;
    QLineEdit* txtfilter = nullptr;
    QPushButton *comgo = nullptr, *comrun = nullptr, *comabort = nullptr, *comsql = nullptr,
                *comdef = nullptr, *comcancel = nullptr;
    QStatusBar* statmsg = nullptr;
    QAction *mentrans = nullptr, *mentransc = nullptr, *mentransr = nullptr;
    std::string status() const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void load_proc();
    // The grid's procedure becomes the one info looked up.
    void take_lookup(proc_info info);
    // The parameters the window holds, and parameter i of them (1-based).
    std::int32_t parm_count() const;
    proc_parm_rec& parm(std::int32_t i);
    void setup_screen();
    void load_grid();
    void set_row_style(std::int32_t row, const std::string& word);
    void set_inout(bool with_null);
    void init_fields();
    void set_parm_type();
    void set_cell_colour(std::int32_t row, const std::string& text);
    void cell_button(std::int32_t row, std::int32_t col);
    void after_edit(std::int32_t row, std::int32_t col);
    void fill_list(const std::string& filter);
    void say(const std::string& text);

    std::string schema_;
    // How the procedure the grid shows is called, as its lookup answered.
    proc_call call_;
    // That procedure's parameters with the values of this window's runs
    // (1-based; element 0 unused): the window's own, whatever other windows
    // prepare or run.
    parm_list parms_;
    // The window's last recorded run: a rerun like it is recorded again
    // only when its result differs.
    prochist_entry last_run_;
    std::unique_ptr<bar_status> status_;
};

}  // namespace vyx
