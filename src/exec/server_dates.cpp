#include "exec/server_dates.h"

#include <sqlext.h>

#include "core/text_basics.h"
#include "odbc/columns.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"

namespace vyx {
namespace {

// A PostgreSQL identifier in double quotes: the label comes back exactly as
// the driver described it.
std::string double_quoted(const std::string& name) {
    return "\"" + replace_all(name, "\"", "\"\"") + "\"";
}

// The query over sql that reads the columns marked in as_text as text and
// keeps every column's label. A line comment at the end of sql ends with
// its line.
std::string text_query(std::string sql, const std::vector<bool>& as_text) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\t' ||
                            sql.back() == '\r' || sql.back() == '\n'))
        sql.pop_back();
    std::string list, aliases;
    for (std::size_t i = 1; i < as_text.size(); ++i) {
        const std::string alias = double_quoted("c" + std::to_string(i));
        if (i > 1) {
            list += ", ";
            aliases += ", ";
        }
        aliases += alias;
        list += "q." + alias + (as_text[i] ? "::text" : "") + " as " +
                double_quoted(result_cols[i].name);
    }
    return "select " + list + " from (\n" + sql + "\n) as q(" + aliases + ")";
}

}  // namespace

std::vector<described_column> read_dates_as_server_text(int dbnum, int group, stmt_ptr& stmt,
                                                        const std::string& sql,
                                                        std::int32_t row_limit, const wait_ui* ui,
                                                        std::string& err) {
    err.clear();
    std::vector<described_column> kept;
    if (!stmt) return kept;
    int count = 0;
    if (!describe_result(dbnum, *stmt, count).empty() || count <= 0) return kept;
    std::vector<bool> as_text(static_cast<std::size_t>(count) + 1, false);
    for (int i = 1; i <= count; ++i) {
        const result_col& rc = result_cols[static_cast<std::size_t>(i)];
        if (rc.sql_type != SQL_DATE && rc.sql_type != SQL_TIMESTAMP) continue;
        as_text[static_cast<std::size_t>(i)] = true;
        kept.push_back({i, rc.name, rc.sql_type, rc.col_size, rc.digits});
    }
    if (kept.empty()) return kept;
    std::string wrapped = text_query(sql, as_text);
    int wrapped_count = 0;
    if (prepare_sql(dbnum, group, stmt, wrapped, row_limit, false, ui, false, false, false, false)
            .empty() &&
        stmt && describe_result(dbnum, *stmt, wrapped_count).empty() && wrapped_count == count)
        return kept;
    // Not a query that stands as a subquery (a data-modifying WITH, SELECT
    // INTO): it runs as it was written.
    kept.clear();
    std::string again = sql;
    err = prepare_sql(dbnum, group, stmt, again, row_limit, false, ui, false, false, false, false);
    return kept;
}

void restore_described_columns(const std::vector<described_column>& columns) {
    for (const described_column& d : columns) {
        if (static_cast<std::size_t>(d.column) >= result_cols.size()) continue;
        result_col& rc = result_cols[static_cast<std::size_t>(d.column)];
        rc.name = d.name;
        rc.sql_type = d.sql_type;
        rc.col_size = d.col_size;
        rc.digits = d.digits;
        rc.display_scale = d.digits;
    }
}

}  // namespace vyx
