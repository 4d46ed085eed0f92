#pragma once
// Column information: the columns of one table (or of a query in
// parentheses), from the profile's column query, the ODBC catalog, or the
// description of a SELECT of all columns, handed to the caller, who keeps
// its own copy. A repeated question about the same table on the same
// connection is answered from the columns the lookup remembers unless the
// caller asks for a fresh read.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"

namespace vyx {

// The columns of tname (or of creator and tab), with the names and texts
// that go with them; none when none were found. tname in parentheses is a
// query and is described. catalog may be filled from a qualified tname.
// Nothing for connection 0. Failures: the answer's error ("Get Columns
// failed with: ...", "Unable to find columns for ..." where ui has a status
// line, else the query's own text). At
// most cache_size columns are kept unless every_column (for a caller that
// writes or compares each column: a load, a data or column compare,
// generated DDL); every_column always reads the columns afresh.
table_columns get_colinfo(int dbnum, const std::string& tname, const std::string& creator,
                          const std::string& tab, std::string& catalog,
                          const std::string& creator_id, const std::string& tname_id,
                          const sysq_ui& ui, bool always_get, bool keep_abort, bool sortcols,
                          const std::string& note, bool every_column = false);

// True when a failure of the column lookup (its error text) says only that
// the table is not there: SQLSTATE 42S02 (MariaDB, ODBC) or 42P01
// (PostgreSQL), or SQLite's "no such table" (its driver says HY000 for
// every failure). Other failures (a locked database, a lost connection)
// say why the table could not be read.
bool colinfo_table_missing(const std::string& error);

// Sorts columns (cols[1..]) by name (any case).
void sort_colinfo(std::vector<col_info>& cols);

}  // namespace vyx
