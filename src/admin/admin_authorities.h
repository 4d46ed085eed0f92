#pragma once
// The authorities grid as its window owns it: the layout (one column per
// parameter of the authorities object; the authority columns take "Y", "G"
// or "N"), an edited cell marked against its loaded value, grantee rows and
// object rows added, and the cells of the statements that ran accepted.
//
// A cell's tag holds the value loaded from the database; a row's tag is
// "alt" once edited. Statements come from adm_gen_auth_sql (admin_ddl.h).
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

void adm_set_gr_auth(int dbgroup, platform::grid_model& grid, admobj* auth);

// Cell (row, col) was edited: its value is made "Y", "G" or "N" (anything
// else is refused: false, the cell back to its loaded value); the cell's
// style becomes "alt" when it differs from the loaded value, else
// "Normal"; the row's tag becomes "alt".
bool adm_auth_cell_edited(platform::grid_model& grid, admobj* auth, int row, int col);

// Adds a row for each grantee the query lists that the grid does not hold
// (first column compared with the rows there before); the rows are sorted
// by the first column. Returns the rows added, or -1 when the query failed
// (the user has been told).
int adm_populate_users(int dbnum, platform::grid_model& grid, const std::string& sql, admobj* auth,
                       status_text* status);
// Adds a row for each name (each ended by chr(1)) that the grid does not
// hold with that schema; the rows are sorted by the first column.
int adm_populate_tables(platform::grid_model& grid, const std::string& schema,
                        const std::string& name_list, admobj* auth);

// The query that lists grantees for the authorities action: its "USERQ"
// reference, SQL ready to run ("" when the definitions name none).
std::string adm_users_query(const naming_rules& names, int dbnum, int dbgroup, int action);

// After a run: each statement whose result is "OK" has its cell (row_no,
// col_no) accepted: style "Normal", the value kept as the loaded one. A row
// whose cells are all accepted loses its "alt" tag.
void adm_auth_process_results(platform::grid_model& grid, const std::vector<genned_sql>& stmts,
                              const std::vector<std::string>& results);

}  // namespace vyx
