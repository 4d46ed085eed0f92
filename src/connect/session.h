#pragma once
// Reconnecting a connection slot with what its sign-on was given, and the
// one-line session statements other parts run on an open connection.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace vyx {

// Drops the connection (asking first while a transaction is pending;
// nothing when the idle timer already closed it) and signs the slot on
// again. The outcome goes to status: "Signon to <name> successful" or
// " failed". A failed sign-on is shown ("Signon failed", titled "Signon
// Error").
void do_reconnect(int dbnum, const std::function<void(const std::string&)>& status);

// "set rowcount n"; the count is kept in rowcount_set whatever the outcome.
// Returns "" or the statement's error text.
std::string set_rowcount(int dbnum, std::int32_t rows);

// "set schema 'NAME'" (upper case), or "set schema user" for an empty name.
void set_current_schema(int dbnum, const std::string& schema);

// Keeps the format as the connection's date_fmt and sets Oracle's date
// ("mmm" sent as "mon") and timestamp formats; a failing date format is
// shown as a warning.
void set_oracle_nls_formats(const std::string& format, int dbnum);

// "use" + the connection's database (quoted as a name). Returns "" or the
// statement's error text.
std::string do_use_database(int dbnum);

}  // namespace vyx
