#include "sqlwin/sqlplus_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/conn_table.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Writes text to a new file readable by the user alone; "" or the error.
std::string write_private(const std::string& path, const std::string& text) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return platform::errno_text(errno);
    std::size_t done = 0;
    std::string err;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = platform::errno_text(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err.empty()) err = platform::errno_text(errno);
    if (!err.empty()) ::unlink(path.c_str());
    return err;
}

}  // namespace

std::string find_program(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string dir = dirs.substr(from, to - from);
        if (!dir.empty()) {
            const std::string cand = dir + "/" + name;
            if (fs::is_regular_file(cand, ec) && ::access(cand.c_str(), X_OK) == 0) return cand;
        }
        from = to + 1;
    }
    return "";
}

std::string sqlplus_database(const std::string& conn_str) {
    const std::size_t at = irfind(conn_str, "DBQ=");
    if (at == std::string::npos) return "";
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
    if (!conn_in_use(dbnum)) {
        l.error = "No database connection";
        return l;
    }
    const conn_info& c = conns[dbnum];
    const std::string script =
        sqlplus_script(c.uid, c.pwd, sqlplus_database(c.conn_str_out), text, l.error);
    if (!l.error.empty()) return l;
    l.script_path = temp_dir + "/sqlplus.sql";
    const std::string err = write_private(l.script_path, script);
    if (!err.empty()) {
        l.error = "Unable to save text " + err;
        l.script_path.clear();
        return l;
    }
    l.args = {"-L", "/nolog", "@" + l.script_path};
    return l;
}

}  // namespace vyx
