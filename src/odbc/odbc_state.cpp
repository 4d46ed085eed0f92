#include "odbc/odbc_state.h"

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

std::string alloc_henv() {
    if (henv) return "";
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
