#pragma once
// What a SQL window shows about its state: the caption, the three status
// panels, and whether its query file may be written back by Autosave.
//
// UI thread only (reads the connection table).
#include <string>

namespace vyx {

struct caption_state {
    int sql_window_num = 1;   // the window's number (1 for the first)
    std::string query_table;  // the current table, "(..." for an expression
    std::string queryname;    // the query file, "" for none
    bool modified = false;    // the editor's text changed since the file was read
    int dbnum = 0;            // the window's connection
};

// "Run SQL" [" (" n ")"] [" - " table (at most 30 characters) or
// "(expression)"] [" - " query name ["*"]] [" - " connection name].
std::string sql_caption(const caption_state& s);

// The status panels: the connection's name ("No database" without one),
// the current table ("(expression)" for an expression), the query name.
struct queryinfo_panels {
    std::string connection, table, query;
};
queryinfo_panels sql_queryinfo_panels(const caption_state& s);

// "" when Autosave may write the window's text to its query file: the file
// exists, is writable, was not opened read-only and is unchanged on disk
// since querytime. Otherwise the note the status bar shows why it was not
// saved.
std::string autosave_refusal(const std::string& queryname, const std::string& querytime,
                             bool query_read_only);

}  // namespace vyx
