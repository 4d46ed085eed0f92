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
// statement pipeline, nothing is recorded when the history's last record
// holds the same trimmed text for the same connection and has no saved
// results file (history_record). True when a record was written; false
// also for a connection that is not open.
bool history_record_command(int dbnum, const std::string& text, const std::string& result);

// The one query in text, for describing its result columns: the text must
// hold exactly one statement (pieces cut at ";" outside literals and
// comments; empty pieces ignored) and that statement must only read (a
// SELECT, or WITH whose main statement and bodies all select). Returns the
// statement without the ";" and leaves reason empty; otherwise returns ""
// and says in reason why the text was refused.
std::string describable_query(int dbnum, const std::string& text, std::string& reason);

// "(" + conn_name + ") " + result_name on one line, cut to 80 characters.
std::string grid_print_title(const std::string& conn_name, const std::string& result_name);

}  // namespace vyx
