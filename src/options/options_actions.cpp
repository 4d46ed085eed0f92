/*
 * Reads and sets the ODBC driver manager's trace attributes, and hands the IDMS explain script to
 * the run window. The trace functions return failures as text, with an empty string meaning
 * success. Switching the trace on first asks get_odbc_tracing for the file already named and
 * passes it to make_trace_file_private; naming a file does so only while the trace is running.
 * idms_create_table swaps the global statement delimiters around its run window hook calls and
 * puts them back afterwards.
 */
#include "options/options_actions.h"

#include <sql.h>
#include <sqlext.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "connect/conn_trace.h"
#include "connect/placeholders.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "platform/system.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {

namespace {

// unixODBC takes the trace attributes on a null connection handle.
std::string trace_error(SQLRETURN rc, const std::string& label) {
    // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, so a mere warning gives "" here.
    if (SQL_SUCCEEDED(rc)) return "";
    std::string text = SqlErrMsgD(nullptr, label);
    if (text.empty()) text = "Error during " + label;
    return text;
}

}  // namespace

std::string make_trace_file_private(const std::string& path) {
    if (path.empty()) return "";
    // Without O_TRUNC an existing trace keeps its contents. The 0600 counts only when this call
    // creates the file, so an existing file's mode has to be looked at below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return "Unable to create file " + path + "\r\n" + platform::errno_text(errno);
    struct stat st {};
    int err = 0;
    // Using the open descriptor keeps the test and the change on the same file. Mode 0644 has 044
    // set for group and others, so it becomes 0644 & 0700 = 0600, while a 0600 file needs no
    // fchmod. errno is copied before close, which could overwrite it.
    if (::fstat(fd, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0))
        err = errno;
    ::close(fd);
    if (err != 0) return "Unable to make file " + path + " private\r\n" + platform::errno_text(err);
    return "";
}

odbc_trace_state get_odbc_tracing() {
    odbc_trace_state s;
    std::vector<char> buffer(1024, '\0');
    SQLINTEGER len = 0;
    SQLRETURN rc = SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, buffer.data(),
                                     static_cast<SQLINTEGER>(buffer.size()), &len);
    s.error = trace_error(rc, "SQL_OPT_TRACEFILE");
    // The driver manager may report the full length of a name it had to cut: 1500 is clamped to
    // 1023, the most that fits beside the terminating null. After a failed read the file name
    // stays empty.
    if (SQL_SUCCEEDED(rc))
        s.file.assign(buffer.data(), static_cast<size_t>(std::clamp<SQLINTEGER>(
                                         len, 0, static_cast<SQLINTEGER>(buffer.size() - 1))));
    SQLUINTEGER value = 0;
    rc = SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, &value, sizeof value, nullptr);
    // An error from the file name read takes precedence over one from this read.
    if (s.error.empty()) s.error = trace_error(rc, "SQL_OPT_TRACE");
    s.on = SQL_SUCCEEDED(rc) && value == SQL_OPT_TRACE_ON;
    return s;
}

std::string set_odbc_trace(bool on) {
    if (on) {
        const odbc_trace_state now = get_odbc_tracing();
        if (std::string err = make_trace_file_private(now.file); !err.empty()) return err;
    }
    // The integer value travels in the pointer argument itself, not through an address, so it is
    // widened to SQLULEN before the cast.
    SQLRETURN rc = SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                                         on ? SQL_OPT_TRACE_ON : SQL_OPT_TRACE_OFF)),
                                     SQL_IS_UINTEGER);
    return trace_error(rc, "SQL_OPT_TRACE");
}

std::string set_odbc_trace_file(const std::string& path) {
    if (get_odbc_tracing().on) {
        if (std::string err = make_trace_file_private(path); !err.empty()) return err;
    }
    // The ODBC call takes a non-const pointer, hence the local copy; its terminating null is what
    // SQL_NTS relies on.
    std::string p = path;
    SQLRETURN rc = SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE,
                                     reinterpret_cast<SQLPOINTER>(p.data()), SQL_NTS);
    return trace_error(rc, "SQL_OPT_TRACEFILE");
}

void idms_create_table(int dbnum, int which, const std::string& table_name) {
    if (!conn_in_use(dbnum) || conns[dbnum].dbms_type != "C") {
        msgbox("You must be connected to IDMS to do this", msg_icon::warning);
        return;
    }
    if (which == 0) {
        msgbox("Please see your DBA to assist you with creating this table", msg_icon::information);
        return;
    }
    if (table_name.empty()) {
        msgbox("Table name cannot be blank", msg_icon::warning);
        return;
    }
    const std::string path = shipped_data_dir() + "/idms_access_code.sql";
    if (!fileexists(path)) {
        msgbox("Error: script file " + path + " could not be found", msg_icon::error);
        return;
    }
    read_outcome in = read_file(path);
    if (!in.ok()) {
        msgbox("Error: script file " + path + " could not be read" + "\n" + in.error,
               msg_icon::error);
        return;
    }
    const std::string text = replace_access_tags(in.text, table_name, table_name);
    std::vector<std::string> items;
    const int n = split_simple(text, ";", 500, items, true, false, true);
    // The script's statements end at ";", whatever the user's delimiter.
    const std::string old_delim = sql_delim;
    const bool old_slash = delim_slash, old_go = delim_go;
    sql_delim = ";";
    delim_slash = delim_go = false;
    run_window_request request;
    request.mode = "S";
    request.dbnum = dbnum;
    // Element 0 is skipped: with n = 3 the request gets items[1] to items[3].
    request.statements.assign(items.begin() + 1, items.begin() + 1 + n);
    // The window is shown only when the load hook is set and returns true. Otherwise nothing is
    // shown, and the delimiters are still restored below.
    if (sqlwin_hooks().run_window_load && sqlwin_hooks().run_window_load(request) &&
        sqlwin_hooks().run_window_show)
        sqlwin_hooks().run_window_show();
    sql_delim = old_delim;
    delim_slash = old_slash;
    delim_go = old_go;
}

}  // namespace vyx
