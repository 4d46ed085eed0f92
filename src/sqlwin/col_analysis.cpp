/*
 * Builds one SELECT statement per analysis kind from ready-made table and column text, without
 * running it. The connection supplies the quote marks for the count alias and the DBMS
 * differences; without one in use, the quotes are empty and no DB2 suffix is added.
 */
#include "sqlwin/col_analysis.h"

#include "core/conn_table.h"
#include "core/options.h"

namespace vyx {

std::string analysis_sql(analysis_kind kind, int dbnum, const std::string& table_sql,
                         const std::string& cols, int selected) {
    const conn_info* c = conn_in_use(dbnum) ? &conns[dbnum] : nullptr;
    const std::string q1 = c ? c->quote_open : "", q2 = c ? c->quote_close : "";
    const std::string dbms = c ? c->dbms_type : "";
    const std::string ur = c && c->is_db2 && isolation_level == 1 ? " with UR" : "";
    // Only the row count works without columns; the other kinds would give broken SQL.
    if (kind != analysis_kind::rows && cols.empty()) return "";
    const std::string count_alias = q1 + "count" + q2;
    switch (kind) {
        case analysis_kind::rows:
            return "Select count(*) as Number_of_rows from " + table_sql + ur;
        case analysis_kind::analyse:
            return "Select " + cols + ", count(*) as " + count_alias + " from " + table_sql +
                   " Group by " + cols + " order by " + cols + ur;
        case analysis_kind::distinct: {
            const std::string alias = dbms == "I" ? "Distinct_values" : "\"Distinct values\"";
            // The direct form needs exactly one chosen column and a DBMS other than "A".
            // Everything else counts the rows of a distinct subquery, which also counts a row of
            // nulls, whereas count(distinct) leaves nulls out.
            if (dbms != "A" && selected == 1)
                return "Select count(distinct " + cols + ") as " + alias + " from " + table_sql +
                       ur;
            return "select count(*) as " + alias + " from (select distinct " + cols + " from " +
                   table_sql + " ) a" + ur;
        }
        case analysis_kind::duplicates:
            // The order is by position, and the count stands after the chosen columns: two columns
            // give "order by 3 desc", the most frequent values first.
            return "Select " + cols + ", count(*) as " + count_alias + " from " + table_sql +
                   " Group by " + cols + " Having count(*) > 1 order by " +
                   std::to_string(selected + 1) + " desc" + ur;
    }
    return "";
}

}  // namespace vyx
