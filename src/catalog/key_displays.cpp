/*
 * Shows a table's primary key, foreign keys and indexes, and a procedure's parameters, in grids.
 * Each display reads first, then turns painting off and sets the row count, writes the cells and
 * turns painting on again. The returned text is empty or tells why the read failed, and whatever
 * rows the read gave are shown in either case. An exception is reported, becomes the returned text
 * and also turns painting back on, so the grid is not left frozen.
 */
#include "catalog/key_displays.h"

#include <array>

#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "catalog/keys_odbc.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "odbc/proc_cols.h"

namespace vyx {
namespace {

// The key's columns as one text, each name after one blank.
std::string col_list(const std::array<std::string, max_fk_cols + 1>& cols, int n) {
    // cols is read from index 1: n = 2 with A and B gives " A B", and n = 0 gives an empty text.
    std::string text;
    for (int i = 1; i <= n; ++i) text += " " + cols[static_cast<size_t>(i)];
    return text;
}

// Painting is off from here, so a caller has to turn it on again on every way out, the exception
// path included.
void start_grid(platform::grid_model& grid, std::int32_t rows) {
    grid.set_redraw(false);
    grid.clear_selection();
    grid.set_row_count(rows);
}

// The kind text of a parameter kind code (the statement pipeline's
// proc_parm_type_name).
std::string parm_kind_text(int code) {
    // The position is ODBC's parameter code: 1 gives IN and 4 gives OUT. A code outside 0 to 5 is
    // shown as a number, so 7 becomes ? (7).
    static const std::array<const char*, 6> names{"UNKNOWN", "IN", "INOUT", "RESULT", "OUT", "RC"};
    if (code >= 0 && code < static_cast<int>(names.size())) return names[static_cast<size_t>(code)];
    return "? (" + std::to_string(code) + ")";
}

}  // namespace

std::string get_odbc_pk(const naming_rules& names, int dbnum, platform::grid_model& grid,
                        std::string schema, std::string table, const std::string& catalog) {
    if (debug_on) write_debug("get_tab_pk", schema, table, catalog);
    std::string error;
    try {
        const primary_key key =
            getODBCprimaryindex(names, dbnum, schema, table, catalog, false, &error);
        start_grid(grid, static_cast<std::int32_t>(key.cols.size()));
        // key.cols counts from 0 and grid rows from 1, hence i + 1.
        for (size_t i = 0; i < key.cols.size(); ++i)
            set_cell_if(grid, static_cast<std::int32_t>(i + 1), 1, key.cols[i]);
        grid_autosize_cols(grid, 1.4);
        if (grid.row_count() > 0 && grid.col_count() > 0) grid.set_current(1, 1);
        grid.set_redraw(true);
    } catch (const std::exception& e) {
        report_error("get_tab_pk", e);
        error = e.what();
        grid.set_redraw(true);
    }
    current_host().restore_cursor();
    return error;
}

std::string get_odbc_fk(const naming_rules& names, int dbnum, platform::grid_model& grid,
                        std::string schema, std::string table, const std::string& direction) {
    if (debug_on) write_debug("get_odbc_fk", schema, table, direction);
    std::string error;
    try {
        // The cache is passed over, so the display shows the keys as they are now. schema and
        // table are this function's own copies, since the read may swap them.
        const std::vector<fk_rec> keys =
            getODBCForeignKeys(names, dbnum, schema, table, direction, false, nullptr, &error);
        start_grid(grid, static_cast<std::int32_t>(keys.size()));
        // The style is made once per grid and then shared by its rows.
        if (!grid.has_style("tab")) grid.edit_style("tab").picture = "table";
        const bool dependents = direction == "D";
        for (int k = 1; k <= grid.row_count(); ++k) {
            const fk_rec& r = keys[static_cast<size_t>(k - 1)];
            // own is the side of the table asked about: the primary-key columns when listing
            // dependents, the foreign-key columns when listing parents. The schema and name cells
            // show the other table.
            const auto& own = dependents ? r.fk_pk_cols : r.fk_fk_cols;
            const auto& other = dependents ? r.fk_fk_cols : r.fk_pk_cols;
            set_cell_if(grid, k, 1, picture_room + (dependents ? r.fk_fk_schema : r.fk_pk_schema));
            set_cell_if(grid, k, 2, dependents ? r.fk_fk_table : r.fk_pk_table);
            set_cell_if(grid, k, 3, col_list(own, r.fk_ncols));
            set_cell_if(grid, k, 4, col_list(other, r.fk_ncols));
            set_cell_if(grid, k, 5, r.fk_name);
            set_cell_if(grid, k, 6, r.fk_delete_rule);
            set_cell_if(grid, k, 7, r.fk_update_rule);
            // set_cell_if passes over a missing column by itself, but set_cell_style is called
            // directly and gets its own check.
            if (grid.col_count() >= 1) grid.set_cell_style(k, 1, "tab");
        }
        finish_list_grid(grid, 1.4);
    } catch (const std::exception& e) {
        report_error("get_odbc_fk", e);
        error = e.what();
        grid.set_redraw(true);
    }
    current_host().restore_cursor();
    return error;
}

std::string get_odbc_index(int dbnum, platform::grid_model& grid, std::string schema,
                           std::string table) {
    if (debug_on) write_debug("get_odbc_index", schema, table);
    std::string error;
    try {
        const std::vector<idx_rec> indexes =
            getODBCIndexes(dbnum, schema, table, false, nullptr, &error);
        start_grid(grid, static_cast<std::int32_t>(indexes.size()));
        // The four columns are set up before the loop, because it writes with set_cell directly
        // and not through set_cell_if.
        grid.set_col_count(4);
        for (int i = 1; i <= grid.row_count(); ++i) {
            const idx_rec& x = indexes[static_cast<size_t>(i - 1)];
            grid.set_cell(i, 1, x.idx_qualifier);
            grid.set_cell(i, 2, x.idx_name);
            grid.set_cell(i, 3, x.idx_unique);
            grid.set_cell(i, 4, x.idx_col_text);
        }
        finish_list_grid(grid, 1.4);
    } catch (const std::exception& e) {
        report_error("get_odbc_index", e);
        error = e.what();
        grid.set_redraw(true);
    }
    current_host().restore_cursor();
    return error;
}

std::string get_odbc_procparm(int dbnum, platform::grid_model& grid, const std::string& schema,
                              const std::string& proc, const std::string& catalog) {
    if (debug_on) write_debug("get_tab_procparm", schema, proc, catalog);
    std::string error;
    try {
        const proc_columns found = getODBCProcCols(dbnum, schema, proc, catalog);
        // A failure text does not stop the display: the rows in found are still written.
        error = found.error;
        start_grid(grid, found.count());
        grid.set_col_count(4);
        for (int i = 1; i <= found.count(); ++i) {
            // rows counts from 1 like the grid, so the index needs no shift.
            const proc_col_texts& p = found.rows[static_cast<size_t>(i)];
            grid.set_cell(i, 1, p[1]);
            // atoi gives 0 for a text that does not start with a number, which then shows as
            // UNKNOWN.
            grid.set_cell(i, 2, parm_kind_text(std::atoi(p[2].c_str())));
            grid.set_cell(i, 3, p[5]);
            grid.set_cell(i, 4, p[7]);
        }
        finish_list_grid(grid, 1.4);
    } catch (const std::exception& e) {
        report_error("get_tab_procparm", e);
        error = e.what();
        grid.set_redraw(true);
    }
    current_host().restore_cursor();
    return error;
}

}  // namespace vyx
