#pragma once
// Rules of the SQL window's tool commands that need no window: recording a
// command run outside the statement pipeline in the SQL history, and the
// title of a printed result grid.
//
// UI thread only (reads the connection table and the history entry).
#include <string>

namespace vyx {

// Records text, run on connection dbnum by an outside program, in the SQL
// history file as an entry of source "SQL" with the given result; like the
// statement pipeline, nothing is recorded when the current history entry
// already holds the same trimmed text for the same connection and has no
// saved results file. True when a record was written; false also for a
// connection that is not open.
bool history_record_command(int dbnum, const std::string& text, const std::string& result);

// "(" + conn_name + ") " + result_name on one line, cut to 80 characters.
std::string grid_print_title(const std::string& conn_name, const std::string& result_name);

}  // namespace vyx
