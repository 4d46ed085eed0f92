#pragma once
// The columns that identify a row of one table, returned to the caller: from
// the user's key file, the profile's key query (or unique-index query), or
// the ODBC catalog.
//
// UI thread only.
#include <string>

#include "catalog/catalog_state.h"
#include "catalog/name_schema.h"
#include "catalog/sysq_run.h"

namespace vyx {

// The table's key (no columns when none is found). fullname, when given, is
// the name as typed in a statement (found as the DBMS finds it there) and is
// split into creator, name and dbname; it is built when the user key file
// is consulted. from_database is false when the key came from the key file.
primary_key get_primary_key(int dbnum, std::string& creator, std::string& name, std::string& dbname,
                            const sysq_ui& ui, bool use_cache, std::string& fullname);

// The name the user key file keeps a table's key under, so that the key
// chosen for a table is found again however a statement names it: the
// table as the DBMS finds it (its schema filled in, its parts spelt as the
// DBMS holds them), the parts joined as the user reads them, without the
// database when that is the connection's own; the parts are quoted by the
// naming rules given.
std::string user_key_name(const naming_rules& names, int dbnum, const table_name_parts& table);
// The same for a table named as the windows show it ([catalog.][schema.]name);
// a query in parentheses is kept under its text, and the name is read by
// the naming rules given.
std::string user_key_name(const naming_rules& names, int dbnum, const std::string& table);

// The key a comma list of columns names (at most 40; a name in double
// quotes may hold commas and loses its quotes); from_database false.
primary_key key_from_cols(const std::string& columns);

}  // namespace vyx
