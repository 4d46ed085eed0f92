#pragma once
// The profile loader: fills one DBMS group's tables from a profile file, or
// from the built-in default profile lines when the path is empty.
//
// A profile is read line by line. Lines are cut into fields at ";" (a ";"
// inside '...', "..." or (...) does not cut). Field 1 names the kind of line;
// a line that fails a check is reported ("Error processing line N in file
// ...") and the load goes on; a full table, an unreadable or missing file
// stops the load with one message, leaving what was loaded before. After a
// complete load the group gains the built-in query-file and saved-results
// menus and its menus are linked (profile_menus.h).
//
// UI thread only. Messages go through show_error (the batch log in batch mode).
#include <string>

namespace vyx {

// Empties a group's tables before it is loaded again. Keeps the type list
// (filled from the driver before a first load), the tablist entries, the
// header path, dblist_query, explain_values and the other values that a
// reload of the same profile gives again.
void clear_group(int group);

// Loads the profile at path (empty: the built-in lines) into group 1 to 10.
void load_system_info(int group, const std::string& path);

}  // namespace vyx
