#pragma once
// The rules of the admin object window (admin_object_window), without any display: the
// window for every object that is not a table (views, indexes, keys,
// sequences, functions, roles, triggers ...), and for one related object of
// a table when the table window opens it as a dialog. What it shares with
// the table window is in admin/admin_table.h; here are its own rules: which
// panes its sections show, the key and index column pickers, the checks
// before it generates, its generation (with "Replace if exists" and the
// dialog use), the column list of a view read from its text, and the
// compilation errors of a statement mapped to lines of the text.
//
// UI thread only.
#include <string>
#include <vector>

#include "admin/admin_table.h"
#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "core/status_text.h"

namespace vyx {

namespace platform {
class grid_model;
}
struct admobj;

// ---- Panes ----

// The special pane of a section.
enum class adm_pane { none, grid, key, text };

struct admin_object_section {
    int sectiono = 0;  // 1-based number in the definition
    std::string name;
    std::string style;
    adm_pane pane = adm_pane::none;
    int subobj = 0;  // the sub-object (1-based) the pane shows; 0 none
};

struct admin_object_plan {
    std::vector<admin_object_section> sections;  // those shown in the mode, in order
    bool tabbed = false;                         // more than one section shows
    bool fixed_height = false;                   // one simple section, no sub-objects
    std::string key_style;                       // "index", "pk", "unique", "fk" or ""
    std::string key_word;                        // "Index", "Primary Key" ...
    std::string text_style;                      // "view", "sumtab", "cons", "trig", "sql" or ""
    int help_id = 0;
    // The sub-object pane of sub-object k (1-based) and its section's style.
    std::string subobj_style(int k) const;
};

// The panes of the object's sections in the mode. A definition that names
// no key or text style for its sections gets the pane its window kind
// ("index", "pk", "fk") or its text parameter (type "ed") needs, on its
// first section: a view's text, a check's or a trigger's, other SQL text.
// A drop shows the parameters of the first section alone: what is dropped
// is named, nothing is entered.
admin_object_plan admin_object_layout(admobj* adm, const std::string& mode,
                                      const std::string& window_type, bool drop = false);

// ---- Key and index column pickers ----

// The available columns: one column "Column", one name a row.
void adm_set_name_list(platform::grid_model& grid, const std::vector<std::string>& names);
// The names of a hand-over's column list (chr(2) after each).
std::vector<std::string> adm_linked_columns(const std::string& col_list);
// ">": the available column of the current row joins the key (an index
// row takes its sort order, a foreign key row the referenced column of its
// position); that row is hidden and the next one becomes current. False
// when the current row is hidden or out of range.
bool adm_key_add(platform::grid_model& avail, platform::grid_model& key, const std::string& style,
                 const admobj* key_def, const platform::grid_model* ref);
// "<": the key's current row goes; the first available row of its name
// shows again.
bool adm_key_remove(platform::grid_model& avail, platform::grid_model& key);
// Pairs key row i with referenced key column i (empty past its end).
void adm_fk_pair(platform::grid_model& key, const platform::grid_model& ref);
// Hides every available column that already stands in the key.
void adm_hide_chosen(platform::grid_model& avail, const platform::grid_model& key);

// The columns of a table, in the catalog's order, read anew; empty when
// they cannot be read. columns, when given, gets the columns read with
// their types (none when they cannot be read).
// The catalog reads them by the rules given (its naming rules among them).
std::vector<std::string> adm_table_columns(const catalog_rules& rules, int dbnum,
                                           const std::string& fullname, status_text* status,
                                           table_columns* columns = nullptr);
// The primary key of a table, in key order (looked up by the rules given,
// its name read by their naming rules).
std::vector<std::string> adm_table_pk(const catalog_rules& rules, int dbnum,
                                      const std::string& table, status_text* status);
// The message when the referenced table has no primary key.
std::string adm_no_pk_text(const std::string& table);

// ---- Checks and generation ----

// The sub-object grids before generating: the first mandatory sub-object
// whose grid is shown and empty, or a foreign key whose key and referenced
// key differ in length (ref_rows < 0: no referenced key shown).
std::string admin_object_check_grids(const admobj* adm, const admin_object_plan& plan, int ref_rows,
                                     const std::vector<bool>& grid_shown);

struct admin_object_gen_options {
    bool include_title = false;
    bool replace = false;  // "Replace if exists"
    bool dialog = false;   // the table window's dialog
    bool drop = false;     // a drop action: the drop statement alone
    // The naming rules of the generation, taken as the command starts.
    naming_rules names = user_naming_rules();
};
// The object window's generation: the parameters are checked in every
// mode (the grids by the caller, first); Create with "Replace if exists"
// and Redefine generate the drop first, or "create or replace" where the
// definition allows it. A drop action ("oth" mode) gives the object's drop
// statement only, and checks nothing: the object exists, only its name is
// needed.
adm_generation admin_object_generate(int dbnum, int dbgroup, admobj* adm, const std::string& mode,
                                     const admin_object_gen_options& opt, status_text* status);

// ---- The text of a view ----

// The result columns of a view's text, learnt by preparing and describing
// it on the connection: nothing is run. A text that is not a query is
// refused. error is the message to show ("" when names were found).
struct adm_view_columns {
    std::vector<std::string> names;
    std::string error;
};
adm_view_columns adm_describe_view_text(int dbnum, const std::string& text);

// ---- Running one statement ----

// The hint added to an already-exists error.
std::string adm_exists_hint(const std::string& message);

// One row of the definition's message query: line, position, text.
struct adm_compile_error {
    std::string line, pos, text;
};
// The message of a statement that compiled with errors: message and one
// line per error ("Line n position p: text", or for the first error in
// Create mode within the parameter rows "Error with parameter n: text").
// first_line and first_pos (0-based) give where the editor selects, -1
// when the first error lies outside the text; param_row is the parameter
// row named (0 none).
struct adm_compile_report {
    std::string text;
    int first_line = -1, first_pos = -1;
    int param_row = 0;
};
adm_compile_report adm_compile_errors(const std::string& message,
                                      const std::vector<adm_compile_error>& rows,
                                      const std::string& mode, int param_rows, int text_lines);
// Reads the compilation errors of the object through its message query,
// run by the rules given.
std::vector<adm_compile_error> adm_read_compile_errors(const catalog_rules& rules, int dbnum,
                                                       int dbgroup, admobj* adm,
                                                       status_text* status);

}  // namespace vyx
