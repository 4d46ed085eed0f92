#pragma once
// A table named as a user names it in a statement, found as the DBMS finds
// it. Every key, column and catalog lookup that fills a profile query's
// markers or calls a catalog function asks here, so that "emp", "EMP" and
// "s2.emp" find the same table as "select * from EMP" does.
//
// UI thread only.
#include <string>

namespace vyx {

// A table's database, schema and name as the DBMS holds them. The database
// is set only where one was given (the DBMS looks in the current one
// otherwise).
struct table_name_parts {
    std::string catalog, schema, name;
    bool found = false;  // the DBMS holds such a table
};

// The table whose parts are given without their quotes: a part that is the
// held spelling is taken as it stands, else a part is matched as the DBMS
// matches an unquoted name (PostgreSQL folds it to lower case; SQLite
// ignores case; MariaDB ignores the case of table and database names unless
// lower_case_table_names is 0). A schema left empty is, on PostgreSQL, the
// first schema of the connection's search path that holds the table, and
// on another DBMS with schemas the one in which the driver finds the table
// when asked without one; a database left empty is the connection's
// current one. The parts as given when no
// table is found.
table_name_parts resolve_table_name(int dbnum, const std::string& schema, const std::string& name,
                                    const std::string& catalog = "");

// The table a name typed as in a statement ([catalog.][schema.]name) names:
// a part in the DBMS's identifier quotes keeps its exact case, a bare part
// is matched as the DBMS matches an unquoted name. The parts, unquoted, as
// typed when no table is found.
table_name_parts resolve_typed_table(int dbnum, const std::string& typed);

}  // namespace vyx
