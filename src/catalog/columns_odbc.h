#pragma once
// Column lists through SQLColumns.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"

namespace vyx {

// Reads the columns of table (schema, catalog) on connection dbnum into
// cols[1..] (at most cache_size columns, unless every_column).
// The table and schema are matched exactly ("%" and "_" are no wildcards).
// has_lob becomes true when a type name holds "lob" (any case); it is never
// cleared here. A failing call leaves no columns and the driver's text in
// error.
void getODBCColumns(int dbnum, std::vector<col_info>& cols, std::string& error,
                    const std::string& schema, const std::string& table, const std::string& catalog,
                    bool& has_lob, bool every_column = false);

// The columns of every table of a schema (and catalog) with one SQLColumns
// call (table pattern "%"), handed to add(table name, column) in the
// driver's order. A schema is passed only where the DBMS has schemas. The
// fetch stops between rows when abort_flag is set. "" or the driver's text
// of the failure.
std::string getODBCSchemaColumns(
    int dbnum, const std::string& schema, const std::string& catalog,
    const std::function<void(const std::string& table, col_info&& col)>& add);

// PostgreSQL: fills the empty comments of the columns (cols[1..]) of table
// from the catalog, which psqlODBC does not report. An empty schema is the
// one the search path finds the table in. A failing query changes nothing.
void read_postgres_comments(int dbnum, const std::string& schema, const std::string& table,
                            std::vector<col_info>& cols);

}  // namespace vyx
