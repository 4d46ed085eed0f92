#pragma once
// Which sign-on the session of a connection slot came from. Each sign-on
// and each reconnect of a slot starts a session numbered as no session of
// the program was before; a sign-off ends it (0). What the program keeps of
// a connection's catalog answers belongs to one session: an answer kept for
// an earlier session (before a sign-off, a reconnect, or another sign-on
// under the same name) is never handed out again.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/conn_table.h"

namespace vyx {

inline std::uint64_t last_conn_session = 0;

inline void begin_conn_session(int dbnum) {
    if (valid_dbnum(dbnum)) conns[static_cast<std::size_t>(dbnum)].session = ++last_conn_session;
}
inline void end_conn_session(int dbnum) {
    if (valid_dbnum(dbnum)) conns[static_cast<std::size_t>(dbnum)].session = 0;
}

// The session an answer kept of a connection belongs to: the connection's
// name and its session's number.
struct conn_session {
    std::string conn;
    std::uint64_t number = 0;
    bool operator==(const conn_session&) const = default;
};
inline conn_session session_of(int dbnum) {
    if (!valid_dbnum(dbnum)) return {};
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    return {c.conn_name, c.session};
}

}  // namespace vyx
