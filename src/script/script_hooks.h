#pragma once
// Services of other subsystems that scripts and directives call: the Data
// Loader, the data and schema compares, and the main window's windows. The
// script code cannot link them (they come later, or are windows), so each
// owner installs its service when the program is wired together. Every
// comment says what an empty slot does.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/status_text.h"
#include "exec/data_window.h"

namespace vyx {

// What load_data reports.
struct load_outcome {
    std::string message;
    bool success = false;
    msg_icon icon = msg_icon::none;  // how the end message shows
};

// What compare_data reports.
struct compare_outcome {
    std::string text;
    bool error = false;
};

// One side of a schema compare.
struct schema_side {
    int dbnum = 0;
    std::string object, schema;
    std::string filter;    // side 1 only
    std::string database;  // side 2 only
};

struct schema_compare_request {
    schema_side side1, side2;
    bool full = false;          // METHOD=FULL: column details, else counts
    bool by_col_number = true;  // COLMETHOD=COLNO, else by name
    std::string report_file;
    bool replace = false;    // FILEMODE=REPLACE, else append
    bool report_all = true;  // REPORT=ALL, else only the differing objects
};

struct script_services {
    // Data Loader: runs the load that load_opts describes, with the target
    // columns' lengths and types (1-based). Empty: LOAD fails, saying the
    // Data Loader is not available.
    std::function<load_outcome(status_text* status, const abort_button& abort,
                               const std::vector<std::int32_t>& lengths,
                               const std::vector<std::string>& types)>
        load_data;
    // Data compare: the compare that datacomp_opts describes, in its
    // directive form. Empty: DATACOMP fails, saying the compare is not
    // available.
    std::function<compare_outcome(status_text* status, const abort_button& abort)> compare_data;
    // Schema compare in its batch form; its findings go to the report file.
    // Returns "" when both lists were read and compared to the end, else
    // why not (a list that failed, an abort, a report that could not be
    // written). Installed with the script services (run_schema_compare).
    std::function<std::string(const schema_compare_request& request)> do_tablist_comp;

    // Main window: the list of open connections changed (SQL windows and
    // monitors refresh their lists). Empty: nothing.
    std::function<void()> dbs_list_changed;
    // Main window: CONNECT signed slot dbnum on; shows its Database
    // Explorer when the sign-on made one. Empty: nothing.
    std::function<void(int dbnum)> connected;
    // Main window: a STARTUP directive of the command line's script asked
    // for the interactive program; the windows must be made ready for the
    // rest of the script. Empty: nothing.
    std::function<void()> start_interactive;
    // Main window: runs a script statement in a SQL window (after STARTUP
    // left batch mode) and gives back the window's result text and whether
    // the statement succeeded; false when no SQL window could be had.
    // Empty: the statement runs through the statement pipeline into a Data
    // Display window.
    std::function<bool(int dbnum, const std::string& sql, std::string& result, bool& ok)>
        run_in_sql_window;
};

script_services& script_hooks();

}  // namespace vyx
