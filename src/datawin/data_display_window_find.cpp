// The Data Display window's searches, totals, group calculations and cell
// commands.
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_files.h"
#include "core/text_helpers.h"
#include "datawin/column_hiding.h"
#include "datawin/column_list.h"
#include "datawin/data_display_window.h"
#include "datawin/data_find_dialog.h"
#include "datawin/datawin_state.h"
#include "datawin/format_data_dialog.h"
#include "datawin/group_calculations_dialog.h"
#include "datawin/related_rows.h"
#include "datawin/result_columns_dialog.h"
#include "datawin/totals.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

// ---- Find and filter ----

void data_display_window::menu_find() {
    current_find_style();
    if (grid().row_count() == 0 || grid().col_count() == 0) return;
    data_find_dialog dlg(main_form());
    dlg.exec();
    find_after_dialog(dlg.result());
}

// Result 1 runs the search and 2 removes the filter; any other result, or a search with no text,
// leaves everything as it is. Both real cases can change which rows are shown, so a totals row is
// worked out again afterwards.
void data_display_window::find_after_dialog(int result) {
    const bool totals = menu_item("mentotals")->isChecked();
    if (result == 1 && !data_find_text.empty()) {
        const bool standard = current_find_style() == 0;
        // Only style 0 steps from one match to the next through findit(). The other styles filter
        // the rows, so Find Next has nothing to continue and is turned off.
        menu_item("menrefindtext")->setEnabled(standard);
        if (sm_tool* t = sm_->tool("findnext")) t->set_enabled(standard);
        if (standard)
            findit(1, 1);
        else
            findit2(current_find_style());
        // The second argument is false so that the grid does not scroll down to the totals row and
        // away from the match.
        if (totals) show_totals(true, false);
    } else if (result == 2) {
        grid_clear_filter(grid());
        has_filter_ = false;
        if (totals) show_totals(true, false);
        status_bar().set_text("");
    } else {
        return;
    }
    set_find_buttons();
}

void data_display_window::menu_find_next() {
    grid_model& g = grid();
    if (g.row_count() == 0 || g.col_count() == 0 || data_find_text.empty()) return;
    // The search goes on one column to the right, or it would find the current cell again: from
    // row 4, column 2 it starts at row 4, column 3. On the last column the start is one past
    // col_count(), and is passed on like that.
    if (g.current_row() < 1)
        findit(1, 1);
    else
        findit(g.current_row(), g.current_col() + 1);
}

void data_display_window::menu_show_all() {
    grid_clear_filter(grid());
    has_filter_ = false;
    status_bar().set_text("");
    set_find_buttons();
}

void data_display_window::findit(std::int32_t startrow, std::int32_t startcol) {
    // The prefix is needed: inside the class the plain name means this method, not the free
    // function that does the search.
    std::string text = vyx::findit(grid(), startrow, startcol, &status_bar());
    if (text.empty()) return;
    status_bar().set_text(text);
    // The returned message is also the result. A match is known only by these words in it, so
    // rewording the message in the free function would stop the grid from scrolling to the match.
    if (text.find(" found at row ") != std::string::npos)
        sharpdata_->ensure_visible(grid().current_row(), grid().current_col());
}

void data_display_window::findit2(int style) {
    try {
        std::string text = vyx::findit2(grid(), style, filter_test_);
        // An empty text means there is nothing to announce, and has_filter_ then keeps its value.
        if (text.empty()) return;
        has_filter_ = true;
        status_bar().set_text(text);
    } catch (const std::exception& e) {
        trace_error("findit2", e.what());
    }
}

void data_display_window::set_find_buttons() {
    // The grid itself is asked, not has_filter_, so the buttons follow the filter that is really
    // in place. Call this after every change to the filter.
    const bool on = has_row_filter(grid());
    if (QAction* a = menu_item("menshowall")) a->setEnabled(on);
    if (sm_tool* t = sm_->tool("unfind")) t->set_enabled(on);
}

// The statement is put together from the parts that splitup_sql() leaves, so the split has to be
// done first; both callers here see to that.
std::string data_display_window::sql_gen_simple() const {
    const grid_model& g = sharpdata_->model();
    // The select list follows the visible columns in grid order; while they
    // are all there in their first order the list stays as the user wrote it.
    std::string items;
    std::int32_t n = 0;
    bool first_order = true;
    // With no select items or no columns the loop is skipped, n stays 0 and the list is used as
    // written.
    if (std::min<std::int32_t>(select_item_count_, g.col_count()) > 0) {
        for (std::int32_t c = 1; c <= g.col_count(); ++c) {
            const grid_column& col = g.column(c);
            if (col.hidden || col.tag.empty()) continue;
            items = append_sep(items, col.tag, ", ");
            ++n;
            // The key is the column's number in the original select list. Keys 1, 2, 3 keep the
            // first order; with the second of three columns hidden the keys are 1, 3, and the 3 in
            // second place breaks it.
            if (val_int(col.key) != n) first_order = false;
        }
    }
    // The order alone is not enough: with the last of three columns hidden, keys 1, 2 are in order
    // but n is 2, so the list is built from the tags. When no column counts, the original list
    // stands in, as a SELECT needs one.
    if (n == 0 || (first_order && n == select_item_count_)) items = trim(query.qi.select_list);
    // Nothing is put between sql_head and what follows, so the head has to bring its own closing
    // blank.
    std::string sql =
        sql_head + (query.qi.is_distinct ? "DISTINCT " : "") + items + " " + sql_middle;
    // A blank goes in only where the middle part does not already end in a blank or line break. An
    // empty middle needs none, because the items are followed by one above.
    if (!where_clause.empty() && !sql_middle.empty() &&
        std::string_view("\r\n ").find(sql_middle.back()) == std::string_view::npos)
        sql += " ";
    sql += where_clause;
    if (!sql_tail.empty()) sql += " " + sql_tail;
    return sql;
}

void data_display_window::rewrite_sql_from_columns() {
    // Only a SELECT with a text and a live connection is rewritten; for other results hiding a
    // column changes the grid alone.
    if (query.not_select || query.sql_text.empty() || !data_display_window_dbsactive) return;
    // The split is done once and its parts are then reused, so a search condition put into
    // where_clause earlier is still there when the columns change.
    if (!sql_split_done_) splitup_sql();
    query.sql_text = sql_gen_simple();
    set_info();
}

void data_display_window::search_table_window_showdata(const std::string& sqlfilter,
                                                       bool activate_search_table_window) {
    if (!check_dbs_active()) return;
    if (!sql_split_done_) splitup_sql();
    // If the condition is not applied, the method stops before the statement, the open query or
    // the rows are touched.
    if (!apply_search_condition(where_clause, sqlfilter)) return;
    query.sql_text = sql_gen_simple();
    // The open query still delivers rows of the old statement, so it is closed before the new one
    // runs, and the buttons are set to match.
    if (more_rows) {
        close_query();
        set_buttons();
    }
    refresh_data(0, hist_from_search);
    if (activate_search_table_window) run_external("search_focus");
}

void data_display_window::menu_show_value(int index) {
    try {
        grid_model& g = grid();
        // Row and column come from the last click, and the grid may have shrunk since, so both are
        // checked against its present size.
        if (rowno < 1 || rowno > g.row_count() || datacolno < 1 || datacolno > g.col_count())
            return;
        if (!check_dbs_active()) return;
        if (!sql_split_done_) splitup_sql();
        // A group heading is no row of the result and has no value to search for.
        if (g.is_group_row(rowno)) return;
        // The key, not the position, leads to the column's details: a column dragged from third to
        // first place still has key 3 and uses col_info[3]. Both limits are checked because the
        // key is parsed from text.
        const std::int64_t k = val_int(g.column(datacolno).key);
        if (k < 1 || k > data_display_window_colnum ||
            k >= static_cast<std::int64_t>(col_info.size()))
            return;
        const result_col& col = col_info[static_cast<std::size_t>(k)];
        // Index 2 asks for no condition at all; every other index has one built from the cell's
        // value and the column's type and size.
        const std::string filter =
            index == 2 ? ""
                       : show_value_filter(data_display_window_dbnum, get_actual_colname(datacolno),
                                           std::string(g.cell(rowno, datacolno)), col.sql_type,
                                           col.col_size, index);
        search_table_window_showdata(filter, true);
    } catch (const std::exception& e) {
        report_error("menshowval", e);
    }
}

// ---- Totals and group calculations ----

void data_display_window::show_totals(bool showtot, bool showtotrow) {
    try {
        grid_model& g = grid();
        if (g.row_count() == 0 || g.col_count() == 0) return;
        // A click on a heading must not sort while totals are shown, since the totals row belongs
        // at the bottom.
        g.edit_appearance().heading_sort = !showtot;
        // An item that is not checkable shows no mark, so this has to come before setChecked().
        menu_item("mentotals")->setCheckable(true);
        menu_item("mentotals")->setChecked(showtot);
        if (sm_tool* t = sm_->tool("totals")) t->set_checked(showtot);
        if (!showtot) {
            if (has_totals_row(g)) {
                // The flag is up only while the window itself takes the row out. The handler below
                // lowers it too, or an error in the removal would leave it up for good.
                removing_totals_row = true;
                remove_totals_row(g);
                removing_totals_row = false;
            }
            return;
        }
        // While the query still has rows to fetch, the totals are those of
        // the rows fetched so far, and the row and the message line say so.
        put_totals_row(g, more_rows);
        if (more_rows)
            status_bar().set_text("Totals cover the " + plural_text("row", fetched_rows) +
                                  " fetched so far; Get More Rows fetches the rest");
        // The totals row is the last one, so the last row is brought into view.
        if (showtotrow) sharpdata_->ensure_visible(g.row_count(), 1);
    } catch (const std::exception& e) {
        removing_totals_row = false;
        report_error("show_totals", e);
    }
}

void data_display_window::menu_totals() {
    // The menu has toggled a checkable item before it calls this: its mark is
    // the state asked for. Before the first use the item is not checkable yet.
    QAction* item = menu_item("mentotals");
    show_totals(item->isCheckable() ? item->isChecked() : true, true);
    // A grid without rows takes no totals row: the mark follows the grid.
    if (item->isCheckable()) item->setChecked(has_totals_row(grid()));
}

void data_display_window::menu_column_totals() {
    grid_model& g = grid();
    const std::int32_t col = g.current_col();
    if (col < 1 || col > g.col_count()) return;
    // The sum is offered only for columns the grid holds as decimals; other types are turned away
    // even if their text looks like a number.
    if (g.column(col).type != value_type::decimal) {
        msgbox("Column is not numeric");
        return;
    }
    if (g.groups().empty()) {
        msgbox("This function can only be used when the data has been grouped",
               msg_icon::information);
        return;
    }
    // Only the outermost group level gets the sum; deeper levels keep what they have.
    group_level& level = g.edit_groups().front();
    // The assignment drops any calculations the level had, so the sum is sure to be the first one,
    // the one GroupCalc(1) in the footer means.
    level.calcs = {group_calc{calc_type::sum, g.column(col).key}};
    level.footer_source = text_source::formula;
    // For a column headed Amount the formula reads 'sum of Amount is ' & GroupCalc(1): a quoted
    // text joined to the result.
    level.footer_formula = "'sum of " + g.column(col).caption + " is ' & GroupCalc(1)";
    level.footer_shown = true;
    g.refresh_groups();
}

void data_display_window::menu_calc() {
    if (grid().groups().empty()) {
        msgbox("This function can only be used when the data has been grouped",
               msg_icon::information);
        return;
    }
    group_calculations_dialog dlg(grid(), main_form());
    dlg.exec();
}

void data_display_window::menu_format() {
    format_data_dialog dlg(*this, main_form());
    dlg.layout_file = layout_file;
    dlg.exec();
}

void data_display_window::menu_columns() {
    // A result read from a file has column names but no SQL types or sizes, which are what this
    // dialog would list.
    if (is_retrieved) {
        msgbox("Column Info not available for a Retrieved Query");
        return;
    }
    if (!sql_split_done_) splitup_sql();
    auto info = [this](std::int32_t c) -> const result_col* {
        // The key is turned into the original column number, so moved columns show their own
        // details. A negative key becomes a huge unsigned number and fails the upper limit; a
        // column without details gives null, and the callbacks below then answer 0.
        const auto k = static_cast<std::size_t>(val_int(grid().column(c).key));
        return k >= 1 && k < col_info.size() ? &col_info[k] : nullptr;
    };
    result_columns_dialog dlg(main_form());
    fill_column_list(
        dlg.sgcols()->model(), grid(), data_display_window_dbgroup,
        [&info](std::int32_t c) { return info(c) ? static_cast<int>(info(c)->sql_type) : 0; },
        [&info](std::int32_t c) { return info(c) ? info(c)->col_size : 0; });
    dlg.exec();
}

// ---- Selection and cell commands ----

void data_display_window::do_selection_msg() {
    std::string text = selection_message(grid());
    if (!text.empty()) status_bar().set_text(text);
}

void data_display_window::menu_copy(bool related) {
    // The related rows are copied when asked for; otherwise copy_grid_ comes first if it is set,
    // then the result grid.
    grid_widget* g = related ? sgrel_ : (copy_grid_ ? copy_grid_ : sharpdata_);
    grid_copy_cells(g->model(), &status_bar(), main_form(), false, false);
}

void data_display_window::menu_select_all() {
    grid_model& g = grid();
    if (g.data_row_count() < 1 || g.col_count() < 1) return;
    g.set_selection({grid_range{1, g.data_row_count(), 1, g.col_count()}});
}

void data_display_window::menu_select_columns() {
    grid().select_columns_of_selection();
}

void data_display_window::menu_select_rows() {
    grid_model& g = grid();
    std::int32_t first = g.current_row(), last = g.current_row();
    // Only the first range of a selection counts: rows 3 to 5 in columns 2 to 4 become rows 3 to 5
    // in all columns. With nothing selected it is the current row.
    if (!g.selection().empty()) {
        first = g.selection().front().first_row;
        last = g.selection().front().last_row;
    }
    if (first < 1 || g.col_count() < 1) return;
    g.set_selection({grid_range{first, last, 1, g.col_count()}});
}

void data_display_window::menu_copy_column() {
    menu_select_columns();
    menu_copy(false);
    // The widened selection was only a means for the copy; it is cleared, and the cells selected
    // before are not selected again.
    grid().clear_selection();
}

void data_display_window::menu_sum_cells() {
    grid_sum_cells(grid());
}

void data_display_window::menu_sum_column() {
    menu_select_columns();
    menu_sum_cells();
    grid().clear_selection();
}

void data_display_window::menu_freeze(int index) {
    try {
        grid_model& g = grid();
        // Index 0 switches the current column, 2 releases all columns and 3 all rows. Any other
        // index freezes the rows down to the current one.
        if (index == 0) {
            if (g.current_col() < 1) return;
            g.edit_column(g.current_col()).frozen = !g.column(g.current_col()).frozen;
        } else if (index == 2) {
            for (std::int32_t c = 1; c <= g.col_count(); ++c) g.edit_column(c).frozen = false;
        } else if (index == 3) {
            g.edit_appearance().frozen_rows = 0;
        } else {
            std::int32_t row = g.current_row();
            // The same command also undoes itself: on row 4 it freezes four rows, and given there
            // again it sets 0. On another row it moves the limit.
            g.edit_appearance().frozen_rows = g.appearance().frozen_rows == row ? 0 : row;
        }
        g.refresh();
    } catch (const std::exception& e) {
        trace_error("menfr", e.what());
    }
}

void data_display_window::menu_hide(int index) {
    try {
        grid_model& g = grid();
        if (index == 0) {
            std::int32_t col = g.current_col();
            if (col < 1 || g.column(col).hidden) return;
            g.edit_column(col).hidden = true;
            // Keys are kept because a position changes when columns are moved. The list works as a
            // stack: the column hidden last is the first to come back.
            hidden_cols.push_back(g.column(col).key);
        } else {
            if (hidden_cols.empty()) return;
            std::string message = "All hidden columns have been re-displayed";
            while (!hidden_cols.empty()) {
                // A key whose column is no longer in the grid is simply dropped from the list.
                if (std::int32_t col = g.find_column(hidden_cols.back()); col > 0) {
                    g.edit_column(col).hidden = false;
                    if (index == 1)
                        message = "Column " + g.column(col).caption + " has been re-displayed";
                }
                hidden_cols.pop_back();
                if (index == 1) break;
            }
            status_bar().set_text(message);
        }
        hidden_cols_count = static_cast<std::int16_t>(hidden_cols.size());
        // The statement follows the visible columns, so it is rewritten after each change, and
        // only then are the buttons set.
        rewrite_sql_from_columns();
        set_buttons();
    } catch (const std::exception& e) {
        trace_error("menhcol", e.what());
    }
}

void data_display_window::menu_hide_by_value(bool nulls) {
    grid_model& g = grid();
    if (g.row_count() == 0) return;
    std::string value;
    if (!nulls) {
        std::optional<std::string> answer = current_host().input_box(
            "Enter a value. Columns will be hidden if they contain only this value. Enter <b> to "
            "represent a blank",
            "Hide Columns", "");
        // Cancel and an empty answer both end the command; a blank value has to be given by the
        // mark named in the prompt.
        if (!answer || answer->empty()) return;
        value = hide_compare_value(*answer);
    }
    std::int32_t count = 0;
    try {
        busy_cursor busy;
        // The list is worked out once, before the first column is hidden, so the hiding cannot
        // affect which columns qualify.
        for (std::int32_t col : uniform_columns(g, nulls, value)) {
            g.edit_column(col).hidden = true;
            hidden_cols.push_back(g.column(col).key);
            ++count;
        }
    } catch (const std::exception& e) {
        report_error("menhide", e);
    }
    // These steps stand outside the try block: if an error stops the loop, the columns hidden by
    // then are still counted, taken out of the statement and reported.
    hidden_cols_count = static_cast<std::int16_t>(hidden_cols.size());
    rewrite_sql_from_columns();
    set_buttons();
    status_bar().set_text(plural_text("column", count) + " hidden");
}

void data_display_window::menu_copy_lob() {
    grid_model& g = grid();
    if (g.current_row() < 1 || g.current_col() < 1) return;
    save_cell_to_file(std::string(g.cell(g.current_row(), g.current_col())), lob_copy_dir);
}

void data_display_window::menu_toggle(const std::string& what) {
    grid_model& g = grid();
    grid_appearance& look = g.edit_appearance();
    if (what == "rownum") {
        g.edit_column(0).hidden = !g.column(0).hidden;
    } else if (what == "groupbar") {
        look.group_box_visible = !look.group_box_visible;
    } else if (what == "twocolor") {
        grid_two_tone(g, !look.two_tone);
    } else if (what == "varwidth") {
        // The present uniform setting is passed as the wish for varying heights: uniform rows
        // become varying, and varying ones uniform.
        grid_set_row_heights(g, look.uniform_row_height, min_row_height);
    }
    set_checked();
}

// ---- Transactions, fonts, owner ----

void data_display_window::menu_transaction(int index) {
    // Begin Trans needs no check: on a closed connection the driver says so.
    diag_answer answer;
    // Index 0 starts a transaction, 1 commits and any other value rolls back.
    if (index == 0) {
        const std::string err = set_tran_mode(data_display_window_dbnum, "ON", true, &answer);
        if (!err.empty()) {
            msgbox(failure_text(answer, err));
            return;
        }
        conn_info& c = conns[static_cast<std::size_t>(data_display_window_dbnum)];
        // The counts of statements and rows start from zero with each transaction; the rollback
        // note below depends on the row count.
        c.txn_stmts = 0;
        c.txn_rows = 0;
        setmode();
        msgbox(
            "System put into Transaction mode.\rChanges will not be committed until Commit or "
            "Rollback is selected.");
        return;
    }
    if (!check_dbs_active()) return;
    // The count is read before the commit or rollback, because it describes the transaction that
    // is about to end.
    const std::int32_t changed_rows =
        conns[static_cast<std::size_t>(data_display_window_dbnum)].txn_rows;
    std::string error = index == 1 ? do_commit(data_display_window_dbnum, true, true, &answer)
                                   : do_rollback(data_display_window_dbnum, true, true, &answer);
    // Transaction mode is left only if the commit or rollback worked and automatic commit is the
    // user's setting. A failure here lands in the same variable, so one test below covers both
    // steps.
    if (error.empty() && auto_commit)
        error = set_tran_mode(data_display_window_dbnum, "OFF", true, &answer);
    if (!error.empty()) {
        msgbox(failure_text(answer, error));
        setmode();
        return;
    }
    // A rollback restores the database but not the grid, which still shows the edited values. The
    // note is left out when no rows were changed.
    if (index == 2 && upd_mode_ && changed_rows > 0)
        msgbox("Note: you will need to Refresh the data (F5) to restore the data in the grid");
    setmode();
}

void data_display_window::menu_font(int index) {
    if (index == 0) {
        bool ok = false;
        // QFont needs a size above zero, so 9 points stand in when none is set.
        const QFont f = QFontDialog::getFont(
            &ok, QFont(to_q(data_font_name), data_font_size > 0 ? data_font_size : 9), this,
            tr("Font"));
        if (!ok) return;
        data_font_name = from_q(f.family());
        data_font_size = f.pointSize();
    } else if (index == 1) {
        // The desktop's fixed-pitch font, at 8 points.
        data_font_name = from_q(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        data_font_size = 8;
    } else {
        data_font_name = default_font_name;
        data_font_size = default_font_size;
    }
    change_font();
    // The fonts are compared after the change, so picking the default name and size by hand also
    // counts as the default.
    data_font_is_default =
        data_font_name == default_font_name && data_font_size == default_font_size;
    if (index == 0)
        msgbox(
            "If you have changed to a larger font, you may wish to increase the row height.\r\n"
            "This is done with Options > Display Options > Minimum Row Height",
            msg_icon::information);
}

void data_display_window::menu_goto_owner() {
    QWidget* owner = sql_window_ ? sql_window_ : gui_window_;
    if (!owner) return;
    // The window may have been closed since its pointer was stored, so it is looked up among the
    // loaded ones before it is shown.
    if (!is_loaded(owner)) {
        msgbox("Window cannot be found - may have been closed");
        return;
    }
    show_form_in_front(owner);
}

void data_display_window::menu_compare(bool with_file) {
    if (!grid().groups().empty()) {
        msgbox("Cannot do the compare when your data is grouped", msg_icon::information);
        return;
    }
    run_external(with_file ? "compare_file" : "compare_window");
}

}  // namespace vyx
