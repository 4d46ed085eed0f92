#pragma once
// Which commands of a Data Display window are enabled, shown and checked
// in a state of the window: the rules its toolbar and menus follow after
// every change of state.
//
// Pure function of its input; any thread.
#include <cstdint>

namespace vyx {

struct data_cmd_input {
    std::int32_t rows = 0, cols = 0;  // of the result grid
    int dbnum = 0;                    // 0: tied to no connection
    bool not_select = true;
    bool not_editable = true;
    bool mult_results = false;
    bool more_rows = false;  // the statement is still open
    bool upd_mode = false;
    bool upd_allowed = false;
    bool display_only = false;  // a pivot or a saved result
    bool new_rows_pending = false;
    bool has_sql = false;  // the window holds a statement to rerun
    bool txn_mode = false;
    int hidden_cols = 0;
};

struct data_cmd_state {
    bool editable = false;
    bool add_ok = false;           // new rows through the row editor
    bool row_ok = false;           // the current row through the row editor
    bool sql_ok = false;           // the statement can be split and searched
    bool row_detail = false;       // Show Row Detail
    bool row_tools_shown = false;  // the row-change commands are offered at all
    bool edit_data_shown = false;  // the Edit Data menu
    bool edit_mode = false;        // the Edit Mode command
    bool paste = false;            // paste, delete row, extended edit
    bool apply_pending = false;    // Apply / Remove new rows (Edit Data menu)
    bool apply_pending_popup = false;
    bool undo_hide = false;
    bool refresh = false;
    bool search = false;
    bool edit_sql = false;
    bool edit_gui = false;
    bool txn_menu = false;
    bool group_box = false;
    bool lock = false;        // the lock button (the menu item always works)
    bool more_shown = false;  // Get More Rows and Close Query
    bool hide_cols = false;   // Hide all Null columns, Hide all columns where...
    bool link = false;        // Link to Related Tables
};

data_cmd_state data_commands(const data_cmd_input& in);

}  // namespace vyx
