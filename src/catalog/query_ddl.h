#pragma once
// The CREATE TABLE text for the result columns of a query.
//
// UI thread only.
#include <string>

#include "catalog/sysq_run.h"

namespace vyx {

// "create table " + table_sql (the table as SQL text) + " (" with one line
// per result column of the
// SELECT (names made unique by a number suffix, types translated from the
// source connection's profile to the target's and written in capitals as
// target_column_type writes them, "varchar(255)" for an unknown type) and
// ")", then the target's tablespace clause when a
// tablespace is given. The query is described inside a wrapper that returns
// no rows; callers pass only a query (the caller decides what is one). When
// the query cannot be described: "Error: unable
// to obtain information on query columns", a line break and the error.
std::string gen_create(const std::string& select_text, const std::string& table_sql,
                       const std::string& tablespace, int source_dbnum, int target_dbnum,
                       const sysq_ui& ui);

}  // namespace vyx
