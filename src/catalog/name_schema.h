#pragma once
// Where a DBMS finds a table named without its schema. Every key, column and
// catalog lookup that fills a profile query's schema marker asks here, so
// that "emp" finds the same table as "select * from emp" does.
//
// UI thread only.
#include <string>

namespace vyx {

// The schema given when it is not empty. Otherwise, on a DBMS with schemas,
// the schema in which the connection's driver finds the table when asked
// without one (psqlODBC answers from the connection's current schema); the
// empty text when the DBMS has no schemas or the table is not found. The
// name is matched exactly, else in the case the DBMS folds unquoted names to.
std::string schema_for_name(int dbnum, const std::string& schema, const std::string& name);

}  // namespace vyx
