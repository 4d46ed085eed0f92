#pragma once
// Database object names: letter case, identifier quotes, qualified names
// and profile system queries aimed at another database.
//
// A qualified name is [catalog.]owner.object; Informix writes
// database:owner.object, DB2 for iSeries with system naming library/object.
// The connection's dbms_type, schema_term, quote_open, quote_close, is_db2
// and is_mssyb decide the rules; dbnum 0 means no connection.
//
// UI thread only.
#include <cstddef>
#include <string>

#include "core/naming_rules.h"

namespace vyx {

// Letter-case modes: 0 as is, 1 lower, 2 upper, 3 capitalised words ("sql"
// made "SQL"), 4 upper case with underscores ("customerId" gives
// "CUSTOMER_ID"), 5 CamelCase ("customer_id" gives "CustomerId"), 6 words
// with blanks ("CustomerID" gives "Customer Id"); any other mode "".
std::string change_case(const std::string& text, int mode);
bool is_lcase_text(const std::string& text);
bool is_ucase_text(const std::string& text);
bool is_mixed_case(const std::string& text);

// Lower case, each blank and "&" made "_".
std::string make_page_name(const std::string& text);

// Without a leading and a trailing identifier quote (the connection's or a
// double quote), each taken off on its own.
std::string strip_ident_quotes(int dbnum, const std::string& text);
// Without one enclosing pair of identifier quotes (double quotes without a
// connection), each doubled closing quote inside made one; texts of one
// character stay.
std::string unquote_ident(int dbnum, const std::string& name);
// 1-based position of the "." that separates a name's parts, outside
// identifier quotes; 0 when none.
std::size_t find_name_dot(int dbnum, const std::string& name);

// Splits a name into owner and object (and catalog where the name has a
// third part; catalog keeps its value otherwise). Unless keep_as_typed:
// SQL Server and Sybase give an empty owner "dbo"; Oracle and DB2 upper-case
// parts that are not double-quoted; Informix lower-cases. Nothing is set for
// dbnum 0. On DB2 for iSeries with the rules' system naming, owner and
// object are parted by "/".
void split_qualified_name(const naming_rules& names, int dbnum, const std::string& name,
                          std::string& owner, std::string& object, bool keep_as_typed,
                          std::string& catalog);

// A profile system query made to read the catalog of database db_name of
// the same server (SQL Server, Sybase, Informix, SQL/MX and MySQL; other
// DBMS unchanged).
std::string qualify_system_query(int dbnum, const std::string& query, const std::string& db_name);

}  // namespace vyx
