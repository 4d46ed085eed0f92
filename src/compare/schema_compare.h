#pragma once
// The schema compare: the object lists (usually the tables) of two schemas,
// each on its own connection, merged by name (case ignored). Every object on
// one side only is reported, and every common object whose column count
// (fast method) or column definitions (full method) differ. The result goes
// to the Compare Tables in Schema window's grid or to a report file.
//
// Lists come from the DBMS profile's list query for the object type or from
// the ODBC catalog (SQLTables); each is read whole and sorted by name (any
// case) before the merge. The full method reads each side's columns with
// one catalog call for the whole schema.
//
// UI thread only. Window messages run after each grid row and between
// report lines; the Abort button's abort_flag stops the compare.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "platform/grid_model.h"

namespace vyx {

// Entry kinds of get_list_query.
namespace list_entry {
constexpr int none = 0;
constexpr int menu = 1;     // an explorer list entry (menu1): names only
constexpr int tablist = 2;  // a tablist entry: names and column counts
}  // namespace list_entry

// The list query for an object type in a DBMS group's profile: the first
// tablist entry whose name equals object_name (any case), else the first
// menu1 entry whose caption (without "&") equals it, read through the first
// list of its menu2 set (the objects, not the schemas the entry's own query
// may list; the entry's query when it has no set); an empty object_name
// takes the first entry. object_name becomes the name as the profile spells
// it; entry_kind and query_kind ("O": an ODBC catalog call) tell what was
// found. "" (entry_kind untouched) when the profile lists no such type.
std::string get_list_query(int profile_group, std::string& object_name, int& entry_kind,
                           std::string& query_kind);

// True when schema is one of the connection's schemas (any case), or when
// the catalog cannot say.
bool schema_exists(int dbnum, const std::string& schema);

// Empty filter: true. ".ABC": the name begins with ABC; any other filter:
// the name contains it. Case is ignored.
bool match_name_filter(const std::string& name, const std::string& filter);

// Sorts a name list by name, case ignored (equal names keep their order):
// catalog lists come ordered by type first, and the merge needs name order.
void sort_names_nocase(std::vector<std::string>& names);

// Walks two name-sorted lists together, case ignored: visit(i1, i2) gets a
// name's index in each list (-1 for the side without it). A name the filter
// drops is passed over on its side. visit returns false to stop; the result
// is false when it did.
bool merge_name_lists(const std::vector<std::string>& list1, const std::vector<std::string>& list2,
                      const std::string& filter, const std::function<bool(int i1, int i2)>& visit);

// One side of a schema compare.
struct tablist_side {
    int dbnum = 0;
    std::string object;  // in/out: the object type, as the profile spells it on return
    std::string schema;  // in/out: trimmed
};

struct tablist_request {
    tablist_side side1, side2;
    std::string name_filter;
    std::string dbname2;  // the second side's database; "" the current one
    bool full_compare = false;
    bool by_colno = true;
    // Grid mode: the window's five-column grid (name, count, name, count,
    // verdict), set up and emptied by the caller; nothing in file mode.
    platform::grid_model* grid = nullptr;
    sysq_ui ui;
    bool to_file = true;
    std::string report_file;
    bool replace_file = false;
    bool report_all = true;
};

// What a run found.
struct tablist_outcome {
    std::string error;  // "" when both lists were read and compared to the end
    std::int32_t compared = 0;
    std::int32_t differences = 0;
    bool aborted = false;
    std::string summary;  // "N tables compared. M differences found."
};

// Runs the compare; the outcome's error tells how it went. The status line
// gets the summary in grid mode. In
// file mode the report is written beside the file and renamed over it
// (appended to what it held unless replace_file), so a failure leaves the
// old file whole. Interactive file runs end with the offer to view it.
tablist_outcome do_tablist_comp(tablist_request& request);

// The report's lines: heading, column heading, summary. Exposed for the
// window, which shows the same note under its grid after a fast compare.
inline const std::string fast_compare_note = "(*) note: column detail has not been compared";

}  // namespace vyx
