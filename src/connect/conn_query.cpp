/*
 * Runs the connection subsystem's own small queries and loads the driver's type list. Both follow
 * the same path: take the fetch options once, get a statement, bind its result with bind_result,
 * fetch row by row and copy the values out as text, then call finish_statement. read_rows serves
 * both query functions, with a row limit for one and marker values for the other. The type list
 * goes into the shared prof_types and prof_type_count entries of the connection's profile group.
 */
#include "connect/conn_query.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstddef>
#include <utility>

#include "connect/conn_text.h"
#include "connect/profile_tables.h"
#include "core/errors.h"
#include "core/utf8.h"
#include "odbc/columns.h"
#include "odbc/diag.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"

namespace vyx {
namespace {

constexpr std::int32_t value_limit = 4000;

// The options these queries are bound and fetched with: the user's, as they
// stand as the query starts, with a NULL read as the empty text.
fetch_options query_options() {
    fetch_options o = user_fetch_options();
    o.null_text.clear();
    return o;
}

// Describes and binds the current result of st with options; its column
// count, 0 when it has none or fails.
int bind_result(int dbnum, statement& st, const std::string& caller, const fetch_options& options) {
    int cols = 0;
    // A failure and a statement without columns both give 0, which keeps the callers' fetch loops
    // from starting.
    if (!describe_result(dbnum, st, cols).empty() || cols <= 0) return 0;
    bool file_cols = false;
    if (!bind_columns(dbnum, conns[dbnum].profile_group, st, cols, caller, value_limit, false,
                      file_cols, false, false, options)
             .empty())
        return 0;
    return cols;
}

// A value of st's current row (a NULL as the empty text).
const std::string& value_of(const statement& st, int col) {
    return st.result.value(col);
}

// The rows of sql on dbnum, at most most_rows of them (0: all); see
// query_rows. A query without markers is executed at once.
std::vector<std::vector<std::string>> read_rows(int dbnum, const std::string& sql,
                                                const std::vector<std::string>& markers,
                                                std::size_t most_rows, std::string& err) {
    std::vector<std::vector<std::string>> out;
    // One copy serves parameters, binding and fetching, so that all three work with the same
    // settings even if the user's options change.
    const fetch_options options = query_options();
    stmt_ptr st;
    std::string text = sql;
    // Without markers the prepare call also executes the statement, so the binding and execute
    // block below is skipped.
    const bool direct = markers.empty();
    err = prepare_sql(dbnum, conns[dbnum].profile_group, st, text, 0, false, nullptr, false, false,
                      direct, false);
    if (err.empty() && st && !direct) {
        // Parameters count from 1 and element 0 stays unused: two markers need three elements,
        // with markers[0] going to values[1].
        parm_list values(markers.size() + 1);
        for (std::size_t k = 0; k < markers.size(); ++k) values[k + 1].value = markers[k];
        err = bind_parameters(dbnum, *st, static_cast<int>(markers.size()), values, false, false,
                              options.unicode);
        std::int32_t rows = 0;
        bool file_failed = false;
        if (err.empty())
            err = execute_prepared(dbnum, *st, rows, nullptr, nullptr, false, true, file_failed);
    }
    if (err.empty() && st) {
        const int cols = bind_result(dbnum, *st, "query_rows", options);
        // The limit is tested before the fetch, so with most_rows 1 no second row is requested. A
        // fetch that fails leaves its reason in err, and the rows read before it are still
        // returned.
        while (cols > 0 && (most_rows == 0 || out.size() < most_rows) &&
               fetch_next_row(dbnum, *st, cols, err, nullptr, options) == fetch_row) {
            std::vector<std::string>& row = out.emplace_back();
            for (int c = 1; c <= cols; ++c) row.push_back(value_of(*st, c));
        }
    }
    // Also runs after a failed prepare, bind or execute, so every path through the function ends
    // the statement here.
    finish_statement(dbnum, st, "query_rows", false);
    return out;
}

}  // namespace

std::vector<std::string> query_first_row(int dbnum, const std::string& sql) {
    std::string err;
    // The error text is dropped here: a caller that must tell a failed query from an empty result
    // needs query_rows.
    std::vector<std::vector<std::string>> rows = read_rows(dbnum, sql, {}, 1, err);
    return rows.empty() ? std::vector<std::string>{} : std::move(rows.front());
}

std::vector<std::vector<std::string>> query_rows(int dbnum, const std::string& sql,
                                                 const std::vector<std::string>& markers,
                                                 std::string& err) {
    return read_rows(dbnum, sql, markers, 0, err);
}

void fill_driver_types(odbc_handle hdbc, int dbnum) {
    (void)hdbc;
    const int group = conns[dbnum].profile_group;
    // The group number indexes the shared arrays below, so an invalid one ends the call before
    // anything is touched.
    if (!valid_group(group)) return;
    const fetch_options options = query_options();
    std::string err;
    stmt_ptr st = statement::allocate(dbnum, "getODBCcoltypes", err);
    if (!st) {
        report_error("getODBCcoltypes", err);
        return;
    }
    // A catalog call that produces an ordinary result set, so it can be bound and fetched like a
    // query. An early return here leaves the group's previous list and count as they were.
    if (!SQL_SUCCEEDED(SQLGetTypeInfoW(st->handle(), SQL_ALL_TYPES))) {
        report_error("getODBCcoltypes", SqlErrMsg(dbnum, st->handle(), "SQLGetTypeInfo", true));
        finish_statement(dbnum, st, "getODBCcoltypes", false);
        return;
    }
    int cols = bind_result(dbnum, *st, "getODBCcoltypes", options);
    std::int16_t count = 0;
    std::string fetch_err;
    // Column 6 is the highest one read, so a shorter result is not used. The count is tested
    // before fetching, so a full list requests no further row.
    while (cols >= 6 && count < max_prof_types &&
           fetch_next_row(dbnum, *st, cols, fetch_err, nullptr, options) == fetch_row) {
        // Entries count from 1: the first type goes to index 1 and the last possible one to
        // max_prof_types. The entry is then cleared so that nothing of an earlier list remains in
        // it.
        prof_type& t = prof_types[group][++count];
        t = prof_type{};
        t.type_name = value_of(*st, 1);
        t.ddl_name = t.type_name;
        // Every column arrives as text, so the type code is turned back into a number before it is
        // normalized.
        t.sql_type = normalize_sql_type(
            static_cast<std::int16_t>(conn_text::number_at_start(value_of(*st, 2))));
        t.literal_prefix = value_of(*st, 4);
        // Column 6 names the create parameters: "precision,scale" sets both flags, "max length"
        // only has_length, and an empty text (or NULL) neither. Lower case makes the search
        // independent of the driver's spelling.
        const std::string params = lower_text(value_of(*st, 6));
        t.has_length = params.find("length") != std::string::npos ||
                       params.find("precision") != std::string::npos;
        t.has_scale = params.find("scale") != std::string::npos;
    }
    // Set only after the loop, so the count covers exactly the entries filled by this call, 0 if
    // the result could not be bound.
    prof_type_count[group] = count;
    finish_statement(dbnum, st, "getODBCcoltypes", false);
}

}  // namespace vyx
