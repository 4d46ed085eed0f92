// What every phase of a load run is handed: the statements on the target.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/reexec.h"
#include "loader/load_runner.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"

namespace vyx::load_engine {

// A statement of the run on the target: the program's own (no parameter
// dialog, no marker substitution), allowed while the source's read is open.
sql_call load_context::target_call(const std::string& sql, const std::string& mode) {
    sql_call call = new_sql_call(t_.dbnum, sql, mode);
    call.fetch = t_.fetch;
    call.internal = true;
    call.allow_nested = true;
    call.no_marker_subst = true;
    call.status = s_.status();
    call.abort = s_.abort();
    return call;
}

stmt_ptr load_context::prepare(const std::string& sql) {
    sql_call call = target_call(sql, "LI");
    call.parms_given = true;
    do_sql(call);
    if (!call.ok || !call.stmt) throw std::runtime_error(call.msg);
    // Each row's values live until its statement has run.
    call.stmt->values_stay = true;
    // A stop on SQLite waits for the statement under way (a batch takes a
    // fraction of a second): its driver's cancel would roll back every row
    // sent since the last commit.
    call.stmt->finish_on_abort = driver_is_sqlite(t_.dbnum);
    call.stmt->while_running = [this] {
        return while_sending_ ? while_sending_() : caller_work::none;
    };
    return std::move(call.stmt);
}

// SQLite's driver keeps the compiled form only of a statement that reads
// rows and compiles any other one again at every execute, which for a
// multi-row INSERT costs more than the insert itself. An INSERT behind a
// WITH clause counts as reading, so it is compiled once and re-executed
// (it affects the same rows; the driver reports no row count for it, which
// the loader does not read for inserts). A driver that refuses the form
// gets the plain INSERT.
stmt_ptr load_context::prepare_insert(const std::string& sql) {
    if (driver_is_sqlite(t_.dbnum)) {
        try {
            return prepare("with vyx_load_once(x) as (select 1) " + sql);
        } catch (const std::exception&) {
        }
    }
    return prepare(sql);
}

row_result load_context::run_literal(const std::string& sql,
                                     const std::vector<std::pair<int, std::string>>& files) {
    row_result res;
    sql_call call = target_call(sql, "N");
    call.rows_affected = -1;
    // The statement's own presets, which go with it.
    statement_parm_values values;
    for (const auto& [parmno, path] : files) values.preset_file(parmno, path);
    call.parm_values = &values;
    do_sql(call);
    // As with the bound statements (run_reex): an abort or an exit signal
    // stops the run, and a statement that ran to its end before the cancel
    // reached it stands and counts (rows holds its count).
    if (abort_flag || call.cancelled) stopping_ = true;
    if (!call.ok && !call.ran_despite_cancel) {
        res.ok = false;
        res.error = call.msg;
    }
    res.rows = call.rows_affected;
    // The state a failure is judged by is this statement's: one that a stop
    // cancelled has none.
    res.diag = std::move(call.diag);
    return res;
}

bool load_context::stopped_while_sending(const std::string& msg) {
    if (abort_flag || msg == execution_cancelled) stopping_ = true;
    return stopping_;
}

std::int32_t load_context::run_reex(statement& st, bool& ok, std::string& msg, bool& file_failed,
                                    const std::vector<parm_value>& values) {
    const std::int32_t rows =
        do_sql_reex(t_.dbnum, st, ok, msg, s_.status(), s_.abort(), file_failed, values);
    if (abort_flag || st.cancelled) stopping_ = true;
    return rows;
}

std::vector<row_exec> load_context::run_reex_rows(
    statement& st, const std::vector<const std::vector<parm_value>*>& rows, bool past_failures) {
    std::vector<row_exec> done =
        do_sql_reex_rows(t_.dbnum, st, s_.status(), s_.abort(), rows, past_failures);
    if (abort_flag || st.cancelled) stopping_ = true;
    return done;
}

// Runs st (a query on the target) with markers and binds its columns: the
// number of its columns, or -1 when it fails.
int load_context::open_query(statement& st, const std::vector<parm_value>& markers) {
    bool ok = false, file_failed = false;
    std::string err;
    run_reex(st, ok, err, file_failed, markers);
    // A statement that ran to its end although an abort asked for its
    // cancel has its answer read still (the rows it inserted are counted
    // from it); the run stops after it.
    if (ok && st.ran_despite_cancel) {
        st.cancelled = false;
        abort_flag = false;
    }
    int cols = 0;
    if (ok) err = describe_result(t_.dbnum, st, cols);
    if (ok && err.empty() && cols > 0) {
        bool file_cols = false;
        err = bind_columns(t_.dbnum, conns[t_.dbnum].profile_group, st, cols, "load_data", 1000000,
                           false, file_cols, false, false, t_.fetch);
    }
    return ok && err.empty() ? cols : -1;
}

// The first row of the query sql on the target when it gives columns
// columns; empty when it fails or gives no row.
std::vector<std::string> load_context::query_row(const std::string& sql, size_t columns) {
    std::vector<std::string> row;
    try {
        stmt_ptr st = prepare(sql);
        const int got = open_query(*st, std::vector<parm_value>(1));
        std::string err;
        if (got == static_cast<int>(columns) &&
            fetch_next_row(t_.dbnum, *st, got, err, nullptr, t_.fetch) == fetch_row &&
            st->result.row.size() > columns)
            row.assign(st->result.row.begin() + 1,
                       st->result.row.begin() + 1 + static_cast<long>(columns));
        finish_statement(t_.dbnum, st, "load_data", false);
    } catch (const std::exception&) {
        row.clear();
    }
    return row;
}

// The types of the columns cols (1-based) of the target, each as its
// category letter followed by its schema and name, quoted (a domain's own;
// bpchar, not "character", which as a cast means one character); empty
// when one cannot be read.
std::vector<std::string> load_context::pg_types_of(const std::vector<size_t>& cols) {
    std::string sql;
    for (size_t k = 0; k < cols.size(); ++k)
        sql += std::string(k ? ", " : "select ") +
               "(select cast(t.typcategory as text) || quote_ident(n.nspname) || '.' || "
               "quote_ident(t.typname) from pg_type t join pg_namespace n on n.oid = "
               "t.typnamespace where t.oid = pg_typeof((select " +
               t_.names[cols[k]] + " from " + t_.qual + " limit 0)))";
    std::vector<std::string> types = query_row(sql, cols.size());
    for (const std::string& t : types)
        if (t.size() < 2) return {};
    return types;
}

}  // namespace vyx::load_engine
