#pragma once
// The recent-connections list: the connections the user signed on to, most
// recent first. Sign-on puts each new entry at the top (database_history);
// the sign-on window and the main window read it; the connection subsystem
// reads it from and writes it to the settings.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

struct recent_conn {
    std::string name;  // data source name, or a Direct Connect entry's name
    std::string uid;
    std::string pwd;  // the saved password in its encrypted text form, or ""
    std::string database;
    std::int32_t prompt_mode = 0;  // 0 none, 1 prompt for missing information, 2 prompted
    std::string connect_as;        // "", "sysdba" or "sysoper"
    std::string description;
    std::string conn_str;  // connection string of a Direct Connect entry, else ""
    bool auto_connect = false;
};

// Entries 1 to recent_count (element 0 unused); an entry whose name is
// empty is free.
inline std::vector<recent_conn> recent_conns;
inline std::int16_t recent_count = 0;

// Makes room for recent_count entries (keeping the first ones).
void size_recent_conns();

// Whether two entries are one connection: entries made with a connection
// string when the strings are equal; others when name, uid, database and
// connect_as are. A connection appears once in the list.
bool same_recent_conn(const recent_conn& a, const recent_conn& b);

}  // namespace vyx
