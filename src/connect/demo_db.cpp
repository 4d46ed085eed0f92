#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "connect/conn_trace.h"
#include "connect/driver_connect.h"
#include "connect/dsn_lists.h"
#include "connect/odbc_conn.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "platform/system.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

const std::string demo_driver = "SQLite3";
const std::string demo_script = "vyxdemo.sql";
const std::string demo_file = "vyxdemo.db";

// The statements of a script: each ends with ";" at the end of a line;
// lines that begin with "--" are comments.
std::vector<std::string> script_statements(const std::string& text) {
    std::vector<std::string> out;
    std::string stmt;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        std::string t = trim(line);
        if (t.empty() || t.rfind("--", 0) == 0) continue;
        stmt += line + "\n";
        if (t.back() == ';') {
            out.push_back(trim(stmt.substr(0, stmt.rfind(';'))));
            stmt.clear();
        }
    }
    if (!trim(stmt).empty()) out.push_back(trim(stmt));
    return out;
}

// Runs the script on a new SQLite file at path; throws with the failing
// statement's error.
void run_script(const std::string& path, const std::string& script) {
    if (!henv && !alloc_henv().empty()) throw std::runtime_error("no ODBC environment");
    SQLHDBC h = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &h)))
        throw std::runtime_error(SqlErrMsgD(nullptr, "SQLAllocHandle"));
    dbc_guard dbc(h);
    // The SQLite driver reads no braced values: the path goes in as it is.
    if (path.find(';') != std::string::npos)
        throw std::runtime_error("The demo database path may not hold \";\": " + path);
    const std::string cs = "Driver=" + demo_driver + ";Database=" + path + ";";
    const connect_wait wait{login_timeout_seconds(), nullptr};
    const connect_end end = connect_within(dbc, cs, SQL_DRIVER_NOPROMPT, nullptr, wait).end;
    if (end != connect_end::connected)
        throw std::runtime_error(end == connect_end::refused || end == connect_end::no_data
                                     ? SqlErrMsgD(h, "SQLDriverConnect")
                                     : "The demo database " + path + " could not be opened");
    for (const std::string& sql : script_statements(script)) {
        SQLHSTMT st = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h, &st)))
            throw std::runtime_error(SqlErrMsgD(h, "SQLAllocHandle"));
        // The SQLite driver (0.9998) garbles some non-Latin text that reaches it
        // through SQLExecDirectW (Arabic "حداد" ends the literal early); UTF-8
        // through the narrow call arrives unchanged.
        const SQLRETURN rc =
            SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                          static_cast<SQLINTEGER>(sql.size()));
        std::string error;
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            error = SqlErrMsg(0, st, "SQLExecDirect", false) + "\r\n" + sql.substr(0, 200);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (!error.empty()) throw std::runtime_error(error);
    }
}

// Builds the database beside its final place and renames it there, so a
// failed build leaves nothing half made.
void build_demo_file(const std::string& path) {
    read_outcome script = read_file(shipped_data_dir() + "/" + demo_script);
    if (!script.ok() || script.text.empty())
        throw std::runtime_error("Cannot read " + shipped_data_dir() + "/" + demo_script +
                                 (script.error.empty() ? "" : "\r\n" + script.error));
    make_directory(fs::path(path).parent_path().string());
    const std::string work = path + ".new";
    std::error_code ec;
    fs::remove(work, ec);
    try {
        run_script(work, script.text);
    } catch (...) {
        fs::remove(work, ec);
        throw;
    }
    fs::rename(work, path);
}

}  // namespace

std::string shipped_data_dir() {
    const char* env = std::getenv("VYX_DATA");
    if (env && *env) return env;
    std::string beside = platform::program_dir() + "/data";
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside;
    return VYX_SOURCE_DATA_DIR;
}

bool setup_demo_database(bool show_messages) {
    auto tell = [show_messages](const std::string& text) {
        if (show_messages) msgbox(text);
    };
    try {
        if (installed_driver_names(demo_driver).empty()) {
            tell("SQLite3 ODBC driver not installed");
            return false;
        }
        const std::string dir = appdata_dir.empty() ? get_appdata_dir() : appdata_dir;
        const std::string path = dir + "/" + demo_file;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) build_demo_file(path);
        if (!add_user_data_source(demo_dsn, demo_driver, {{"Database", path}, {"StepAPI", "1"}})) {
            tell("Warning: unable to create demo database\r\n" +
                 installer_errors("SQLConfigDataSource"));
            return false;
        }
        tell("Demo database created OK");
        return true;
    } catch (const std::exception& e) {
        trace_error("setup_demo_database", e.what());
        tell("Warning: unable to create demo database\r\n" + std::string(e.what()));
        return false;
    }
}

void ensure_demo_database() {
    // Read from the data source's own entry: the driver manager's list of
    // data sources can lag behind a change made in the same second.
    const std::string driver = get_dsn_attribute(demo_dsn, "Driver");
    if (!driver.empty()) {
        if (!iequals(driver, demo_driver) && !driver.ends_with("/libsqlite3odbc.so")) return;
        const std::string file = get_dsn_attribute(demo_dsn, "Database");
        std::error_code ec;
        if (file.empty() || fs::exists(file, ec)) return;
    }
    setup_demo_database(false);
}

}  // namespace vyx
