#pragma once
// The displays of the system query runner: a grid set up from a system
// query's column definitions, filled with the rows of its SQL (an object
// list, each row with its object-type picture), schema nodes under a tree
// node, the first row as a name/value list, one text (view text, DDL), and
// a privilege list pivoted into a matrix.
//
// Every display reports its outcome through set_outcome (into the ui's
// place for it): "" or "Query failed with: "
// + the error, "Query returned no data", "Display aborted after fetching N
// rows", "Display truncated at 30000 bytes", "Display truncated at N
// lines", "Text displayed", or (tree) the object count + " displayed".
// markers are the values for the SQL's "?" markers, bound when it runs.
//
// UI thread only. The fills let window messages run; disp_colinfo stops on
// abort_flag.
#include <string>
#include <vector>

#include "catalog/catalog_targets.h"
#include "catalog/sysq_run.h"
#include "platform/grid_model.h"

namespace vyx {

using marker_list = std::vector<std::string>;

// Prepares the grid for system query queryno of the group: its columns
// from the query's definitions ("*" definitions skipped, width 1 hidden).
// A grid already set up for this query only loses its rows. The set-up
// marker is kept apart from the grid's tag (the shown-row count).
void setup_system_grid(platform::grid_model& grid, int queryno, int dbgroup);
// The query a grid was last set up for (0: none).
int system_grid_query(const platform::grid_model& grid);

// Fills the grid with the rows of sql (at most sysq_row_limit). Column 1
// gives each row its object-type code (row key) and picture. With a filter
// the rows are filtered and the grid's tag is the number shown, else "0".
// err receives the error text. Returns 1.
int disp_colinfo(int dbnum, platform::grid_model& grid, const std::string& sql,
                 const marker_list& markers, int queryno, int mode, const std::string& objtype,
                 std::string& err, const sysq_ui& ui, const std::string& filter);

// Adds one node per row under "T" + node: key "C" + node + "." + r, text
// column 1, tag the last column. Returns 0.
int disp_colinfo_tv(int dbnum, tree_target& tree, int node, const std::string& sql,
                    const marker_list& markers, const sysq_ui& ui);

// The first row of rows as a list: one grid row per column, its name in the
// first grid column and its value in the last. Query type "T" wraps long
// values.
void disp_colinfo_detail(platform::grid_model& grid, bool detail, const std::string& qtype,
                         const sysq_rows& rows);

// The values of one column of every row joined into one text (column 2 of
// a two-column MySQL result, else column 1): in mode 9 into the first cell
// of rows (the caller's; nothing without it), else into the viewer when
// given, else into the grid's one cell (cut at 30000 characters). Returns 1.
int disp_colinfo_oneval(int dbnum, platform::grid_model* grid, const std::string& sql,
                        const marker_list& markers, int mode, bool detail, std::string& err,
                        const sysq_ui& ui, text_viewer* viewer, sysq_rows* rows = nullptr);

// A privilege list (grantee or object, second key, privilege, grantable
// flag, ...) as a matrix of the grid's privilege columns: "G" grantable,
// "Y" granted, "N" not. Every row up to the row limit is read (the grid
// grows as needed).
void disp_access_grid(int dbnum, platform::grid_model& grid, bool detail, const std::string& sql,
                      const marker_list& markers, const sysq_ui& ui);

}  // namespace vyx
