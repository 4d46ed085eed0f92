#pragma once
// The queryinfo line: the first line of a saved query that keeps where each
// table box stood. "--vyx queryinfo", then per table slot 1..tabs_count
// ",top:left:width:height" (twips; a removed slot keeps its place and its
// box's last geometry), then CR LF, as the query file's parameter lines
// end; the reader takes LF or CR LF. A script run passes the line over as
// a comment.
//
// Also the builder's saving of query files: the queryinfo line (when the
// option is on) and the SQL, behind the query's parameter lines.
//
// UI thread only (writes files and asks through the host).
#include <string>

#include "exec/parms_request.h"

namespace vyx {

class query_model;

inline const std::string queryinfo_header = "--vyx queryinfo";

// The queryinfo line for the model's boxes, line end included; "" when
// optsql_savepos is off.
std::string get_tabpos(const query_model& m);

// Fills tabpos 1..max_tables with the default positions, then with the
// items of text (what follows the header on the line): top, left, width and
// height of each slot, given set; a piece that is not a number gives 0, a
// value outside -32768..32767 keeps the default; items beyond max_tables
// are ignored.
void set_tabpos(query_model& m, const std::string& text);

// Takes a leading queryinfo line off sql (blanks around the text trimmed
// first): returns what followed the header on that line and leaves the
// rest in sql; "" and sql unchanged when the text has no such line.
std::string take_queryinfo_line(std::string& sql);

// The builder window's query file.
struct query_file_state {
    std::string queryname;  // the file; "" for an unnamed query
    std::string query_sql;  // the text last opened or saved
    std::string querytime;  // the file's date and time then
    bool sql_modified = false;
    parm_rows parms;  // the parameter rows written as the file's header
};

// Writes get_tabpos + sql to path with the lines of f's parameter rows
// first, without asking
// before it overwrites; "Query saved to file ..." is shown when show_msg
// and the option show_saved_msg are on. On success the query counts as
// saved (query_sql, querytime); false when nothing was written (the reason
// was said).
bool sql_query_save(const query_model& m, query_file_state& f, const std::string& path,
                    const std::string& sql, bool show_msg);

// Before changes of a named query are lost: "Do you want to save your
// changes to query NAME?" Yes saves (the saved message shown), No goes on;
// true for Cancel: the caller stops what it was doing. An unnamed or
// unchanged query asks nothing.
bool check_file_save(const query_model& m, query_file_state& f, const std::string& sql);

}  // namespace vyx
