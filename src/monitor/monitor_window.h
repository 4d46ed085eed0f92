#pragma once
// The System Monitor window ("admmon"): one per opening, on one connection.
// The toolbar groups the connection's monitor entries; the open entry fills
// the main grid, its "det" panes the right pane and its "item" panes the
// bottom pane for the selected row, its "butt" panes up to three action
// buttons. Refresh by hand and on the window's own timer, a history of
// saved displays, Customize Display and, for DB2, the monitor switches.
// Grid filling, thresholds, tick logic, commands and history files are the
// engine's (admin/monitor*.h).
//
// UI thread only.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_object_model.h"
#include "window_kit/form_kinds.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace vyx {

namespace platform {
class grid_widget;
}

class monitor_window : public QMainWindow, public bar_window, public dbs_list_form {
    Q_OBJECT
  public:
    explicit monitor_window(QWidget* parent = nullptr);
    ~monitor_window() override;

    // Set by the opener before setvars.
    int dbnum = 0;
    int dbgroup = 0;
    // Set by other windows: the connection list changed (rebuilt at the
    // next activation); the window's connection was closed.
    bool monitor_window_dbs_changed = false;
    bool dbs_closed = false;

    // Loads the window and attaches it to dbnum: entries, first entry.
    void setvars();
    void set_database(const std::string& dbname, int pass_dbnum);
    void setup_action_mon();
    // The main window learns the connection the window now shows.
    void connection_shown();
    void show_entry(int actno, QAction* tool, bool do_refresh);
    bool is_connected();
    void get_data(bool doresize);
    void get_data_det(bool setupgrid);
    void get_data_bot(bool setupgrid);
    void load_dbs_list();
    void dbs_list_changed() override;

    // Refresh (F5 and the timer), the timer tick, the period.
    void refresh();
    void timer_tick();
    void set_autorefresh_period(long long secs);
    void toggle_auto_refresh();
    void ask_autorefresh_period();
    void set_refresh_enabled(bool enab);
    // Action button i (0 to 2).
    void action_click(int i);
    // History.
    // Saves the display; false (after a message) when a file failed.
    bool hist_export();
    bool history_check();
    void history_show();
    void show_history();
    void history_step(int which);  // 0 first, 1 next, 2 prev, 3 last
    // Customize Display for the main (0), right (1) or bottom (2) grid.
    void customize(int which);
    void toggle_pane(bool right);
    // Edit > Copy and Select All: the editor when it has the focus, else
    // the grid that last had the focus or was right-clicked.
    void copy_cells();
    void select_all();
    // Print Data of the main (0), right (1) or bottom (2) grid.
    void print_grid(int which);
    // Two-color display and Variable Row Height of all three grids; each
    // turns on when the main grid has it off.
    void toggle_two_tone();
    void toggle_row_heights();

    // What tests and the explorer read.
    platform::grid_widget* sgmon = nullptr;
    platform::grid_widget* sgdet = nullptr;
    platform::grid_widget* sgbot = nullptr;
    QPlainTextEdit* sv = nullptr;
    QComboBox* lstdet = nullptr;
    QComboBox* lstbot = nullptr;
    QComboBox* dbslist = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbldesc = nullptr;
    QLabel* statmsg = nullptr;
    std::array<QLabel*, 4> statinfo{};
    std::array<QPushButton*, 3> combutt{};
    QWidget* fpbutt = nullptr;
    QWidget* picdet = nullptr;
    QWidget* picbot = nullptr;
    QLineEdit* txtfilter = nullptr;
    QToolBar* sm = nullptr;
    std::array<QAction*, 20> group_tools{};
    QAction* menauto = nullptr;
    QAction* menright = nullptr;
    QAction* menbot = nullptr;
    QAction* menref = nullptr;
    QAction* menopt = nullptr;
    QMenu* history_menu = nullptr;
    std::array<QAction*, 4> menhists{};
    QAction* menhistauto = nullptr;
    QAction* monflags = nullptr;
    QMenu* edit_menu = nullptr;
    QMenu* mendett = nullptr;    // Edit > Right grid (main grid's pop-up only)
    QMenu* menitemst = nullptr;  // Edit > Bottom grid (main grid's pop-up only)
    QAction* mentwo = nullptr;
    QAction* menvarh = nullptr;
    std::array<QAction*, 3> menprint{};
    platform::grid_widget* last_grid = nullptr;
    bool editor_focus = false;
    QTimer* Timer1 = nullptr;

    admobj* current_entry() const { return cur_adm.get(); }
    int current_action() const { return cur_entry; }
    bool history_mode() const { return hist_mode; }
    int refresh_period() const { return period_.period; }
    int refresh_ticks() const { return period_.ticks; }
    int tick_count() const { return tick_count_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void build_ui();
    void build_menus();
    void setup_window();
    // The window's title, and its window-bar button's tip.
    void show_title(const std::string& title);
    void do_caption(const std::string& cap);
    void show_status(const std::string& text);
    void get_data_sub(platform::grid_widget* sg, int itemno, bool setupgrid, admobj* admsub,
                      QPlainTextEdit* editor);
    void main_row_changed();
    std::vector<std::string> selected_row() const;
    void show_pane(bool right, bool on);
    void build_edit_menus(QMenu* file);
    void edit_popup(platform::grid_widget* grid);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<admobj> cur_adm;
    admobj* det_adm = nullptr;
    admobj* bot_adm = nullptr;
    int cur_entry = 0;
    // Null once its menu is rebuilt for another connection's entries.
    QPointer<QAction> cur_button;
    bool setting_up = false;
    bool refreshing = false;
    bool error_shown_ = false;  // the main grid's error message is open
    bool auto_save = false;
    bool hist_mode = false;
    int hist_pos = 0;
    int hist_count = 30000;
    int last_row_ = 0;
    struct {
        int period = 30, ticks = 0, interval = 30;
    } period_;
    int tick_count_ = 0;
    QMenu* group_menus_[20] = {};
};

// Opens a new System Monitor window on the connection (the explorer's
// System Monitor command); null when the connection has no monitor entry.
monitor_window* open_system_monitor(int dbnum);
// The explorer closed the connection: every monitor window on it stops
// fetching ("No database connection").
void monitor_window_connection_closed(int dbnum);
// The monitor windows now open.
std::vector<monitor_window*> monitor_window_windows();

}  // namespace vyx
