#include "loader/strict_session.h"

#include "core/conn_table.h"
#include "odbc/prepare.h"

namespace vyx::load_engine {

strict_session::strict_session(int dbnum) : dbnum_(dbnum) {
    if (dbms_of(dbnum) != "Y") return;
    // The session's other modes stay; a mode already strict is left so.
    on_ = execute_direct(dbnum,
                         "SET @vyx_sql_mode = @@session.sql_mode, sql_mode = CONCAT_WS(',', "
                         "NULLIF(@@session.sql_mode, ''), 'STRICT_TRANS_TABLES')",
                         false, false, false)
              .empty();
}

strict_session::~strict_session() {
    if (on_) execute_direct(dbnum_, "SET sql_mode = @vyx_sql_mode", false, false, false);
}

}  // namespace vyx::load_engine
