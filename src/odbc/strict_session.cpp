#include "odbc/strict_session.h"

#include <array>
#include <cstddef>

#include "core/conn_table.h"
#include "odbc/prepare.h"

namespace vyx {
namespace {

// The guards each connection's session is held strict by. The mode to set
// back is kept in the session itself (@vyx_sql_mode), so only the outermost
// guard may save and restore it: an inner one would save the strict mode
// in its place.
std::array<int, max_connections + 1> guards{};

}  // namespace

strict_session::strict_session(int dbnum) : dbnum_(dbnum) {
    if (!valid_dbnum(dbnum) || dbms_of(dbnum) != "Y") return;
    held_ = true;
    if (guards[static_cast<std::size_t>(dbnum)]++ > 0) return;
    // The session's other modes stay; a mode already strict is left so.
    on_ = execute_direct(dbnum,
                         "SET @vyx_sql_mode = @@session.sql_mode, sql_mode = CONCAT_WS(',', "
                         "NULLIF(@@session.sql_mode, ''), 'STRICT_TRANS_TABLES')",
                         false, false, false)
              .empty();
}

strict_session::~strict_session() {
    if (!held_) return;
    --guards[static_cast<std::size_t>(dbnum_)];
    if (on_) execute_direct(dbnum_, "SET sql_mode = @vyx_sql_mode", false, false, false);
}

}  // namespace vyx
