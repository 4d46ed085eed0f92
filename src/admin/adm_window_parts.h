#pragma once
// What the admin table window and the admin object window do alike: a
// parameter's value shown in its control, the new-row line of a sub-object
// grid, the Transaction menu's state, the close question, and a run of
// several statements through the run window.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

class QAction;
class QObject;
class QWidget;

namespace vyx {

struct admparm;
namespace platform {
class grid_model;
}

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

}  // namespace vyx
