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

// How many statements that may create, drop or alter objects ran on the
// connection (any path that runs SQL counts them as it runs them): answers
// and lists of its objects read at an older count may be stale.
inline std::int32_t object_changes(int dbnum) {
    return valid_dbnum(dbnum) ? conns[static_cast<std::size_t>(dbnum)].object_changes : 0;
}
inline void note_object_change(int dbnum) {
    if (!valid_dbnum(dbnum)) return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    ++c.object_changes;
    c.objects_changed_uncommitted = true;
}

// The session an answer kept of a connection belongs to: the connection's
// name, its session's number and the count of its object changes. An
// answer read before a statement created, dropped or altered an object is
// of another session: every cached answer of the connection is read again
// after one (which table such a statement touches is not sure: a view, a
// cascade, a procedure, a rename reach others).
struct conn_session {
    std::string conn;
    std::uint64_t number = 0;
    std::int32_t object_changes = 0;
    bool operator==(const conn_session&) const = default;
};
inline conn_session session_of(int dbnum) {
    if (!valid_dbnum(dbnum)) return {};
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    return {c.conn_name, c.session, c.object_changes};
}

}  // namespace vyx
