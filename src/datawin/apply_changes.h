#pragma once
// Runs one change statement of a Data Display window's edit (UPDATE,
// DELETE or INSERT): asks first when told to, checks that the key matches
// one row when the key is not the database's own, runs the statement as an
// "Inline Edit", and tells the user the outcome. Nothing is committed or
// rolled back here, except that a change on a key the database does not
// guarantee is undone when it touched more than one row. An UPDATE or
// INSERT runs in a strict MariaDB session (strict_session): a value its
// column cannot take fails the change with the server's error, where a
// lenient session would store it clipped.
//
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/status_text.h"
#include "exec/data_window.h"

namespace vyx {

class statement_spare;
class executions_ahead;
class strict_session;

struct change_request {
    int dbnum = 0;
    std::string sql;        // the change; empty: nothing to do
    std::string updtype;    // "update", "delete" or "insert"
    bool prompt = false;    // ask before running it
    std::string count_sql;  // the uniqueness count query ("" for inserts)
    bool cancel_rc = true;  // the result when the user cancels a refused update
    bool key_is_db = false;
    status_text* status = nullptr;
    abort_button abort;
    // Undoes the pending changes of the row (the grid's old values back).
    std::function<void()> bypass;
    // A command that changes many rows keeps the statement handle of one
    // row's change for the next (allocating a handle costs the PostgreSQL
    // driver about as much as running the UPDATE); none: a handle a change.
    statement_spare* spare = nullptr;
    // The command's changes executed already (changes_ahead), which the
    // change is taken from when it is among them.
    executions_ahead* ahead = nullptr;
};

// True when the change was made (or there was nothing to do); false when it
// was not and the grid must not go on with the row.
bool apply_changes(const change_request& r);

// A command that changes many rows (a paste, a delete of many rows, Apply
// new rows) runs their statements ahead, a batch at a time, in one wait on
// the worker thread each (executions_ahead): one hand-off for many rows
// where each row's statement on its own cost two thread wake-ups. Every
// row still goes through apply_changes, which takes its statement's answer
// and does all it did before (messages, counts, history, undo), and the
// command stops at the same row. Only changes run at once with nothing
// asked or checked first run ahead (no question, no uniqueness check, a key
// the database guarantees); a batch ends before any other, and Esc cancels
// the row running and runs no later one. A command takes every change it ran
// ahead; one it did not take has changed the database all the same, and the
// end of the command (the destructor) says how many.
class changes_ahead {
  public:
    // request(k): the change the command will make of its item k (k below
    // items; an empty sql where it makes none), as it will make it.
    changes_ahead(std::size_t items, std::function<change_request(std::size_t)> request);
    ~changes_ahead();
    changes_ahead(const changes_ahead&) = delete;
    changes_ahead& operator=(const changes_ahead&) = delete;
    // Before item i is applied: what its change_request::ahead is (a batch
    // from item i is run when nothing run ahead waits).
    executions_ahead* before(std::size_t i);

  private:
    std::size_t items_;
    std::function<change_request(std::size_t)> request_;
    std::unique_ptr<executions_ahead> made_;
    // MariaDB's session strict from the first batch run ahead to the end of
    // the command (apply_changes makes each change strict on its own).
    std::unique_ptr<strict_session> strict_;
};

// The rows a keyed UPDATE reached, from the count the driver gave. MariaDB
// counts only the rows whose values changed, so an update that sets a row
// to what it holds already counts none: there the rows its WHERE finds
// (count_sql, a "select count(*)" of the same WHERE) are counted instead.
// Nothing changed, so the WHERE finds what the update found. A count that
// could not be read leaves the driver's.
std::int32_t rows_reached(int dbnum, bool is_update, std::int32_t count,
                          const std::string& count_sql, status_text* status,
                          const abort_button& abort);

// A change on a key the database does not guarantee runs where it can be
// undone: a savepoint inside the user's transaction, else a transaction of
// its own. Undone when it goes out of scope without finish(true).
class undo_scope {
  public:
    explicit undo_scope(int dbnum);
    ~undo_scope();
    undo_scope(const undo_scope&) = delete;
    undo_scope& operator=(const undo_scope&) = delete;
    bool active() const { return active_; }
    // Keeps (or undoes) the change; "" or the error text.
    std::string finish(bool keep);

  private:
    int dbnum_;
    bool in_user_txn_ = false, active_ = false;
    std::int32_t stmts_ = 0, rows_ = 0;
};

// "Row update cancelled" and the like.
inline const std::string row_update_cancelled = "Row update cancelled";

}  // namespace vyx
