/*
 * Fills grids from system queries in three ways: as a plain list, as one record turned on its
 * side, and as a privilege matrix. A list grid first gets its columns from setup_system_grid,
 * because disp_colinfo writes only as many result columns as the grid already has. The list and
 * the matrix read a cursor row by row, oversize the grid while reading and cut it to the true
 * count at the end. Redrawing is off during a fill, and the closing steps stand after the catch
 * blocks, so a failed fill still closes its cursor and shows the grid again.
 */
#include <algorithm>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "catalog/obj_types.h"
#include "catalog/sysq_displays.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/display_formats.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/result_buffers.h"
#include "sqltext/sql_types.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

// The prefix is five characters long and system_grid_query cuts off exactly five, so the two must
// change together.
const std::string setup_marker = "sysq:";

// Rows filled between two looks at the windows' events.
constexpr std::int32_t pump_rows = 64;

// Columns count from 1 in the described result but from 0 in the returned vector, so entry 0
// belongs to column 1.
std::vector<result_col_class> result_classes(const result_buffers& described, int cols) {
    std::vector<result_col_class> out;
    for (int c = 1; c <= cols; ++c) {
        const result_col& rc = described.cols[static_cast<size_t>(c)];
        out.push_back({std::string(1, get_type_class(rc.sql_type)), rc.col_size, rc.display_scale});
    }
    return out;
}

// Gives a pointer into the shared profile table, or nullptr when the connection, query number or
// group is out of range. col_format accepts the nullptr, so a list without a query is filled
// unformatted.
const prof_query* query_of(int dbnum, int queryno) {
    if (!valid_dbnum(dbnum) || queryno < 1 || queryno > max_prof_queries) return nullptr;
    const int group = conns[dbnum].profile_group;
    return valid_group(group) ? &prof_queries[group][queryno] : nullptr;
}

// The format word of result column c ("" when the query has none).
const std::string& col_format(const prof_query* q, int c) {
    static const std::string none;
    return q && c >= 1 && c <= max_query_cols ? q->cols[c].format : none;
}

// The wait object and its callback are both optional; without either one this does nothing.
void enable_abort(const sysq_ui& ui) {
    if (ui.wait && ui.wait->enable_abort) ui.wait->enable_abort();
}

// The style of the objects' type code last seen: the rows of a list share
// their type as a rule.
struct code_style {
    bool known = false;
    std::string code, style;
};

// The objects' type code of the rows, read again only when the text it
// comes from (column `column` of the row; 0 for none) changes.
struct row_code {
    int column = 0;
    // Needed because an empty code is a possible result, which must not be taken for one not
    // worked out yet.
    bool known = false;
    std::string from, code;
};

// What the rows of one fill share: the list's columns and their format
// words, and room for a cell's text.
struct fill_context {
    int dbnum = 0;
    int group = 0;
    int shown = 0;
    // The formats point into the profile table and objtype at the caller's string, so the context
    // must not outlive the fill.
    std::vector<const std::string*> formats;  // [c], nullptr for none
    const std::string* objtype = nullptr;
    int mode = 0;
    row_code code;
    code_style last;
    std::string text;
};

// With column 0 the first row's code serves the whole list. Otherwise the code is kept while the
// source text repeats: for rows reading A, A, B in that column it is worked out twice. A row too
// short to have the column gets its code worked out afresh.
const std::string& row_code_of(fill_context& f, const std::vector<std::string>& row) {
    row_code& rc = f.code;
    if (rc.known && rc.column == 0) return rc.code;
    if (rc.column > 0 && static_cast<size_t>(rc.column) < row.size()) {
        const std::string& from = row[static_cast<size_t>(rc.column)];
        if (rc.known && from == rc.from) return rc.code;
        rc.from = from;
    }
    rc.code = get_obj_type_code(f.group, *f.objtype, f.mode, row);
    rc.known = true;
    return rc.code;
}

// Writes the current row of a cursor (values, 1-based) into grid row `row`.
void fill_row(platform::grid_model& grid, std::int32_t row, fill_context& f,
              const std::vector<std::string>& values) {
    for (int c = 1; c <= f.shown; ++c) {
        const std::string& value = values[static_cast<size_t>(c)];
        // v is a view of either the cursor's value or f.text, and f.text is reused from cell to
        // cell, so v is good only until f.text is next written.
        std::string_view v = is_empty_cell(value) ? std::string_view() : std::string_view(value);
        if (const std::string* format = f.formats[static_cast<size_t>(c)]) {
            f.text = format_col_value(f.dbnum, std::string(v), *format);
            v = f.text;
        }
        if (c == 1) {
            const std::string& code = row_code_of(f, values);
            if (!code.empty()) {
                // The style is looked up only when the code changes, but the cell is given it on
                // each row.
                if (!f.last.known || f.last.code != code) {
                    f.last = {true, code, grid_get_style(grid, f.group, code)};
                }
                if (!f.last.style.empty()) grid.set_cell_style(row, 1, f.last.style);
                // A formatted value already sits in f.text, so the room for the picture is
                // inserted in front of it there. Assigning first, as the other branch does, would
                // overwrite the very characters v points at.
                if (v.data() == f.text.data()) {
                    f.text.insert(0, picture_room);
                } else {
                    f.text.assign(picture_room);
                    f.text.append(v);
                }
                v = f.text;
            } else {
                grid.set_row_style(row, platform::style_name::normal);
            }
            // Written for an empty code too, so that a filled row's key always agrees with its own
            // contents.
            grid.set_row_key(row, code);
        }
        grid.set_cell(row, c, v);
    }
}

// Finishes a list, including a failed or empty one. The row count is cut first because the fill
// leaves spare rows at the end, which the filter and the sizing must not take for data. Redrawing
// comes back on last, when the sizes are settled.
void end_colinfo_grid(platform::grid_model& grid, std::int32_t rows, int mode,
                      const std::string& filter, const sysq_ui& ui) {
    grid.set_row_count(rows);
    std::int32_t shown = 0;
    if (!filter.empty()) do_filter(filter, grid, ui.stat, -1, shown);
    grid.edit_appearance().tag = filter.empty() ? "0" : std::to_string(shown);
    set_list_col_limit(grid);
    // The explorer sizes the columns of a list it shows after its own filter
    // (mode 2); a list that failed is sized here.
    if (mode != 2 || !outcome_of(ui).empty()) grid_autosize_cols(grid, 1.2);
    grid_set_db_rowheight(grid);
    // Mode 2 fills the explorer's middle grid, which keeps fixed heights.
    if (mode != 2 && variable_row_height) {
        grid.edit_appearance().max_row_height = 100000;
        grid_set_row_heights(grid, true, min_row_height);
    }
    grid.set_redraw(true);
}

// Whether the grid's columns are still the ones the query's set-up made: a
// window may have given the grid columns of its own since (the explorer's
// query-folder and favourites lists), leaving the set-up mark behind.
bool holds_query_columns(const platform::grid_model& grid, int queryno, int dbgroup) {
    if (!valid_group(dbgroup) || queryno < 1 || queryno > max_prof_queries) return false;
    const prof_query& q = prof_queries[dbgroup][queryno];
    std::int32_t c = 0;
    // Walks the definitions and the grid side by side, passing over "*". Definitions A, *, B match
    // a grid of exactly A and B; a third grid column fails the count after the loop.
    for (int j = 1; j <= std::min<int>(q.col_count, max_query_cols); ++j) {
        if (q.cols[j].heading == "*") continue;
        if (++c > grid.col_count() || grid.column(c).caption != q.cols[j].heading) return false;
    }
    return c == grid.col_count();
}

}  // namespace

void setup_system_grid(platform::grid_model& grid, int queryno, int dbgroup) {
    if (debug_on) write_debug("setup_system_grid", std::to_string(queryno));
    grid.set_row_count(0);
    // Both tests are needed: the mark names the query, and the captions show that its columns are
    // still there. Number 0 means no set-up, so it never counts as a match.
    if (system_grid_query(grid) == queryno && queryno != 0 &&
        holds_query_columns(grid, queryno, dbgroup))
        return;
    grid.set_col_count(0);
    // The mark goes on column 0 after the old columns are dropped. It is written even for a query
    // number out of range, which leaves the grid without columns.
    grid.edit_column(0).tag = setup_marker + std::to_string(queryno);
    grid.edit_appearance().word_wrap = false;
    grid_set_font(grid, db_font_name, static_cast<std::int16_t>(db_font_size), false, false);
    grid_set_db_rowheight(grid);
    if (!valid_group(dbgroup) || queryno < 1 || queryno > max_prof_queries) return;
    const prof_query& q = prof_queries[dbgroup][queryno];
    for (int j = 1; j <= std::min<int>(q.col_count, max_query_cols); ++j) {
        if (q.cols[j].heading == "*") continue;
        std::int32_t c = grid.add_column("", q.cols[j].heading);
        platform::grid_column& col = grid.edit_column(c);
        // A hidden column is still added, so the columns after it keep their numbers and the
        // result's values still land in it.
        col.hidden = q.cols[j].width == 1;
        col.width = q.cols[j].width;
        col.style.alignment = platform::align::left;
        col.sort = platform::sort_type::text;
    }
    if (grid.col_count() > 0) {
        grid.edit_appearance().max_col_width = 500;
        grid.edit_appearance().min_col_width = 0;
    }
    grid.set_redraw(true);
}

int system_grid_query(const platform::grid_model& grid) {
    const std::string& tag = grid.column(0).tag;
    // "sysq:12" gives 12; a tag that does not start with the prefix gives 0.
    return tag.rfind(setup_marker, 0) == 0 ? static_cast<int>(val_int(tag.substr(5))) : 0;
}

int disp_colinfo(int dbnum, platform::grid_model& grid, const std::string& sql,
                 const marker_list& markers, int queryno, int mode, const std::string& objtype,
                 std::string& err, const sysq_ui& caller_ui, const std::string& filter) {
    if (debug_on) write_debug("disp_colinfo", std::to_string(mode));
    err.clear();
    // The list keeps its outcome where the caller gave it no place, so that
    // the end of the list reads its own.
    std::string own_outcome;
    sysq_ui ui = caller_ui;
    if (!ui.outcome) ui.outcome = &own_outcome;
    sysq_cursor cursor;
    std::int32_t rows = 0;
    try {
        err = sysq_open(dbnum, sql, markers, sysq_row_limit, ui, cursor);
        if (!err.empty()) {
            set_outcome(ui, "Query failed with: " + err);
        } else if (cursor.cols <= 0) {
            set_outcome(ui, "Query returned no data");
        } else {
            grid_set_col_types(grid, false, result_classes(cursor.result(), cursor.cols));
            grid.set_redraw(false);
            grid_set_db_rowheight(grid);
            enable_abort(ui);
            grid_clear_filter(grid);
            const prof_query* q = query_of(dbnum, queryno);
            fill_context f;
            f.dbnum = dbnum;
            f.group = conns[dbnum].profile_group;
            // Result columns beyond the grid's are dropped, and grid columns beyond the result's
            // stay unfilled: 7 against 5 fills 5.
            f.shown = std::min(cursor.cols, static_cast<int>(grid.col_count()));
            f.objtype = &objtype;
            f.mode = mode;
            f.code.column = obj_type_code_column(f.group, objtype, mode);
            f.formats.assign(static_cast<size_t>(f.shown) + 1, nullptr);
            bool raw_bits = false;
            for (int c = 1; c <= f.shown; ++c) {
                const std::string& format = col_format(q, c);
                if (!format.empty()) f.formats[static_cast<size_t>(c)] = &format;
                // The fetch takes one flag for the whole row, so a single "ascii" column turns it
                // on for all of them.
                raw_bits = raw_bits || format == "ascii";
            }
            // The grid's rows, looked at again only when it may have changed.
            std::int32_t room = grid.row_count();
            std::string fetch_err;
            for (;;) {
                int rc = sysq_fetch(dbnum, cursor, fetch_err, raw_bits);
                if (rc != fetch_row) {
                    if (rc != fetch_end) set_outcome(ui, "Query failed with: " + fetch_err);
                    break;
                }
                ++rows;
                // Growing to about double keeps resizing rare: from an empty grid, row 1 makes 12
                // rows, row 12 makes 34 and row 34 makes 78.
                if (rows >= room) {
                    grid.set_row_count(2 * rows + 10);
                    room = grid.row_count();
                }
                fill_row(grid, rows, f, cursor.result().row);
                // The windows' events now and then: a look at them costs
                // more than a row, and an abort still ends the fill within
                // a few rows.
                if (rows % pump_rows == 0) {
                    current_host().pump_events();
                    // An event handler may have changed the grid, so the remembered row count is
                    // read again before the next row relies on it.
                    room = grid.row_count();
                }
                if (abort_flag) {
                    // Clearing the flag uses up the request; left set, it would stop the next fill
                    // after its first row.
                    abort_flag = false;
                    set_outcome(ui,
                                "Display aborted after fetching " + std::to_string(rows) + " rows");
                    break;
                }
                // Reaching the limit ends the loop quietly: the rows stay and no outcome is set.
                if (rows >= sysq_row_limit) break;
            }
        }
    } catch (const std::exception& e) {
        report_error("disp_colinfo_sg", e);
    }
    sysq_close(dbnum, cursor, "disp_colinfo_new");
    // Takes the local ui, whose outcome place is never null, because in mode 2 the sizing depends
    // on whether an outcome was set.
    end_colinfo_grid(grid, rows, mode, filter, ui);
    current_host().restore_cursor();
    return 1;
}

void disp_colinfo_detail(platform::grid_model& grid, bool detail, const std::string& qtype,
                         const sysq_rows& rows) {
    (void)detail;
    try {
        grid.set_redraw(false);
        // n counts the result's columns, as each becomes a grid row. With no rows it is 0, which
        // empties the grid.
        const std::int32_t n = rows.row_count() > 0 ? rows.col_count() : 0;
        grid.set_row_count(n);
        const std::int32_t last = grid.col_count();
        for (std::int32_t i = 1; i <= n; ++i) {
            grid.set_row_style(i, platform::style_name::normal);
            // With three grid columns the names go to 1 and the values to 3, and 2 is left alone.
            // A single column holds the values without names.
            if (last > 1) grid.set_cell(i, 1, rows.col_names[static_cast<size_t>(i)]);
            if (last >= 1) grid.set_cell(i, last, rows.at(1, i));
        }
    } catch (const std::exception& e) {
        report_error("disp_colinfo_detail", e);
    }
    grid_autosize_cols(grid, 1.4);
    grid_set_db_rowheight(grid);
    if (qtype == "T") {
        // Wrapping and the higher limit are set before the row heights, so that the heights can
        // follow the wrapped text.
        grid.edit_appearance().word_wrap = true;
        grid.edit_appearance().max_row_height = 10000;
        grid_set_row_heights(grid, true, min_row_height);
    }
    grid.set_redraw(true);
    current_host().restore_cursor();
}

// Query rows that follow each other with the same first two values share one grid row, so the SQL
// must return them together; a pair that comes back later starts a new row. For example, (A, T,
// SELECT, YES) then (A, T, INSERT, NO) make one row with "G" under SELECT, "Y" under INSERT and
// "N" elsewhere.
void disp_access_grid(int dbnum, platform::grid_model& grid, bool detail, const std::string& sql,
                      const marker_list& markers, const sysq_ui& ui) {
    (void)detail;
    sysq_cursor cursor;
    std::int32_t made = 0;
    try {
        std::string err = sysq_open(dbnum, sql, markers, max_rows, ui, cursor);
        if (!err.empty()) set_outcome(ui, "Query failed with: " + err);
        const std::int32_t cols = grid.col_count();
        for (std::int32_t c = 1; c <= cols; ++c) {
            grid.edit_column(c).style.alignment = platform::align::left;
            grid.edit_column(c).sort = platform::sort_type::text;
        }
        grid.set_redraw(false);
        // A starting size only: it grows by 1000 whenever made passes it and is cut to made after
        // the loop.
        grid.set_row_count(1005);
        // Counts the hidden columns at the right edge, which carry row data and not privileges.
        // With 8 columns, a hidden column 7 gives 2 and last_priv 6; if only column 8 is hidden,
        // it gives 1 and last_priv 7.
        const int hidden_tail = cols >= 2 && grid.column(cols - 1).hidden ? 2
                                : cols >= 1 && grid.column(cols).hidden   ? 1
                                                                          : 0;
        const std::int32_t last_priv = cols - hidden_tail;
        std::string prev1, prev2;
        // A failed open has left its text in err, so the loop is then skipped and the grid ends up
        // empty.
        while (err.empty()) {
            int rc = sysq_fetch(dbnum, cursor, err);
            if (rc != fetch_row) {
                if (rc != fetch_end) set_outcome(ui, "Query failed with: " + err);
                break;
            }
            const std::string v1 = cell_value(cursor.value(1));
            const std::string v2 = cursor.cols >= 2 ? cell_value(cursor.value(2)) : "";
            // The test of made starts a row for the first record even when both of its keys are
            // empty and so equal the initial prev1 and prev2.
            if (made == 0 || v1 != prev1 || v2 != prev2) {
                if (++made > grid.row_count()) grid.set_row_count(grid.row_count() + 1000);
                grid.edit_style("object").picture = "object";
                grid.set_cell_style(made, 1, "object");
                set_cell_if(grid, made, 1, picture_room + v1);
                set_cell_if(grid, made, 2, v2);
                for (std::int32_t c = 3; c <= last_priv; ++c) grid.set_cell(made, c, "N");
                // Fills the hidden columns from the right with the result's last columns, taken
                // from the first record of the group. The lower bound of 1 keeps the index valid
                // when the result has fewer columns.
                for (int h = 0; h < hidden_tail; ++h)
                    grid.set_cell(made, cols - h,
                                  cell_value(cursor.value(std::max(1, cursor.cols - h))));
                prev1 = v1;
                prev2 = v2;
            }
            const std::string priv = cursor.cols >= 3 ? cell_value(cursor.value(3)) : "";
            const std::string grantable = cursor.cols >= 4 ? cell_value(cursor.value(4)) : "";
            // The privilege finds its column by caption, ignoring case; one that matches no
            // caption leaves the row as it is. Only the first letter of the grantable flag counts,
            // so "YES" and "y" both give "G", and an empty flag gives "Y".
            for (std::int32_t c = 2; c <= last_priv; ++c)
                if (iequals(grid.column(c).caption, priv))
                    grid.set_cell(made, c,
                                  !grantable.empty() && (grantable[0] == 'Y' || grantable[0] == 'y')
                                      ? "G"
                                      : "Y");
        }
    } catch (const std::exception& e) {
        report_error("disp_access_grid", e);
    }
    sysq_close(dbnum, cursor, "disp_access_grid");
    grid.set_row_count(made);
    grid_autosize_cols(grid, 1.4);
    grid_set_db_rowheight(grid);
    grid.set_redraw(true);
    current_host().restore_cursor();
}

}  // namespace vyx
