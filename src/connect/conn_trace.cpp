/*
 * Writes one slot of conns to the debug trace. The values are those stored in the slot, not fresh
 * answers from the driver, so quotes replaced by set_dbms_conventions appear as replaced.
 */
#include "connect/conn_trace.h"

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/state.h"

namespace vyx {
namespace {

std::string true_false(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

void trace_conn_info(int dbnum) {
    // The number must be checked before it indexes conns.
    if (!debug_on || !valid_dbnum(dbnum)) return;
    const conn_info& c = conns[dbnum];
    const std::string n = std::to_string(dbnum);
    write_debug("Database Info", n, c.dbms_name, c.dbms_ver, c.schema_term);
    write_debug("Driver Info", n, c.driver_name, c.driver_ver);
    write_debug("Inifile ", std::to_string(c.profile_group), c.cfg_file);
    write_debug("VYX Type ", c.dbms_type);
    write_debug("SQL_TXN_ISOLATION_OPTION is " + std::to_string(c.txn_isolation_opts));
    write_debug("SQL_TXN_CAPABLE is " + txn_capable_name(c.txn_capable));
    // Bind-any-col is the SQL_GD_ANY_COLUMN bit of the mask printed beside it: a mask of 3 gives
    // True, 2 gives False.
    write_debug("SQL_GETDATA_EXTENSIONS is " + std::to_string(c.getdata_ext),
                " Bind-any-col is " + true_false(c.getdata_any_col));
    write_debug("DescribeParam is " + true_false(c.describe_param_ok));
    write_debug("SQL_NEED_LONG_DATA_LEN is " + true_false(c.need_long_len));
    write_debug("Delims are " + c.quote_open + " and " + c.quote_close);
}

}  // namespace vyx
