#pragma once
// Waiting for, cancelling and releasing statements. Every blocking driver
// call (prepare, execute, the first fetch, long-value reads) runs on a
// worker thread while the calling thread runs the wait step: windows stay
// alive, progress shows after 2 seconds, and Esc or Abort (abort_flag)
// becomes one cancel request.
//
// UI thread only.
#include <sql.h>

#include <chrono>
#include <functional>
#include <string>

#include "odbc/diag.h"
#include "odbc/statement.h"

namespace vyx {

// What the wait step may touch in the caller's window; pass nullptr when
// there is none (batch mode, the program's own statements).
struct wait_ui {
    // The caller has a status line: progress goes to current_host().set_status.
    bool status = false;
    // The caller's Abort button, enabled once a call has run 2 seconds.
    std::function<void()> enable_abort;
};

// The answer of a call run by run_blocking, with its diagnostics read by the
// worker at once (for every answer but SQL_SUCCESS, SQL_NO_DATA and
// SQL_NEED_DATA).
struct call_result {
    SQLRETURN rc = SQL_SUCCESS;
    diag_list diags;
};

// What an abort (Esc, Abort: abort_flag) does to a call in progress.
enum class abort_mode {
    ignore,  // nothing: the caller checks abort_flag between calls
    note,    // the call ends normally, then counts as cancelled
    cancel,  // SQLCancel reaches the driver (execute, SQLite's first fetch)
};

// Runs call on a worker thread; the calling thread runs wait_step until it
// has returned (see calls_on_caller for the exception). Afterwards (unless on_abort is ignore)
// st.cancelled is set when an abort was asked for or the driver reports a cancel.
call_result run_blocking(statement& st, const wait_ui* ui, const std::string& activity,
                         abort_mode on_abort, const std::function<SQLRETURN()>& call);

// While one lives, in batch mode, run_blocking makes a call whose wait_ui
// has no status line on the calling thread: no window needs to stay alive
// (the batch host shows nothing), and handing each call of a script's
// statement to a worker cost two thread wake-ups a statement. A stop then
// reaches the call through cancel_call_on_caller. A script's own statements
// run so; work that reads an answer whole whatever stops it (a LOAD's) keeps
// the worker, where a stop is seen only between waits.
class calls_on_caller {
  public:
    calls_on_caller();
    ~calls_on_caller();
    calls_on_caller(const calls_on_caller&) = delete;
    calls_on_caller& operator=(const calls_on_caller&) = delete;

  private:
    bool was_on_;
};

// Gives the call running on the calling thread (see calls_on_caller),
// unless its abort_mode is ignore, the cancel request the wait step gives a
// call on a worker thread when abort_flag is set: once a call, and again
// each second the call runs on while asked again (a cancel that reaches the
// driver before the call has started there does nothing). Any thread may
// call it (an exit signal's watcher does); nothing when no such call
// runs.
void cancel_call_on_caller();

// One pass of waiting: lets window messages run, shows "Processing SQL.
// Secs=" after 2 seconds, enables the Abort button, waits (100 ms, 500 ms
// after 5 seconds) through wait_done, and, with watch_abort, turns a set
// abort_flag into one cancel request. started: when the statement's step
// under way began (statement_timing::step_start), which the seconds count
// from. activity names the phase; it is not shown.
void wait_step(const wait_ui* ui, cancel_target& target,
               std::chrono::steady_clock::time_point started, const std::string& activity,
               bool watch_abort, const std::function<bool(std::chrono::milliseconds)>& wait_done);

// Ends a statement: clears the running marks it set (query_running and the
// connection's stmt_active, see running_marks), hides the cancel window,
// and frees the statement (once: stmt is empty afterwards, and a second
// call does nothing more). dbnum 0 does nothing.
void finish_statement(int dbnum, stmt_ptr& stmt, const std::string& caller, bool trace);

// The first SQLSTATE the driver reports for the statement (5 characters).
std::string stmt_sqlstate(int dbnum, statement& st);

// Repeats a quick driver call while it answers SQL_STILL_EXECUTING,
// sleeping pause between tries (and tracing trace_label when given: the
// calling thread must then be the UI thread).
SQLRETURN retry_busy(const std::function<SQLRETURN()>& call, std::chrono::milliseconds pause,
                     const char* trace_label = nullptr);

// Status texts.
inline const std::string execution_cancelled = "Execution cancelled";

}  // namespace vyx
