#pragma once
// The script runner: runs a script file statement by statement, the
// "--vyx" directives through the directive interpreter and everything else
// through the statement pipeline, and writes the batch log.
//
// UI thread only.
#include <string>

namespace vyx {

// Runs the script file. dbnum is the script's current connection:
// directives that open or select a connection change it, and the caller
// sees the change. Every failed statement or directive sets exit code 8;
// with stop_on_error the first one ends the file. Returns true when the
// file ran to its end, false when it was stopped, could not be read, or
// broke off with an unexpected error (each logged).
bool process_batch_file(int& dbnum, const std::string& path);

// What the log shows of a statement: user parameters that are passwords
// masked, then the statement on one line of at most 1,000 characters.
std::string batch_log_statement(const std::string& original);

}  // namespace vyx
