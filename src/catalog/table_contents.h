#pragma once
// Three small services of the explorer: a table's contents (or a sample of
// its first 30 rows), the header of a saved results file as a summary
// grid, and the SQL of a saved query of an MS Access database.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "catalog/sysq_run.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

// Runs the table's contents SELECT into the grid (mode: the statement
// runner's mode) and returns the caption: "Sample contents of " and the
// table's shown name for row limit 30, else "Contents of " and the name;
// the error text instead when the statement failed (also shown in the
// status). "" and nothing run for a table without a name. out_text is
// cleared; dbname is the database the columns are looked up in.
std::string get_tab_cont(platform::grid_model* grid, int dbnum, const std::string& mode,
                         const object_name& table, const std::string& dbname, std::string& out_text,
                         std::int32_t row_limit, const sysq_ui& ui, const std::string& creator_id,
                         const std::string& name_id);

// Five rows of a saved results file's header: Database, Query or Table,
// Rows, Cols, SQL.
void show_grd_summary(platform::grid_model& grid, const std::string& path);

// The SQL of a saved query of the connection's Access database file; ""
// when it cannot be read (no "DBQ=" in the connection string, no name, or
// no way to read Access files on this system).
std::string Get_access_view(int dbnum, const std::string& query_name);

}  // namespace vyx
