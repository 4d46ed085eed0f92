#pragma once
// Column information: the columns of one table (or of a query in
// parentheses) in a slot of the column store, from the profile's column
// query, the ODBC catalog, or the description of a SELECT of all columns.
// A repeated question about the same table on the same connection is
// answered from the store unless the caller asks for a fresh read.
//
// UI thread only. A caller copies what it needs from the slot before it
// lets window messages run: a later call may reuse the slot.
#include <string>

#include "catalog/sysq_run.h"

namespace vyx {

// The slot (1 to 4) that now holds the columns of tname (or of creator and
// tab); colinfo_count of the slot is 0 when none were found. tname in
// parentheses is a query and is described. New tables take slots 1, 2, 3
// in turn. catalog may be filled from a qualified tname. 0 for connection
// 0. Failures: colinfo_error and last_sql_error ("Get Columns failed with:
// ...", "Unable to find columns for ..."). At most cache_size columns are
// kept unless every_column (for a caller that writes or compares each
// column: a load, a data or column compare, generated DDL); every_column
// always reads the columns afresh.
int get_colinfo(int dbnum, const std::string& tname, const std::string& creator,
                const std::string& tab, std::string& catalog, const std::string& creator_id,
                const std::string& tname_id, const sysq_ui& ui, bool always_get, bool keep_abort,
                bool sortcols, const std::string& note, bool every_column = false);

// True when a failure of the column lookup (colinfo_error) says only that
// the table is not there: SQLSTATE 42S02 (MariaDB, ODBC) or 42P01
// (PostgreSQL), or SQLite's "no such table" (its driver says HY000 for
// every failure). Other failures (a locked database, a lost connection)
// say why the table could not be read.
bool colinfo_table_missing(const std::string& error);

// Sorts the slot's columns by name (any case).
void sort_colinfo(int slot);

// Marks the auto-increment columns of a MySQL table in the slot (from
// "show columns from"), matching the slot's columns by name.
void mysql_auto_cols(int dbnum, const std::string& tname, int slot, const sysq_ui& ui);

}  // namespace vyx
