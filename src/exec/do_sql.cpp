// The statement pipeline: the steps of one do_sql call in their order.
#include "exec/do_sql.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/marker_subst.h"
#include "exec/parm_lists.h"
#include "exec/server_dates.h"
#include "exec/sql_run.h"
#include "exec/stmt_kind.h"
#include "exec/stmt_rules.h"
#include "exec/user_parms.h"
#include "odbc/columns.h"
#include "odbc/declare_fetch.h"
#include "odbc/fetch.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/session_zone.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

void fail(sql_run& r, const std::string& text) {
    // A statement whose prepare was cancelled is gone: its answer says so.
    if (text == execution_cancelled) r.c.cancelled = true;
    r.c.ok = false;
    r.c.msg = text;
}

std::string total_secs_text(const sql_call& c) {
    float secs = static_cast<float>(c.secs);
    return format_secs(secs);
}

// A statement that ran and failed, or was cancelled, ends a transaction
// the script began on the server as the database's own client ends it.
void fail_at_server(sql_run& r, const std::string& text) {
    fail(r, text);
    if (r.c.internal) return;
    fail_server_transaction(r.c.dbnum);
    // A cancel may have cost the open transaction (SQLite rolls it back,
    // PostgreSQL may fail it): the user is told with the cancel.
    if (text != execution_cancelled) return;
    r.c.after_cancel = check_transaction_after_cancel(r.c.dbnum);
    const std::string note = transaction_after_cancel_text(r.c.dbnum, r.c.after_cancel);
    if (!note.empty()) r.c.msg += crlf + note;
}

void refuse_read_only(sql_run& r) {
    if (!batch_mode) msgbox(not_authorized_text, msg_icon::warning);
    fail(r, not_authorized_text);
}

// Step 6: a "--vyx" line goes to the directive interpreter.
void run_directive(sql_run& r) {
    sql_call& c = r.c;
    // Directives that change data are statements that change data.
    if (read_only_mode && directive_changes_data(c.sql)) {
        refuse_read_only(r);
        return;
    }
    if (!exec_hooks().vyxcomm) {
        fail(r, "Directives cannot be run here");
        return;
    }
    std::string message;
    directive_outcome outcome;
    outcome.parm_presets = &r.values();
    outcome.answers = c.answers;
    outcome.result_window = c.window;
    std::string err =
        exec_hooks().vyxcomm(c.sql, c.dbnum, c.script_dbnum, message, c.status, c.abort, outcome);
    c.export_set_up = std::move(outcome.export_set_up);
    if (!err.empty()) {
        fail(r, err);
        return;
    }
    c.msg = message;
    if (outcome.include_file.empty()) return;
    c.ok = exec_hooks().process_batch_file &&
           exec_hooks().process_batch_file(c.script_dbnum, outcome.include_file, r.values(),
                                           c.answers);
}

// Step 15: the statement's own entry (the same statement twice in a row is
// recorded once, at E5).
void start_history(sql_run& r) {
    sql_call& c = r.c;
    if (c.write_history) hist_new_entry(c.history, c.dbnum, c.sql, "", "");
}

// Steps 16 and 17: the shared query-information record.
void parse_statement(sql_run& r) {
    sql_call& c = r.c;
    query_info& qi = c.qinfo;
    if (c.internal) {
        init_queryinfo_rec(qi);
        if (c.query_text_for_windows) qi.sql = c.sql;
        qi.stmt_kind = "SEL";
        r.kind = "SEL";
        return;
    }
    splitsql_queryinfo(c.dbnum, c.sql, qi, false, c.query_text_for_windows);
    if (!c.proc_call && qi.is_call) c.proc_title = qi.proc_name;
    const with_parts parts = split_with_statement(c.dbnum, c.sql);
    r.parsed_without_with = parts.main.empty() && parts.bodies.empty();
    r.whole_kind = statement_kind_of(c.dbnum, qi.stmt_kind, parts);
    // A WITH statement is what its main statement is.
    if (!parts.main.empty()) qi.stmt_kind = r.whole_kind;
    r.kind = qi.stmt_kind;
    if (equals_literal(conns[c.dbnum].dbms_type, "C") && equals_literal(r.kind, "EXP")) {
        c.sql = flatten_text(c.sql, 0);
        r.text_as_parsed = false;
    }
}

void trace_call(sql_run& r) {
    const sql_call& c = r.c;
    write_debug("do_sql", std::string(20, '-'));
    write_debug("do_sql", c.mode, std::to_string(c.dbnum), conns[c.dbnum].conn_name,
                compact_sql(c.sql, 2000, false));
    if (c.parms_given) {
        std::string values;
        for (int n = 1; n <= 4 && n <= r.values().size(); ++n)
            values = append_sep(values, r.values()[n].value, "+");
        write_debug("do_sql_parms", values);
    }
}

// A user's statement without parameter markers runs at once, as the
// database's own client runs it: drivers lose or refuse some statements
// when they are prepared first (psqlODBC drops a prepared BEGIN, so the
// work after it is committed statement by statement; MariaDB's server
// refuses an SQL-level EXECUTE in the prepared protocol). Prepared remain
// the statements with markers and those that never run at once
// (runs_at_once).
bool runs_as_its_client_runs_it(const sql_run& r) {
    const sql_call& c = r.c;
    return !c.internal && !c.proc_call && !has_parameter_markers(c.dbnum, c.sql);
}

// The call prepares the statement without running it: the syntax check, a
// description of the result alone (mode "C"), a statement kept for its
// caller to execute (mode "LI").
bool prepares_only(const sql_run& r) {
    return r.c.syntax_only || equals_literal(r.mode, "C") || equals_literal(r.mode, "LI");
}

// The statement runs at once (SQLExecDirect) as the call, its caller or the
// options asked (exec_direct), except where that would run what must not
// run yet: a call that prepares only, and a change Safe Update Mode may
// hold back, whose check works on a prepared statement.
bool runs_at_once(const sql_run& r) {
    const sql_call& c = r.c;
    return c.exec_direct && !prepares_only(r) && !ask_safe_update(c.safe_update, c.dbnum, r.kind);
}

// Step 22: a COMMIT or ROLLBACK of the whole transaction is never prepared.
// In the program's transaction mode the driver holds the transaction and
// ends it; in auto-commit mode the transaction is one the script began on
// the server, and the statement goes there (end_server_transaction). Other
// transaction statements (ROLLBACK TO a savepoint, COMMIT PREPARED ...)
// run as ordinary statements. True when handled.
bool commit_or_rollback(sql_run& r) {
    sql_call& c = r.c;
    if (!equals_literal(r.kind, "COM") && !equals_literal(r.kind, "ROL")) return false;
    const transaction_end end = transaction_end_of(c.dbnum, c.sql);
    if (end == transaction_end::none) return false;
    if (c.syntax_only) {
        c.msg = "Syntax checked OK";
        return true;
    }
    const bool commit = end == transaction_end::commit;
    const std::string err =
        conns[c.dbnum].txn_mode
            ? (commit ? do_commit(c.dbnum, c.statement.audit, false, &c.diag)
                      : do_rollback(c.dbnum, c.statement.audit, false, &c.diag))
            : end_server_transaction(c.dbnum, c.sql, commit, c.statement.audit, &c.diag);
    if (!err.empty()) {
        fail(r, err);
    } else if (!c.diag.warnings.empty()) {
        // The server's own words, such as that no transaction was open.
        c.msg = std::exchange(c.diag.warnings, std::string());
    } else {
        c.msg = commit ? "Commit processed OK" : "Rollback processed OK";
    }
    return true;
}

// Step 27: the row count of a statement executed at once.
std::int32_t direct_row_count(statement& st) {
    SQLLEN n = 0;
    SQLRowCount(st.handle(), &n);
    if (debug_on) write_debug("SQLRowCount", std::to_string(n));
    return static_cast<std::int32_t>(n);
}

// The connection's counters of a statement that changed count rows.
void count_in_transaction(sql_call& c, std::int32_t count) {
    conn_info& conn = conns[c.dbnum];
    ++conn.txn_stmts;
    conn.txn_rows += count == -1 ? 1 : count;
    c.rows_affected = count;
}

// A statement that a cancel came too late for (ran_despite_cancel): the call
// still fails as cancelled, and what the statement changed is counted.
void count_late_changes(sql_run& r, const std::string& err, std::int32_t count) {
    sql_call& c = r.c;
    if (err != execution_cancelled || !c.stmt || !c.stmt->ran_despite_cancel) return;
    c.ran_despite_cancel = true;
    count_in_transaction(c, count);
}

// Step 36, no result set: the connection's counters and the result line.
void count_changes(sql_run& r, std::int32_t count) {
    count_in_transaction(r.c, count);
    std::string line = r.c.proc_call ? "Procedure executed OK" : "SQL executed OK";
    std::string warnings = take_statement_warnings(r);
    if (!warnings.empty()) line = std::move(warnings);
    // PostgreSQL's CALL reports no row count (psqlODBC gives 0 whatever the
    // procedure changed): a call there says nothing of rows.
    const bool no_count = r.c.proc_call && equals_literal(conns[r.c.dbnum].dbms_type, "P");
    if (count >= 0 && !no_count) {
        // Grown once: a script of many small statements makes this line
        // for each.
        constexpr std::string_view rows_text = ". Number of rows affected=";
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        line.reserve(line.size() + rows_text.size() + static_cast<std::size_t>(end - digits));
        line += rows_text;
        line.append(digits, end);
    }
    // The first result text is the collected text itself, not a copy.
    if (r.collected.empty())
        r.collected = std::move(line);
    else
        r.collected = append_sep(r.collected, line, crlf);
}

// The caller's own copy of the columns just described (sql_call::columns).
void keep_described_columns(sql_call& c, const result_buffers& result) {
    const auto n = static_cast<std::size_t>(std::max(result.col_count, 0));
    if (n == 0 || result.cols.size() <= n) {
        c.columns.clear();
        return;
    }
    c.columns.assign(result.cols.begin(), result.cols.begin() + static_cast<std::ptrdiff_t>(n + 1));
}

// Step 40: another result set is looked for.
bool more_results_wanted(const sql_run& r, bool last_had_columns) {
    const sql_call& c = r.c;
    if (c.kept_open) return false;
    bool go_on = (!c.internal && c.ok) || (c.always_more_results && !last_had_columns);
    if (go_on && conns[c.dbnum].is_mssyb && !c.always_more_results)
        go_on = equals_literal(r.kind, "PROC") || !r.limit_hit || allow_multi_resultsets;
    return go_on && r.set_no < 100;
}

// Steps 35 to 40: every result set of the executed statement. False when
// the call stops before its result sets are done (mode "C", mode "P").
bool handle_results(sql_run& r, std::int32_t first_count, bool& keep_for_caller) {
    sql_call& c = r.c;
    statement& st = *c.stmt;
    for (;;) {
        int cols = 0;
        std::string err = describe_result(c.dbnum, st, cols, r.export_mode || c.every_column);
        if (r.set_no == 1 && err.empty()) restore_described_columns(st.result, r.retyped);
        keep_described_columns(c, st.result);
        if (!err.empty()) {
            fail(r, err);
            return false;
        }
        if (equals_literal(r.mode, "C")) return false;
        if (cols == 0) {
            count_changes(r, r.set_no == 1 ? first_count : direct_row_count(st));
        } else {
            bool made = false;
            err = bind_columns(c.dbnum, r.group, st, cols, "do_sql_new", c.fetch_rows, c.lob_files,
                               made, c.all_long_to_files, r.export_mode || c.whole_values, c.fetch);
            if (!err.empty()) {
                fail(r, err);
                return false;
            }
            c.lob_files_made = made;
            if (made) {
                lob_file_seq = lob_file_seq >= 99 ? 1 : lob_file_seq + 1;
                st.lob_seq = lob_file_seq;
                c.lob_file_set = lob_file_seq;
            }
            // Columns that SQLite's streaming driver leaves untyped take the
            // type of their first value before anyone reads the types.
            wait_ui ui{c.status != nullptr, [&c] {
                           if (c.abort) c.abort(true);
                       }};
            peek_first_row(c.dbnum, st, &ui);
            // The caller's copy takes the types the first row gave.
            if (st.value_typed) keep_described_columns(c, st.result);
            if (equals_literal(r.mode, "P")) {
                keep_for_caller = true;
                return false;
            }
            hand_off_result(r);
        }
        if (!more_results_wanted(r, cols > 0)) return true;
        if (!get_more_results(c.dbnum, st)) return true;
        // The rows of the next result are counted from its first.
        st.counts.rows_fetched = 0;
        ++r.set_no;
        if (r.set_shown) SQLFreeStmt(st.handle(), SQL_UNBIND);
    }
}

bool exports_insert_form(const sql_run& r) {
    const export_options& o = r.c.export_request ? *r.c.export_request : export_opts;
    return r.export_mode && export_type_of(o.delim) == export_type::insert;
}

// An export to a delimited file, a page or a document writes a MariaDB
// TIMESTAMP read at UTC with that zone, as it writes PostgreSQL's timestamps
// with a zone: the file keeps the instants, whatever zone the session that
// loads it is in. With userdate the dates take the user's form, the
// session's wall-clock time; so do a workbook's cells and the columns of a
// fixed-width file.
bool exports_instants_as_text(const sql_run& r) {
    if (!r.export_mode) return false;
    const export_options& o = r.c.export_request ? *r.c.export_request : export_opts;
    const export_type type = export_type_of(o.delim);
    return !o.userdate && (type == export_type::csv || type == export_type::tab ||
                           type == export_type::delimited || type == export_type::html ||
                           type == export_type::xml);
}

// A result shown in a Data Display window may stay open for Get More Rows.
bool may_stay_open(const sql_run& r) {
    return r.c.keep_open_allowed && equals_literal(r.mode, "S");
}

// Steps 23 to 41 for a new statement.
void run_statement(sql_run& r, bool& keep_for_caller) {
    sql_call& c = r.c;
    conn_info& conn = conns[c.dbnum];
    rewrite_line_ends(c.rules, c.dbnum, c.sql);
    bool show_stmt = c.internal &&
                     (equals_literal(conn.dbms_type, "Y") || equals_literal(conn.dbms_type, "R")) &&
                     iequals(c.sql.substr(0, 5), "show ");
    statement_parm_values& values = r.values();
    // (Without values nothing is put in: the text is not searched.)
    if (!c.no_marker_subst && (c.exec_direct || show_stmt) && values.size() > 0) {
        int used = 0;
        fill_parm_markers(c.dbnum, c.sql, values.texts(values.size()), used, show_stmt);
    }
    rewrite_unicode_literals(c.rules, c.dbnum, c.sql, c.internal, c.parms_given, values);
    if (c.show_progress) show_status(c.status, "Preparing SQL - please wait");
    // A result that may stay open for Get More Rows is cut by the fetch loop
    // alone: a limit handed to the driver would leave it nothing to go on with.
    std::int32_t max_rows_given =
        may_stay_open(r) ? 0
                         : driver_max_rows(c.rules, c.dbnum, r.kind, c.row_limit, r.export_mode);
    wait_ui ui{c.status != nullptr, [&c] {
                   if (c.abort) c.abort(true);
               }};
    // A query whose dates come as the server's text is described before it
    // runs (read_dates_as_server_text); one with no dates runs as it would
    // have. Exports and grids always take them so: a grid showed infinity
    // as 0000-00-00 and a date BC without its era.
    const bool to_grid = equals_literal(r.mode, "S") || equals_literal(r.mode, "Y");
    const bool server_dates = (c.dates_as_server_text || r.export_mode || to_grid) &&
                              !c.proc_call && !c.syntax_only && !equals_literal(r.mode, "C") &&
                              equals_literal(conn.dbms_type, "P") &&
                              equals_literal(r.kind, "SEL") && !c.force_direct;
    // A query that moves values out of SQLite reads its REALs whole
    // (read_sqlite_reals_whole): the driver's text of one has 15 digits. A
    // grid's too: the statements that find, copy or change its rows write
    // the values it holds, and a column of no declared type keeps each
    // value's storage class.
    const bool sqlite_reals = (c.dates_as_server_text || r.export_mode || to_grid) &&
                              !c.proc_call && !c.syntax_only && !equals_literal(r.mode, "C") &&
                              equals_literal(conn.dbms_type, "?") &&
                              equals_literal(r.kind, "SEL") && !c.force_direct;
    const bool at_once = runs_at_once(r);
    bool direct = at_once && !server_dates && !sqlite_reals;
    // A WITH that changes data runs without the driver's streaming cursor.
    const declare_fetch_pause no_cursor(
        c.dbnum, !r.parsed_without_with && with_changes_data(c.dbnum, c.sql));
    // MariaDB's TIMESTAMP values that leave in SQL (an INSERT export, a
    // compare's script) are read at UTC; the script sets that zone first. A
    // delimited export writes them with that zone.
    const utc_session utc(
        c.dbnum,
        equals_literal(conn.dbms_type, "Y") && equals_literal(r.kind, "SEL") && !c.proc_call &&
            !c.syntax_only && !equals_literal(r.mode, "C") &&
            (exports_insert_form(r) || exports_instants_as_text(r) || c.timestamps_at_utc));
    // A query read again for its dates or its REALs is prepared twice: it
    // keeps its text.
    const bool release_text = !c.text_read_after_call && !server_dates && !sqlite_reals;
    const auto prepare_started = std::chrono::steady_clock::now();
    std::string err =
        prepare_sql(c.dbnum, r.group, c.stmt, c.sql, max_rows_given, c.proc_call, &ui,
                    c.syntax_only, r.async, direct, c.force_direct, c.stmt_spare,
                    release_text ? &r.released_text : nullptr, &c.diag, c.ahead, &c.statement);
    if (c.stmt && utc.on()) c.stmt->read_time_zone = utc_zone;
    if (err.empty() && server_dates) {
        r.retyped = read_dates_as_server_text(c.dbnum, r.group, c.stmt, c.sql, max_rows_given, &ui,
                                              err, c.diag);
        if (err.empty() && r.retyped.empty() && at_once) {
            direct = true;
            err =
                prepare_sql(c.dbnum, r.group, c.stmt, c.sql, max_rows_given, false, &ui, false,
                            r.async, true, false, nullptr, nullptr, &c.diag, nullptr, &c.statement);
        }
    }
    if (err.empty() && sqlite_reals)
        r.retyped = read_sqlite_reals_whole(c.dbnum, r.group, c.stmt, c.sql, max_rows_given, &ui,
                                            err, c.diag, exports_insert_form(r), c.sqlite_table,
                                            to_grid && !r.export_mode);
    if (!err.empty()) {
        if (!c.stmt) c.secs = secs_since(prepare_started);
        if (direct && c.stmt) count_late_changes(r, err, direct_row_count(*c.stmt));
        if (c.syntax_only || equals_literal(r.mode, "C"))
            fail(r, err);
        else
            fail_at_server(r, err);
        return;
    }
    std::int32_t count = direct ? direct_row_count(*c.stmt) : 0;
    if (c.syntax_only) {
        c.msg = "Syntax checked OK";
        return;
    }
    if (equals_literal(r.mode, "C")) {
        int cols = 0;
        err = describe_result(c.dbnum, *c.stmt, cols);
        keep_described_columns(c, c.stmt->result);
        if (!err.empty()) fail(r, err);
        if (!err.empty() || cols > 0) return;
    }
    if (!bind_statement_parms(r)) return;
    if (equals_literal(r.mode, "LI")) {
        keep_for_caller = true;
        return;
    }
    if (!direct) {
        if (c.show_progress) show_status(c.status, "Processing SQL - please wait");
        bool file_failed = false;
        err = execute_prepared(
            c.dbnum, *c.stmt, count, &ui,
            ask_safe_update(c.safe_update, c.dbnum, r.kind) ? &c.safe_update : nullptr, debug_on,
            false, file_failed);
        if (!err.empty()) {
            count_late_changes(r, err, count);
            fail_at_server(r, err);
            return;
        }
    }
    if (c.abort && !c.keep_abort) c.abort(false);
    if (abort_flag) return;
    if (c.proc_call) c.qinfo.is_call = c.qinfo.is_complex = true;
    handle_results(r, count, keep_for_caller);
    // Output values are complete once the result sets have been read.
    collect_output_parms(r);
    if (!c.out_parms.empty()) r.collected += crlf + "Parms returned: " + c.out_parms;
    // A step that failed or refused the result keeps its own text; the
    // collected texts are not read after this.
    if (c.msg.empty()) c.msg = std::move(r.collected);
}

// E1 to E7. keep_for_caller: mode "P" or "LI" reached its end with the
// statement open.
void end_call(sql_run& r, bool keep_for_caller) {
    sql_call& c = r.c;
    // The statement's own diagnostics are the call's answer, whatever ends
    // the statement now.
    if (c.stmt) c.diag = c.stmt->diag;
    if (c.stmt && c.stmt->cancelled) c.cancelled = true;
    // So are its seconds (a statement the window keeps gave them when it
    // handed its rows over).
    if (c.stmt) c.secs = c.stmt->timing.elapsed_secs();
    if (keep_for_caller && equals_literal(r.mode, "P")) {
        // The caller fetches: the statement stays open and busy.
    } else if (keep_for_caller || c.kept_open) {
        if (c.stmt) clear_running(c.dbnum, c.stmt->running);
    } else {
        finish_statement(c.dbnum, c.stmt, "do_sql_new", true);
        if (c.abort && !c.keep_abort) c.abort(false);
    }
    // The time is written only to the audit file and the history.
    const std::string secs = r.audited || c.write_history ? total_secs_text(c) : std::string();
    if (r.audited &&
        write_audit(c.dbnum, std::string(10, '-') + "(" + secs + " secs) " + c.msg, false))
        write_audit(c.dbnum, "", false);
    if (c.diag.error.empty() && !c.diag.warnings.empty()) c.msg += crlf + c.diag.warnings;
    if (c.write_history) {
        c.history.result = c.msg;
        c.history.elapsed = secs;
        history_record(c.history);
    }
    if (disc_int > 0) conns[c.dbnum].last_used = now();
    current_host().restore_cursor();
}

// Steps 4 to 41 of a new statement; false when the call returns without
// the end steps.
bool new_statement(sql_run& r, bool& keep_for_caller) {
    sql_call& c = r.c;
    if (!c.allow_nested && query_running) {
        fail(r, query_in_process);
        record_error(c.diag, query_in_process);
        return false;
    }
    if (!c.internal && !batch_mode && parms_on) c.sql = subst_user_parms(c.sql);
    if (is_vyx_directive(c.sql)) {
        run_directive(r);
        return false;
    }
    if (!conn_in_use(c.dbnum) || !conns[c.dbnum].hdbc) {
        fail(r, "No database connection");
        return false;
    }
    if (r.export_mode) c.lob_files = false;
    if (!c.sql.empty() && c.sql[0] == '(' && iequals(c.sql.substr(0, 5), "(db2)")) {
        // Command line commands may change anything: not in read-only mode.
        if (read_only_mode) {
            refuse_read_only(r);
            return false;
        }
        c.msg = run_db2_clp(
            c.dbnum, c.sql.substr(5), [&c](const std::string& t) { show_status(c.status, t); },
            true, "", batch_mode);
        return false;
    }
    conn_info& conn = conns[c.dbnum];
    r.async = c.rules.async_execution && conn.async_ok && !c.no_async;
    conn.last_used = now();
    if (equals_literal(r.mode, "T")) {
        r.mode = "S";
        r.lock_window = true;
    }
    r.group = conn.profile_group;
    c.msg.clear();
    c.columns.clear();
    abort_flag = false;
    start_history(r);
    parse_statement(r);
    if (runs_as_its_client_runs_it(r) || choose_exec_direct(c.rules, c.dbnum, c.sql))
        c.exec_direct = true;
    // Nor does the server cut a result that may stay open for Get More Rows.
    const bool open_later = may_stay_open(r);
    if (!open_later) {
        const std::string clause =
            row_limit_clause(c.rules, c.dbnum, c.sql, c.row_limit, c.internal, r.export_mode);
        if (!clause.empty()) {
            c.sql += clause;
            r.text_as_parsed = false;
        }
    }
    apply_rowcount(c.rules, c.dbnum, open_later ? no_row_limit : c.row_limit, c.internal,
                   r.export_mode);
    if (debug_on) trace_call(r);
    if (!c.internal && c.statement.audit &&
        (!equals_literal(r.kind, "SEL") || c.statement.audit_select)) {
        // A failed write switched auditing off and said so once, unless
        // auditing is fixed on: then the statement is not run.
        r.audited = write_audit(c.dbnum, c.sql, true);
        if (!r.audited && audit_on_fixed) {
            fail(r, audit_refusal);
            return true;
        }
    }
    if (!c.internal) {
        // Every statement of the text counts, and a WITH by what it does.
        const kinds_outcome kinds = statement_kinds_outcome(
            c.dbnum, c.sql, r.text_as_parsed ? r.whole_kind : std::string());
        std::string refusal = check_stmt_permission(c.dbnum, kinds.strictest);
        if (!refusal.empty()) {
            fail(r, refusal);
            return true;
        }
    }
    if (commit_or_rollback(r)) return false;
    run_statement(r, keep_for_caller);
    return true;
}

void run_call(sql_run& r) {
    sql_call& c = r.c;
    bool keep_for_caller = false;
    if (r.continuation) {
        r.group = conns[c.dbnum].profile_group;
        r.kind = r.c.qinfo.stmt_kind;
        if (!c.stmt || !conn_in_use(c.dbnum)) {
            fail(r, "No open statement to fetch more rows from");
            return;
        }
        hand_off_result(r);
        if (c.msg.empty()) c.msg = r.collected;
    } else if (!new_statement(r, keep_for_caller)) {
        return;
    }
    end_call(r, keep_for_caller);
}

}  // namespace

std::string take_statement_warnings(sql_run& r) {
    return r.c.stmt ? std::exchange(r.c.stmt->diag.warnings, std::string()) : std::string();
}

const std::string& call_text(sql_run& r) {
    if (!r.released_text.empty()) {
        r.c.sql = odbc_detail::from_utf16(r.released_text);
        std::u16string().swap(r.released_text);
    }
    return r.c.sql;
}

void do_sql(sql_call& c) {
    sql_run r(c);
    r.mode = c.mode;
    r.export_mode = !c.mode.empty() && c.mode[0] == 'F';
    c.ok = true;
    c.msg.clear();
    c.cancelled = false;
    c.kept_open = false;
    c.secs = 0;
    c.export_secs = 0;
    c.diag = diag_answer{};
    // A statement the call goes on with (Get More Rows) starts its warnings
    // and its error afresh.
    if (c.stmt) {
        c.stmt->diag.warnings.clear();
        c.stmt->diag.error.clear();
    }
    c.out_parms.clear();
    if (c.force_direct) c.exec_direct = true;
    c.lob_files_made = false;
    r.continuation = c.start_row > 1;
    if (equals_literal(r.mode, "A") && c.grid && c.window) {
        r.mode = "S";
        r.append = true;
    }
    try {
        run_call(r);
    } catch (const std::exception& e) {
        c.ok = false;
        report_error("do_sql_new", e);
        c.msg = e.what();
        if (valid_dbnum(c.dbnum)) end_call(r, equals_literal(r.mode, "LI") && c.stmt != nullptr);
    }
    end_rows_fetched();
}

bool runs_as_given(const sql_call& c, std::int32_t& row_limit) {
    // SET ROWCOUNT may go to SQL Server and Sybase before a statement.
    if (c.internal || c.proc_call || c.syntax_only || c.start_row > 1 || c.stmt ||
        !equals_literal(c.mode, "N") || debug_on || c.statement.audit ||
        (parms_on && !batch_mode) || read_only_mode || is_vyx_directive(c.sql) ||
        !conn_in_use(c.dbnum) || !conns[c.dbnum].hdbc || conns[c.dbnum].is_mssyb)
        return false;
    // A command line command ("(db2)") goes to its own program.
    if (!c.sql.empty() && c.sql[0] == '(') return false;
    const kinds_outcome kinds = statement_kinds_outcome(c.dbnum, c.sql);
    if (kinds.changes_objects || !check_stmt_permission(c.dbnum, kinds.strictest).empty())
        return false;
    // The changes of rows: the kinds nothing in the call rewrites or ends.
    const std::string& kind = kinds.strictest;
    if (!equals_literal(kind, "UPD") && !equals_literal(kind, "DEL") &&
        !equals_literal(kind, "INS"))
        return false;
    if (ask_safe_update(c.safe_update, c.dbnum, kind)) return false;
    if (has_parameter_markers(c.dbnum, c.sql)) return false;
    if (!row_limit_clause(c.rules, c.dbnum, c.sql, c.row_limit, false, false).empty()) return false;
    std::string text = c.sql;
    rewrite_line_ends(c.rules, c.dbnum, text);
    bool given = false;
    statement_parm_values values;
    rewrite_unicode_literals(c.rules, c.dbnum, text, false, given, values);
    if (given || text != c.sql) return false;
    row_limit = driver_max_rows(c.rules, c.dbnum, kind, c.row_limit, false);
    return true;
}

sql_call_options user_sql_call_options() {
    sql_call_options o;
    o.row_limit = max_rows;
    o.fetch_rows = fetch_rows;
    o.fetch = user_fetch_options();
    o.statement = user_statement_options();
    o.safe_update = user_safe_update_rule();
    o.rules = user_statement_rules();
    o.results_one_window = multi_results_one_window;
    o.lock_data_window = new_data_window;
    o.link_data_window = link_sql_data;
    return o;
}

sql_call new_sql_call(int dbnum, std::string sql, const std::string& mode,
                      const sql_call_options& options) {
    sql_call c;
    c.dbnum = dbnum;
    c.sql = std::move(sql);
    c.mode = mode;
    c.row_limit = options.row_limit;
    c.fetch_rows = options.fetch_rows;
    c.fetch = options.fetch;
    c.statement = options.statement;
    c.safe_update = options.safe_update;
    c.rules = options.rules;
    c.results_one_window = options.results_one_window;
    c.lock_data_window = options.lock_data_window;
    c.link_data_window = options.link_data_window;
    return c;
}

sql_call new_sql_call(int dbnum, std::string sql, const std::string& mode, std::int32_t row_limit,
                      std::int32_t fetch_rows) {
    sql_call_options o = user_sql_call_options();
    o.row_limit = row_limit;
    o.fetch_rows = fetch_rows;
    return new_sql_call(dbnum, std::move(sql), mode, o);
}

}  // namespace vyx
