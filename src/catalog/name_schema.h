#pragma once
// Where a DBMS finds a table named without its schema. Every key, column and
// catalog lookup that fills a profile query's schema marker asks here, so
// that "emp" finds the same table as "select * from emp" does.
//
// UI thread only.
#include <string>

namespace vyx {

// A table's schema and name as the DBMS holds them. A schema left empty is,
// on a DBMS with schemas, the one in which the connection's driver finds
// the table when asked without one (psqlODBC answers from the connection's
// current schema). Each typed part is matched exactly, else in the case the
// DBMS folds unquoted names to ("S2.CMP" is s2.cmp on PostgreSQL). The parts
// as given when the DBMS has no schemas or no table is found.
struct table_name_parts {
    std::string schema, name;
};
table_name_parts resolve_table_name(int dbnum, const std::string& schema, const std::string& name);

}  // namespace vyx
