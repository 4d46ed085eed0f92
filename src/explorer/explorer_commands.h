#pragma once
// Engine pieces of the explorer's commands that build text: Export SQL (a
// SELECT giving each row of a table as one comma-separated line).
//
// UI thread only (reads the connection table).
#include <string>

#include "catalog/catalog_state.h"

namespace vyx {

// The Export SQL statement over the columns of a table of connection dbnum
// (as the column lookup gave them): numeric columns as they are, others
// between double quotes, joined by " || " (" & " on Access). "" without
// columns.
std::string export_sql_text(int dbnum, const table_columns& columns);

}  // namespace vyx

#include <utility>
#include <vector>

namespace vyx {

// What Database Properties shows of connection dbnum: each fact's caption
// and value, the last one "Connection Info" (the connection string, its
// password masked, one attribute a line). The connection record is left as
// it is.
std::vector<std::pair<std::string, std::string>> database_facts(int dbnum);
// The owner term as shown: a one-letter term (a DBMS with schemas whose
// driver term was not kept) becomes the driver's term, first letter upper.
std::string shown_schema_term(const std::string& term, const std::string& driver_term);

}  // namespace vyx
