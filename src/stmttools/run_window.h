#pragma once
// The Run window ("Run"): the statements of a script in a grid, run one
// after another (run_loop.h) with Run, Retry, Skip, Pause and Abort; the
// choice of statements, their editing, the View filters, copying the
// script to a SQL window or a file, and the transaction controls. One Run
// window serves the process; every opener loads it anew.
//
// UI thread only. A close during a run stops the run as Abort does and
// is carried out once the run has returned.
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "stmttools/run_loop.h"
#include "stmttools/run_opener.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;

namespace vyx {

class sql_window;
namespace platform {
class grid_widget;
}

class run_window : public QMainWindow, public run_view, public connection_form {
    Q_OBJECT
  public:
    explicit run_window(QWidget* parent = nullptr);
    ~run_window() override;

    // The Run window, made (in the main window's workspace when there is
    // one) when create is set and there is none.
    static run_window* instance(bool create);

    // Loads the opener's statements; with autorun shows the window and
    // runs them. False when nothing could be loaded.
    bool loadgrid(const run_window_open& open, sql_window* owner_sql_window = nullptr);
    // The caption: the connection's name + " - Run Multiple SQL Statements".
    void set_database();

    // Buttons and menu items.
    void run_clicked();
    void retry_clicked();
    void skip_clicked();
    void pause_clicked();
    void halt_clicked();
    void select_all();
    void select_none();
    void start_changed(int n);
    void show_filter(int k);
    void show_cols();
    void toggle_var_height();
    void error_codes();
    void copy_script(int k);
    void autocommit(int k);
    void commit_clicked();
    void rollback_clicked();
    // The statement in the larger text window.
    void edit_statement_in_popup();
    // Prints the script grid.
    void print_script();
    // Size, place and box heights as the window was last closed ("mult",
    // "multdiv", "multdiv2" in the screen positions).
    void restore_place();

    run_script& script() { return *script_; }
    std::string status_text_now() const;
    int form_dbnum() const override;
    // Its connection closed: a run under way stops, and its statements run
    // nowhere until the window is loaded for a connection again.
    void connection_closed(int dbnum) override;

    // run_view
    void set_mode_label(const std::string& text, bool visible) override;
    void set_skip_visible(bool visible) override;
    void set_running(bool running) override;
    void show_statement(const std::string& text) override;
    void show_message(const std::string& text) override;
    void connection_changed() override;
    void show_result_window(data_window* window) override;
    void show_row(std::int32_t row) override;

    // ---- Controls (tests reach them) ----
    platform::grid_widget* sglog = nullptr;
    QPlainTextEdit *txtsql = nullptr, *lblerr = nullptr;
    QLabel* lblmode = nullptr;
    QPushButton *comrun = nullptr, *compause = nullptr, *comhalt = nullptr, *comexit = nullptr,
                *comskip = nullptr, *comret = nullptr, *mencomm = nullptr, *menroll = nullptr,
                *cmdMore = nullptr, *comall = nullptr, *comnone = nullptr;
    QRadioButton* optcommit[2] = {};
    QRadioButton* optstop[3] = {};
    QSpinBox* txtstart = nullptr;
    QCheckBox *chksyntax = nullptr, *chkparms = nullptr;
    QAction *menshow[5] = {}, *menstate = nullptr, *menrows = nullptr, *menvar = nullptr,
            *menblank = nullptr, *menscript[2] = {}, *menrunsql = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A click in the statement box says that a double click opens a larger
    // editing window; the double click opens it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // After a run: Run?, Elapsed and Result as wide as their texts, the
    // Result within the room the window leaves.
    void fit_outcome_columns();
    void build_controls();
    void build_menus();
    void row_changed();
    void statement_edited();
    void grid_clicked();
    void take_choices();
    void unload();
    void save_place();

    QSplitter* split_ = nullptr;
    std::unique_ptr<run_script> script_;
    std::unique_ptr<status_text> status_;
    run_window_open opener_;
    QPointer<sql_window> sql_window_called_;
    bool filling_box_ = false;
    bool var_height_ = false;
};

}  // namespace vyx
