#pragma once
// Transaction mode (manual commit), commit, rollback and isolation of a
// connection, and the texts about pending transactions.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "odbc/diag.h"

namespace vyx {

// The driver says the connection to the server is gone
// (SQL_ATTR_CONNECTION_DEAD): a statement failed as the server or the
// network ended the session, and no statement can run on it any more.
// False when the driver cannot tell or the connection is not open.
bool connection_dead(int dbnum);

// "ON" switches auto-commit off (transaction mode), "OFF" on again. Any
// other text is refused with an error. Returns "" or the error text; the
// codes and the shown error text of the driver's refusal go to answer, if
// any (failure_text(answer, returned) is what a window shows).
std::string set_tran_mode(int dbnum, const std::string& mode, bool audit,
                          diag_answer* answer = nullptr);
// Commit or roll back the connection's transaction; with message, shows the
// counts ("... Committed"). Returns "" or the error text; the codes and the
// shown error text of a failure go to answer, if any, as set_tran_mode.
std::string do_commit(int dbnum, bool audit, bool message, diag_answer* answer = nullptr);
std::string do_rollback(int dbnum, bool audit, bool message, diag_answer* answer = nullptr);
// Ends a transaction the server holds: in auto-commit mode a transaction
// can only be one a script began with its own BEGIN, which the driver may
// not know of (SQLite's driver does nothing on a commit call in auto-commit
// mode, and the transaction would be rolled back at disconnect). The
// statement (COMMIT or ROLLBACK, as written) goes to the server; results,
// audit lines and counters as do_commit and do_rollback. A warning of the
// server (no transaction in progress) goes to answer, with the codes of a
// failure.
//
// On PostgreSQL a COMMIT of a transaction that a failed statement ended
// (fail_server_transaction) rolls it back, as psql's does; the answer is
// then transaction_rolled_back.
std::string end_server_transaction(int dbnum, const std::string& sql, bool commit, bool audit,
                                   diag_answer* answer = nullptr);
// After a user's statement failed on connection dbnum in auto-commit mode:
// a transaction the script began on the server is left failed, as the
// server leaves it for psql, so that its later statements fail and its
// COMMIT rolls it back. Only psqlODBC needs it (see the definition); no
// outcome, and nothing of the failed statement's error texts changes.
void fail_server_transaction(int dbnum);
// What a cancelled statement left of the open transaction of connection
// dbnum in transaction mode, found out right after the cancel (see the
// definition for each driver): still open with its changes (kept), rolled
// back whole by the database (rolled_back: the connection is back to no
// open transaction, its counters at 0, and the next statement begins a new
// one), or failed, so that it can only be rolled back (failed).
enum class transaction_after_cancel : std::uint8_t { kept, rolled_back, failed };
transaction_after_cancel check_transaction_after_cancel(int dbnum);
// What the user is told of the last two.
std::string transaction_after_cancel_text(int dbnum, transaction_after_cancel outcome);

// Level 1 read uncommitted, 2 read committed; other levels do nothing.
std::string db_isolation(int dbnum, int level);
// The texts shown about pending transactions (codes 1 to 7).
std::string tran_message(int code, int dbnum);

inline const std::string transaction_rolled_back =
    "The transaction was rolled back, not committed: a statement in it had failed";
inline const std::string isolation_not_supported = "Database does not support this Isolation Level";

}  // namespace vyx
