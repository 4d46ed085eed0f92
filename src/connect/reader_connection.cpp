/*
 * Signs on a second time with the connection string the first sign-on completed, in a slot of
 * conns filled from the first connection's record. The object owns that slot through dbnum_: open
 * sets it once the driver has connected, and close releases the connection and puts it back to 0.
 * Opening again and destroying the object both go through close, so one object holds at most one
 * slot.
 */
#include "connect/reader_connection.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "connect/conn_string.h"
#include "connect/driver_connect.h"
#include "connect/dsn_lists.h"
#include "connect/odbc_conn.h"
#include "connect/session_settings.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/secret_wipe.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"

namespace vyx {

reader_connection::~reader_connection() {
    close();
}

std::string reader_connection::open(int dbnum, const std::vector<std::string>& named) {
    close();
    if (!valid_dbnum(dbnum) || !conn_in_use(dbnum)) return "No connection";
    int slot = 0;
    // Searches from the top down and stops at the first free slot, so the highest one is taken.
    for (int d = max_connections; d >= 1 && slot == 0; --d)
        if (!conn_in_use(d)) slot = d;
    if (slot == 0) return "No free connection slot";
    if (!henv) return "No ODBC environment";
    SQLHDBC h = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &h)))
        return SqlErrMsgD(nullptr, "SQLAllocHandle");
    dbc_guard dbc(h);
    // The string the driver completed at the first sign-on holds all it
    // needs, the password included; it never reaches a log here.
    const std::string& conn_str = conns[dbnum].conn_str_out;
    const int timeout_s = login_timeout_seconds();
    switch (connect_within(dbc, conn_str, SQL_DRIVER_NOPROMPT, nullptr, {timeout_s, nullptr}).end) {
        case connect_end::connected:
            break;
        case connect_end::timed_out:
        case connect_end::cancelled: {
            const std::string dsn = conn_attr_value(conn_str, "DSN");
            return no_answer_text(
                server_of(conn_str,
                          [&dsn](const std::string& key) { return get_dsn_attribute(dsn, key); }),
                dsn, timeout_s);
        }
        case connect_end::busy:
            return signon_busy_text;
        case connect_end::no_data:
        case connect_end::refused:
            return SqlErrMsgD(dbc.get(), "SQLDriverConnect");
    }
    conn_info& c = conns[slot];
    // The copy brings along the first connection's handle, explorer and transaction state. Each is
    // replaced or cleared below; with the old handle left in, closing this slot would disconnect
    // the first connection.
    c = conns[dbnum];
    c.hdbc = dbc.release();
    begin_conn_session(slot);
    c.explorer = nullptr;
    c.txn_mode = c.txn_resumes_session = false;
    c.txn_stmts = c.txn_rows = 0;
    c.stmt_active = false;
    // A name no user types, so that looking a connection up by its name
    // never finds this one.
    c.conn_name = c.conn_uname = "\x01reader " + std::to_string(slot);
    // Set before the settings are copied, so that close() can give the slot back if that fails.
    dbnum_ = slot;
    std::string why = copy_session_settings(dbnum, slot, named);
    if (!why.empty()) close();
    return why;
}

void reader_connection::close() {
    if (dbnum_ == 0) return;
    (void)disconnect_handle(conns[dbnum_].hdbc);
    end_conn_session(dbnum_);
    // The password came along with the copied record, so it is wiped before the record is
    // overwritten.
    wipe_conn_secrets(conns[dbnum_]);
    conns[dbnum_] = conn_info{};
    dbnum_ = 0;
}

}  // namespace vyx
