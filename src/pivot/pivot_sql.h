#pragma once
// The pivot as SQL: one SELECT that turns each pivot value (or slot) of a
// result grid into a column by conditional aggregation over the table of
// the grid's query, grouped and ordered by the group columns. The choices
// come from pivot_opts, checked by the caller.
//
// UI thread only (it reads the connection records and may warn).
#include <string>

#include "platform/grid_model.h"

namespace vyx {

// The statement (lines ended by CR LF), or "" when nothing was made: a
// missing pivot column or too many pivot values (warned), or a failure
// (reported as "comsql"). The values are the visible cells of the pivot
// column in the source grid. With numeric_values a value that is a plain
// number is written bare; every other value is a quoted literal. Column
// aliases are the values (at most 30 characters) in double quotes, inner
// double quotes doubled. Hidden rows give no value.
std::string gen_pivot_sql(platform::grid_model& source, const std::string& table_sql, int dbnum,
                          bool numeric_values);

// What the pivot SQL reads from: the window's single table (as SQL text,
// sql_object_name), or, for a query of several tables, its statement as a
// derived table ("(select ...) Q").
std::string pivot_source_table(const std::string& table_sql, const std::string& sql);

}  // namespace vyx
