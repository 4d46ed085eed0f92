/*
 * Switches one psqlODBC connection attribute off in the constructor and on again in the
 * destructor, with dbc_ telling the destructor whether there is anything to restore.
 */
#include "odbc/declare_fetch.h"

#include <sql.h>
#include <sqlext.h>

#include "core/conn_table.h"
#include "odbc/statement.h"

namespace vyx {
namespace {

// psqlODBC's own connection attribute for its UseDeclareFetch option.
constexpr SQLINTEGER pgopt_use_declarefetch = 65539;

}  // namespace

declare_fetch_pause::declare_fetch_pause(int dbnum, bool without) {
    if (!without || driver_of(dbnum) != driver_kind::psqlodbc) return;
    SQLHDBC dbc = conns[dbnum].hdbc;
    SQLINTEGER on = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(dbc, pgopt_use_declarefetch, &on, sizeof on, nullptr)) ||
        on == 0)
        return;
    // Kept only when the driver accepted the change, so the destructor leaves an unchanged
    // connection alone.
    if (SQL_SUCCEEDED(SQLSetConnectAttr(dbc, pgopt_use_declarefetch, nullptr, 0))) dbc_ = dbc;
}

declare_fetch_pause::~declare_fetch_pause() {
    if (dbc_) SQLSetConnectAttr(dbc_, pgopt_use_declarefetch, reinterpret_cast<SQLPOINTER>(1), 0);
}

}  // namespace vyx
