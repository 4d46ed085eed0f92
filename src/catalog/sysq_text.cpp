/*
 * Shows the result of an internal query either as child nodes of a tree, one per row, or as one
 * long text joined from the rows. Both displays open a cursor with sysq_open, read it with
 * sysq_fetch, leave an outcome text in the caller's sysq_ui, close the cursor and restore the
 * mouse pointer. The long text goes to a viewer, to a single grid cell or into an array of rows,
 * depending on the mode and the targets passed in.
 */
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "catalog/sysq_displays.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

// Serves twice: as the row limit of the query and as the stopping point in read_text when there is
// no viewer.
constexpr std::int32_t oneval_row_limit = 100000;
// The truncation message in read_text spells this number out, so the two have to change together.
constexpr std::size_t oneval_grid_chars = 30000;

// Line feeds as CR LF, then every doubled CR made one.
std::string crlf_lines(std::string text) {
    // The second replacement repairs lines that already ended in CR LF: "a\r\nb" first becomes
    // "a\r\r\nb" and then "a\r\nb" again, while "a\nb" needs only the first step.
    text = replace_all(text, "\n", "\r\n");
    return replace_all(text, "\r\r", "\r");
}

// Makes the grid a single wrapped cell. Wrapping, text and the raised height limit are set before
// the row heights are worked out, and redrawing stays off until the end so that the steps in
// between do not show.
void show_in_grid(platform::grid_model& grid, const std::string& text) {
    grid.set_redraw(false);
    grid.edit_appearance().word_wrap = true;
    grid.set_col_count(1);
    grid.set_row_count(1);
    grid.set_row_style(1, platform::style_name::normal);
    grid.set_cell(1, 1, trim(text));
    grid.edit_appearance().max_row_height = 30000;
    grid_set_row_heights(grid, true, min_row_height);
    grid_autosize_cols(grid, 1.4);
    grid_set_db_rowheight(grid);
    grid.set_redraw(true);
}

// Reads the text column of every row; stops at the limits.
std::string read_text(int dbnum, sysq_cursor& cursor, bool with_viewer, std::string& status) {
    // A two-column answer here is a name followed by the text, as SHOW CREATE TABLE gives it, so
    // the second column is read. Other results are read from column 1. Indexing conns relies on
    // sysq_open having accepted dbnum.
    const bool mysql_pair = conns[dbnum].dbms_type == "Y" && cursor.cols == 2;
    const int col = mysql_pair ? 2 : 1;
    std::string text;
    for (std::int32_t rows = 0;;) {
        std::string err;
        int rc = sysq_fetch(dbnum, cursor, err);
        if (rc != fetch_row) {
            if (rc != fetch_end) status = "Query failed with: " + err;
            break;
        }
        text += cell_value(cursor.value(col));
        // Keeps the windows responsive during a long read. Other commands may run inside this
        // call.
        if (++rows % 10 == 0) current_host().pump_events();
        if (rows >= sysq_row_limit) break;
        // A viewer takes the whole text, so the two limits below apply only without one.
        if (with_viewer) continue;
        // Tested after the row was added: the row that crosses the limit is kept whole, and the
        // text can be longer than the limit.
        if (text.size() > oneval_grid_chars) {
            status = "Display truncated at 30000 bytes";
            break;
        }
        if (rows >= oneval_row_limit) {
            status = "Display truncated at " + std::to_string(oneval_row_limit) + " lines";
            break;
        }
    }
    return text;
}

}  // namespace

int disp_colinfo_tv(int dbnum, tree_target& tree, int node, const std::string& sql,
                    const marker_list& markers, const sysq_ui& ui) {
    if (debug_on) write_debug("disp_colinfo_tv", std::to_string(node));
    // Declared outside the try block, so that the close below also runs after an exception.
    sysq_cursor cursor;
    std::string err;
    std::int32_t rows = 0;
    try {
        err = sysq_open(dbnum, sql, markers, sysq_row_limit, ui, cursor);
        if (err.empty() && cursor.cols <= 0) err = "Query returned no data";
        const std::string parent = "T" + std::to_string(node);
        while (err.empty() && rows < sysq_row_limit) {
            int rc = sysq_fetch(dbnum, cursor, err);
            if (rc != fetch_row) break;
            ++rows;
            // Keys join the parent's number and the row number: the second row under node 4
            // becomes C4.2, a child of T4.
            const std::string key = "C" + std::to_string(node) + "." + std::to_string(rows);
            tree.add_child(parent, key, rtrim_blanks(cell_value(cursor.value(1))), "closed",
                           "open");
            for (int c = 2; c <= cursor.cols; ++c)
                tree.set_node_tag(key, rtrim_blanks(cell_value(cursor.value(c))));
            // Scrolling to the first child is enough to show that the node has opened; doing it
            // for later rows would move the tree on with each one.
            if (rows == 1) tree.ensure_visible(key);
        }
    } catch (const std::exception& e) {
        report_error("disp_colinfo_tv " + std::to_string(node), e);
    }
    set_outcome(
        ui, err.empty() ? plural_text("object", rows) + " displayed" : "Query failed with: " + err);
    sysq_close(dbnum, cursor, "disp_colinfo_tv");
    current_host().restore_cursor();
    return 0;
}

int disp_colinfo_oneval(int dbnum, platform::grid_model* grid, const std::string& sql,
                        const marker_list& markers, int mode, bool detail, std::string& err,
                        const sysq_ui& ui, text_viewer* viewer, sysq_rows* rows) {
    (void)detail;
    err.clear();
    sysq_cursor cursor;
    std::string text, status;
    try {
        err = sysq_open(dbnum, sql, markers, oneval_row_limit, ui, cursor);
        // On failure the text stays empty and is still shown below, which clears whatever the
        // viewer or grid held before.
        if (!err.empty() || cursor.cols <= 0)
            status = "Query failed with: " + err;
        else
            text = read_text(dbnum, cursor, viewer != nullptr, status);
        if (mode == 9) {
            // Packs the text as one row with one column named "text", so the caller reads it with
            // at(1, 1) as from an array run. Nothing is displayed in this mode.
            if (rows) *rows = sysq_rows{{"", "text"}, {{}, {"", text}}};
        } else {
            if (mode == 3 || mode == 4) text = crlf_lines(text);
            // The viewer has precedence; the grid is used only when there is none.
            if (viewer) {
                viewer->set_text(text);
                viewer->move_to_top();
            } else if (grid) {
                show_in_grid(*grid, text);
            }
        }
    } catch (const std::exception& e) {
        report_error("disp_colinfo_oneval", e);
        if (grid && !viewer && mode != 9) show_in_grid(*grid, "");
    }
    sysq_close(dbnum, cursor, "disp_colinfo_oneval");
    // err carries only a failure to open. A failed fetch or a truncated text reaches the caller
    // through this outcome.
    set_outcome(ui, status.empty() ? "Text displayed" : status);
    current_host().restore_cursor();
    return 1;
}

}  // namespace vyx
