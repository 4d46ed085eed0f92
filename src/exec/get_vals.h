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
#include "exec/vals_request.h"

namespace vyx {

// The last request OK sent, kept between uses so that the dialog starts
// from its condition and values for the same column and table. The maximum
// to get is the core's vals_limit (500 at start).
inline vals_request last_vals_request;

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
// for a text of blanks; the status line tells how many. Returns the ODBC
// type of the value column (0 when the query failed). table_sql is the
// table as SQL text (sql_object_name, quote_typed_table, or a statement's
// own FROM entry), never a name as the user reads it.
std::int16_t get_vals(int dbnum, const std::string& column, const list_target& list,
                      status_text* status, const abort_button& abort, const std::string& table_sql,
                      const std::string& where, std::int32_t max_values,
                      const std::string& type_name);

// The same for a grid column's drop-down value list (at most 500 values;
// max_values is the query's row limit), with the same answer.
std::int16_t get_vals_grid(int dbnum, const std::string& column, const list_target& list,
                           status_text* status, const abort_button& abort,
                           const std::string& table_sql, const std::string& where,
                           std::int32_t max_values, const std::string& type_name);

// Asks the Extended Get Values dialog (starting with the last request's
// condition and values for the same column and table), then runs get_vals
// on list, or get_vals_grid with grid_list, and returns its answer (0 after
// Cancel).
std::int16_t get_vals_ext(int dbnum, const std::string& column, const list_target& list,
                          status_text* status, const abort_button& abort,
                          const std::string& table_sql, const list_target* grid_list,
                          const std::string& type_name);

}  // namespace vyx
