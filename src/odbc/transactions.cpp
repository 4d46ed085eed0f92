#include "odbc/transactions.h"

#include <sql.h>
#include <sqlext.h>

#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "odbc/diag.h"
#include "odbc/object_changes.h"
#include "odbc/odbc_text.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/wait.h"

namespace vyx {
namespace {

// A failed first write switches auditing off (and says so once): the
// closing blank line is written only while auditing is still on.
void audit_pair(int dbnum, const std::string& line) {
    write_audit(dbnum, line, true);
    if (audit_on) write_audit(dbnum, "", false);
}

// The first SQLSTATE of sql run at once on a statement of its own, "" when
// it succeeds. No error text or warning of the pipeline changes.
std::string quiet_sqlstate(int dbnum, const std::string& sql) {
    std::string err;
    stmt_ptr st = statement::allocate(dbnum, "SQLAllocStmt", err);
    if (!st) return "HY000";
    const call_result r = run_blocking(*st, nullptr, "running query", abort_mode::ignore,
                                       [&] { return send_sql(*st, sql, true); });
    if (SQL_SUCCEEDED(r.rc) || r.rc == SQL_NO_DATA) return "";
    return r.diags.empty() ? "HY000" : r.diags.front().state;
}

std::string end_transaction(int dbnum, const std::string& action, SQLSMALLINT completion,
                            bool audit, bool message, diag_answer* answer) {
    if (debug_on)
        write_debug(action, completion == SQL_COMMIT
                                ? std::to_string(dbnum)
                                : std::to_string(reinterpret_cast<std::uintptr_t>(
                                      valid_dbnum(dbnum) ? conns[dbnum].hdbc : nullptr)));
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return "No connection " + std::to_string(dbnum);
    conn_info& c = conns[dbnum];
    // psqlODBC answers success to the commit of a transaction the server
    // failed, which the server rolls back (see
    // check_transaction_after_cancel): said as it is.
    const bool failed = completion == SQL_COMMIT && c.txn_failed_by_cancel &&
                        quiet_sqlstate(dbnum, "SELECT 1") == "25P02";
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, c.hdbc, completion);
    diag_answer own;
    diag_answer& into = answer ? *answer : own;
    if (!SQL_SUCCEEDED(rc)) {
        std::string err = SqlErrMsg(dbnum, nullptr, action, true, nullptr, &into);
        if (audit_on) audit_pair(dbnum, action + " failed " + err);
        return err;
    }
    c.txn_failed_by_cancel = false;
    note_statement_ran(dbnum, completion == SQL_COMMIT && !failed ? object_effect::commit
                                                                  : object_effect::rollback);
    if (failed) {
        c.txn_stmts = c.txn_rows = 0;
        record_error(into, transaction_rolled_back);
        if (audit_on) audit_pair(dbnum, action + " failed " + transaction_rolled_back);
        return transaction_rolled_back;
    }
    if (audit && audit_on) audit_pair(dbnum, action + " successful");
    if (message) msgbox(tran_message(completion == SQL_COMMIT ? 2 : 3, dbnum));
    c.txn_stmts = c.txn_rows = 0;
    return "";
}

// SQLite refuses a BEGIN within a transaction; one that succeeds opened an
// empty transaction, ended again at once.
bool sqlite_transaction_open(int dbnum) {
    if (!quiet_sqlstate(dbnum, "BEGIN").empty()) return true;
    (void)quiet_sqlstate(dbnum, "COMMIT");
    return false;
}

// Entering transaction mode while the session holds a transaction it began
// with its own BEGIN. psqlODBC knows of that transaction and commits it when
// auto-commit is switched off. SQLite's driver does not: it sends a BEGIN of
// its own before the next statement, which SQLite refuses within the
// session's transaction, so that no statement could run at all. There the
// session's transaction is committed first, as psqlODBC commits it, and
// leaving transaction mode begins one again (resume_session_transaction), so
// that the session's own COMMIT or ROLLBACK still has a transaction to end.
// Returns "" or the error of the commit.
std::string commit_session_transaction(int dbnum, bool& committed, diag_answer* answer) {
    committed = false;
    const conn_info& c = conns[dbnum];
    if (c.txn_mode || driver_of(dbnum) != driver_kind::sqlite || !sqlite_transaction_open(dbnum))
        return "";
    std::string err = execute_direct(dbnum, "COMMIT", false, false, false, answer);
    committed = err.empty();
    return err;
}

std::string resume_session_transaction(int dbnum, diag_answer* answer) {
    if (!std::exchange(conns[dbnum].txn_resumes_session, false)) return "";
    return execute_direct(dbnum, "BEGIN", false, false, false, answer);
}

bool psqlodbc_autocommit(int dbnum) {
    return valid_dbnum(dbnum) && conns[dbnum].hdbc && !conns[dbnum].txn_mode &&
           driver_of(dbnum) == driver_kind::psqlodbc;
}

}  // namespace

bool connection_dead(int dbnum) {
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc =
        SQLGetConnectAttr(conns[dbnum].hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

// psqlODBC's default rollback level (Protocol 7.4-2) runs each statement
// inside a transaction in a savepoint of its own and rolls back to it when
// the statement fails, so the transaction goes on and its COMMIT keeps the
// statements around the failed one; psql, and the server itself, leave the
// transaction failed until it ends, and its COMMIT rolls it back. The level
// stays for the connection (the Data Loader keeps the rows around a failed
// one by it), and the script's transaction is failed on the server instead:
// the driver runs a statement that begins with RELEASE without a savepoint
// of its own, and a bare RELEASE is a syntax error everywhere, which fails
// a transaction block and does nothing outside one.
void fail_server_transaction(int dbnum) {
    if (psqlodbc_autocommit(dbnum)) (void)quiet_sqlstate(dbnum, "RELEASE");
}

// Measured in transaction mode (auto-commit off) with a statement cancelled
// during its execute:
// - SQLite's driver cancels by interrupting the connection
//   (sqlite3_interrupt), and SQLite then rolls back the whole open
//   transaction when the statement was a write (an interrupted read leaves
//   it open). The driver does not notice: it still holds a transaction,
//   so SQLEndTran fails ever after ("cannot commit - no transaction is
//   active", "cannot rollback - ...") and it begins none before the next
//   statements, which SQLite then commits one by one. A BEGIN tells the two
//   apart without harm: refused within a transaction ("cannot start a
//   transaction within a transaction"), it opens an empty one where the
//   driver believes one open, and the driver's rollback of that one leaves
//   driver and database agreeing on no transaction.
// - psqlODBC with its default statement-level rollback (Protocol 7.4-2)
//   rolls back only the cancelled statement: the transaction goes on. With
//   Protocol=7.4-0 in the data source the server leaves the transaction
//   failed: every statement is refused (25P02) and SQLEndTran(COMMIT)
//   answers success while the server rolls it back. A SELECT 1 is refused
//   only in a failed transaction.
// - MariaDB's server ends only the statement (HY018, 1317): the
//   transaction goes on.
transaction_after_cancel check_transaction_after_cancel(int dbnum) {
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc || !conns[dbnum].txn_mode)
        return transaction_after_cancel::kept;
    switch (driver_of(dbnum)) {
        case driver_kind::sqlite:
            if (!quiet_sqlstate(dbnum, "BEGIN").empty()) return transaction_after_cancel::kept;
            (void)do_rollback(dbnum, false, false);
            return transaction_after_cancel::rolled_back;
        case driver_kind::psqlodbc:
            if (quiet_sqlstate(dbnum, "SELECT 1") != "25P02") return transaction_after_cancel::kept;
            conns[dbnum].txn_failed_by_cancel = true;
            return transaction_after_cancel::failed;
        default:
            return transaction_after_cancel::kept;
    }
}

std::string transaction_after_cancel_text(int dbnum, transaction_after_cancel outcome) {
    const std::string dbms = driver_of(dbnum) == driver_kind::sqlite ? "SQLite" : "PostgreSQL";
    switch (outcome) {
        case transaction_after_cancel::rolled_back:
            return "The statement was stopped; " + dbms +
                   " rolled back the open transaction, and its changes are gone";
        case transaction_after_cancel::failed:
            return "The statement was stopped; " + dbms +
                   " failed the open transaction, which can only be rolled back now";
        default:
            return "";
    }
}

std::string set_tran_mode(int dbnum, const std::string& mode, bool audit, diag_answer* answer) {
    if (debug_on) write_debug("Transaction", std::to_string(dbnum), mode);
    if (mode != "ON" && mode != "OFF")
        return "Unknown transaction mode \"" + mode + "\": use ON or OFF";
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return "No connection " + std::to_string(dbnum);
    conn_info& c = conns[dbnum];
    auto refused = [&](const std::string& err) {
        if (audit_on) audit_pair(dbnum, "Transaction mode set " + mode + " failed " + err);
        return err;
    };
    bool session_committed = false;
    if (mode == "ON") {
        if (std::string err = commit_session_transaction(dbnum, session_committed, answer);
            !err.empty())
            return refused(err);
    }
    SQLULEN value = mode == "ON" ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
    SQLRETURN rc = SQLSetConnectAttr(c.hdbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) {
        if (session_committed) (void)execute_direct(dbnum, "BEGIN", false, false, false);
        return refused(SqlErrMsg(dbnum, nullptr, "SQL_AUTOCOMMIT", true, nullptr, answer));
    }
    c.txn_failed_by_cancel = false;
    if (mode == "ON") {
        c.txn_mode = true;
        c.txn_stmts = c.txn_rows = 0;
        if (session_committed) c.txn_resumes_session = true;
    } else {
        c.txn_mode = false;
        if (std::string err = resume_session_transaction(dbnum, answer); !err.empty())
            return refused(err);
    }
    if (audit && audit_on) audit_pair(dbnum, "Transaction mode set " + mode + " successfully");
    return "";
}

std::string end_server_transaction(int dbnum, const std::string& sql, bool commit, bool audit,
                                   diag_answer* answer) {
    const std::string action = commit ? "Commit" : "Rollback";
    if (debug_on) write_debug(action, std::to_string(dbnum), sql);
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return "No connection " + std::to_string(dbnum);
    // In a failed transaction every statement but its end is refused
    // (25P02): the COMMIT will roll it back.
    const bool failed =
        commit && psqlodbc_autocommit(dbnum) && quiet_sqlstate(dbnum, "SELECT 1") == "25P02";
    diag_answer own;
    diag_answer& into = answer ? *answer : own;
    const std::string err = execute_direct(dbnum, sql, false, false, false, &into);
    if (err.empty()) conns[dbnum].txn_stmts = conns[dbnum].txn_rows = 0;
    if (err.empty() && failed) record_error(into, transaction_rolled_back);
    const std::string outcome = err.empty() && failed ? transaction_rolled_back : err;
    if (!outcome.empty()) {
        if (audit_on) audit_pair(dbnum, action + " failed " + outcome);
        return outcome;
    }
    if (audit && audit_on) audit_pair(dbnum, action + " successful");
    return "";
}

std::string do_commit(int dbnum, bool audit, bool message, diag_answer* answer) {
    return end_transaction(dbnum, "Commit", SQL_COMMIT, audit, message, answer);
}

std::string do_rollback(int dbnum, bool audit, bool message, diag_answer* answer) {
    return end_transaction(dbnum, "Rollback", SQL_ROLLBACK, audit, message, answer);
}

std::string db_isolation(int dbnum, int level) {
    if (debug_on) write_debug("TxnIsolation", std::to_string(dbnum), std::to_string(level));
    SQLULEN mask = level == 1 ? SQL_TXN_READ_UNCOMMITTED : level == 2 ? SQL_TXN_READ_COMMITTED : 0;
    if (mask == 0) return "";
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return "No connection " + std::to_string(dbnum);
    if ((static_cast<SQLULEN>(static_cast<std::uint16_t>(conns[dbnum].txn_isolation_opts)) &
         mask) == 0)
        return isolation_not_supported;
    SQLRETURN rc = SQLSetConnectAttr(conns[dbnum].hdbc, SQL_ATTR_TXN_ISOLATION,
                                     reinterpret_cast<SQLPOINTER>(mask), SQL_IS_UINTEGER);
    return SQL_SUCCEEDED(rc) ? "" : SqlErrMsg(dbnum, nullptr, "db_isolation", true);
}

std::string tran_message(int code, int dbnum) {
    auto counts = [dbnum] {
        const conn_info& c = conns[dbnum];
        return plural_text("database update", c.txn_stmts, false) + " (involving " +
               plural_text("row", c.txn_rows, true) + ")";
    };
    bool has_conn = valid_dbnum(dbnum);
    switch (code) {
        case 1:
            return "You are in Transaction mode." + crlf +
                   "You cannot exit until you select Commit or Rollback";
        case 2:
            return has_conn ? counts() + " Committed" : "";
        case 3:
            return has_conn ? counts() + " Rolled Back" : "";
        case 4:
            return has_conn ? "You have " + counts() + "." + crlf +
                                  "Select Transaction->Commit or Rollback."
                            : "";
        case 5:
            return has_conn ? "You are in Transaction mode." + crlf +
                                  "You cannot disconnnect from database " + conns[dbnum].conn_name +
                                  " until you select Commit or Rollback (do this from the Run SQL "
                                  "window)"
                            : "";
        case 6:
            return has_conn ? "You have " + counts() + crlf +
                                  "Do you want to Commit before disconnecting from the database?"
                            : "";
        case 7:
            msgbox(
                "Cannot have a two color display when you are using Alternate Selection Color "
                "(set in Options > General Options)",
                msg_icon::information);
            return "";
        default:
            return "";
    }
}

}  // namespace vyx
