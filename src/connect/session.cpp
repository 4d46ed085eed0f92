/*
 * Signs a connection slot on again from the values kept in its conns record, and sends short
 * session statements over an open connection. do_reconnect drops the old handle, fills
 * do_conn_args from the record and leaves the rest to do_conn. The statement helpers go through
 * execute_direct and index conns without a range check or leave dbnum to it, so they expect a
 * valid number; some return the error text, while others discard it.
 */
#include "connect/session.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdint>

#include "connect/sign_on.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/transactions.h"

namespace vyx {
namespace {

void show_signon_error(const std::string& text) {
    msg_request r;
    r.text = "Signon failed" + crlf + text;
    r.title = "Signon Error";
    r.icon = msg_icon::error;
    r.help_topic = 90;
    current_host().show_msgbox(r);
}

}  // namespace

void do_reconnect(int dbnum, const std::function<void(const std::string&)>& status) {
    if (!valid_dbnum(dbnum)) return;
    conn_info& c = conns[dbnum];
    const std::string name = c.conn_name;
    if (!c.idle_closed) {
        // Answering no leaves the connection and its transaction untouched, and status is not
        // called.
        if (c.txn_mode &&
            ask(tran_message(5, dbnum) + crlf + "Do you still want to disconnect?",
                msg_buttons::yes_no, msg_answer::no, msg_icon::warning) == msg_answer::no)
            return;
        write_debug("Disconnect ", std::to_string(dbnum), name,
                    std::to_string(reinterpret_cast<std::uintptr_t>(c.hdbc)));
        SQLRETURN rc = SQLDisconnect(c.hdbc);
        if (SQL_SUCCEEDED(rc)) {
            forget_driver(c.hdbc);
            SQLFreeHandle(SQL_HANDLE_DBC, c.hdbc);
            c.hdbc = nullptr;
            end_conn_session(dbnum);
        } else {
            // The sign-on below is still tried after a failed disconnect; the old handle stays in
            // the slot until a new one replaces it.
            msgbox("Note: error disconnecting from database " + name + crlf +
                   SqlErrMsgD(c.hdbc, "SQLDisconnect"));
        }
    }
    do_conn_args a;
    a.dbnum = dbnum;
    // Empty unless the first sign-on was given a connection string; do_conn then builds one from
    // the data source and credentials below.
    a.conn_str = c.conn_str_in;
    a.dsn = c.dsn;
    a.uid = c.uid;
    a.pwd = c.pwd;
    a.database = c.database;
    a.prompt_mode = c.prompt_mode;
    a.connect_as = c.connect_as;
    a.status = status;
    // Makes do_conn keep the slot's record, including its name and explorer, instead of starting
    // from an empty one.
    a.reconnect = true;
    const sign_on_result result = do_conn(a);
    current_host().restore_cursor();
    // A cancelled sign-on has no error text, so no box appears, yet the status line still says it
    // failed.
    if (!result.error.empty()) show_signon_error(result.error);
    if (status) status("Signon to " + name + (result.signed_on() ? " successful" : " failed"));
}

std::string set_rowcount(int dbnum, std::int32_t rows) {
    std::string result =
        execute_direct(dbnum, "set rowcount " + std::to_string(rows), false, true, true);
    conns[dbnum].rowcount_set = rows;
    return result;
}

void set_current_schema(int dbnum, const std::string& schema) {
    // Quotes are doubled so that the name cannot end the literal early: o'neil is sent as
    // 'O''NEIL'.
    const std::string sql = schema.empty()
                                ? "set schema user"
                                : "set schema '" + replace_all(upper_text(schema), "'", "''") + "'";
    execute_direct(dbnum, sql, true, true, true);
}

void set_oracle_nls_formats(const std::string& format, int dbnum) {
    conns[dbnum].date_fmt = format;
    // Only the text sent is changed: for dd-mmm-yyyy Oracle gets dd-mon-yyyy, while date_fmt keeps
    // the original.
    const std::string sent = replace_all(format, "mmm", "mon");
    const std::string err = execute_direct(
        dbnum, "alter session set nls_date_format = '" + sent + "'", false, true, true);
    if (!err.empty()) show_error("Warning: cannot set Oracle NLS_DATE_FORMAT to " + sent);
    execute_direct(dbnum, "alter session set nls_timestamp_format = 'yyyy-mm-dd hh24:mi:ss.ff'",
                   false, true, true);
}

std::string do_use_database(int dbnum) {
    const std::string& db = conns[dbnum].database;
    // The quoting hook is optional; without it the name is sent as it stands.
    const std::string name = hooks().quote_name ? hooks().quote_name(dbnum, db) : db;
    return execute_direct(dbnum, "use " + name, false, false, true);
}

}  // namespace vyx
