#pragma once
// Generated SQL that describes or reads one table from its columns (as a
// column lookup hands them, cols[1..]): the CREATE TABLE / CREATE VIEW text of the
// Simple DDL Generator with its column comments, and the SELECT that shows
// a table's contents (an explicit column list where a column needs an
// expression: a row id, excluded large objects, Oracle conversions, DB2
// iSeries headings, the profile's per-type display expressions).
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "sqltext/ident_quote.h"

namespace vyx {

// The DDL of the table or view of cols (columns from the source
// connection's profile types translated to the target's), kind "Table " or
// "View ". with_defaults writes each column's default (not for targets
// that use the ODBC catalog); native keeps the types of SQL Server and
// Sybase targets instead of their user types. Column names are quoted for
// the target where they need it; lines have no length limit. "" without
// columns. Names follow the rules names.
std::string gen_tab_ddl(const naming_rules& names, int source_dbnum, int target_dbnum,
                        const std::vector<col_info>& cols, const std::string& name,
                        const std::string& kind, bool with_defaults, bool native);

// The type text of a column of source_dbnum written for target_dbnum: the
// type translated to the target's profile with the column's length and
// scale. A column without a length (no_length), or whose size the driver
// answers as 0 or below, is written without one. A numeric PostgreSQL
// declares without precision (length 0) keeps none on PostgreSQL;
// elsewhere a bare NUMERIC or DECIMAL takes a small default precision
// (DECIMAL(10,0) on MariaDB), so it is written with the 28 digits and 6
// decimals psqlODBC reports for it. A text without a length (PostgreSQL's
// varchar) stays a varchar on PostgreSQL and SQLite, and becomes the
// target's long text type (its first of ODBC type -1) where a varchar takes
// a length. An exact number of another DBMS whose digits SQLite's NUMERIC
// would not keep (sqlite_keeps_exact; no precision counts as many) is a
// TEXT column on SQLite.
std::string target_column_type(int source_dbnum, int target_dbnum, const col_info& col,
                               const std::string& type_name);

// "Comment on Column " + table + "." + column + " is '...';" for each
// column of cols with remarks (column names quoted where needed, quotes in
// the remarks doubled); "" when none.
std::string gen_ddl_comm(const naming_rules& names, int dbnum, const std::vector<col_info>& cols,
                         const std::string& table_name);

// The SELECT that shows the table's contents: select_all_sql of the
// table, or the SELECT the column lookup gives when the connection needs an explicit column
// list (the columns are then read with get_colinfo, in database dbname).
// The SELECT follows the rules of ui (rules_of), taken once as it starts.
std::string get_tabsql(int dbnum, const object_name& table, const std::string& dbname,
                       const std::string& creator_id, const std::string& name_id,
                       const sysq_ui& ui);

// The contents SELECT of cols for the qualified name;
// objtype "T" for a table. shown: the SELECT shows the table in a grid, and
// the rules of how grids show tables (rules.display: Exclude LOBs, Show
// ROWID) apply; otherwise it reads the values the table holds, for a caller
// that compares or writes each of them. The columns are quoted by
// rules.names.
std::string gen_tabsql(const catalog_rules& rules, int dbnum, const std::vector<col_info>& cols,
                       const std::string& qualname, bool has_lob, const std::string& objtype,
                       bool shown = true);

}  // namespace vyx
