#include "connect/conn_query.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "connect/conn_text.h"
#include "connect/profile_tables.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/utf8.h"
#include "odbc/columns.h"
#include "odbc/diag.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"

namespace vyx {
namespace {

constexpr std::int32_t value_limit = 4000;

// Describes and binds the current result of st; its column count, 0 when it
// has none or fails.
int bind_result(int dbnum, statement& st, const std::string& caller) {
    int cols = 0;
    if (!describe_result(dbnum, st, cols).empty() || cols <= 0) return 0;
    bool file_cols = false;
    if (!bind_columns(dbnum, conns[dbnum].profile_group, st, cols, caller, value_limit, false,
                      file_cols, false, false)
             .empty())
        return 0;
    return cols;
}

// A fetched value, with the null text read as empty.
std::string value_of(int col) {
    const std::string& v = row_values[static_cast<size_t>(col)];
    return v == null_text ? std::string() : v;
}

}  // namespace

std::vector<std::string> query_first_row(int dbnum, const std::string& sql) {
    std::vector<std::string> out;
    stmt_ptr st;
    std::string text = sql;
    std::string err = prepare_sql(dbnum, conns[dbnum].profile_group, st, text, 0, false, nullptr,
                                  false, false, true, false);
    if (err.empty() && st) {
        int cols = bind_result(dbnum, *st, "query_first_row");
        std::string fetch_err;
        if (cols > 0 && fetch_next_row(dbnum, *st, cols, fetch_err, nullptr, {}) == fetch_row)
            for (int c = 1; c <= cols; ++c) out.push_back(value_of(c));
    }
    finish_statement(dbnum, st, "query_first_row", false);
    return out;
}

void fill_driver_types(odbc_handle hdbc, int dbnum) {
    (void)hdbc;
    const int group = conns[dbnum].profile_group;
    if (!valid_group(group)) return;
    std::string err;
    stmt_ptr st = statement::allocate(dbnum, "getODBCcoltypes", err);
    if (!st) {
        report_error("getODBCcoltypes", err);
        return;
    }
    if (!SQL_SUCCEEDED(SQLGetTypeInfoW(st->handle(), SQL_ALL_TYPES))) {
        report_error("getODBCcoltypes", SqlErrMsg(dbnum, st->handle(), "SQLGetTypeInfo", true));
        finish_statement(dbnum, st, "getODBCcoltypes", false);
        return;
    }
    int cols = bind_result(dbnum, *st, "getODBCcoltypes");
    std::int16_t count = 0;
    std::string fetch_err;
    while (cols >= 6 && count < max_prof_types &&
           fetch_next_row(dbnum, *st, cols, fetch_err, nullptr, {}) == fetch_row) {
        prof_type& t = prof_types[group][++count];
        t = prof_type{};
        t.type_name = value_of(1);
        t.ddl_name = t.type_name;
        t.sql_type =
            normalize_sql_type(static_cast<std::int16_t>(conn_text::number_at_start(value_of(2))));
        t.literal_prefix = value_of(4);
        const std::string params = lower_text(value_of(6));
        t.has_length = params.find("length") != std::string::npos ||
                       params.find("precision") != std::string::npos;
        t.has_scale = params.find("scale") != std::string::npos;
    }
    prof_type_count[group] = count;
    finish_statement(dbnum, st, "getODBCcoltypes", false);
}

}  // namespace vyx
