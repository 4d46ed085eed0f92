#pragma once
// The columns that identify a row of one table, into one of the four
// primary-key slots: from the user's key file, the profile's key query (or
// unique-index query), or the ODBC catalog.
//
// UI thread only.
#include <string>

#include "catalog/name_schema.h"
#include "catalog/sysq_run.h"

namespace vyx {

// Fills key slot (1 to 4) for the table. fullname, when given, is the name
// as typed in a statement (found as the DBMS finds it there) and is split
// into creator, name and dbname; it is built when the user key file is
// consulted. key_found is false when the key came from the key file.
void get_primary_key(int dbnum, int slot, std::string& creator, std::string& name,
                     std::string& dbname, const sysq_ui& ui, bool use_cache, std::string& fullname);

// The name the user key file keeps a table's key under, so that the key
// chosen for a table is found again however a statement names it: the
// table as the DBMS finds it (its schema filled in, its parts spelt as the
// DBMS holds them), the parts joined as the user reads them, without the
// database when that is the connection's own.
std::string user_key_name(int dbnum, const table_name_parts& table);
// The same for a table named as the windows show it ([catalog.][schema.]name);
// a query in parentheses is kept under its text.
std::string user_key_name(int dbnum, const std::string& table);

// Loads a comma list of key columns (at most 40; a name in double quotes
// may hold commas and loses its quotes) into key slot (1 to 4) for the
// table, with the connection's name. key_found is left to the caller.
void pk_store_cols(const std::string& columns, int slot, int dbnum, const std::string& table);

}  // namespace vyx
