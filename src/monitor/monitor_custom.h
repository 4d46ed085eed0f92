#pragma once
// Customize Display's engine: a monitor entry's columns and first query as
// rows the user edits, checked and saved as a user entry and a user query
// text into the connection's user admin definition file. Nothing in the
// definitions changes before Save; a Save that cannot be done whole (a
// threshold that does not parse, a text holding ";", an entry or a group
// that is full) changes nothing and says why.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

struct admobj;

struct mon_cust_row {
    std::string id;
    std::string caption;
    std::string query_col;
    std::string function;
    std::string display_type = "n";  // "n", "c" or "t"
    std::string data_type = "c";     // "c", "n" or "p"
    bool hidden = false;
    std::string warn;
    std::string crit;
};

struct mon_cust_edit {
    std::vector<mon_cust_row> rows;
    std::string query_ref;   // the first query's reference ("27", "S12", ...)
    std::string shown_sql;   // the query text when the window opened
    std::string query_text;  // the query text now
};

// The rows and query of an entry object; show_def_query shows the
// definition text even when a user text replaces it.
mon_cust_edit mon_cust_load(int dbnum, int dbgroup, const admobj& adm, bool show_def_query);
// "" when the condition list parses, else a message naming it.
std::string mon_check_threshold(const std::string& list);
// The entry is customised: a user entry, or a user text for its query.
bool mon_cust_is_custom(int dbgroup, int action_no, const std::string& query_ref);
// The standard entry that a user entry replaces (0 when none).
int mon_cust_default_action(int dbgroup, int action_no);

// Saves the edit into the definitions in memory and, when anything
// changed, into the user admin definition file. adm.ActionNo follows the
// user entry. Returns "" or the message; saved tells whether the file was
// written.
std::string mon_cust_save(int dbnum, int dbgroup, admobj& adm, const mon_cust_edit& edit,
                          bool& saved);

}  // namespace vyx
