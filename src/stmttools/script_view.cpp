/*
 * Ties the View filter, the run marks and the copied text together through one shared state, the
 * hidden flag of the grid rows. Filtering sets that flag from the outcome cells; bulk marking and
 * copying then pass over hidden rows, so a filter limits them only if applied first. Rows count
 * from 1.
 */
#include "stmttools/script_view.h"

#include "core/splitters.h"

namespace vyx {
namespace {

// Compares the cell texts as they stand: a row with an empty status counts as not run, and an
// empty row count is not "0".
bool filter_keeps(const platform::grid_model& g, std::int32_t r, script_filter f) {
    switch (f) {
        case script_filter::failed:
            return g.cell(r, col_status) == "N";
        case script_filter::succeeded:
            return g.cell(r, col_status) == "Y";
        case script_filter::not_run:
            return g.cell(r, col_status).empty();
        case script_filter::zero_rows:
            return g.cell(r, col_rows) == "0";
        case script_filter::all:
            break;
    }
    return true;
}

void mark_shown_rows(platform::grid_model& g, std::int32_t from, std::int32_t to,
                     const char* mark) {
    for (std::int32_t r = from; r <= to; ++r)
        if (!g.row_hidden(r)) g.set_cell(r, col_run, mark);
}

}  // namespace

void apply_script_filter(platform::grid_model& grid, script_filter filter) {
    grid.set_redraw(false);
    for (std::int32_t r = 1; r <= grid.row_count(); ++r)
        grid.set_row_hidden(r, !filter_keeps(grid, r, filter));
    grid.set_redraw(true);
}

bool script_filtered(const platform::grid_model& grid) {
    for (std::int32_t r = 1; r <= grid.row_count(); ++r)
        if (grid.row_hidden(r)) return true;
    return false;
}

void select_all_rows(run_script& s) {
    mark_shown_rows(s.sglog, 1, s.sglog.row_count(), "Y");
    s.export_count = 0;
    s.gathering = false;
    s.error_count = 0;
    s.stmts_done = 0;
    s.result_window = nullptr;
    s.result_grid = nullptr;
    if (s.smode != "FP") s.smode = "S";
}

void select_no_rows(platform::grid_model& grid) {
    mark_shown_rows(grid, 1, grid.row_count(), "N");
}

std::int32_t start_from_row(run_script& s, std::int32_t n) {
    platform::grid_model& g = s.sglog;
    // With 10 rows, 15 is cut to 10: rows 1 to 9 get "N" and row 10 "Y". An empty grid cuts it to
    // 0, which returns before a mark or counter changes.
    if (n > g.row_count()) n = g.row_count();
    if (n <= 0) return n;
    mark_shown_rows(g, 1, n - 1, "N");
    mark_shown_rows(g, n, g.row_count(), "Y");
    s.error_count = 0;
    s.stmts_done = 0;
    return n;
}

void toggle_run_cell(platform::grid_model& grid, std::int32_t row) {
    if (row < 1 || row > grid.row_count()) return;
    grid.set_cell(row, col_run, grid.cell(row, col_run) == "Y" ? "N" : "Y");
}

std::string script_copy_text(const platform::grid_model& grid, const std::string& delim,
                             bool blank_line) {
    std::string out;
    const std::int32_t last = grid.row_count();
    for (std::int32_t r = 1; r <= last; ++r) {
        if (grid.row_hidden(r)) continue;
        const std::string stmt(grid.cell(r, col_stmt));
        out += stmt;
        if (!is_vyx_directive(stmt)) out += delim;
        // Tests the grid's last row, not the last shown one: with row 3 of 3 hidden, the text ends
        // in the line break after row 2.
        if (r == last) break;
        out += "\r\n";
        if (blank_line) out += "\r\n";
    }
    return out;
}

}  // namespace vyx
