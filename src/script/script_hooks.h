#pragma once
// Services of the main window's windows that scripts and directives call.
// The script code cannot link them (they are windows), so each owner
// installs its service when the program is wired together. Every comment
// says what an empty slot does. (The Data Loader and the compares are
// engines the script links: the directives call them directly.)
//
// UI thread only.
#include <functional>
#include <string>

namespace vyx {

struct script_run;

struct script_services {
    // Main window: the list of open connections changed (SQL windows and
    // monitors refresh their lists). Empty: nothing.
    std::function<void()> dbs_list_changed;
    // Main window: CONNECT signed slot dbnum on; shows its Database
    // Explorer when the sign-on made one. Empty: nothing.
    std::function<void(int dbnum)> connected;
    // Main window: DISCONNECT is about to end the session of slot dbnum:
    // every window ends the statements it holds open there. Empty: nothing.
    std::function<void(int dbnum)> disconnecting;
    // Main window: DISCONNECT ended the session of slot dbnum (its handle
    // is gone, its slot not yet emptied): the connection is closed as its
    // Database Explorer closes it, and every window lets it go. Empty: the
    // directive empties the slot.
    std::function<void(int dbnum)> disconnected;
    // Main window: a STARTUP directive of the command line's script asked
    // for the interactive program; the windows must be made ready for the
    // rest of the script. Empty: nothing.
    std::function<void()> start_interactive;
    // Main window: runs a script statement in a SQL window (after STARTUP
    // left batch mode) and gives back the window's result text and whether
    // the statement succeeded; false when no SQL window could be had. run:
    // the script's run, whose options the statement runs by and whose
    // Data Grid choice the window opens with (sql_window_grid); its
    // presets for the statement, which the window's run takes (and what
    // it leaves of them), and what the script's statements answered, which
    // the statement replaces. Empty: the statement runs through the
    // statement pipeline into a Data Display window.
    std::function<bool(int dbnum, const std::string& sql, script_run& run, std::string& result,
                       bool& ok)>
        run_in_sql_window;
};

script_services& script_hooks();

}  // namespace vyx
