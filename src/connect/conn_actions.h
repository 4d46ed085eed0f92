#pragma once
// Connection-level actions: the statement rights that follow the read-only
// option, the Transaction menu of the admin windows, and running commands
// through the DB2 command line processor.
//
// UI thread only.
#include <functional>
#include <string>

namespace vyx {

// perm_update and perm_other: 2 (not authorised) in read-only mode, else 0.
// An open connection also goes into (or back out of) the driver's read-only
// access mode, and on PostgreSQL into read-only transactions.
void set_stmt_rights(int dbnum);

// action 0 starts transaction mode, 1 commits, 2 rolls back (then, with the
// auto-commit option, auto-commit is switched on again); each shows its
// outcome. Every action that got that far, and any other action value,
// resets the connection's uncommitted counters.
void do_tran_action(int dbnum, int action);

// The name of the DB2 command line processor started by run_db2_clp.
inline std::string db2_clp_program = "db2";

// Runs commands through the DB2 command line processor on connection
// dbnum: an input file (private to the user, in the process's private
// temporary folder, deleted after a waited-for run and at process end)
// first connects (or attaches to node) with the connection's user and
// password, then holds the commands. status (may be empty) shows progress.
// With wait it waits for the processor and, unless no_display, opens the
// output in the user's editor. Returns the output text ("" when there is
// none yet, or when the run failed or was refused: the message says why).
// Refused ("For security reasons, this function can not be run") when the
// connection has a user and saving passwords is disabled.
std::string run_db2_clp(int dbnum, const std::string& commands,
                        const std::function<void(const std::string&)>& status, bool wait,
                        const std::string& node, bool no_display);

// The two lines of the input file (each ended by CR LF).
std::string db2_clp_input(int dbnum, const std::string& commands, const std::string& node);

}  // namespace vyx
