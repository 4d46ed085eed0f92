#include "odbc/odbc_state.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include "core/conn_table.h"
#include "core/phase_timer.h"
#include "core/startup.h"

namespace vyx {

running_marks mark_running(int dbnum) {
    running_marks set{!query_running, valid_dbnum(dbnum) && !conns[dbnum].stmt_active};
    query_running = true;
    if (valid_dbnum(dbnum)) conns[dbnum].stmt_active = true;
    return set;
}

void clear_running(int dbnum, running_marks& marks) {
    if (marks.query) query_running = false;
    if (marks.conn && valid_dbnum(dbnum)) conns[dbnum].stmt_active = false;
    marks = running_marks{false, false};
}

namespace {

// SQLite's driver uses the shared SQLite library, which counts every
// allocation of every connection under one lock for the whole process
// (SQLite's memory statistics, which nothing here reads): two connections
// reading on two threads, as a data compare's sides do, then wait on each
// other at every value. The counting is turned off before the driver opens
// its first database (SQLite takes the setting only then; later it
// refuses it, and the counting stays). Without the library nothing is done.
void stop_sqlite_memory_counts() {
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    using config_fn = int (*)(int, ...);
    auto config = reinterpret_cast<config_fn>(::dlsym(lib, "sqlite3_config"));
    // SQLITE_CONFIG_MEMSTATUS, off.
    constexpr int memstatus = 9;
    if (config) config(memstatus, 0);
    // The library stays loaded: the driver takes this one when it loads.
}

}  // namespace

std::string alloc_henv() {
    if (henv) return "";
    stop_sqlite_memory_counts();
    SQLHENV env = SQL_NULL_HENV;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (!SQL_SUCCEEDED(rc))
        return "Unable to allocate an environment handle: return code " + std::to_string(rc);
    rc = SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(rc)) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return "Unable to allocate an environment handle: the driver manager refused ODBC 3";
    }
    henv = env;
    return "";
}

void free_henv() {
    if (!henv) return;
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
    henv = nullptr;
}

int most_result_columns() {
    return cache_size > 0 ? cache_size : 500;
}

void reset_odbc_state() {
    query_running = false;
    lob_file_seq = 1;
}

}  // namespace vyx
