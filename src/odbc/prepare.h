#pragma once
// Preparing and executing statements. Every operation returns its outcome
// as text: "" on success, else the error text (with the failing call's
// label, "Error during ...", in the statement's or the caller's answer).
//
// UI thread only; the blocking driver calls run on worker threads while the
// wait step keeps the windows alive (wait.h).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "odbc/statement.h"
#include "odbc/wait.h"

namespace vyx {

// Change statements of one command (the rows of a paste, a delete of many
// rows, Apply new rows) executed at once, in order, in one wait on a worker
// thread, ahead of the pipeline's own call for each: handing every
// statement to the worker on its own cost two thread wake-ups a statement,
// more than a quick UPDATE on a loaded machine. Each ran on a statement of
// its own, which keeps its answer (row count, diagnostics, further results)
// until prepare_sql, given the same text on the same connection, takes it
// instead of executing the text again; everything the pipeline does before
// and after the driver call runs as it would have, statement by statement.
// A statement made ahead and never taken has changed the database all the
// same: a caller runs ahead only what it is going to run, and asks at its
// end whether anything was left (untaken).
//
// UI thread only.
class executions_ahead {
  public:
    executions_ahead() = default;
    ~executions_ahead();
    executions_ahead(const executions_ahead&) = delete;
    executions_ahead& operator=(const executions_ahead&) = delete;

    // Executes sqls at once on connection dbnum (with the row limit, as
    // prepare_sql sets it) until one does not answer plain success with
    // exactly one row changed and no result: that one is the last run (the
    // caller's own handling of it decides whether the rest runs). Esc or
    // Abort (abort_flag) cancels the statement running and runs no later
    // one; the last statement run then counts as cancelled, as a direct
    // execution a cancel reached does. Only when nothing made ahead waits.
    void run(int dbnum, const std::vector<std::string>& sqls, std::int32_t row_limit,
             const wait_ui* ui);
    // Statements made ahead that no prepare_sql has taken yet.
    std::size_t waiting() const { return made_.size(); }
    // Statements made ahead that were never taken: those waiting and those
    // a later take passed over.
    std::size_t untaken() const { return made_.size() + passed_over_; }
    // An abort asked for after the run: the last statement made counts as
    // cancelled, as a cancel that came too late for it (false: none waits).
    bool cancel_last();

    // One execution made ahead: its statement and what the driver answered.
    struct made_call {
        int dbnum = 0;
        std::string sql;
        stmt_ptr stmt;
        call_result answer;
        bool cancelled = false;
        double secs = 0;
    };
    // The first waiting execution made ahead that ran sql on dbnum; none
    // otherwise. The ones before it were left out by the caller: they are
    // passed over (counted by untaken), never taken later, and sql is never
    // run twice.
    std::unique_ptr<made_call> take(int dbnum, const std::string& sql);

  private:
    std::deque<made_call> made_;
    std::size_t passed_over_ = 0;
    // A handle each for the statements of one run, kept for the next run.
    std::vector<std::unique_ptr<statement_spare>> spares_;
};

// Allocates a statement into stmt (releasing what stmt held), sets its
// attributes (row limit unless 0, negative or no_row_limit; forward-only
// cursor, dynamic for direct execution on SQL Server), prepares it (or with
// direct executes it at once), and counts its parameters into the
// statement's num_parms and describes them into its markers (not with
// proc, whose markers the caller describes).
// With syntax_check it only prepares. With command the row-limit and
// cursor attributes stay at the driver's defaults. async is accepted for
// the pipeline's sake: every statement runs on a worker thread anyway.
// On failure the statement is released (stmt is empty), except a direct
// execution that a cancel came too late for (execution_cancelled with its
// ran_despite_cancel set); the caller still ends with finish_statement,
// which clears query_running and releases it. With spare the statement
// takes the handle it keeps and may give it back (statement_spare). With
// released, a caller that reads sql no more once the driver has it lets
// the call have the text: where the driver takes it as UTF-16, sql is let go
// before the driver call and *released holds the UTF-16 form the driver is
// given (release_to_driver_form; else it is left empty); a caller that
// prepares the text again keeps it (none). The statement's diagnostics
// (its warnings, the codes of its failure) are in stmt->diag; where the
// call leaves no statement, answer (if any) receives them.
// With ahead, a direct execution of sql that ahead has made already is
// taken from it, not run again. options: those of the run the statement
// belongs to (statement::options; none: the user's as they stand now).
std::string prepare_sql(int dbnum, int group, stmt_ptr& stmt, std::string& sql,
                        std::int32_t row_limit, bool proc, const wait_ui* ui, bool syntax_check,
                        bool async, bool direct, bool command, statement_spare* spare = nullptr,
                        std::u16string* released = nullptr, diag_answer* answer = nullptr,
                        executions_ahead* ahead = nullptr,
                        const statement_options* options = nullptr);

// The Safe Update Mode's options as a statement's run started: with the
// mode on, a change of at most rows rows is committed, a larger one rolled
// back (roll_back) or left to the user's answer.
struct safe_update_rule {
    bool on = false;         // safe_mode
    std::int32_t rows = 0;   // safe_rows
    bool roll_back = false;  // safe_rollback
};
// The rule the user's options give now; a run takes it as it starts.
safe_update_rule user_safe_update_rule();

// Executes a prepared statement, sending file parameters as the driver asks
// for them. rows_affected: SQLRowCount (0 after a failure). With safe, the
// Safe Update Mode applies by its rule: outside transaction mode the
// statement runs with auto-commit off and is committed at or under its rows,
// else the user is asked (batch: rolled back). no_prompt skips that check
// and commits. file_failed is set when sending a file parameter failed.
std::string execute_prepared(int dbnum, statement& st, std::int32_t& rows_affected,
                             const wait_ui* ui, const safe_update_rule* safe, bool trace,
                             bool no_prompt, bool& file_failed);

// How one row of execute_rows went: not run (a cancel came first), or run
// with its error text ("" when it went in) and the SQLSTATE and native code
// of that error.
struct row_exec {
    bool ran = false;
    std::string error, sqlstate, native;
};

// Executes st once per row, rows 0, 1, ..., after bind(k) has put row k's
// values in (an error text from bind fails that row), up to and including
// the first row that fails: the caller handles a failure before any later
// row runs (with past_failures every row runs, each failure kept with its
// row). The rows run in one wait on the worker thread, so many quick rows
// cost one hand-off; a cancel ends the run before the next row. No file
// parameters, no Safe Update Mode. bind runs on the worker thread: it may
// touch only st's parameters.
std::vector<row_exec> execute_rows(int dbnum, statement& st, std::size_t rows,
                                   const std::function<std::string(std::size_t)>& bind,
                                   const wait_ui* ui, bool past_failures = false);

// Runs one statement without a result on connection dbnum, from allocation
// to release. With busy_check it refuses while a query runs; with audit the
// statement and its outcome go to the audit file (when auditing is on).
// Warnings of a successful statement, and the codes of a failure, go to
// answer (if any), not the result.
std::string execute_direct(int dbnum, const std::string& sql, bool audit, bool busy_check,
                           bool trace, diag_answer* answer = nullptr);

inline const std::string query_in_process = "Cannot process SQL as a query is already in process";

}  // namespace vyx
