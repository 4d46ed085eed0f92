#pragma once
// Get Values: the distinct values of one column of a table (or of a
// sub-select), for a list the user picks from, and the Extended Get Values
// request (condition, values, maximum) kept between uses.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/query_runners.h"

namespace vyx {

// The ODBC type of the value column of the last successful query.
inline std::int16_t vals_sql_type = 0;

// The last Extended Get Values request. vals_dbnum is 0 after Cancel;
// vals_opt: 0 all values, 1 starts with, 2 contains, 3 is between, 4 is
// greater than. The maximum to get is the core's vals_limit (500 at start).
inline int vals_dbnum = 0;
inline std::string vals_table, vals_column, vals_where, vals_val1, vals_val2;
inline int vals_opt = 0;

// "SELECT DISTINCT " column " FROM " table " " where " ORDER BY 1": the
// column quoted for the connection (Oracle TIMESTAMP and INTERVAL columns
// through TO_CHAR), a sub-select table followed by " a".
std::string get_vals_sql(int dbnum, const std::string& column, const std::string& table_sql,
                         const std::string& where, const std::string& type_name);

// The WHERE text of a request: "WHERE " + quoted column + " LIKE " a
// literal of value1 + "%" (opt 1) or of "%" + value1 + "%" (opt 2),
// " BETWEEN " + literal1 + " AND " + literal2 (3), " > " + literal1 (4),
// or "" (0). Literals are made for the column's type; the LIKE patterns are
// string literals (quotes doubled). to_date: Oracle TO_DATE literals.
std::string get_vals_where(int dbnum, const std::string& column, const std::string& type_name,
                           int opt, const std::string& value1, const std::string& value2,
                           bool to_date);

// Fills the list with the distinct values (at most max_values): "(blank)"
// for a text of blanks; the status line tells how many. table_sql is the
// table as SQL text (sql_object_name, quote_typed_table, or a statement's
// own FROM entry), never a name as the user reads it.
void get_vals(int dbnum, const std::string& column, const list_target& list, status_text* status,
              const abort_button& abort, const std::string& table_sql, const std::string& where,
              std::int32_t max_values, const std::string& type_name);

// The same for a grid column's drop-down value list (at most 500 values;
// max_values is the query's row limit).
void get_vals_grid(int dbnum, const std::string& column, const list_target& list,
                   status_text* status, const abort_button& abort, const std::string& table_sql,
                   const std::string& where, std::int32_t max_values, const std::string& type_name);

// Asks the Extended Get Values dialog (starting with the last request's
// condition and values for the same column and table), then runs get_vals
// on list, or get_vals_grid with grid_list.
void get_vals_ext(int dbnum, const std::string& column, const list_target& list,
                  status_text* status, const abort_button& abort, const std::string& table_sql,
                  const list_target* grid_list, const std::string& type_name);

}  // namespace vyx
