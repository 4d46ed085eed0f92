/*
 * Puts a table's rows, or the header values of a saved results file, into a grid. For a table,
 * get_tabsql supplies the SELECT and sysq_to_grid runs it; the caption is built between the two
 * and gives way to the error text when the run returns one. The summary grid is filled straight
 * from the values read_grd_header hands back. The Access lookup ends in an empty text on each of
 * its paths.
 */
#include "catalog/table_contents.h"

#include "catalog/catalog_hooks.h"
#include "catalog/ddl_text.h"
#include "catalog/grid_fill.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "sqltext/ident_quote.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

std::string get_tab_cont(platform::grid_model* grid, int dbnum, const std::string& mode,
                         const object_name& table, const std::string& dbname, std::string& out_text,
                         std::int32_t row_limit, const sysq_ui& ui, const std::string& creator_id,
                         const std::string& name_id) {
    if (debug_on) write_debug("get_tab_cont", table.schema, table.name, dbname, mode);
    std::string caption;
    if (table.name.empty()) return caption;
    try {
        // The name check above comes first, so a call without a table name leaves abort_flag and
        // out_text untouched.
        abort_flag = false;
        out_text.clear();
        const std::string sql = get_tabsql(dbnum, table, dbname, creator_id, name_id, ui);
        // The limit picks the wording too: 30 gives "Sample contents of", 29 or 31 gives "Contents
        // of". The caption is set even without a grid, when no statement is run.
        caption = (row_limit == 30 ? "Sample contents of " : "Contents of ") +
                  shown_object_name(user_naming_rules(), dbnum, table);
        if (grid) {
            grid_set_font(*grid, data_font_name, static_cast<std::int16_t>(data_font_size), false,
                          true);
            std::string err = sysq_to_grid(dbnum, sql, row_limit, *grid, ui);
            if (!err.empty()) {
                caption = err;
                if (ui.stat) ui.stat->set_text(err);
            }
        }
    } catch (const std::exception& e) {
        report_error("get_tab_cont", e);
    }
    current_host().restore_cursor();
    return caption;
}

void show_grd_summary(platform::grid_model& grid, const std::string& path) {
    std::string table, database, query;
    std::int32_t rows = 0, cols = 0;
    const std::string sql = read_grd_header(path, false, table, database, rows, cols, query);
    // Columns are only added: a grid with 1 gets 2, a grid with 5 keeps 5. The row count is fixed
    // and has to match the entries of lines below.
    grid.set_col_count(std::max<std::int32_t>(grid.col_count(), 2));
    grid.set_row_count(5);
    const std::pair<const char*, std::string> lines[] = {{"Database", database},
                                                         {"Query or Table", query},
                                                         {"Rows", std::to_string(rows)},
                                                         {"Cols", std::to_string(cols)},
                                                         {"SQL", sql}};
    std::int32_t r = 0;
    for (const auto& [label, value] : lines) {
        // r moves on in the label's call and is reused for the value, so both land in one row:
        // Database in row 1, SQL in row 5.
        grid.set_cell(++r, 1, label);
        grid.set_cell(r, 2, value);
    }
    grid_autosize_cols(grid, 1.4);
}

std::string Get_access_view(int dbnum, const std::string& query_name) {
    if (!valid_dbnum(dbnum) || query_name.empty()) return "";
    const std::string file = str_between(conns[dbnum].conn_str_out, "DBQ=", ";");
    if (file.empty() || to_upper(conns[dbnum].conn_str_out).find("DBQ=") == std::string::npos)
        return "";
    // Saved Access queries are read through the Access database engine,
    // which this system does not have: no view text.
    if (debug_on) write_debug("Get_access_view", file, query_name, "no Access engine");
    return "";
}

}  // namespace vyx
