#pragma once
// Table lists through SQLTables: into an explorer grid (name, type,
// remarks, each row with its object-type code), as schema nodes of a tree,
// or one name at a time for callers that walk a schema's tables.
//
// UI thread only.
#include <string>

#include "catalog/catalog_targets.h"
#include "odbc/statement.h"
#include "platform/grid_model.h"

namespace vyx {

// Lists the tables of connection dbnum of the given table types (the
// system query's text, such as "TABLE,VIEW") into grid columns 1 to 3, or
// with tree_mode the distinct schemas as nodes "C" + node + "." + n under
// "T" + node. schema "(noschema)" counts as empty; it is passed only with
// use_schema. A filter (a leading "." dropped) is applied to the grid; the
// grid's tag is then the number of rows shown, else "0". Returns "" or the
// failure's text, "Error during GetODBCTables" + CRLF + the driver's text,
// or for a list without a row whose file is no database the text of
// sqlite_file_fault; the rows read stay.
std::string GetODBCTables(int dbnum, platform::grid_model* grid, std::string& schema,
                          const std::string& types, bool tree_mode, tree_target* tree, int node,
                          const std::string& listed_type, std::string& filter, bool use_schema);

// GetODBCTables into the grid with the hourglass; returns its failure's
// text, and reports an exception as "get_tab_odbc".
std::string get_tab_odbc(int dbnum, const std::string& schema, const std::string& types,
                         platform::grid_model* grid, tree_target* tree, int node,
                         const std::string& listed_type, std::string& filter, bool use_schema);

// A cursor over the table names of a schema. op "O" opens it (returns ""),
// "N" returns the next name ("" at the end; the statement stays open), any
// other op closes it and leaves ok alone. "O" and "N" set ok: false on an
// ODBC error (reported through SqlErrMsg as "GetODBCTablesnew", its error
// text in answer, if any; the statement is then freed), and "N" so at the
// end of a list without a name whose file is no database (the text of
// sqlite_file_fault in answer).
std::string GetODBCTablesnew(int dbnum, stmt_ptr& st, bool& ok, const std::string& op,
                             const std::string& schema, const std::string& types,
                             diag_answer* answer = nullptr);

}  // namespace vyx
