#pragma once
// Signing a connection slot on to a data source (do_conn): opening the ODBC
// connection, reading what the driver says about the DBMS, deciding the
// DBMS type and conventions, choosing and loading the DBMS profile, naming
// the connection's files, recording the sign-on in the recent list and
// creating the connection's Database Explorer (through conn_hooks()).
//
// Values the sign-on puts into a connection string (data source, user,
// password, database, application name) are brace-quoted when they hold
// ";", "{", "}" or "=".
//
// A server that does not answer within the login timeout
// (login_timeout_seconds) ends the sign-on with no_answer_text; while it is
// awaited the host's windows keep running (driver_connect.h).
//
// UI thread only. The driver's own dialogs (prompt modes 1 and 2) run
// inside the call.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/conn_table.h"

namespace vyx {

struct do_conn_args {
    int dbnum = 0;         // the slot 1 to 20, chosen by the caller
    std::string conn_str;  // a full connection string, or "" to build one
    std::string dsn;       // data source, or the name a connection string is known by
    std::string uid, pwd, database;
    // 0 no prompt, 1 prompt for missing information, 2 prompted sign-on.
    std::int32_t prompt_mode = 0;
    void* hwnd = nullptr;                            // parent of the driver's dialogs
    std::function<void(const std::string&)> status;  // progress texts; may be empty
    bool reconnect = false;      // sign the slot on again, keeping its name and group
    bool save_recent = false;    // put the sign-on at the top of the recent list
    bool save_pwd = false;       // keep the password, encrypted, in that entry
    std::string connect_as;      // Oracle privilege ("sysdba", "sysoper") or ""
    bool prompt_forced = false;  // the recent entry then keeps prompt mode 0
    std::string driver;          // the driver description or ""
    // Asked while the server is awaited (connect_within): true ends the
    // sign-on as not completed, "Signon cancelled". May be empty.
    std::function<bool()> cancelled;
};

// How a sign-on ended.
struct sign_on_result {
    // The driver reported no data: its dialog was cancelled, or what it was
    // given was not enough (the reason went to the status text).
    bool not_completed = false;
    // What went wrong, for the caller to show, with the slot left free; ""
    // when signed on or not completed.
    std::string error;
    // The connection string the driver was given (built from the parts when
    // the arguments held none; it may hold the password), and the driver:
    // its SQL_DRIVER_NAME once signed on, else the description found.
    std::string conn_str, driver;

    static sign_on_result failed(std::string text) {
        sign_on_result r;
        r.error = std::move(text);
        return r;
    }
    bool signed_on() const { return !not_completed && error.empty(); }
    // One text for a caller that only reports the outcome: the error, "Signon
    // was not completed", or "" when signed on.
    std::string message() const;
};

// Signs the slot on.
//
// A machine-wide Settings/DriverList restricts the drivers: every driver
// the connection can reach (the data source's, the connection string's
// DRIVER=, the data source its DSN= names) must be an item of the list.
sign_on_result do_conn(const do_conn_args& args);

inline const std::string not_authorised_text = "You are not authorised to connect to this database";

// Signs slot dbnum on to a data file named on the command line (".mdb",
// ".xls", ".csv" or ".dbf", by its last four characters in any case) through
// the installed driver that handles its kind (find_file_driver). Nothing happens for another
// ending or when no such driver is installed; a failed sign-on shows only
// what do_conn reports itself.
void open_file_database(int dbnum, const std::string& path);
// The installed driver open_file_database uses for the file; "" for none.
std::string file_database_driver(const std::string& path);
// Whether the installed driver of that description opens files with that
// ending (".mdb"), by the same rule.
bool driver_opens_file_kind(const std::string& driver, const std::string& ending);

// Closes connection dbnum: disconnects, frees its handle and empties the
// slot; its profile group becomes free when no other open connection uses
// it. Returns "" or the error text of a failed disconnect (the slot is
// emptied anyway).
std::string close_connection(int dbnum);

// Disconnects connection dbnum and frees its handle, leaving the slot as it
// is. Returns "" or the error text of a failed disconnect, after which the
// connection keeps its handle (an open transaction stops some drivers from
// disconnecting).
std::string disconnect_connection(int dbnum);

}  // namespace vyx
