#pragma once
// "Run using SQL*PLUS": the script handed to Oracle's SQL*Plus. The sign-on
// never reaches the command line: the script itself begins with the
// CONNECT, and it is written to a file that only the user can read, in the
// process's private temporary folder; the caller deletes it when SQL*Plus
// has ended (and the folder goes at process end in any case).
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// The name of the SQL*Plus program looked for on the PATH.
inline std::string sqlplus_program = "sqlplus";

// A program on the PATH (or a path with a "/"); "" when it is not there.
std::string find_program(const std::string& name);

// The database of a connection string: the text after its last "DBQ="
// (any case) up to the next ";"; "" when there is none.
std::string sqlplus_database(const std::string& conn_str);

// The script: CONNECT line, then the text followed by ";", then EXIT-less
// (SQL*Plus stays open for the user). Empty with error set when the
// sign-on cannot be written safely (a double quote in the password).
std::string sqlplus_script(const std::string& uid, const std::string& pwd, const std::string& db,
                           const std::string& text, std::string& error);

struct sqlplus_launch {
    std::string program;            // full path of SQL*Plus
    std::vector<std::string> args;  // "/nolog", "@" + script
    std::string script_path;        // delete when SQL*Plus has ended
    std::string error;              // "" when ready to start
};

// Checks for SQL*Plus and writes the private script for connection dbnum.
sqlplus_launch prepare_sqlplus(int dbnum, const std::string& text);

}  // namespace vyx
