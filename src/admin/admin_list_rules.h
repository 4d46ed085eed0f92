#pragma once
// The multi-object list: the objects of one kind in a grid, one column per
// parameter of the kind's admin object and a tick column in front, filled
// from the action's list query; one statement per ticked row for the chosen
// action; and the ticks cleared of the rows whose statement ran.
//
// The tick column is the grid's last column in the collection, shown first;
// data column k stays parameter k, as the authorities helpers expect.
//
// UI thread only.
#include <string>
#include <vector>

#include "admin/admin_template.h"
#include "core/status_text.h"

namespace vyx {

namespace platform {
class grid_model;
}
struct admobj;

inline const std::string adm_tick_key = "tick";

// Lays the grid out for the object: its parameters as read-only columns
// (hidden as the "prop" show flags say), and with ticks a check-box column
// shown first. Returns the tick column (0 without ticks).
int adm_set_gr_mult(int dbgroup, platform::grid_model& grid, admobj* obj, bool ticks);
// The tick column of a grid laid out above (0 when none).
int adm_tick_col(const platform::grid_model& grid);
bool adm_row_ticked(const platform::grid_model& grid, int row);
void adm_set_tick(platform::grid_model& grid, int row, bool on);

// The list query of an action: its "LISTQ" reference when it has one, else
// the object's own "LISTQ" line, else the object's first query; with the
// values of that query's parameters expanded against the object.
struct adm_list_query {
    std::string sql;
    std::vector<std::string> parms;
};
adm_list_query admin_list_fill_query(const naming_rules& names, int dbnum, int dbgroup, int action,
                                     admobj* obj);

// Fills the grid from the query: a row per result row, each cell the
// parameter's source expanded against it. The row whose second column is
// select_name (case ignored) is ticked. The filter text (a leading "."
// dropped) then filters the rows. A failing query leaves the grid empty and,
// with report_errors, is shown. Returns the rows loaded.
int adm_pop_grid_mult(const naming_rules& names, int dbnum, int dbgroup, platform::grid_model& grid,
                      admobj* obj, const adm_list_query& query, const std::string& select_name,
                      const std::string& filter, status_text* status, bool report_errors);

// A kind without a list query lists the object handed over: one ticked row,
// each cell the parameter's source expanded against the object. Nothing
// when no name was handed over (ObjParms 2 empty). Returns the rows loaded.
int admin_list_passed_row(const naming_rules& names, int dbnum, platform::grid_model& grid,
                          admobj* obj);

// The statement actions a multi-object window offers for the object kind:
// the kind's actions of menu group "drop", whose statement is the object's
// drop template.
struct admin_list_choice {
    int action = 0;
    std::string caption;
};
std::vector<admin_list_choice> admin_list_choices(int dbnum, int dbgroup,
                                                  const std::string& objtype);

// One statement per ticked row that is shown, in row order: the template
// expanded against the object with the row's values as its parameters
// (schema and name parameters also set Schema, Tname and fullname). A row
// whose statement comes out empty gets none; its tick stays. ref_no of each
// statement is its grid row.
std::vector<genned_sql> admin_list_statements(const naming_rules& names, int dbnum,
                                              const platform::grid_model& grid, admobj* obj,
                                              const std::string& tmpl);

// The Run window's outcome text ("Y" ran, "N" failed, " " not run), one
// character per statement: the ticks of the rows whose statement ran are
// cleared. Returns the rows cleared.
int admin_list_process_results(platform::grid_model& grid, const std::vector<genned_sql>& stmts,
                               const std::string& outcomes);

}  // namespace vyx
