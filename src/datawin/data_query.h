#pragma once
// What a Data Display window knows about the statement behind its grid:
// the parse (query_info) and the facts the window's commands ask of it.
//
// UI thread only (the parser reads the connection table).
#include <string>

#include "sqltext/query_info.h"

namespace vyx {

struct data_query {
    query_info qi;
    std::string sql_text;      // the statement Refresh reruns ("" for none)
    bool not_select = true;    // not a SELECT that can be split into parts
    bool not_editable = true;  // not one plain table, or a GROUP BY
    bool has_group_by = false;
    std::string layout_table;  // the single table (layout file names, related rows)
    std::string edit_table;    // the table edits apply to, as the user reads it
    object_name edit_object;   // the same table by its parts: what edit statements name
    // The database the rows were read on, where the connection moves between
    // databases ("" for other connections): reruns of the statement run on
    // it, and edits name it, whatever database the explorer moved to since.
    std::string database;
};

// The facts of a parsed statement whose rows were read on database (by
// default the database the connection is on now).
data_query make_data_query(const query_info& qi);
data_query make_data_query(const query_info& qi, const std::string& database);

// Parses sql for connection dbnum (0: no connection rules).
data_query analyse_data_query(int dbnum, const std::string& sql);

}  // namespace vyx
