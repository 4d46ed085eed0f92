#pragma once
// Connecting a connection handle to its database within the login
// timeout. Every sign-on of the program (the sign-on window, the recent
// list, a batch CONNECT, a reconnect, the second connection of a compare
// or a load, the demo database) connects through connect_within.
//
// Drivers do not all keep the login timeout: MariaDB Connector/ODBC 3.1.15
// applies it to the TCP connect only, so a server (or anything else on its
// port) that takes the connection and never sends its greeting, or stops
// half way through it, holds SQLDriverConnect for ever (its READ_TIMEOUT
// does not cover the greeting either). psqlODBC 13 hands it to libpq as
// connect_timeout and ends by itself. So the driver call runs on a thread
// of its own while the calling thread waits, keeping the windows alive;
// when the time is up or the user cancels, the call is left behind with its
// handle: that thread frees the handle (disconnecting it first, should the
// server answer after all) whenever the driver returns, and touches nothing
// else of the program. A thread left so never stops the process from
// exiting.
//
// No driver installed here opens a dialog of its own (psqlODBC, MariaDB
// Connector/ODBC and the SQLite driver show none on Linux, and unixODBC's
// prompt plugin is not installed), so the prompt modes run on that thread
// too.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "connect/odbc_conn.h"

namespace vyx {

// The seconds a sign-on waits for the server: the setting
// Settings/LoginTimeout (the machine-wide value first, then the user's),
// 30 when it is absent or not a whole number from 1 to 3600.
int login_timeout_seconds();

// How long connect_within waits and what it watches while it waits.
struct connect_wait {
    int timeout_s = 30;
    // Asked between waits: true ends the wait as cancelled. May be empty.
    std::function<bool()> cancelled;
};

enum class connect_end {
    connected,  // the handle is connected (marked so in the guard)
    no_data,    // the driver answered SQL_NO_DATA (its dialog cancelled, too little given)
    refused,    // the driver answered an error: its diagnostics are on the handle
    timed_out,  // no answer within the timeout (see connect_outcome::handle_kept)
    cancelled,  // cancelled while waiting (see connect_outcome::handle_kept)
    busy,       // another sign-on of this thread is waiting: nothing was done
};

struct connect_outcome {
    connect_end end = connect_end::refused;
    std::int16_t rc = -1;  // the answer of SQLDriverConnect (SQL_ERROR when none)
    // The completed connection string (at most 500 characters) once connected.
    std::string out_conn;
    // Whether the guard still holds the handle; false once the call was
    // left behind (the guard is then empty).
    bool handle_kept = true;
};

// Sets the handle's login timeout and connects it with conn_str (which the
// call does not keep) in the completion mode (SQL_DRIVER_NOPROMPT and so
// on), hwnd the parent of a driver dialog. A driver that gives up by itself
// in the last second of the timeout or later counts as timed out too, its
// handle kept (with the driver's diagnostics). A cancel seen when the driver
// has returned ends the call as cancelled too, the handle kept and a
// connection it made closed. While a call waits, a second one on the same
// thread (from a window event the wait let run) answers busy.
connect_outcome connect_within(dbc_guard& dbc, const std::string& conn_str,
                               std::uint16_t completion, void* hwnd, const connect_wait& wait);

// The server a connection string reaches, for messages: "host:port",
// "host", "" when neither is known. Its SERVER, SERVERNAME or HOST and
// PORT attributes, else those dsn_value finds in the data source it names.
std::string server_of(const std::string& conn_str,
                      const std::function<std::string(const std::string&)>& dsn_value);

// "The database server at 127.0.0.1:3306 (data source Sales) did not answer
// within 30 s." and what to do; server or source may be "".
std::string no_answer_text(const std::string& server, const std::string& source, int seconds);

inline const std::string signon_busy_text =
    "Another sign-on is waiting for its server: let it finish or cancel it first";

}  // namespace vyx
