#pragma once
// Text substitutions applied to profile query texts before they run, and
// the DBMS-specific connection helpers of the sign-on and the explorer.
//
// UI thread only.
#include <string>

namespace vyx {

// "<defschema>" by the connection's sqlmx_def_schema, then "<nodecatalog>"
// by its sqlmx_node_cat (exact case).
std::string replace_schema_tags(int dbnum, const std::string& text);

// "<access_plan>" and "<access_code>" by the two values (exact case).
std::string replace_access_tags(const std::string& text, const std::string& plan,
                                const std::string& code);

// "QSYS2." becomes "QSYS2/", then "QSYS." "QSYS/" (any case in the text).
std::string fix_qsys_names(const std::string& text);

// The default value of an explain parameter: "<currentschema>" (any case)
// gives the connection option currentschema, "<schemalist1>" the first item
// of the option schemalist; one pair of enclosing single quotes removed.
// "" for connection 0.
std::string get_schema_parm_value(int dbnum, const std::string& text);

// The HP NonStop SQL/MX node catalog and definition schema of a connection,
// from the server name ("\NODE(...)"). Asks for the node name when the
// server name does not give it.
void sqlmx_nodecat(int dbnum, const std::string& server_name);

// Sets the current database of a Netezza connection; "" or the error text.
std::string change_netezza_database(int dbnum, const std::string& database);

// The current schema of a DB2 connection when it differs from the user;
// "" otherwise, for other DBMS and when the query fails.
std::string get_db2_current_schema(int dbnum);

}  // namespace vyx
