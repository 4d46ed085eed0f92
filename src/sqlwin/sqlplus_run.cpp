/*
 * Prepares the start of SQL*Plus on an open connection: the program's path, a script file and the
 * arguments. prepare_sqlplus drives the rest: it finds the program, checks the connection, takes
 * the database from the connection string and has the script text made before it writes the file.
 * A step that fails comes back as a text in error, and the start itself is left to the caller.
 */
#include "sqlwin/sqlplus_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

std::string find_program(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t from = 0;
    // from may equal the size, so the last entry is read too: for "/usr/bin:/bin" (13 characters)
    // it is 0, then 9, then 14, which ends the loop.
    while (from <= dirs.size()) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string dir = dirs.substr(from, to - from);
        if (!dir.empty()) {
            const std::string cand = dir + "/" + name;
            // A directory can pass the X_OK test as well, hence the test for a regular file; with
            // ec that test does not throw.
            if (fs::is_regular_file(cand, ec) && ::access(cand.c_str(), X_OK) == 0) return cand;
        }
        from = to + 1;
    }
    return "";
}

std::string sqlplus_database(const std::string& conn_str) {
    const std::size_t at = irfind(conn_str, "DBQ=");
    if (at == std::string::npos) return "";
    // In "DRIVER=x;DBQ=orcl;UID=s" at is 9, from is 13 and end is 17, which gives "orcl".
    const std::size_t from = at + 4;
    const std::size_t end = conn_str.find(';', from);
    return conn_str.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string sqlplus_script(const std::string& uid, const std::string& pwd, const std::string& db,
                           const std::string& text, std::string& error) {
    if (pwd.find('"') != std::string::npos || uid.find('"') != std::string::npos) {
        error = "The sign-on of this connection cannot be handed to SQL*Plus";
        return "";
    }
    std::string connect = "CONNECT \"" + uid + "\"/\"" + pwd + "\"";
    if (!db.empty()) connect += "@" + db;
    return connect + crlf + text + ";" + crlf;
}

sqlplus_launch prepare_sqlplus(int dbnum, const std::string& text) {
    sqlplus_launch l;
    l.program = find_program(sqlplus_program);
    if (l.program.empty()) {
        l.error = "SQL*Plus (" + sqlplus_program +
                  ") is not installed on this machine, or is not on the PATH";
        return l;
    }
    // Has to come before conns is indexed with dbnum.
    if (!conn_in_use(dbnum)) {
        l.error = "No database connection";
        return l;
    }
    const conn_info& c = conns[dbnum];
    const std::string script =
        sqlplus_script(c.uid, c.pwd, sqlplus_database(c.conn_str_out), text, l.error);
    if (!l.error.empty()) return l;
    l.script_path = temp_dir + "/sqlplus.sql";
    const std::string err = write_file(l.script_path, script, new_file_for::program);
    if (!err.empty()) {
        l.error = "Unable to save text " + err;
        l.script_path.clear();
        return l;
    }
    // /nolog starts SQL*Plus without a logon, so the sign-on is left to the CONNECT in the script.
    l.args = {"-L", "/nolog", "@" + l.script_path};
    return l;
}

}  // namespace vyx
