#pragma once
// The rules of the admin object windows, without any display: what the
// table window (admin_table_window) and the object window share. Parameter sections
// and their enabling rules, value changes of parameters, the sub-object
// grids (their layout, row states, cell marks and the checks of a row), the
// related-object lists, reading the values (also from another connection),
// and the statements: generated for the window's state into a list that the
// caller owns, previewed, run and accepted row by row as they succeed.
//
// Row states (a grid row's tag): "existing" (read), "new" (to be created),
// "alt" (an existing row with changed cells), "deleted" (to be dropped), or
// empty (the new-row line, or a row typed but not yet edited). A changed
// cell's tag is "alt" until its statement ran, then "existing".
//
// UI thread only.
#include <string>
#include <utility>
#include <vector>

#include "admin/admin_template.h"
#include "catalog/sysq_run.h"
#include "core/status_text.h"

namespace vyx {

namespace platform {
class grid_model;
struct grid_column;
}  // namespace platform
struct admobj;
struct admparm;
struct admrelobj;

namespace adm_state {
inline const std::string existing = "existing";
inline const std::string added = "new";
inline const std::string altered = "alt";
inline const std::string deleted = "deleted";
}  // namespace adm_state

// ---- Parameter sections ----

// One parameter control of a section: its kind ("c" check box, "l" or "lx"
// drop-down, "ed" text editor, "t" text box), whether it is locked, its
// label ("*" after a mandatory one in Create and Redefine), its description
// and, for a "..." picker, the object type it lists.
struct adm_control_plan {
    int parmno = 0;
    std::string kind;
    bool locked = false;
    std::string label;
    std::string desc;
    bool picker = false;
    std::string picker_type;
};
// Decides the controls of one section (0: the title row) for the mode and
// sets each parameter's is_displayed, parmtype and extended_combo_id;
// control_index is -1 for a parameter of the section that gets no control
// (the window sets it when it makes the control).
std::vector<adm_control_plan> adm_plan_section(int dbnum, admobj* obj, int sectiono,
                                               const std::string& mode, bool ignore_sections,
                                               bool no_parent);
// The General page shows when a section is named "adv" or some parameter
// outside the title row is shown in the mode.
bool adm_has_general_page(int dbnum, admobj* obj, const std::string& mode);

// The enabling rules against the current values: each parameter with a
// rule and its result (Is_Enabled is set), and each sub-object grid column
// that a rule shows or hides.
struct adm_enabled_state {
    std::vector<std::pair<int, bool>> parms;
    struct column {
        platform::grid_model* grid;
        int col;
        bool shown;
    };
    std::vector<column> columns;
};
adm_enabled_state adm_eval_enabled(const naming_rules& names, int dbnum, admobj* obj,
                                   const std::string& mode);

// ---- Value changes ----

enum class adm_colour { keep, normal, changed };
struct adm_value_change {
    bool valid = false;
    bool name_changed = false;     // schema or name: fullname rebuilt
    bool caption_changed = false;  // the window caption to build again
    bool enabler = false;          // the enabling rules to evaluate again
    adm_colour colour = adm_colour::keep;
};
// Parameter n takes the value the user (or, with setting_up, the window)
// put into its control.
adm_value_change adm_change_value(const naming_rules& names, int dbnum, admobj* obj, int n,
                                  const std::string& value, bool setting_up,
                                  const std::string& mode);
// After a read or a run: nothing counts as changed.
void adm_accept_values(admobj* obj);
// The schema and name parameters in a naming style of change_case (1..6).
std::vector<std::pair<int, std::string>> adm_names_in_case(const admobj* obj, int style);

// ---- Sub-object grids ----

// Lays the grid out for the sub-object: column k for parameter k (key "k",
// caption its name), hidden where the mode's show flag says "n" or the
// parameter hides a column; drop-downs for fixed value lists; with
// type_list, a "type" column offers the profile group's data types.
void adm_setup_subgrid(int dbgroup, platform::grid_model& grid, admobj* def,
                       const std::string& mode, bool type_list);
struct adm_grid_permissions {
    bool add = false, remove = false, edit = false;
};
// The column offers the group's data-type names (editable drop-down).
void adm_load_type_list(int dbgroup, platform::grid_column& col);
// Fills the drop-down of a parameter's column from its value list: the
// fixed list, every row of its query (values as read, never expanded), or
// with "coltype" the data-type names. A failing query is shown. True when
// the list holds items.
bool adm_set_gr_combo(const naming_rules& names, int dbnum, int dbgroup, admobj* obj, admparm* parm,
                      platform::grid_column& col, status_text* status);
adm_grid_permissions adm_subgrid_permissions(const admobj* def, const std::string& mode);
// The named styles "new", "del", "alt" and "ro" of the edit modes.
void adm_add_state_styles(platform::grid_model& grid);

// Columns of the column grid captioned "type", "length", "scale", "nulls".
struct adm_type_cols {
    int type = 0, length = 0, scale = 0, nulls = 0;
};
adm_type_cols adm_find_type_cols(const platform::grid_model& grid);
// Length and scale cells that the row's type does not take: "n/a" ("" in
// Properties) and read-only; an unknown type leaves both editable.
void adm_set_type_na(int dbgroup, platform::grid_model& grid, const adm_type_cols& cols, int row,
                     const std::string& mode);
// The size typed into the row's Length (and Scale) cell written into its
// type, where every statement reads it: "varchar" with Length 40 becomes
// "varchar(40)", "numeric(8)" with Length 10 and Scale 2 "numeric(10,2)".
// A type with other words in its brackets (enum('a','b')) stays as
// written. True when the type cell changed.
bool adm_size_into_type(platform::grid_model& grid, const adm_type_cols& cols, int row);
// A row typed after another takes the row above's cells in the columns
// given (0 skipped): in the table window its type, length and scale; its
// nulls start from the default, so that no column becomes NOT NULL
// because the one above it is.
void adm_copy_row_above(platform::grid_model& grid, const std::vector<int>& cols, int row);
void adm_copy_row_above(platform::grid_model& grid, const adm_type_cols& cols, int row);
// A sub-object row typed in the object window, at its first edit in column
// col: every other cell takes its parameter's default (expanded), or where
// the parameter has none the row above's cell.
void adm_start_typed_row(const naming_rules& names, int dbnum, platform::grid_model& grid,
                         admobj* def, int row, int col);
// The grid's rows other than the new-row line.
int adm_used_rows(const platform::grid_model& grid);

// A cell of the row was edited from old_value: every row typed gets the
// defaults, a typed row becomes "new", a changed cell of a read row is
// marked (Alter), the enabling rules of the row are evaluated again. Every
// sub-object grid is tracked; only the length and scale handling needs a
// type column (cols.type 0: none).
void adm_row_edited(const naming_rules& names, int dbnum, int dbgroup, const std::string& mode,
                    platform::grid_model& grid, admobj* def, const adm_type_cols& cols, int row,
                    int col, const std::string& old_value);
// The checks before a row is committed: a message naming the parameters and
// the first failing column, or "".
std::string adm_row_check(platform::grid_model& grid, const admobj* def, int row, int& col);

// The "Delete Column" button for the row's state: hidden (""), "D" or "Und".
std::string adm_delete_prefix(const std::string& mode, const admobj* def, const std::string& state);
// Delete on a row: a "new" row is removed, a "deleted" one restored (with
// its marks), another marked "deleted" when the sub-object can be dropped.
// Returns the button's new prefix ("D", "Und") or "" when none.
std::string adm_toggle_delete(const naming_rules& names, int dbnum, const std::string& mode,
                              platform::grid_model& grid, admobj* def, int row);
// Alter mode: only new rows may be moved, among new rows and the new-row line.
bool adm_row_move_allowed(const std::string& mode, const platform::grid_model& grid, int from,
                          int to);
inline const std::string cannot_move_text = "Cannot change column order";

// ---- Related objects ----

// The table window's tab of a related-object kind (3 "Primary Key" .. 9
// "Triggers"), 0 for none.
int adm_relobj_tab(const std::string& obj_name);
// Seven columns: the six display columns (hidden without a heading) and the
// hidden details cell; every column read-only.
void adm_setup_relobj_grid(platform::grid_model& grid, const admrelobj& rel);
constexpr int relobj_details_col = 7;
// Fills the list from the database (connection src_dbnum): rows "existing",
// or "new" in Create and Redefine.
void adm_fill_relobj_list(const catalog_rules& rules, int src_dbnum, int dbgroup, admobj* adm,
                          admrelobj* rel, const std::string& mode, status_text* status);
// Reads the row's details once (kept in its details cell) and loads them
// into the related object.
void adm_relobj_details(const catalog_rules& rules, int dbnum, int src_dbnum, int dbgroup,
                        admrelobj* rel, int row, bool read, const std::string& mode);
// Delete or Undelete of a list row: "Delete" or "Undelete" for the button,
// "" when a new row was hidden.
std::string adm_relobj_delete(const naming_rules& names, int dbnum, admrelobj* rel, int row);
// New (row 0) or Modify (its row) of a related object: the entry the
// object window handed back goes into the row's details cell, the row is
// "new" (styled so in Alter mode) and current, and its display columns take
// the related object's parameters of those names. Returns the row.
int adm_relobj_take_entry(admrelobj* rel, int row, const std::string& entry,
                          const std::string& mode);
// The column grid's names for the object window: each followed by chr(2).
std::string adm_relobj_col_list(const platform::grid_model& cols);
// A row holding "(unknown)" cannot be deleted.
bool adm_relobj_deletable(const platform::grid_model& grid, int row);
// After Copy from in New mode on the window's own connection: the warning
// that the related objects copied (rows_per_list: the row counts of the
// seven lists, Primary Key to Trigger) would be created a second time; ""
// when none was copied, on another connection or mode, and on DBMS types
// "S", "A" and "Y".
std::string adm_copy_duplicate_warning(const std::string& dbms_type, const std::string& mode,
                                       bool same_connection, const int (&rows_per_list)[7]);

// ---- Reading ----

// Reads the table's values into adm from connection src_dbnum; when that
// connection has another profile group, through that group's "table"
// definition, moved over by parameter id with the data types translated.
// "" once read; when the source group has no usable "table" definition,
// the message that said so (nothing was read).
std::string adm_read_values(const catalog_rules& rules, int dbgroup, int dbnum, int src_dbnum,
                            admobj* adm, const std::string& mode, status_text* status);

// ---- Statements ----

// A generation for the window's state. stmts is owned by the caller: a
// later generation in any window does not touch it. When message is not
// empty nothing was generated: it names what is missing, and focus_parm is
// the parameter to focus (0 none).
struct adm_generation {
    std::vector<genned_sql> stmts;
    std::string message;
    int focus_parm = 0;
};
adm_generation adm_generate_table(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                                  const std::string& mode, bool include_title, status_text* status);
// The same rules for an object of another window kind: the check of the
// values in Create and Redefine, then the generators.
adm_generation adm_generate_object(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                                   const std::string& mode, bool include_title,
                                   status_text* status);
// The statements that run: the list without its title blocks.
std::vector<std::string> adm_run_texts(const std::vector<genned_sql>& stmts);
// The list as the Generated SQL viewer shows it.
std::string adm_statements_text(const std::vector<genned_sql>& stmts);

// Accepts what ran: results[i] is the outcome ("OK", an error, "NR") of the
// i-th statement of adm_run_texts(stmts). Only Alter mode changes the
// window: changed parameters become unchanged, "new" rows existing,
// "deleted" rows hidden, marked cells normal. A statement of a sub-object
// row is found through the grid bound to that sub-object, a related-object
// row through its list grid.
struct adm_acceptance {
    std::vector<int> parms;            // parameters whose change was accepted
    std::vector<int> relobjs_cleared;  // related objects whose deleted row went
    bool hide_delete_button = false;
};
adm_acceptance adm_accept_results(const naming_rules& names, int dbnum, const std::string& mode,
                                  admobj* adm, const std::vector<genned_sql>& stmts,
                                  const std::vector<std::string>& results);

}  // namespace vyx
