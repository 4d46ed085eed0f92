// The Data Display window's statement: Get More Rows, Close Query,
// Refresh keeping the view, and copying another grid into the window.
#include <QAction>
#include <QApplication>

#include "catalog/conn_database.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_state.h"
#include "datawin/lob_folder.h"
#include "datawin/totals.h"
#include "datawin/view_state.h"
#include "exec/data_window.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "odbc/odbc_state.h"
#include "odbc/wait.h"
#include "platform/grid_widget.h"
#include "shell/main_window.h"
#include "sqltext/sql_types.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"

namespace vyx {

using namespace platform;

// Callers stop on false. The user has been told by then, so they add no message of their own.
bool data_display_window::check_dbs_active() {
    if (data_display_window_dbsactive) return true;
    msgbox("Function not available as you are not connected to database " +
           data_display_window_dbname);
    return false;
}

// Runs work while the on_database object is alive, so the statements in it run against the
// database the window's query was read on. If that object reports an error, work is not called and
// the text comes back. An empty result means work ran, not that it succeeded: do_sql reports its
// own failure in the call, and an exception passes straight through.
std::string data_display_window::on_read_database(const std::function<void()>& work) {
    const on_database on(data_display_window_dbnum, query.database);
    if (!on.error().empty()) return on.error();
    work();
    return "";
}

bool data_display_window::refuse_while_fetching() {
    if (!fetching_data) return false;
    msgbox("Function not available while data is being fetched");
    return true;
}

// Gives up the open statement and the chance of more rows. It does not ask whether a fetch is
// running, so a command from the user has to go through menu_close_query, which does. The caller
// refreshes the buttons afterwards.
void data_display_window::close_query() {
    if (query_running) {
        // Another statement is running now: only our handle goes, its state stays.
        inthstmt_.reset();
    } else {
        finish_statement(data_display_window_dbnum, inthstmt_, "dbadata", false);
    }
    inthstmt_.reset();
    status_bar().set_text("Query has been closed");
    more_rows = false;
}

void data_display_window::menu_close_query() {
    // The user's command leaves the statement alone while the window's own
    // fetch runs, and while any other statement runs.
    if (refuse_while_fetching() || query_running) return;
    close_query();
    set_buttons();
}

void data_display_window::get_more_rows() {
    fetch_more_rows(max_rows, get_more_append);
}

// Continues the statement left open by an earlier fetch. With append the new rows go below those
// shown; without it they replace them. The view, edit mode, key count, button caption and totals
// are saved before do_sql and given back in order after it.
void data_display_window::fetch_more_rows(std::int32_t row_limit, bool append) {
    if (refuse_while_fetching() || query_running) return;
    // All three are needed: a statement with rows left, its handle, and a live connection. Only
    // the last test shows a message; without more rows the command simply does nothing.
    if (!more_rows || !inthstmt_ || !check_dbs_active()) return;
    const run_scope running(this);
    grid_model& g = grid();
    const std::int32_t left = g.left_col();
    const bool rownum_hidden = g.column(0).hidden;
    const bool was_upd = upd_mode_;
    const std::int16_t keys = key_col_count;
    const std::int32_t old_rows = g.row_count();
    std::string button_caption;
    if (main_window* m = main_mdi())
        if (sm_tool* b = m->button_of(this)) button_caption = b->caption();
    sm_tool* close_tool = sm_->tool("closequery");
    if (close_tool) close_tool->set_enabled(false);
    const bool totals = menu_item("mentotals")->isChecked();
    if (totals) show_totals(false, false);
    if (debug_on) write_debug("getmore", "---------->");
    // Appended rows follow the grid's rows; replacing rows leave the columns
    // and take the place of the rows shown, whose long-value files go.
    sql_call c = new_sql_call(data_display_window_dbnum, query.sql_text, append ? "A" : "S",
                              row_limit, fetch_rows);
    c.window = this;
    c.grid = append ? &g : nullptr;
    // The handle moves into the call, so the window holds none while do_sql works. Clearing
    // more_rows with it keeps the two in step: more_rows must not stay true beside an empty
    // handle.
    c.stmt = std::move(inthstmt_);
    more_rows = false;
    // Numbers the first new row within the result. Appending to a grid of 500 rows gives 501. When
    // rows are replaced the grid's count says nothing, so fetched_rows is used: after 1500 rows
    // fetched the next is 1501, though it is shown in grid row 1.
    c.start_row = append ? old_rows + 1 : fetched_rows + 1;
    c.keep_open_allowed = true;
    c.lob_files = true;
    c.status = &status_bar();
    c.abort = [this](bool on) { enable_abort(on); };
    // Grid row where the new rows begin, set only for the length of do_sql: 501 when appending to
    // 500 rows, 1 when replacing. It is 0 at other times, so it must be reset straight after the
    // call.
    more_first_row_ = append ? old_rows + 1 : 1;
    do_sql(c);
    more_first_row_ = 0;
    key_col_count = keys;
    if (!button_caption.empty()) set_button_caption(button_caption);
    set_buttons();
    if (!data_font_is_default && g.row_count() > 0) {
        if (append) {
            // Goes to the first new row, or stays on the last old one if the fetch brought none.
            // From 500 rows to 620 that is row 501; with still 500 rows it is row 500, since 501
            // would not exist.
            const std::int32_t r = g.row_count() > old_rows ? old_rows + 1 : old_rows;
            g.set_current(r, 1);
            g.set_top_row(r);
        } else {
            g.set_current(1, 1);
        }
        grid_font_pending = false;
        grid_set_font(g, data_font_name, static_cast<std::int16_t>(data_font_size), false, true);
    }
    // The window that ran the statement says which rows came now.
    for (QWidget* from : {sql_window_, gui_window_})
        if (auto* l = dynamic_cast<linked_window*>(from)) l->more_rows_fetched(status_bar().text());
    // The open-cursor note is added after the linked windows have taken the text, so they get the
    // row message without it.
    status_bar().set_text(status_bar().text() + open_cursor_msg());
    run_external("rows_fetched");
    // The old scroll position is used only if that column exists: with 12 columns, 12 is accepted
    // and 13 is not.
    if (left < g.col_count() + 1) g.set_left_col(left);
    g.edit_column(0).hidden = rownum_hidden;
    // Edit mode holds row identities from before the fetch, so edit_refresh sets it up again. That
    // command can switch the mode off when no key is found, which is why upd_mode_ is tested once
    // more before scrolling.
    if (was_upd) {
        upd_mode_ = true;
        run_external("edit_refresh");
        set_buttons();
        if (upd_mode_) g.set_left_col(left);
    }
    if (totals) show_totals(true, false);
    set_info();
    set_buttons();
    if (close_tool) close_tool->set_enabled(true);
}

// Runs the window's statement from the start and puts the view back around the new rows. With kind
// 1 it stops once the rows, the font and edit mode are in place, leaving sort, filter and totals
// to the caller.
void data_display_window::refresh_data(int kind, bool save_in_history) {
    const run_scope running(this);
    try {
        if (!check_dbs_active()) return;
        // New rows that are not applied exist only in the grid, and the fetch would replace them.
        if (new_rows_pending) {
            msgbox(
                "Cannot Refresh data while you have new rows pending. Apply or Remove these (see "
                "Edit Data)");
            return;
        }
        // Taken before anything below touches the grid; clear_groups and the fetch would otherwise
        // lose what restore_view needs.
        const grid_view_state view = capture_view(grid());
        const bool was_upd = upd_mode_, was_locked = locked_, was_rel = rel_shown;
        const std::int16_t keys = key_col_count;
        std::string button_caption;
        if (main_window* m = main_mdi())
            if (sm_tool* b = m->button_of(this)) button_caption = b->caption();
        if (more_rows) {
            close_query();
            set_buttons();
        }
        // The statement runs again with the values it ran with: the
        // window's own, never what another window's statement left.
        statement_parm_values values;
        // Parameters count from 1 and slot 0 of parm_copy is unused. The size test guards a short
        // list: with num_parms 3 and a parm_copy of size 3, only values 1 and 2 are set.
        for (int n = 1; n <= num_parms && static_cast<std::size_t>(n) < parm_copy.size(); ++n)
            values.set_typed(n, parm_copy[static_cast<std::size_t>(n)]);
        std::string layout;
        // layout_queries counts only when the result has a query name; either of the other two
        // settings is enough alone. With none of them the path stays empty.
        if ((!queryname.empty() && layout_queries) || layout_tables || layout_from_grd)
            layout = layout_file;
        // Cleared first, so that a true value after the run belongs to this run. The view is
        // restored differently in that case.
        layout_applied = false;
        // The rows come back ungrouped; the view is given back afterwards.
        grid().clear_groups();
        sql_call c =
            new_sql_call(data_display_window_dbnum, query.sql_text, "S", max_rows, fetch_rows);
        {
            busy_cursor busy;
            datacolno = 0;
            status_bar().set_text("Fetching data - please wait");
            if (debug_on) write_debug("refresh", "---------->");
            c.queryname = queryname;
            c.querytime = querytime;
            c.status = &status_bar();
            c.abort = [this](bool on) { enable_abort(on); };
            c.owner_sql_window = dynamic_cast<linked_window*>(sql_window_);
            c.qb_window = dynamic_cast<linked_window*>(gui_window_);
            c.window = this;
            c.grid = &grid();
            c.write_history = save_in_history;
            // Only Search Table has the statement recorded; a plain refresh
            // leaves the results with the history entry they came from.
            c.history.run_from = "Search Table";
            c.history.key = sqlsave_entry;
            c.layout_file = layout;
            c.keep_open_allowed = true;
            c.lob_files = true;
            c.show_progress = true;
            c.parms_given = num_parms > 0;
            c.parm_values = &values;
            // If the database could not be reached do_sql never ran, so the reason is written into
            // the call and reported by the same line as a failed statement.
            if (std::string moved = on_read_database([&c] { do_sql(c); }); !moved.empty()) {
                c.ok = false;
                c.msg = std::move(moved);
            }
        }
        if (!c.ok) status_bar().set_text(failure_text(c.diag, c.msg));
        if (!button_caption.empty()) set_button_caption(button_caption);
        rel_shown = was_rel;
        set_rel_buttons();
        set_buttons();
        if (!data_font_is_default && grid().row_count() > 0) {
            grid().set_current(1, 1);
            grid_font_pending = false;
            grid_set_font(grid(), data_font_name, static_cast<std::int16_t>(data_font_size), false,
                          true);
        }
        locked_ = was_locked;
        key_col_count = keys;
        if (was_upd) {
            upd_mode_ = true;
            run_external("edit_refresh");
            set_buttons();
            if (upd_mode_) grid().set_left_col(view.left_col);
        }
        if (kind == 1) return;
        restore_view(grid(), view, layout_applied);
        if (!layout_applied) show_expand_buttons();
        // The filter is run again over the new rows, after restore_view.
        if (view.had_filter) {
            findit2(current_find_style());
            set_find_buttons();
        }
        doresize();
        if (menu_item("mentotals")->isChecked()) show_totals(true, false);
        set_checked();
    } catch (const std::exception& e) {
        report_error("refresh_data", e);
    }
}

// Fills this window's grid from another grid without running a statement. Columns come first, then
// their types and the row count, then the cells, as each step needs the one before. take_copy then
// sets the window's own state.
void data_display_window::grid_copy(const grid_model& source,
                                    const std::vector<result_col>& described) {
    grid_model& g = grid();
    try {
        write_debug("grid_copy");
        doresize();
        const std::int32_t cols = source.col_count();
        std::vector<std::int32_t> ids;
        // Goes by data id rather than by visible row. An id that has no grid row at present (row
        // 0) is still copied, and the totals row is left out because it is not data.
        for (std::int32_t id : source.data_row_ids()) {
            std::int32_t row = source.row_of_data_id(id);
            if (row == 0 || source.row_key(row) != totals_key) ids.push_back(id);
        }
        const auto rows = static_cast<std::int32_t>(ids.size());
        data_display_window_colnum = static_cast<std::int16_t>(cols);
        g.set_redraw(false);
        g.remove_all_columns();
        grid_setup_result(g, true);
        g.set_row_count(rows);
        // The key is the column's number as text. Code that has a query column number finds the
        // grid column by that key, even if the column stands elsewhere.
        for (std::int32_t i = 1; i <= cols; ++i) {
            std::int32_t c = g.add_column(std::to_string(i), source.column(i).caption);
            g.edit_column(c).tag = std::to_string(i);
        }
        if (has_filter_) {
            grid_clear_filter(g);
            has_filter_ = false;
        }
        // described counts from 1 with slot 0 unused. With a size of 4 it covers columns 1 to 3; a
        // fourth grid column falls back to class C with no size or scale.
        std::vector<result_col_class> classes;
        for (std::int32_t k = 1; k <= cols; ++k) {
            const auto i = static_cast<std::size_t>(k);
            classes.push_back(
                i < described.size()
                    ? result_col_class{std::string(1, get_type_class(described[i].sql_type)),
                                       described[i].col_size, described[i].display_scale}
                    : result_col_class{"C", 0, 0});
        }
        grid_set_col_types(g, true, classes);
        grid_set_limits(g);
        g.set_row_count(rows);
        for (std::int32_t r = 1; r <= rows; ++r) {
            const std::int32_t id = ids[static_cast<std::size_t>(r - 1)];
            for (std::int32_t c = 1; c <= cols; ++c) g.copy_cell(r, c, source, id, c);
        }
        // The copy gets its own long-value files: the source keeps its own.
        lobs_.reset();
        claim_lob_files(1, true);
        grid_finish_fill(g, true, 1);
        grid_font_pending = true;
        check_font();
    } catch (const std::exception& e) {
        report_error("grid_copy", e);
        // Drawing was switched off above, and an exception must not leave the grid frozen.
        g.set_redraw(true);
    }
}

// Second half of a copy, to be called after grid_copy: it reads lobs_, which grid_copy has just
// renewed for the copied cells.
void data_display_window::take_copy(const copied_result& copy) {
    locked_ = copy.locked;
    data_display_window_haslobfiles = lobs_ != nullptr;
    data_display_window_lobfileseq = 0;
    queryname = copy.queryname;
    querytime = copy.querytime;
    diagrec = copy.diagrec;
    num_parms = copy.num_parms;
    set_owner_windows(copy.owner_sql_window, copy.gui_window);
    // Done before setvars receives the new connection number, because close_query finishes the
    // statement on the number the window still has.
    if (inthstmt_) close_query();
    more_rows = false;
    // A copy of rows read on a database the connection has left stays on it.
    query = copy.database.empty() ? make_data_query(copy.qinfo)
                                  : make_data_query(copy.qinfo, copy.database);
    take_columns(copy.cols);
    startrow = 1;
    // The copy has no history entry of its own, so a later refresh passes an empty key.
    sqlsave_entry.clear();
    // Together with num_parms this lets refresh_data run the copied statement with the same
    // values.
    parm_copy = copy.parm_values;
    setvars(copy.dbnum, copy.group, copy.elapsed, copy.caption, false, "", false);
}

}  // namespace vyx
