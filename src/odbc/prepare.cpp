#include "odbc/prepare.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "odbc/diag.h"
#include "odbc/mariadb_text.h"
#include "odbc/object_changes.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/wide_text.h"
#include "odbc/worker.h"

namespace vyx {
namespace {

// SQL Server's statement attribute for deferred prepare.
constexpr SQLINTEGER ss_defer_prepare = 1277;

void cancel_reshow(int dbnum, const statement& st, const std::string& sql) {
    if (odbc_hooks().cancel_reshow) odbc_hooks().cancel_reshow(dbnum, st.target(), sql);
}

// MariaDB's driver keeps to the row limit by adding " LIMIT n" to the text
// it sends, which only a query can take ("show databases LIMIT 500" is a
// syntax error).
bool takes_driver_limit(const std::string& sql) {
    std::size_t at = sql.find_first_not_of(" \t\r\n(");
    if (at == std::string::npos) return false;
    std::size_t end = at;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
    const std::string word = to_lower(sql.substr(at, end - at));
    return equals_literal(word, "select") || equals_literal(word, "with");
}

void set_attributes(int dbnum, statement& st, const std::string& sql, std::int32_t row_limit,
                    bool syntax_check, bool direct, bool command) {
    conn_info& c = conns[dbnum];
    SQLHSTMT h = st.handle();
    bool mysql_limit = equals_literal(c.dbms_type, "Y") &&
                       (sql.find("limit") != std::string::npos || !takes_driver_limit(sql));
    const SQLULEN max_rows = !mysql_limit && !command && row_limit >= 1 && row_limit != no_row_limit
                                 ? static_cast<SQLULEN>(row_limit)
                                 : 0;
    // A handle kept from the statement before holds that statement's limit:
    // set only where this one's differs (back to none where it has none). A
    // limit the driver changed (01S02) leaves the handle's unknown.
    if (max_rows != st.max_rows_held) {
        if (SQLSetStmtAttr(h, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(max_rows),
                           SQL_IS_UINTEGER) == SQL_SUCCESS)
            st.max_rows_held = max_rows;
        else
            st.not_for_reuse();
    }
    if (!command) {
        SQLULEN cursor = direct && equals_literal(c.dbms_type, "M") ? SQL_CURSOR_DYNAMIC
                                                                    : SQL_CURSOR_FORWARD_ONLY;
        const bool forward_only = cursor == SQL_CURSOR_FORWARD_ONLY;
        if (!forward_only) st.not_for_reuse();
        // A handle kept from the statement before holds forward-only as
        // that statement set it: not set again.
        const bool already_set = forward_only && st.cursor_forward_only;
        if (!already_set &&
            !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_CURSOR_TYPE,
                                          reinterpret_cast<SQLPOINTER>(cursor), SQL_IS_UINTEGER))) {
            SqlErrMsg(dbnum, h, "SQLSetStmtAttr", true, nullptr, &st.diag);
            forget_error(st.diag);
        } else {
            st.cursor_forward_only = forward_only;
        }
    }
    if ((syntax_check || !defer_prepare) && c.syntax_warn) {
        st.not_for_reuse();
        SQLRETURN rc =
            SQLSetStmtAttr(h, ss_defer_prepare, reinterpret_cast<SQLPOINTER>(0), SQL_IS_UINTEGER);
        if (rc != SQL_SUCCESS) {
            if (syntax_check && !batch_mode) {
                hide_cancel_window();
                msgbox("Warning: syntax check may not be available for this database");
                cancel_reshow(dbnum, st, sql);
            }
            c.syntax_warn = false;
        }
        if (debug_on) write_debug("SQLPrep", "deferred prepare rc=" + std::to_string(rc));
    }
}

void fill_default_parms(int group, statement& st) {
    for (int i = 1; i <= st.num_parms; ++i) {
        parm_desc_rec& d = st.markers[static_cast<size_t>(i)];
        d = parm_desc_rec{
            SQL_CHAR, 100,          0,
            0,        parm_dir::in, get_type_text(odbc_type_name(group, SQL_CHAR), 100, 0)};
        if (debug_on)
            write_debug("SetParm", "parm" + std::to_string(i) +
                                       " type=1=" + odbc_type_name(group, SQL_CHAR) + " len=100");
    }
}

// Describes the parameters into st.markers; "" or the error text.
std::string describe_parms(int dbnum, int group, statement& st) {
    conn_info& c = conns[dbnum];
    st.markers.assign(static_cast<size_t>(st.num_parms) + 1, parm_desc_rec{});
    if (!c.describe_param_ok) {
        fill_default_parms(group, st);
        return {};
    }
    for (int i = 1; i <= st.num_parms; ++i) {
        SQLSMALLINT type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLRETURN rc = retry_busy(
            [&] {
                return SQLDescribeParam(st.handle(), static_cast<SQLUSMALLINT>(i), &type, &size,
                                        &digits, &nullable);
            },
            std::chrono::milliseconds(10));
        if (st.cancelled) return execution_cancelled;
        if (SQL_SUCCEEDED(rc)) {
            parm_desc_rec& d = st.markers[static_cast<size_t>(i)];
            d.sql_type = normalize_sql_type(type);
            d.col_size = static_cast<std::int32_t>(std::min<SQLULEN>(size, 2147483647));
            d.digits = digits;
            d.nullable = nullable;
            d.io_type = parm_dir::in;
            std::string name = odbc_type_name(group, d.sql_type);
            d.type_text = get_type_text(name, d.col_size, d.digits);
            if (debug_on)
                write_debug("SQLDescribeParam", "parm" + std::to_string(i) +
                                                    " type=" + std::to_string(d.sql_type) + "=" +
                                                    name + " len=" + std::to_string(d.col_size));
            continue;
        }
        std::string err =
            SqlErrMsg(dbnum, st.handle(), "SQLDescribeParam", true, nullptr, &st.diag);
        if (sqlstate_is(st.diag.sqlstate, "S1C00")) {
            fill_default_parms(group, st);
            return {};
        }
        if ((equals_literal(c.dbms_type, "E") &&
             err.find("does not return") != std::string::npos) ||
            sqlstate_is(st.diag.sqlstate, "IM001")) {
            if (debug_on)
                write_debug("SQLDescribeParam", "Function not available",
                            ". Will use default parameter info");
            c.describe_param_ok = false;
            forget_error(st.diag);
            fill_default_parms(group, st);
            return {};
        }
        return err;
    }
    return {};
}

// Everything of prepare_sql after the allocation; "" or the error text, and
// failed set when the statement failed. Nothing reads sql after the driver
// call: with released it may be let go there.
// made: the execution made ahead for the statement, taken for its own.
std::string prepare_allocated(int dbnum, int group, statement& st, std::string& sql,
                              std::int32_t row_limit, bool proc, const wait_ui* ui,
                              bool syntax_check, bool direct, bool command, bool& failed,
                              bool& timed, std::u16string* released,
                              const executions_ahead::made_call* made, executions_ahead* ahead) {
    const char* const label = direct ? "SQLExecDirect" : "SQLPrepare";
    cancel_reshow(dbnum, st, sql);
    conn_info& c = conns[dbnum];
    if (debug_on)
        write_debug(label, "db=" + std::to_string(reinterpret_cast<std::uintptr_t>(c.hdbc)),
                    "stmt=" + st.handle_text(), direct ? "doexec=True" : "doexec=False",
                    unicode_on ? "unicode=True" : "unicode=False", flatten_text(sql, 300));
    st.counts = result_counts{};
    // A statement made ahead was given its attributes before it ran.
    if (!made) set_attributes(dbnum, st, sql, row_limit, syntax_check, direct, command);
    st.first_result_only = st.mariadb_driver && !mariadb_more_results_safe(sql);

    SQLHSTMT h = st.handle();
    st.effect = object_effect_on(dbnum, sql);
    call_result r;
    if (made) {
        r = made->answer;
        // An abort asked for while the statements made ahead are handled
        // reaches the last of them, the one it would have stopped had it come
        // while they ran: this one had run to its end before. On the last it
        // counts as run_blocking counts one.
        if (abort_flag && ahead && ahead->cancel_last()) abort_flag = false;
        st.cancelled = made->cancelled || abort_flag;
    } else {
        // Let go before the driver call starts.
        if (released) *released = release_to_driver_form(st, sql);
        // The call reaches what it sends through one reference: a lambda that
        // holds more than two pointers is copied to the heap by the function
        // that carries it, once for every statement a script runs.
        const struct {
            statement& st;
            std::u16string* driver_form;
            const std::string& sql;
            bool direct;
        } send{st, released && !released->empty() ? released : nullptr, sql, direct};
        r = run_blocking(
            st, ui, "prepare", direct ? abort_mode::cancel : abort_mode::note, [&send] {
                return send.driver_form ? send_sql(send.st, *send.driver_form, send.direct)
                                        : send_sql(send.st, send.sql, send.direct);
            });
    }
    if (direct) note_statement_ran(dbnum, st.effect);
    if (st.cancelled) {
        // As in execute_prepared: a direct execution that answered success
        // ran to its end before the cancel reached it.
        st.ran_despite_cancel = direct && SQL_SUCCEEDED(r.rc);
        failed = true;
        return execution_cancelled;
    }
    // SQL_NO_DATA: a direct UPDATE or DELETE that touched no row.
    if (!SQL_SUCCEEDED(r.rc) && r.rc != SQL_NO_DATA) {
        failed = true;
        std::string err = SqlErrMsg(dbnum, h, "SQLPrepare", true, &r.diags, &st.diag);
        // MariaDB Connector/ODBC refuses SET NAMES itself: it keeps the
        // character set it converts text with, utf8mb4 for this program.
        if (st.mariadb_driver && err.find("SET NAMES is not allowed") != std::string::npos)
            err += crlf +
                   "The MariaDB ODBC driver sets the connection's character set itself and does "
                   "not allow SET NAMES; this connection already exchanges text in utf8mb4.";
        return err;
    }
    if (r.rc == SQL_SUCCESS_WITH_INFO && st.options.collect_warnings)
        collect_statement_warnings(dbnum, h, "SQLPrep", st.diag, &r.diags);
    if (syntax_check) {
        timed = false;
        return {};
    }
    bool resource_warning = false;
    for (const diag_record& d : r.diags) resource_warning |= equals_literal(d.state, "01616");
    if (r.rc == SQL_SUCCESS_WITH_INFO && resource_warning && !batch_mode) {
        hide_cancel_window();
        if (ask("Warning: you have exceeded a resource limit threshold. " + crlf +
                    "Do you wish to continue processing your SQL?",
                msg_buttons::yes_no, msg_answer::yes) == msg_answer::no) {
            failed = true;
            return "resource limit exceeded";
        }
        cancel_reshow(dbnum, st, "");
    }
    if (debug_on) write_debug(label, st.handle_text(), "rc=" + std::to_string(r.rc));
    if (!direct) {
        SQLSMALLINT n = 0;
        SQLRETURN rc =
            retry_busy([&] { return SQLNumParams(h, &n); }, std::chrono::milliseconds(10));
        if (st.cancelled) {
            failed = true;
            return execution_cancelled;
        }
        if (!SQL_SUCCEEDED(rc)) {
            failed = true;
            return SqlErrMsg(dbnum, h, "SQLNumParms", true, nullptr, &st.diag);
        }
        st.num_parms = n;
        if (debug_on && st.num_parms > 1)
            write_debug("SQLNumParams", "numparms=" + std::to_string(st.num_parms));
    }
    if (proc) return {};
    std::string err = describe_parms(dbnum, group, st);
    failed = !err.empty();
    return err;
}

}  // namespace

std::string prepare_sql(int dbnum, int group, stmt_ptr& stmt, std::string& sql,
                        std::int32_t row_limit, bool proc, const wait_ui* ui, bool syntax_check,
                        bool async, bool direct, bool command, statement_spare* spare,
                        std::u16string* released, diag_answer* answer, executions_ahead* ahead,
                        const statement_options* options) {
    (void)async;
    // A statement starts uncancelled: an abort left over from an earlier one
    // must not cancel it (direct execution runs here, not in execute_prepared).
    abort_flag = false;
    const auto started = std::chrono::steady_clock::now();
    // An earlier statement in stmt ends first, taking its own running marks.
    stmt.reset();
    running_marks marks = mark_running(dbnum);
    std::string result;
    bool failed = false, timed = true;
    try {
        std::unique_ptr<executions_ahead::made_call> made;
        if (ahead && direct && !syntax_check && !proc) made = ahead->take(dbnum, sql);
        if (made) {
            stmt = std::move(made->stmt);
            if (options) stmt->options = *options;
        } else {
            stmt = statement::allocate(dbnum, "SQLAllocStmt", result, spare, answer, options);
        }
        if (!stmt) {
            failed = true;
            clear_running(dbnum, marks);
        } else {
            stmt->running = marks;
            stmt->timing.step_start = started;
            result = prepare_allocated(dbnum, group, *stmt, sql, row_limit, proc, ui, syntax_check,
                                       direct, command, failed, timed, released, made.get(), ahead);
        }
        // The seconds of a statement made ahead are those it ran.
        if (made && stmt && timed) {
            stmt->timing.exec_secs = made->secs;
            timed = false;
        }
    } catch (const std::exception& e) {
        failed = true;
        result = std::string("SQLPrep: ") + e.what();
    }
    if (failed && result.empty()) result = "Undiagnosed error in SQLPrep";
    if (timed && stmt) stmt->timing.exec_secs = secs_since(started);
    // A statement that failed leaves no handle behind, unless it ran to its
    // end before a cancel reached it: the caller reads that from it.
    if (failed && stmt && !stmt->ran_despite_cancel) {
        stmt_ptr doomed = std::move(stmt);
        if (answer) *answer = doomed->diag;
        // A driver may be left unsure of a handle its statement failed on.
        doomed->not_for_reuse();
        hide_cancel_window();
        doomed.reset();
    }
    return result;
}

executions_ahead::~executions_ahead() {
    // The statements first: they give their handles back to the spares.
    made_.clear();
}

std::unique_ptr<executions_ahead::made_call> executions_ahead::take(int dbnum,
                                                                    const std::string& sql) {
    const auto it = std::find_if(made_.begin(), made_.end(), [&](const made_call& c) {
        return c.dbnum == dbnum && c.sql == sql;
    });
    if (it == made_.end()) return nullptr;
    auto m = std::make_unique<made_call>(std::move(*it));
    passed_over_ += static_cast<std::size_t>(it - made_.begin());
    made_.erase(made_.begin(), it + 1);
    return m;
}

bool executions_ahead::cancel_last() {
    if (made_.empty()) return false;
    made_.back().cancelled = true;
    return true;
}

void executions_ahead::run(int dbnum, const std::vector<std::string>& sqls, std::int32_t row_limit,
                           const wait_ui* ui) {
    if (!made_.empty() || sqls.empty() || !valid_dbnum(dbnum)) return;
    std::vector<made_call> calls;
    calls.reserve(sqls.size());
    while (spares_.size() < sqls.size()) spares_.push_back(std::make_unique<statement_spare>());
    for (std::size_t k = 0; k < sqls.size(); ++k) {
        std::string err;
        stmt_ptr st = statement::allocate(dbnum, "SQLAllocStmt", err, spares_[k].get());
        // A statement that cannot be had here runs in the pipeline's own call.
        if (!st) break;
        set_attributes(dbnum, *st, sqls[k], row_limit, false, true, false);
        made_call& c = calls.emplace_back();
        c.dbnum = dbnum;
        c.sql = sqls[k];
        c.stmt = std::move(st);
    }
    if (calls.empty()) return;
    // As prepare_sql shows each statement; an abort asked for meanwhile
    // leaves the statements to their own calls, which it cancels.
    cancel_reshow(dbnum, *calls.front().stmt, sqls.front());
    if (abort_flag) {
        hide_cancel_window();
        return;
    }
    running_marks marks = mark_running(dbnum);
    abort_flag = false;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> running{0};
    std::size_t ran = 0;
    const auto started = std::chrono::steady_clock::now();
    auto job = [&] {
        for (std::size_t k = 0; k < calls.size() && !stop; ++k) {
            made_call& c = calls[k];
            statement& st = *c.stmt;
            cancel_target& target = *st.target();
            running = k;
            const auto t0 = std::chrono::steady_clock::now();
            target.set_cancellable(true);
            // A driver working asynchronously answers "still executing".
            const SQLRETURN rc = retry_busy([&] { return send_sql(st, c.sql, true); },
                                            std::chrono::milliseconds(10));
            target.set_cancellable(false);
            c.answer.rc = rc;
            ran = k + 1;
            if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && rc != SQL_NEED_DATA)
                c.answer.diags = read_diags(SQL_HANDLE_STMT, st.handle());
            c.secs = secs_since(t0);
            if (rc != SQL_SUCCESS || target.requested()) break;
            SQLLEN count = 0;
            SQLSMALLINT cols = 0;
            if (!SQL_SUCCEEDED(SQLRowCount(st.handle(), &count)) || count != 1) break;
            if (!SQL_SUCCEEDED(SQLNumResultCols(st.handle(), &cols)) || cols != 0) break;
        }
    };
    {
        odbc_detail::worker_call worker(job);
        // Quick statements end before the windows need to run.
        if (!worker.wait_for(std::chrono::milliseconds(5))) {
            while (!worker.done()) {
                cancel_target& target = *calls[running].stmt->target();
                wait_step(ui, target, started, "running changes", true,
                          [&](std::chrono::milliseconds d) { return worker.wait_for(d); });
                if (target.requested()) stop = true;
            }
            if (ui && ui->status && secs_since(started) > 2) current_host().set_status("");
        }
    }
    calls.resize(ran);
    // The statement a cancel stopped is the last one run; those before it
    // ran to their end before it was asked for.
    const bool abort_seen = stop || abort_flag;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        made_call& c = calls[k];
        const bool last = k + 1 == calls.size();
        c.cancelled = last && (abort_seen || c.stmt->target()->requested() ||
                               is_cancel_diag(c.answer.diags, abort_seen));
        c.stmt->target()->clear_request();
        made_.push_back(std::move(c));
    }
    hide_cancel_window();
    clear_running(dbnum, marks);
    abort_flag = false;
}

}  // namespace vyx
