#include "odbc/strict_session.h"

#include <cstddef>

#include "core/conn_table.h"
#include "odbc/prepare.h"

namespace vyx {

// The mode to set back is kept in the session itself (@vyx_sql_mode), so
// only the outermost guard of a connection may save and restore it (the
// connection counts its guards): an inner one would save the strict mode in
// its place. A guard of a session that has since ended (a sign-off, a
// reconnect) leaves the connection's new session as it is.
strict_session::strict_session(int dbnum) : dbnum_(dbnum) {
    if (!valid_dbnum(dbnum) || dbms_of(dbnum) != "Y") return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    session_ = c.session;
    held_ = true;
    if (c.strict_guards++ > 0) return;
    // The session's other modes stay; a mode already strict is left so.
    on_ = execute_direct(dbnum,
                         "SET @vyx_sql_mode = @@session.sql_mode, sql_mode = CONCAT_WS(',', "
                         "NULLIF(@@session.sql_mode, ''), 'STRICT_TRANS_TABLES')",
                         false, false, false)
              .empty();
}

strict_session::~strict_session() {
    if (!held_) return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum_)];
    if (c.session != session_) return;
    --c.strict_guards;
    if (on_) execute_direct(dbnum_, "SET sql_mode = @vyx_sql_mode", false, false, false);
}

}  // namespace vyx
