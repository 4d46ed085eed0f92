#pragma once
// Connections by name, the count of open connections, and the
// recent-connections list after a sign-on.
//
// UI thread only.
#include <string>

#include "core/recent_conns.h"

namespace vyx {

// The first slot 1 to 20 whose dsn or conn_name equals name (any case); 0
// when none or when name is empty.
int find_dbs(const std::string& name);
// conn_count becomes the number of open slots.
void count_connections();

// Puts entry at the top of recent_conns. An entry matches an existing one
// by same_recent_conn (the match nearest the end wins); the match's
// description and auto_connect carry over and it leaves its place. Without a match the last entry
// drops out. An entry with an empty name does nothing.
void database_history(const recent_conn& entry);

}  // namespace vyx
