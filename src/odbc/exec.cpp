// Executing a prepared statement, with data at execution and Safe Update Mode.
#include <sqlext.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_helpers.h"
#include "odbc/diag.h"
#include "odbc/object_changes.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"

namespace vyx {
namespace {

// Drivers that need the length of long data at execution take it as the
// exact length: SQLite's driver keeps what it was told, so a shorter value
// gets garbage after it, and without a length it takes a single piece.
void set_file_lengths(int dbnum, statement& st) {
    // Without need_long_len the indicators stay as they were bound. With it, a file parameter's
    // indicator is replaced by one carrying the exact byte count; a NULL one is left alone, since
    // it has no data to send.
    if (!conns[dbnum].need_long_len) return;
    for (param_binding& p : st.params)
        if (p.from_file && p.ind != SQL_NULL_DATA)
            p.ind =
                SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(put_data_length(dbnum, p.file, p.ctype)));
}

// execute_with_data and execute_rows both take their mode from here, so that a statement answers
// an abort alike whether it runs once or once for each row.
abort_mode abort_mode_of(const statement& st) {
    return st.finish_on_abort ? abort_mode::note : abort_mode::cancel;
}

// Executes st and answers the driver's requests for file data. result gets
// the error text of a failed request.
call_result execute_with_data(int dbnum, statement& st, const wait_ui* ui, bool& file_failed,
                              std::string& result) {
    SQLHSTMT h = st.handle();
    // A row that peek_first_row fetched ahead belongs to the previous execution; fetch_next_row
    // would hand it out as the first row of this one.
    st.row_pending = false;
    // Has to come before SQLExecute, which is where the driver reads the indicators.
    set_file_lengths(dbnum, st);
    const abort_mode on_abort = abort_mode_of(st);
    call_result r = run_blocking(st, ui, "running query", on_abort, [h] { return SQLExecute(h); });
    note_statement_ran(dbnum, st.effect);
    // Each turn serves one parameter: SQLParamData names it and put_file_data sends its file. The
    // SQLParamData after the last file completes the execution, so its return code is the
    // statement's real outcome. A cancel ends the loop with SQL_NEED_DATA still in r.rc, which the
    // caller does not count as a success.
    while (r.rc == SQL_NEED_DATA && !st.cancelled) {
        SQLPOINTER token = nullptr;
        r = run_blocking(st, ui, "running query", on_abort,
                         [h, &token] { return SQLParamData(h, &token); });
        if (r.rc != SQL_NEED_DATA) break;
        // The token is a parameter number carried in a pointer, not an address to follow. Slot 0
        // of params is not a parameter: with a params size of 3, the numbers 1 and 2 are accepted,
        // and 0 and 3 are refused.
        auto n = reinterpret_cast<std::intptr_t>(token);
        if (n < 1 || n >= static_cast<std::intptr_t>(st.params.size())) {
            result = "Invalid file number returned by SQLParamData " + std::to_string(n);
        } else {
            const param_binding& p = st.params[static_cast<size_t>(n)];
            result = put_file_data(dbnum, st, p.file, p.file_colsize, p.ctype);
        }
        // A statement waiting for data accepts hardly any other call until it is cancelled. The
        // error text is already in result, so it does not matter that the cancel drops the
        // driver's records. r.rc still says SQL_NEED_DATA here; the caller must go by result.
        if (!result.empty()) {
            SQLCancel(h);
            file_failed = true;
            break;
        }
    }
    return r;
}

// Safe Update Mode after a statement that affected rows: commit, ask, or
// roll back. Returns "" or the rolled-back text.
std::string safe_update_check(int dbnum, statement& st, std::int32_t rows,
                              const safe_update_rule& rule) {
    conn_info& c = conns[dbnum];
    // The limit itself still passes: with rule.rows at 10, a change of 10 rows is committed
    // without a question and one of 11 is not. Inside the user's own transaction nothing is
    // committed, as that is left to the user.
    if (rows <= rule.rows) {
        if (!c.txn_mode) do_commit(dbnum, false, false);
        return "";
    }
    hide_cancel_window();
    // The statement's time ends where the question begins: the seconds the
    // user takes to answer are no run time of it.
    const auto asked = std::chrono::steady_clock::now();
    std::string msg = "You have affected " + std::to_string(rows) + " rows. ";
    bool roll_back = false;
    // In the user's own transaction this is a warning and no more: rule.roll_back is not looked
    // at, the change stays pending and the result is "".
    if (c.txn_mode) {
        msgbox(msg + crlf + "Use Transaction>Rollback Trans if you wish to rollback this change." +
                   crlf + crlf +
                   "This msg can be switched off with Options>Run SQL>Safe Update Mode",
               msg_icon::warning);
    } else if (rule.roll_back) {
        msgbox(msg + crlf + "Your change will be rolled back", msg_icon::warning);
        roll_back = true;
    } else {
        msg_answer a = ask(msg + "Do you want this to proceed? " + crlf +
                               "Hit Yes to commit or No to roll back." + crlf + crlf +
                               "Please answer this message promptly as the table is currently "
                               "locked." +
                               crlf + crlf +
                               "This msg can be switched off with Options>Run SQL>Safe Update Mode",
                           msg_buttons::yes_no, msg_answer::no, msg_icon::warning);
        // Any answer but yes rolls the change back.
        if (a == msg_answer::yes)
            do_commit(dbnum, false, false);
        else
            roll_back = true;
    }
    // Moving the start forward takes the wait out of the measured time. A statement started at
    // second 0, with a question open from second 2 to 12, gets a start of 10; if it ends at 12,
    // execute_prepared reports 2 seconds.
    st.timing.step_start += std::chrono::steady_clock::now() - asked;
    std::string result;
    if (roll_back) {
        do_rollback(dbnum, false, false);
        // execute_prepared returns this text as its result, so a change that ran well and was then
        // undone does not come back as "". rows_affected keeps the count of the undone rows.
        result = "Statement rolled back. " + plural_text("row", rows, false) + " had been updated";
    }
    return result;
}

}  // namespace

safe_update_rule user_safe_update_rule() {
    return {safe_mode, safe_rows, safe_rollback};
}

// Returns "" when the statement ran and was not undone here; otherwise the error text,
// execution_cancelled, or the rollback text of safe_update_check. Exceptions derived from
// std::exception do not leave it: they become a result text too. After a cancel,
// st.ran_despite_cancel tells whether the change was made all the same.
std::string execute_prepared(int dbnum, statement& st, std::int32_t& rows_affected,
                             const wait_ui* ui, const safe_update_rule* safe, bool trace,
                             bool no_prompt, bool& file_failed) {
    // Clears what an earlier run left behind: a stale st.cancelled would stop the file data loop
    // at once and have this run reported as cancelled.
    abort_flag = false;
    st.cancelled = false;
    st.target()->clear_request();
    st.timing.step_start = std::chrono::steady_clock::now();
    rows_affected = 0;
    file_failed = false;
    conn_info& c = conns[dbnum];
    // Inside the user's own transaction the change is already uncommitted, and ending that
    // transaction is not up to this function.
    bool guarded = safe != nullptr && !c.txn_mode;
    std::string result;
    try {
        if (guarded) {
            set_tran_mode(dbnum, "ON", false);
            // txn_mode stands for the user's own transaction, which this one is not. Left true, it
            // would make safe_update_check merely warn, where it has to commit, ask or roll back.
            c.txn_mode = false;
        }
        if (trace) write_debug("SQLExecute started", st.handle_text());
        st.ran_despite_cancel = false;
        call_result r = execute_with_data(dbnum, st, ui, file_failed, result);
        // A failed file request has already put its text into result. Both the cancel check and
        // the driver's diagnostics are then passed over, so that this text is the one returned.
        bool ok = result.empty();
        if (ok && st.cancelled) {
            // Every driver here answers a statement its cancel stopped with
            // an error (SQLite HY000 native 9, PostgreSQL 57014, MariaDB
            // 1317); a success is a statement the cancel came too late for
            // (PostgreSQL drops a cancel that reaches an idle session).
            st.ran_despite_cancel = SQL_SUCCEEDED(r.rc);
            if (st.ran_despite_cancel) {
                // This count survives the failure branch below when the change stands, so that the
                // caller learns how many rows a statement reported as cancelled has changed.
                SQLLEN count = 0;
                SQLRowCount(st.handle(), &count);
                rows_affected = static_cast<std::int32_t>(count);
            }
            result = execution_cancelled;
            ok = false;
        }
        // SQL_NO_DATA is an UPDATE or DELETE that touched no row; every
        // other answer but the two successes is a failure.
        if (ok && !SQL_SUCCEEDED(r.rc) && r.rc != SQL_NO_DATA) {
            // Both calls set the SQLSTATE in st.diag. The error is read last, so its codes are the
            // ones that remain. r.diags holds the records read right after the failing call.
            if (st.options.collect_warnings)
                collect_statement_warnings(dbnum, st.handle(), "SQLExec", st.diag, &r.diags);
            result = SqlErrMsg(dbnum, st.handle(), "SQLExecute", true, &r.diags, &st.diag);
            ok = false;
        }
        if (ok) {
            if (trace) write_debug("SQLExecute ended OK", st.handle_text());
            if (r.rc == SQL_SUCCESS_WITH_INFO && st.options.collect_warnings)
                collect_statement_warnings(dbnum, st.handle(), "SQLExec2", st.diag, &r.diags);
            SQLLEN count = 0;
            // After SQL_NO_DATA the count simply stays 0.
            if (r.rc != SQL_NO_DATA) SQLRowCount(st.handle(), &count);
            rows_affected = static_cast<std::int32_t>(count);
            if (trace) write_debug("SQLRowCount", std::to_string(rows_affected));
            // With no_prompt nothing is asked, committed or rolled back at this point. A rule
            // given inside the user's own transaction still gets here, for the warning.
            if (!no_prompt && safe) {
                result = safe_update_check(dbnum, st, rows_affected, *safe);
                // The same condition under which safe_update_check hid the cancel window.
                if (odbc_hooks().cancel_reshow && rows_affected > safe->rows)
                    odbc_hooks().cancel_reshow(dbnum, st.target(), "");
            }
        } else {
            if (trace) write_debug("SQLExecute ended with errors", st.handle_text(), result);
            if (guarded) {
                // Safe Update Mode undoes it: nothing stands.
                do_rollback(dbnum, false, false);
                // The rollback also undid a statement that the cancel came too late for, so its
                // count must go. If such an update changed 5 rows, a guarded run reports 0 and an
                // unguarded one 5.
                st.ran_despite_cancel = false;
            }
            if (!st.ran_despite_cancel) rows_affected = 0;
        }
        if (guarded) set_tran_mode(dbnum, "OFF", false);
    } catch (const std::exception& e) {
        report_error("SQLExecute", e);
        result = "Processing error during SQLExecute" + std::string(e.what());
        // The normal path's switch back was skipped by the exception; without this one the
        // connection would stay in the mode set for the guarded run.
        if (guarded) set_tran_mode(dbnum, "OFF", false);
    }
    st.timing.fetch_secs = secs_since(st.timing.step_start);
    return result;
}

// Runs st once for each row as a single blocking job, bind(k) supplying the values of row k before
// its execution. bind is called inside that job, so it must not touch the user interface. A row
// that was never reached comes back with ran false and no error.
std::vector<row_exec> execute_rows(int dbnum, statement& st, std::size_t rows,
                                   const std::function<std::string(std::size_t)>& bind,
                                   const wait_ui* ui, bool past_failures) {
    abort_flag = false;
    st.cancelled = false;
    st.target()->clear_request();
    st.timing.step_start = std::chrono::steady_clock::now();
    // What the worker saw of each row; the texts are made here afterwards.
    struct seen {
        bool ran = false;
        std::string bind_error;
        SQLRETURN rc = SQL_SUCCESS;
        diag_list diags;
    };
    std::vector<seen> seen_rows(rows);
    SQLHSTMT h = st.handle();
    cancel_target& target = *st.target();
    bool cancelled = false;
    (void)run_blocking(st, ui, "running query", abort_mode_of(st), [&]() -> SQLRETURN {
        // A cancel noticed here, between two rows, just ends the loop: no statement was
        // interrupted, so cancelled stays false and no row gets the cancel text.
        for (std::size_t k = 0; k < rows && !target.requested(); ++k) {
            seen& s = seen_rows[k];
            // Set before binding, so that a row whose values could not be bound is returned with
            // its error and not as one never reached. Such an error ends the run even with
            // past_failures.
            s.ran = true;
            s.bind_error = bind(k);
            if (!s.bind_error.empty()) break;
            s.rc = retry_busy([h] { return SQLExecute(h); }, std::chrono::milliseconds(10));
            if (s.rc == SQL_SUCCESS || s.rc == SQL_NO_DATA) continue;
            // Must be read before the next turn, because the next SQLExecute on the handle
            // discards these records.
            s.diags = read_diags(SQL_HANDLE_STMT, h);
            cancelled = is_cancel_diag(s.diags, target.requested());
            if (cancelled || !past_failures) break;
        }
        // The job reports success whatever happened to the rows; their outcomes are in seen_rows.
        return SQL_SUCCESS;
    });
    note_statement_ran(dbnum, st.effect);
    std::vector<row_exec> out(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        const seen& s = seen_rows[k];
        row_exec& r = out[k];
        r.ran = s.ran;
        if (!s.ran) continue;
        if (!s.bind_error.empty()) {
            r.error = s.bind_error;
        } else if (!SQL_SUCCEEDED(s.rc) && s.rc != SQL_NO_DATA) {
            // Codes are gathered for each row separately, so that one row's failure does not
            // overwrite another's and st.diag stays untouched.
            diag_answer codes;
            r.error = SqlErrMsg(dbnum, h, "SQLExecute", true, &s.diags, &codes);
            r.sqlstate = std::move(codes.sqlstate);
            r.native = std::move(codes.native_err);
        }
    }
    // The row a cancel stopped is the last one run.
    if (cancelled)
        for (std::size_t k = rows; k-- > 0;)
            if (out[k].ran) {
                // Replaces the driver's own wording, while the row's SQLSTATE and native code
                // stay. With 5 rows and a cancel during k = 2, rows 0 and 1 keep their outcome,
                // row 2 gets this text, and rows 3 and 4 have ran false.
                out[k].error = execution_cancelled;
                break;
            }
    st.timing.fetch_secs = secs_since(st.timing.step_start);
    return out;
}

// Allocates, runs and finishes a statement of its own for sql. Returns "" or the text of what went
// wrong; warnings of a successful run reach the caller through answer alone.
std::string execute_direct(int dbnum, const std::string& sql, bool audit, bool busy_check,
                           bool trace, diag_answer* answer) {
    // Cleared before the first return, so that the caller never reads the codes of an earlier
    // call.
    if (answer) *answer = diag_answer{};
    if (busy_check && query_running) return query_in_process;
    running_marks marks = mark_running(dbnum);
    auto started = std::chrono::steady_clock::now();
    std::string result;
    // -1 means that no count was obtained; the audit line then leaves the number out, as after a
    // failed statement.
    SQLLEN count = -1;
    bool audited = false;
    try {
        if (trace)
            write_debug("SQLAllocStmtD",
                        "DB=" + std::to_string(reinterpret_cast<std::uintptr_t>(
                                    valid_dbnum(dbnum) ? conns[dbnum].hdbc : nullptr)));
        stmt_ptr st = statement::allocate(dbnum, "SQLAllocStmtD", result, nullptr, answer);
        if (st) {
            // The statement takes the marks over and the local copy becomes empty, so the
            // clear_running calls below do not release them a second time. When the allocation
            // fails, the marks are still local and those calls release them.
            st->running = std::exchange(marks, running_marks{false, false});
            audited = audit && st->options.audit;
            // The audit entry is written before the SQL is sent: where auditing is mandatory
            // (audit_on_fixed), a statement that cannot be logged is not run.
            if (audited && !write_audit(dbnum, sql, true) && audit_on_fixed) {
                finish_statement(dbnum, st, "SQLExecDirect", trace);
                return audit_refusal;
            }
            if (trace)
                write_debug("SQLExecDirect", st->handle_text(), compact_sql(sql, 300, false));
            SQLHSTMT h = st->handle();
            call_result r = run_blocking(*st, nullptr, "running query", abort_mode::ignore,
                                         [&] { return send_sql(*st, sql, true); });
            // There was no prepare step to fill st->effect, so the effect is worked out from the
            // SQL text.
            note_statement_ran(dbnum, object_effect_on(dbnum, sql));
            if (SQL_SUCCEEDED(r.rc) || r.rc == SQL_NO_DATA) {
                // Warnings go to the answer: the statement succeeded.
                if (r.rc == SQL_SUCCESS_WITH_INFO && st->options.collect_warnings)
                    collect_statement_warnings(dbnum, h, "SQLExecD", st->diag, &r.diags);
                if (r.rc != SQL_NO_DATA)
                    SQLRowCount(h, &count);
                else
                    count = 0;
            } else {
                result = SqlErrMsg(dbnum, h, "SQLExecDirect", true, &r.diags, &st->diag);
            }
            // Copied while the statement is still held, before finish_statement below.
            if (answer) *answer = st->diag;
        }
        finish_statement(dbnum, st, "SQLExecDirect", trace);
        clear_running(dbnum, marks);
    } catch (const std::exception& e) {
        clear_running(dbnum, marks);
        report_error("SQLExecDirect", e);
        return "Processing error during SQLExecDirect: " + std::string(e.what());
    }
    if (audited) {
        // The closing entry gives the time and the outcome, for example "SQL executed OK. Number
        // of rows affected=3", or the error text. The empty entry after it is written if this one
        // succeeded.
        std::string outcome = result.empty() ? "SQL executed OK" : result;
        if (count >= 0) outcome += ". Number of rows affected=" + std::to_string(count);
        auto secs = static_cast<float>(secs_since(started));
        if (write_audit(dbnum, std::string(10, '-') + "(" + format_secs(secs) + " secs) " + outcome,
                        false))
            write_audit(dbnum, "", false);
    }
    return result;
}

}  // namespace vyx
