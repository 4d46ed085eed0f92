#pragma once
// The System Monitor's engine: the monitor entries of a connection's admin
// definitions grouped for the toolbar, the auto-refresh period and its
// ticks, the fill of a monitor grid from an entry's query with its
// threshold styles, and the marking of rows that are new after a refresh.
//
// A monitor entry is an admin action whose key words hold "mon"; the
// monitor knows nothing of any DBMS beyond what the entries say.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

namespace platform {
class grid_model;
}
struct admobj;
struct admparm;

// The side-pane hint was shown this run; Customize Display saved the
// definitions.
inline bool close_msg_shown = false;
inline bool mon_defs_saved = false;

// The toolbar has twenty group tools; an entry list holds at most fifty.
constexpr int mon_max_groups = 20;
constexpr int mon_max_entries = 50;

struct mon_group {
    std::string word;     // the Menu-Group as first met
    std::string caption;  // the word with capitalised words
    std::string image;    // the first entry's image, "other" when none
    std::vector<int> entries;
    std::vector<std::string> names;
};

// The groups of the connection's monitor entries, reading the group's
// definitions first when they are not loaded. Empty when the connection has
// no monitor entry. Groups beyond the twentieth are left out.
std::vector<mon_group> mon_entry_groups(int dbnum);
// A group word with capitalised words ("sql" written "SQL").
std::string mon_group_caption(const std::string& word);
// True when the connection's definitions hold a monitor entry.
bool adm_group_has_mon(int dbnum);

// The auto-refresh period: at least 5 seconds; a period above 30 seconds
// is counted in ticks of at most 30 seconds each.
struct mon_period {
    int period = 30;
    int ticks = 0;      // 0: every tick refreshes
    int interval = 30;  // seconds per tick
};
mon_period mon_plan_period(long long secs);
// Reads a period as the user typed it. "" when it is a whole number of
// seconds that fits (secs set, rounded); otherwise the message to show.
std::string mon_check_period(const std::string& answer, long long& secs);
// One timer tick: true when this tick refreshes (tick_count is then 0).
bool mon_tick_due(int& tick_count, int ticks);

// Adds "recent" and "recentp" (blue text) for rows new after a refresh.
void mon_add_recent_styles(platform::grid_model& grid);

// Fills a monitor grid from the object's first query: one column per
// parameter (a parameter whose show text has "n" as third character is a
// hidden column), or with sing a Parameter/Value list of the first row.
// setup_columns false keeps the columns. where (a pane's Where text) goes
// into the query before its last "order by", or at its end. Returns the
// error text of a failing query ("" when it ran); the grid then keeps its
// rows.
std::string mon_fill_grid(int dbnum, int dbgroup, admobj& obj, platform::grid_model& grid,
                          bool sing, bool setup_columns, const std::string& where = "");
// The hint added to errors that mean missing authority.
std::string mon_check_errmsg(const std::string& error);

// The first-column text of every data row.
std::vector<std::string> mon_row_keys(const platform::grid_model& grid);
// The first row whose first column is key; 1 when none (0 when no rows).
int mon_find_key_row(const platform::grid_model& grid, const std::string& key);
// Marks the rows whose first column is not among before with "recent"
// ("recentp" in percent cells); threshold-styled cells keep their style.
// With before empty every row is new. Returns the rows marked.
int mon_mark_new_rows(platform::grid_model& grid, const std::vector<std::string>& before);

// DB2's six snapshot monitor switches, in the window's order, and the
// query that reads their states.
inline const char* const mon_switch_names[6] = {"UOW",        "Statement", "Table",
                                                "Bufferpool", "Lock",      "Sort"};
extern const char* const mon_switches_query;
// "update monitor switches using UOW on Statement off ... " (each switch
// followed by a blank).
std::string mon_switches_command(const bool (&on)[6]);

}  // namespace vyx
