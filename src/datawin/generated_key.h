#pragma once
// The key value the database gave a row just inserted on a connection, for
// a key column the user left to it (an identity, serial or auto-increment
// column, or SQLite's row id): the statement that reads it back on the
// same connection right after the INSERT, per DBMS.
#include <string>

#include "sqltext/ident_quote.h"

namespace vyx {

// The SELECT that returns the generated value of column (its name as the
// table knows it) of table (as the INSERT named it) for the row the
// connection inserted last; "" when the DBMS has no such read-back.
std::string generated_key_sql(int dbnum, const object_name& table, const std::string& column);

}  // namespace vyx
