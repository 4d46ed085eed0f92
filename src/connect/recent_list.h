#pragma once
// The recent-connections list in the settings: entry i of recent_conns
// (core/recent_conns.h) is the string value "dbs" + i of section Signon in
// the per-user settings, one line of nine ";"-separated items:
//   name; uid; saved password; database; prompt mode; connect-as;
//   description (";" made blanks); "connection string"; Y or N (auto-connect);
// An entry made with a connection string leaves items 2 to 6 empty, except
// item 3, which holds the saved password taken out of the string (encrypted)
// when saving passwords was allowed. Items 1 to 7 hold no ";".
//
// UI thread only.
#include <optional>
#include <string>

#include "core/recent_conns.h"

namespace vyx {

// The settings line of an entry.
std::string recent_line(const recent_conn& entry);
// The line of entry i of recent_conns.
std::string recent_line(int i);

// An entry read back from its line; missing items read as empty, the
// prompt mode as 0 when it is not a number; an empty text is a free entry.
recent_conn parse_recent_line(const std::string& text);

// Sets every field of the entry to empty or 0.
void init_recent_rec(recent_conn& entry);

// Reads Options/NumRecent (default 10, forced into 1 to 100) into
// recent_count and fills recent_conns from Signon/dbs1, dbs2, ...
void read_recent_list();

// Writes the entries in use, in list order, as dbs1, dbs2, ... (always
// contiguous). With delete_rest, deletes the keys after the last one
// written up to dbs + recent_count.
void save_dbs_list(bool delete_rest);

// Deletes the keys dbs + n for n from count + 1 to recent_count; a key that
// does not exist is no error.
void delete_recent_keys(int count);

// The connection string to sign on with for an entry made with one: its
// stored string with the saved password put back (decrypted). Nothing when
// the saved password cannot be decrypted.
std::optional<std::string> recent_conn_string(const recent_conn& entry);

}  // namespace vyx
