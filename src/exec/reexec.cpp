/*
 * Runs an already prepared statement again with new parameter values, for one row or for many rows
 * in one wait, and turns a fetched row into such values. Both runners reset the diagnostics, mark
 * the connection as running, execute, and clear the marks after the try block, so an exception
 * caught there does not leave them set. Value lists count from 1, in step with st.params.
 */
#include "exec/reexec.h"

#include <algorithm>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/wait.h"

namespace vyx {

std::int32_t do_sql_reex(int dbnum, statement& st, bool& ok, std::string& msg, status_text* status,
                         const abort_button& abort, bool& file_failed,
                         const std::vector<parm_value>& values) {
    std::int32_t rows = 0;
    ok = true;
    msg.clear();
    // The statement's diagnostics are this execution's.
    st.diag = diag_answer{};
    file_failed = false;
    // Both stay false until mark_running answers, so clear_running gets defined marks even when
    // setting the values fails.
    running_marks marks{false, false};
    try {
        // Slot 0 is no marker: a params size of 4 means three values.
        int count = static_cast<int>(st.params.size()) - 1;
        std::string err = set_parameter_values(dbnum, count, st, values);
        if (err.empty()) {
            wait_ui ui{status != nullptr, [&abort] {
                           if (abort) abort(true);
                       }};
            marks = mark_running(dbnum);
            err = execute_prepared(dbnum, st, rows, &ui, nullptr, false, true, file_failed);
            // The row's changes stand: it ran before the cancel reached it.
            if (err == execution_cancelled && st.ran_despite_cancel) err.clear();
        }
        if (!err.empty()) {
            ok = false;
            msg = err;
        }
    } catch (const std::exception& e) {
        ok = false;
        report_error("do_sql_reex", e);
        msg = e.what();
    }
    clear_running(dbnum, marks);
    return rows;
}

std::vector<row_exec> do_sql_reex_rows(int dbnum, statement& st, status_text* status,
                                       const abort_button& abort,
                                       const std::vector<const std::vector<parm_value>*>& rows,
                                       bool past_failures) {
    st.diag = diag_answer{};
    std::vector<row_exec> out;
    running_marks marks{false, false};
    try {
        const int count = static_cast<int>(st.params.size()) - 1;
        wait_ui ui{status != nullptr, [&abort] {
                       if (abort) abort(true);
                   }};
        marks = mark_running(dbnum);
        // The callback puts in row k's values when execute_rows asks for them.
        out = execute_rows(
            dbnum, st, rows.size(),
            [&](std::size_t k) { return set_parameter_values(dbnum, count, st, *rows[k]); }, &ui,
            past_failures);
    } catch (const std::exception& e) {
        report_error("do_sql_reex", e);
        // An exception discards the outcomes gathered so far; the caller still gets one default
        // entry per row.
        out.assign(rows.size(), row_exec{});
    }
    clear_running(dbnum, marks);
    return out;
}

std::vector<parm_value> fetched_parm_values(const result_buffers& result, int first, int count) {
    // With first 2 and count 3 this makes four slots, and columns 2 to 4 fill values[1] to
    // values[3]; a count of 0 or less leaves slot 0 alone.
    std::vector<parm_value> values(static_cast<size_t>(std::max(count, 0)) + 1);
    for (int k = 0; k < count; ++k) {
        const auto col = static_cast<size_t>(first + k);
        parm_value& v = values[static_cast<size_t>(k + 1)];
        // A column past the row's end leaves its parameter at the default, so later positions do
        // not shift.
        if (col >= result.row.size()) continue;
        const value_kind kind = result.kind(static_cast<int>(col));
        v.is_null = kind == value_kind::null;
        v.from_file = kind == value_kind::file;
        const std::string& text = result.row[col];
        v.text = v.from_file && text.rfind(file_value_marker, 0) == 0
                     ? text.substr(file_value_marker.size())
                     : text;
    }
    return values;
}

}  // namespace vyx
