#pragma once
// What the admin table window and the admin object window do alike: a
// parameter's value shown in its control, the new-row line of a sub-object
// grid, the Transaction menu's state, the close question, and a run of
// several statements through the run window.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QMainWindow;
class QMenu;
class QObject;
class QPushButton;
class QWidget;

namespace vyx {

struct admobj;
struct admparm;
class status_text;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

// The button frame (Run, Exit, Preview SQL, Refresh, Abort and the hidden
// delete button) and the Script (Preview F4, Run F5) and Transaction menus
// of a window, wired to what the window does. Exit closes the window and
// Abort sets the abort flag.
struct adm_frame_actions {
    std::function<void()> run, preview, refresh, remove;
    std::function<void(int)> transaction;  // 0 Begin, 1 Commit, 2 Rollback
};
struct adm_frame {
    QFrame* frame = nullptr;
    QPushButton *run = nullptr, *exit = nullptr, *preview = nullptr, *refresh = nullptr,
                *abort = nullptr, *remove = nullptr;
};
adm_frame adm_make_button_frame(QMainWindow* w, QWidget* parent, const std::string& remove_caption,
                                const adm_frame_actions& a);
struct adm_run_menus {
    QMenu *script = nullptr, *transaction = nullptr;
    QAction* items[3] = {};
};
adm_run_menus adm_add_run_menus(QMainWindow* w, const adm_frame_actions& a);

// Shows value in the parameter's control: a check box, a drop-down (the
// display text of a listed value), a text box or the SQL editor (written
// even when it is read-only).
void adm_show_value(QWidget* control, const admparm& p, const std::string& value);

// Keeps one empty untagged line at the grid's end for typing a new row.
void adm_ensure_new_row_line(platform::grid_model& grid);

// Begin, Commit and Rollback enabled for the connection's transaction state.
void adm_set_tran_menu(int dbnum, QAction* const (&items)[3]);

// Closing with uncommitted rows in transaction mode asks first; false when
// the user keeps the window.
bool adm_close_allowed(int dbnum);

// Runs the statements in the run window, which stops on errors but drops;
// on_done gets each statement's result when it closes, unless guard has
// gone by then.
void adm_open_run_window(int dbnum, const std::vector<std::string>& texts, const QObject* guard,
                         std::function<void(const std::vector<std::string>&)> on_done);

// The parameter's description in the status bar (a schema drop-down has a
// text of its own); nothing for a number the object does not have.
void adm_show_description(status_text& status, const admobj* o, int parmno);

// Watches a parameter's control: focus runs when it gets the focus (and,
// with on_click, when it is clicked; a check box on every click). A double
// click on an editable text box edits its text in the Detail dialog over
// owner; OK puts the text in as an edit.
void adm_watch_control(QWidget* control, QWidget* owner, std::function<void()> focus,
                       bool on_click);

// The "&Help" menu with "H&elp" (F1), which opens the help at topic().
void adm_add_help_menu(QMainWindow* w, std::function<std::int32_t()> topic);

// What a sub-object grid's handlers share in both admin windows: before an
// edit the column's description in the status bar and the cell's old text
// noted; a row dragged where the rules forbid goes back with move_refused
// in the status bar; Ctrl+C and the right button's "Copy" copy the selected
// cells; Ctrl+V puts the clipboard's text into the current cell as an edit.
struct adm_grid_edit {
    int row = 0, col = 0;
    std::string old_value;
};
struct adm_subgrid_wiring {
    std::function<admobj*()> subobj;  // the grid's sub-object, or null
    // A window's own step before an edit, after the description (may be empty).
    std::function<void(admobj*, int row, int col)> before_edit;
    const std::string* mode = nullptr;  // the window's mode, read when used
    status_text* status = nullptr;
    adm_grid_edit* edit = nullptr;
    std::string move_refused;
};
void adm_wire_subgrid(QMainWindow* w, platform::grid_widget* g, adm_subgrid_wiring wiring);

}  // namespace vyx
