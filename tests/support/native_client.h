#pragma once
// The databases' own command-line clients (sqlite3, psql, mariadb), for
// tests that let them judge what the program stored.
#include <string>

namespace vyx::test {

// Runs sql through the client of the database that the ODBC connection
// string reaches (its Database, Server, Port, Uid and Pwd): the rows it
// prints, fields joined by "|", each row ended by "\n". Throws
// std::runtime_error when the client fails, with what it printed.
std::string native_query(const std::string& conn_str, const std::string& sql);

// Runs the SQL file at path through the client as a user feeds it a script,
// stopping at the first statement that fails: what the client printed.
// Throws std::runtime_error when a statement fails, with what it printed.
std::string native_apply(const std::string& conn_str, const std::string& path);

// Runs the SQL file at path through the client as a user feeds it a script,
// past the statements that fail (sqlite3 and psql go on by default, the
// mariadb client with --force): what the client printed, errors included.
std::string native_script(const std::string& conn_str, const std::string& path);

// The PostgreSQL client program tool ("psql", "pg_dump") of the newest
// installed version, started directly rather than through the wrapper in
// /usr/bin that picks the version (a Perl program, most of a short psql
// run's time); the wrapper where no versioned folder is found.
std::string pg_client_program(const std::string& tool);

// Which DBMS the connection string reaches: 'S' SQLite, 'P' PostgreSQL,
// 'M' MariaDB.
char native_kind(const std::string& conn_str);

}  // namespace vyx::test
