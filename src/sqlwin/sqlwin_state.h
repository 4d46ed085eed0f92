#pragma once
// Values the SQL windows share, and the services of later windows they call.
//
// The view settings a new SQL window starts with (data grid, list position,
// line numbers, line wrap, list tab) are the core's sqlwin_* start-up values;
// a window that changes one sets sql_view_changed and save_sql_view writes
// them back to Options/sqlopt.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/history_entry.h"
#include "sqltext/ident_quote.h"

namespace vyx {

class text_editor;

// A view setting changed since Options/sqlopt was last written.
inline bool sql_view_changed = false;
// The file a text was last saved to from an editor ("" at start).
inline std::string last_text_file;

// Writes the view settings in their five-character form ("Y"/"N" data grid,
// list position digit, "Y"/"N" line numbers, "Y"/"N" wrap, tab digit) when
// sql_view_changed is set, then clears it.
void save_sql_view();
// The five-character form of the current view settings.
std::string sql_view_text();

// What the run window (several statements, or files run from disk) is
// asked to load. With editor set it reads the statements of that editor's
// text itself; otherwise it reads script_path from start_line.
struct run_window_request {
    std::string mode;            // the SQL window's run mode
    std::string queryname;       // the query's short name
    std::string queryname_full;  // the query file
    int dbnum = 0;
    bool syntax_only = false;
    bool from_file = false;
    bool append = false;  // after the rows already loaded
    const text_editor* editor = nullptr;
    std::string script_path;
    int start_line = 0;
    // Statements to load in place of an editor's or a file's.
    std::vector<std::string> statements;
};

// Services of windows the SQL window cannot link. Each owner installs its
// slot; every comment says what an empty slot means.
struct sqlwin_services {
    // The run window: loads the statements (not run yet); false when it
    // could not. Empty: the SQL window runs the statements itself, one after
    // the other.
    std::function<bool(const run_window_request& request)> run_window_load;
    // Shows the run window (modeless) and gives it the focus. Empty: nothing.
    std::function<void()> run_window_show;
    // The explain window over the plans of connection dbnum, modal; a plan
    // of the explain id of explained shows that entry's statement. Empty:
    // the explain ends with "SQL Explained" and no window.
    std::function<void(int dbnum, const sql_hist_entry& explained)> explain_window;
    // The Search Table window for a table, modal: "" when cancelled, "*"
    // for all rows, else the where condition. Empty: the command is not
    // available.
    std::function<std::string(int dbnum, const std::string& table)> search_table;
    // The same for an object chosen from a list, named by its parts.
    std::function<std::string(int dbnum, const object_name& table)> search_object;
    // The Where Clause dialog for the statement in editor, modal: the
    // statement's tables as table_list (per table: name, chr(1),
    // correlation name, chr(1), number, chr(1)); each condition the user
    // saves goes in at the caret as "AND " and the condition. Empty: the
    // command is not available.
    std::function<void(int dbnum, const std::string& table_list, text_editor& editor)> where_dialog;
    // The options window on a page ("explain") for connection dbnum.
    // Empty: nothing.
    std::function<void(int dbnum, const std::string& page)> open_options_window;
};

sqlwin_services& sqlwin_hooks();

// The SQL window's state joins init_globals; the editor's keyword files are
// set up by the core's start-up (hooks().sv_init_syntax).
void install_sqlwin_services();

}  // namespace vyx
