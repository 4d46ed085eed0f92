// The Data Display window's searches, totals, group calculations and cell
// commands.
#include <QAction>
#include <QFontDialog>
#include <QMdiSubWindow>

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
#include "datawin/column_list.h"
#include "datawin/datawin_state.h"
#include "datawin/dbacols.h"
#include "datawin/dbadata.h"
#include "datawin/dbadatafind.h"
#include "datawin/dbadataformat.h"
#include "datawin/dbadatatot.h"
#include "datawin/totals.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/forms.h"
#include "shell/grid_helpers.h"
#include "shell/sm_toolbar.h"
#include "shell/window_utils.h"

namespace vyx {

using namespace platform;

// ---- Find and filter ----

void dbadata::menu_find() {
    // Called for its effect: it loads find_style from the settings if that has not happened yet,
    // even when the grid is empty.
    current_find_style();
    if (grid().row_count() == 0 || grid().col_count() == 0) return;
    dbadatafind dlg(main_form());
    dlg.exec();
    find_after_dialog();
}

// Acts on data_find_result: 1 searches, 2 takes the filter off, and other values leave the grid
// alone. OK with an empty text also ends in the last branch and changes nothing.
void dbadata::find_after_dialog() {
    const bool totals = menu_item("mentotals")->isChecked();
    if (data_find_result == 1 && !data_find_text.empty()) {
        const bool standard = current_find_style() == 0;
        // Find next steps from cell to cell, so it is offered only after a style 0 search; the
        // other styles deal with whole rows at once.
        menu_item("menrefindtext")->setEnabled(standard);
        if (sm_tool* t = sm_->tool("findnext")) t->set_enabled(standard);
        if (standard)
            findit(1, 1);
        else
            findit2(current_find_style());
        // The totals are made again for the rows as they now stand. The second argument is false
        // so that the view does not jump from the match to the totals row.
        if (totals) show_totals(true, false);
    } else if (data_find_result == 2) {
        grid_clear_filter(grid());
        has_filter_ = false;
        if (totals) show_totals(true, false);
        status_bar().set_text("");
    } else {
        return;
    }
    set_find_buttons();
}

void dbadata::menu_find_next() {
    grid_model& g = grid();
    if (g.row_count() == 0 || g.col_count() == 0 || data_find_text.empty()) return;
    if (g.current_row() < 1)
        findit(1, 1);
    else
        findit(g.current_row(), g.current_col() + 1);
}

void dbadata::menu_show_all() {
    grid_clear_filter(grid());
    has_filter_ = false;
    status_bar().set_text("");
    set_find_buttons();
}

void dbadata::findit(std::int32_t startrow, std::int32_t startcol) {
    // The qualifier is needed: inside the class a plain findit names this method, which hides the
    // free function.
    std::string text = vyx::findit(grid(), startrow, startcol, &status_bar());
    if (text.empty()) return;
    status_bar().set_text(text);
    // Only the wording of the message tells a hit from a miss, so a change to that phrase in the
    // free findit would stop the scrolling here.
    if (text.find(" found at row ") != std::string::npos)
        sharpdata_->ensure_visible(grid().current_row(), grid().current_col());
}

void dbadata::findit2(int style) {
    try {
        std::string text = vyx::findit2(grid(), style, filter_test_);
        // An empty text leaves has_filter_ and the status bar as they were.
        if (text.empty()) return;
        has_filter_ = true;
        status_bar().set_text(text);
    } catch (const std::exception& e) {
        trace_error("findit2", e.what());
    }
}

void dbadata::set_find_buttons() {
    // Asks the grid itself rather than has_filter_, so the buttons follow the filter that is
    // really there.
    const bool on = has_row_filter(grid());
    if (QAction* a = menu_item("menshowall")) a->setEnabled(on);
    if (sm_tool* t = sm_->tool("unfind")) t->set_enabled(on);
}

// Joins the statement from the column tags in the grid's present column order. Columns without a
// tag are left out: tags a, empty and b give "a, b". The items follow sql_head directly, so it
// must bring its own trailing blank; the later parts are trimmed and get one blank each.
std::string dbadata::sql_gen_simple() const {
    std::string items;
    for (std::int32_t c = 1; c <= sharpdata_->model().col_count(); ++c) {
        const std::string& expr = sharpdata_->model().column(c).tag;
        if (!expr.empty()) items = append_sep(items, expr, ", ");
    }
    std::string sql = sql_head + items;
    for (const std::string* part : {&sql_middle, &where_clause, &sql_tail})
        if (!trim(*part).empty()) sql += " " + trim(*part);
    return sql;
}

void dbadata::frmquery_showdata(const std::string& sqlfilter, bool activate_frmquery) {
    if (!check_dbs_active()) return;
    // The split must come first, because the condition is merged into where_clause, one of the
    // pieces it yields. sql_text is rebuilt only after the merge succeeded.
    if (!sql_split_done_) splitup_sql();
    if (!apply_search_condition(where_clause, sqlfilter)) return;
    query.sql_text = sql_gen_simple();
    // The rows still to be fetched belong to the old statement, so its query is closed before the
    // new one runs.
    if (more_rows) {
        close_query();
        set_buttons();
    }
    refresh_data(0, hist_from_search);
    if (activate_frmquery) run_external("search_focus");
}

// ---- Totals and group calculations ----

void dbadata::show_totals(bool showtot, bool showtotrow) {
    try {
        grid_model& g = grid();
        if (g.row_count() == 0 || g.col_count() == 0) return;
        // Sorting by the headings is off while totals are shown and comes back when they are
        // removed.
        g.edit_appearance().heading_sort = !showtot;
        menu_item("mentotals")->setCheckable(true);
        menu_item("mentotals")->setChecked(showtot);
        if (sm_tool* t = sm_->tool("totals")) t->set_checked(showtot);
        if (!showtot) {
            if (has_totals_row(g)) {
                // The flag is up only during the removal, so that code reading it can tell this
                // row's removal from other deletions.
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
        // The totals row is the last one, so the row count is its number.
        if (showtotrow) sharpdata_->ensure_visible(g.row_count(), 1);
    } catch (const std::exception& e) {
        // An exception from remove_totals_row skips the line that lowers the flag, so it is
        // lowered here too.
        removing_totals_row = false;
        report_error("show_totals", e);
    }
}

void dbadata::menu_totals() {
    // The menu has toggled a checkable item before it calls this: its mark is
    // the state asked for. Before the first use the item is not checkable yet.
    QAction* item = menu_item("mentotals");
    show_totals(item->isCheckable() ? item->isChecked() : true, true);
    // A grid without rows takes no totals row: the mark follows the grid.
    if (item->isCheckable()) item->setChecked(has_totals_row(grid()));
}

void dbadata::menu_calc() {
    if (grid().groups().empty()) {
        msgbox("This function can only be used when the data has been grouped",
               msg_icon::information);
        return;
    }
    dbadatatot dlg(grid(), main_form());
    dlg.exec();
}

void dbadata::menu_format() {
    dbadataformat dlg(*this, main_form());
    dlg.layout_file = layout_file;
    dlg.exec();
}

void dbadata::menu_columns() {
    if (is_retrieved) {
        msgbox("Column Info not available for a Retrieved Query");
        return;
    }
    if (!sql_split_done_) splitup_sql();
    auto info = [this](std::int32_t c) -> const result_col* {
        // A negative key becomes a huge number in the cast and fails the upper bound test, so one
        // comparison on each side is enough. Columns without a result column give nullptr, which
        // the getters below turn into 0.
        const auto k = static_cast<std::size_t>(val_int(grid().column(c).key));
        return k >= 1 && k < col_info.size() ? &col_info[k] : nullptr;
    };
    dbacols dlg(main_form());
    // Both getters refer to the local info, so they may be called only while this method runs.
    fill_column_list(
        dlg.sgcols()->model(), grid(), dbadata_dbgroup,
        [&info](std::int32_t c) { return info(c) ? static_cast<int>(info(c)->sql_type) : 0; },
        [&info](std::int32_t c) { return info(c) ? info(c)->col_size : 0; });
    dlg.exec();
}

// ---- Selection and cell commands ----

void dbadata::do_selection_msg() {
    std::string text = selection_message(grid());
    if (!text.empty()) status_bar().set_text(text);
}

void dbadata::menu_copy(bool related) {
    // The related grid is used when asked for; otherwise copy_grid_ if it is set, and the main
    // data grid if not.
    grid_widget* g = related ? sgrel_ : (copy_grid_ ? copy_grid_ : sharpdata_);
    grid_copy_cells(g->model(), &status_bar(), main_form(), false, false);
}

// Widens the selection to whole columns: cells in columns 2 to 4 select all of those three. Only
// the first selected range counts, and without a selection the current column is taken.
void dbadata::menu_select_columns() {
    grid_model& g = grid();
    std::int32_t first = g.current_col(), last = g.current_col();
    if (!g.selection().empty()) {
        first = g.selection().front().first_col;
        last = g.selection().front().last_col;
    }
    if (first < 1) return;
    // The bounds were copied out above, since the clear empties the ranges they came from.
    g.clear_selection();
    g.select_columns(first, last);
}

// Uses the selection to hand the column to menu_copy and clears it afterwards; what the user had
// selected before is not put back.
void dbadata::menu_copy_column() {
    menu_select_columns();
    menu_copy(false);
    grid().clear_selection();
}

void dbadata::menu_sum_cells() {
    grid_sum_cells(grid());
}

// Takes the same route as menu_copy_column, with the sum in place of the copy.
void dbadata::menu_sum_column() {
    menu_select_columns();
    menu_sum_cells();
    grid().clear_selection();
}

void dbadata::menu_freeze(int index) {
    try {
        grid_model& g = grid();
        if (index == 0) {
            if (g.current_col() < 1) return;
            g.edit_column(g.current_col()).frozen = !g.column(g.current_col()).frozen;
        } else {
            std::int32_t row = g.current_row();
            // Choosing the same row twice undoes the freeze: with 3 rows frozen, row 3 gives 0,
            // while row 5 gives 5.
            g.edit_appearance().frozen_rows = g.appearance().frozen_rows == row ? 0 : row;
        }
        g.refresh();
    } catch (const std::exception& e) {
        trace_error("menfr", e.what());
    }
}

void dbadata::menu_hide(int index) {
    try {
        grid_model& g = grid();
        if (index == 0) {
            std::int32_t col = g.current_col();
            // A column already hidden is refused, or its key would stand twice in hidden_cols and
            // one later unhide step would show nothing new.
            if (col < 1 || g.column(col).hidden) return;
            g.edit_column(col).hidden = true;
            // The key is kept rather than the position, so the column is still found after columns
            // have moved.
            hidden_cols.push_back(g.column(col).key);
        } else {
            // The list works as a stack: index 1 brings back the column hidden last, and higher
            // values bring back all. A key no longer in the grid is dropped without effect, but
            // still uses up the single step of index 1.
            while (!hidden_cols.empty()) {
                if (std::int32_t col = g.find_column(hidden_cols.back()); col > 0)
                    g.edit_column(col).hidden = false;
                hidden_cols.pop_back();
                if (index == 1) break;
            }
        }
        hidden_cols_count = static_cast<std::int16_t>(hidden_cols.size());
        set_buttons();
    } catch (const std::exception& e) {
        trace_error("menhcol", e.what());
    }
}

void dbadata::menu_copy_lob() {
    grid_model& g = grid();
    if (g.current_row() < 1 || g.current_col() < 1) return;
    save_cell_to_file(std::string(g.cell(g.current_row(), g.current_col())), lob_copy_dir);
}

void dbadata::menu_toggle(const std::string& what) {
    grid_model& g = grid();
    grid_appearance& look = g.edit_appearance();
    if (what == "rownum") {
        // Column 0 holds the row numbers.
        g.edit_column(0).hidden = !g.column(0).hidden;
    } else if (what == "groupbar") {
        look.group_box_visible = !look.group_box_visible;
    } else if (what == "twocolor") {
        grid_two_tone(g, !look.two_tone);
    } else if (what == "varwidth") {
        // The argument is the state before the switch: uniform heights now mean that varying ones
        // are asked for.
        grid_set_row_heights(g, look.uniform_row_height, min_row_height);
    }
    set_checked();
}

// ---- Transactions, fonts, owner ----

void dbadata::menu_transaction(int index) {
    if (!check_dbs_active()) return;
    // Index 0 turns transaction mode on, 1 commits and other values roll back. An empty text means
    // success; setmode follows in either case, so the window's state is brought up to date after a
    // failure too.
    std::string error = index == 0   ? set_tran_mode(dbadata_dbnum, "ON", true)
                        : index == 1 ? do_commit(dbadata_dbnum, true, true)
                                     : do_rollback(dbadata_dbnum, true, true);
    if (!error.empty()) msgbox(error, msg_icon::error);
    setmode();
}

void dbadata::menu_font(int index) {
    // Without a usable stored size the dialog starts at 9 points, as Qt would otherwise choose a
    // default of its own.
    QFont start(to_q(data_font_name), data_font_size > 0 ? data_font_size : 9);
    if (index == 1) start = QFont("Monospace", data_font_size > 0 ? data_font_size : 9);
    // Index 2 restores the default font without asking. The other values open the dialog, and
    // cancelling it leaves the stored font as it was.
    if (index == 2) {
        data_font_name = default_font_name;
        data_font_size = default_font_size;
    } else {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, start, this, tr("Font"));
        if (!ok) return;
        data_font_name = from_q(f.family());
        data_font_size = f.pointSize();
    }
    change_font();
}

void dbadata::menu_goto_owner() {
    // The SQL window comes first when both are set. is_loaded is asked before the pointer is used,
    // because the owner may have been closed meanwhile.
    QWidget* owner = sql_window_ ? sql_window_ : gui_window_;
    if (!owner || !is_loaded(owner)) return;
    // In the workspace the owner sits inside a subwindow, and showing a widget has no visible
    // effect while its parent is hidden.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget())) sub->show();
    owner->show();
    owner->setFocus();
}

void dbadata::menu_compare(bool with_file) {
    // Grouped data is turned away before either kind of comparison is started by name.
    if (!grid().groups().empty()) {
        msgbox("Cannot do the compare when your data is grouped", msg_icon::information);
        return;
    }
    run_external(with_file ? "compare_file" : "compare_window");
}

}  // namespace vyx
