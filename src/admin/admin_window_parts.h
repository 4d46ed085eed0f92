#pragma once
// What the admin table window and the admin object window do alike: their
// common frame (title row, buttons, menus, status bar) with the preview and
// run rules, a parameter's value shown in its control and its description,
// the help menu, the sub-object grids' shared handlers and new-row line,
// and a run of several statements through the run window.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_object_model.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "core/qt_status.h"
#include "exec/do_sql.h"

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vyx {

// The look of an entry box whose value the user has changed.
inline const char* const changed_look = "background-color: rgb(255, 255, 0);";

class status_text;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

// The cell whose editing began, and its text then.
struct adm_grid_edit {
    int row = 0, col = 0;
    std::string old_value;
};

// The button frame's and the Script and Transaction menus' commands that
// a window gives: Run, Preview, Refresh and the delete button. Exit closes
// the window, Abort sets the abort flag, the Transaction menu acts on the
// connection.
struct adm_frame_actions {
    std::function<void()> run, preview, refresh, remove;
};

// What the admin table window and the admin object window keep alike, as
// the base of each one's private parts: the object and its mode, the title
// row, the button frame (Run, Exit, Preview SQL, Refresh, Abort and the
// hidden delete button), the Script (Preview F4, Run F5) and Transaction
// menus, the status bar, the parameters' controls, the list Preview showed
// and the cell being edited.
struct adm_window_core {
    adm_window_core();
    ~adm_window_core();
    adm_window_core(const adm_window_core&) = delete;
    adm_window_core& operator=(const adm_window_core&) = delete;

    QMainWindow* window = nullptr;
    int dbgroup = 0, dbnum = 0, mode_num = 0;
    std::string passed_mode, otype;
    bool dropping = false;  // a drop action: it names the object and asks first
    std::unique_ptr<admobj> adm;
    bool settingup = true, closed = false;

    QLabel* lbltitle = nullptr;
    QHBoxLayout* title_row = nullptr;
    QPushButton* com = nullptr;  // Select / Copy from
    QLabel* lblselt = nullptr;
    QLabel* txtdesc = nullptr;
    QFrame* frame1 = nullptr;
    QPushButton *comrun = nullptr, *comexit = nullptr, *comprev = nullptr, *comref = nullptr,
                *comabort = nullptr, *comdelcol = nullptr;
    QMenu *mens = nullptr, *ment = nullptr;
    QAction* menrun = nullptr;  // Script > Run (F5)
    QAction* mentrans[3] = {};
    std::unique_ptr<bar_status> statmsg;
    std::map<int, QWidget*> controls;    // the object's parameters
    std::vector<std::string> previewed;  // the list Preview showed
    adm_grid_edit edit;

    // The object's defaults for a new object: it is never named after the
    // object selected where the window was opened.
    void new_object_defaults();

    // Builds the object of the action for the connection and takes the
    // passed values, the mode and the object type. False when the
    // definition cannot be found (the user has been told).
    bool open_object(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                     const std::string& mode, const std::string& object_type);
    // The title row and the description under it, at the top of top.
    void build_title(QWidget* central, QVBoxLayout* top);
    // The button frame at the bottom of top; central becomes the window's
    // central widget; the status bar. Then the "&File" menu with "&Close".
    void build_frame(QWidget* central, QVBoxLayout* top, const std::string& remove_caption,
                     adm_frame_actions actions);
    // The Script and Transaction menus, where the window wants them.
    void add_run_menus();
    // Begin, Commit and Rollback enabled for the connection's state.
    void setmode();
    void set_caption();
    void show_generated(const std::vector<genned_sql>& stmts);
    // Preview: the list is shown and noted.
    void preview_generated(const std::vector<genned_sql>& stmts);
    // Run runs nothing the user has not seen: true when the list is the one
    // previewed, or when, shown now, the user says Yes.
    bool run_confirmed(const std::vector<genned_sql>& stmts);
    // A drop runs only when the user says Yes to the question that names
    // the object and shows the statement, previewed or not.
    bool drop_confirmed(const std::vector<genned_sql>& stmts);
    // Several statements through the run window; a run that stops on a
    // failed statement says so here, where Run was pressed.
    void run_several(const std::vector<std::string>& texts,
                     std::function<void(const std::vector<std::string>&)> on_done);
    // One statement run directly, the Abort button enabled meanwhile.
    sql_call run_statement(const std::string& text);
    // After a run, with each statement's result ("OK", the error, "NR"):
    // the lists of the connection's objects are read again when anything
    // ran, and a drop that succeeded cannot be run a second time (Run and
    // F5 are disabled; the window stays to show what happened).
    void after_run(const std::vector<std::string>& results);
    // Closing with uncommitted rows in transaction mode, or with work typed
    // since the last run that ran whole (unrun_work), asks first; false
    // when the user keeps the window; closed is set otherwise.
    bool close_allowed();
    bool unrun_work = false;
    // A sub-object grid's row the user leaves: a typed or changed row that
    // misses a mandatory value or holds a non-number in a numeric column
    // says so in the status bar and gets the current cell back, in column
    // back_col (0: the failing column). True when the row is fine.
    bool check_grid_row(platform::grid_widget* g, const admobj* o, int row, int back_col);
    bool checking = false;  // a check moves the current cell: no row change then
    int returning_row = 0;  // the row a failed check sends the current cell back to

  private:
    adm_frame_actions actions_;
};

// Shows value in the parameter's control: a check box, a drop-down (the
// display text of a listed value), a text box or the SQL editor (written
// even when it is read-only).
void adm_show_value(QWidget* control, const admparm& p, const std::string& value);

// Keeps one empty untagged line at the grid's end for typing a new row.
void adm_ensure_new_row_line(platform::grid_model& grid);

// Runs the statements in the run window, which stops on errors but drops;
// on_done gets each statement's result when it closes, unless guard has
// gone by then. Returns the server's message when the run stopped on a
// failed statement, else "".
std::string adm_open_run_window(int dbnum, const std::vector<std::string>& texts,
                                const QObject* guard,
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

// What a sub-object grid's handlers share in both admin windows: before an
// edit the column's description in the status bar and the cell's old text
// noted; a row dragged where the rules forbid goes back with move_refused
// in the status bar; Ctrl+C and the right button's "Copy" copy the selected
// cells; Ctrl+V puts the clipboard's text into the current cell as an edit.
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
