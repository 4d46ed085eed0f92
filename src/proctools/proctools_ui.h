#pragma once
// Opening the procedure tools' windows: Run Procedure for a procedure of
// the Database Explorer, the server output window of a connection, and the
// hooks that wire them (with the Explain Plan window) into the program.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

namespace vyx {

// What the Database Explorer hands to Run Procedure: the connection, the
// procedure with its schema and the ids the explorer holds, and the names
// of the explorer's object list (its visible rows) for the procedure list.
struct run_proc_request {
    int dbnum = 0;
    std::string schema, schema_id, name, proc_id;
    std::function<std::vector<std::string>()> proc_names;
};

// Opens (or reuses) the Run Procedure window for the procedure.
void open_run_procedure(const run_proc_request& request);

// Brings the connection's server output window to the front, creating it
// when there is none.
void open_server_output(int dbnum);

// Installs the "dbaoraout" factory, the SQL window's Explain Plan window
// and the profile reload's reset of the remembered procedure parameters.
void register_proctools_windows();

}  // namespace vyx
