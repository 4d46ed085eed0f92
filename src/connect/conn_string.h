#pragma once
// ODBC connection strings: "key=value;" attributes, where a value in braces
// may hold ";", "=" and "}}" (a doubled closing brace stands for one).
//
// Thread-safe.
#include <functional>
#include <string>
#include <vector>

namespace vyx {

struct conn_attribute {
    std::string key;    // as written, blanks around it removed
    std::string value;  // braces removed, "}}" made "}"
};

// The attributes in order. Text without "=" before the next ";" is an
// attribute with an empty value.
std::vector<conn_attribute> parse_conn_string(const std::string& conn_str);

// The value as it may stand in a connection string: in braces (with "}"
// doubled) when it holds ";", "{", "}" or "=", else unchanged.
std::string brace_value(const std::string& value);

// key + "=" + brace_value(value) + ";".
std::string conn_attr(const std::string& key, const std::string& value);

// The connection string with attr (which ends with ";") added as an
// attribute of its own: a ";" is put before it unless the string is empty
// or already ends with one.
std::string append_attr(const std::string& conn_str, const std::string& attr);

// The value of the last attribute named key (any case); "" when none.
std::string conn_attr_value(const std::string& conn_str, const std::string& key);

// The driver named by the last "driver=" attribute, braces removed; "" when
// the string names none.
std::string conn_str_driver(const std::string& conn_str);

// The connection string the program hands to the driver. Two drivers read
// a whole result into memory at execute unless an option makes them hand
// the rows over as they are fetched:
//   SQLite's driver (a driver description or library naming "sqlite"):
//     StepAPI=1
//   psqlODBC (a description beginning "PostgreSQL", or a library naming
//     "psqlodbc"): UseDeclareFetch=1 and Fetch=10000
// MariaDB Connector/ODBC 3.1 has no such option: it stores every result
// whole at execute (mysql_stmt_store_result), whatever its no-cache and
// forward-only option bits (OPTION=1048576, 2097152) or the statement's
// cursor type say, so its strings are returned unchanged too.
// For them each option is added unless the string gives it (by its name or
// psqlODBC's short form, any case, any value) or dsn_value(name) is not
// empty (the data source the string names sets it). Other strings are
// returned unchanged.
std::string with_streaming_options(const std::string& conn_str, const std::string& driver,
                                   const std::function<std::string(const std::string&)>& dsn_value);

// True for a password key: PWD or PASSWORD in any case, perhaps in quotes
// or braces.
bool is_password_key(const std::string& key);

// Notes the value of every password attribute as a secret (note_secret).
void note_conn_secrets(const std::string& conn_str);

// The connection string without its PWD= and PASSWORD= attributes (any
// case); password receives the value of the first of them ("" when none).
std::string strip_password(const std::string& conn_str, std::string& password);

// The connection string with the user id and password the user typed:
// each one given replaces the string's own attributes of that kind (UID,
// USER, USERNAME; PWD, PASSWORD, any case). The password is always added in
// braces, so any ";", "=", "}" or blank in it stays part of the value; the
// user id only where it needs them (psqlODBC takes braces around a user id
// as part of the name).
std::string with_credentials(const std::string& conn_str, const std::string& uid,
                             const std::string& pwd);

// The connection string with every password attribute's key spelled
// "PWD" (PWD, Pwd, pwd, Password, PASSWORD, quoted or braced), the rest as
// written. PWD is the password keyword of ODBC itself, which every driver
// reads (psqlODBC and MariaDB Connector/ODBC read Password too, SQLite's
// driver PWD only); unixODBC's trace masks a password only after the
// exact text "PWD=".
std::string with_pwd_key(const std::string& conn_str);

// True when a password value holds ";" or "]" (inside braces): unixODBC's
// trace masks a value only up to the first of them, so the rest would be
// written in clear.
bool password_unmaskable(const std::string& conn_str);

}  // namespace vyx
