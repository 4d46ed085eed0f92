/*
 * Keeps recent_conns, used from index 1 to recent_count, with the newest sign-on first, and
 * searches or counts the slots of the connection table. database_history sizes the list if needed,
 * finds the old place with same_recent_conn and rotates the new entry to the top.
 */
#include "core/conn_lookup.h"

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/utf8.h"

namespace vyx {

void size_recent_conns() {
    recent_conns.resize(static_cast<std::size_t>(recent_count < 0 ? 0 : recent_count) + 1);
}

// One connection string is enough to make the strings decide, so an entry with one never matches
// an entry without; the name fields count only when both are empty.
bool same_recent_conn(const recent_conn& a, const recent_conn& b) {
    if (!a.conn_str.empty() || !b.conn_str.empty()) return a.conn_str == b.conn_str;
    return a.uid == b.uid && a.name == b.name && a.database == b.database &&
           a.connect_as == b.connect_as;
}

int find_dbs(const std::string& name) {
    if (name.empty()) return 0;
    for (int i = 1; i <= max_connections; ++i) {
        const conn_info& c = conns[static_cast<std::size_t>(i)];
        if (iequals_text(c.dsn, name) || iequals_text(c.conn_name, name)) return i;
    }
    return 0;
}

void count_connections() {
    int n = 0;
    for (int i = 1; i <= max_connections; ++i)
        if (conn_in_use(i)) ++n;
    conn_count = n;
}

void database_history(const recent_conn& entry) {
    try {
        if (entry.name.empty() || recent_count < 1) return;
        if (recent_conns.size() < static_cast<std::size_t>(recent_count) + 1) size_recent_conns();
        const std::size_t last = static_cast<std::size_t>(recent_count);
        std::size_t at = 0;
        for (std::size_t i = last; i >= 1 && at == 0; --i)
            if (!recent_conns[i].name.empty() && same_recent_conn(recent_conns[i], entry)) at = i;
        recent_conn top = entry;
        if (at != 0) {
            top.description = recent_conns[at].description;
            top.auto_connect = recent_conns[at].auto_connect;
        } else {
            at = last;
            top.description.clear();
            top.auto_connect = false;
        }
        // With a match at 3, entry 2 moves to 3 and 1 to 2, and entries from 4 on stay put.
        for (std::size_t k = at; k > 1; --k) recent_conns[k] = std::move(recent_conns[k - 1]);
        recent_conns[1] = std::move(top);
    } catch (const std::exception& e) {
        report_error("database_history", e);
    }
}

}  // namespace vyx
