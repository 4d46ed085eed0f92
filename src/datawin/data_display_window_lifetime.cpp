// The Data Display window between opening and closing: activation, layout,
// fonts, the grids' events and pop-up menus, and closing with the clean-up
// of its statement and long-value files.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "datawin/data_editor.h"
#include "datawin/data_output.h"
#include "datawin/lob_folder.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqltext/sql_format.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/kit_state.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

// Ties both grids to the window. The grid that last took the focus becomes copy_grid_, so
// sharpdata_ and sgrel_ each claim it in a got_focus handler. rowno and datacolno are set before
// on_row_change runs, which thus finds them already current.
void data_display_window::connect_grid() {
    connect(sharpdata_, &grid_widget::row_col_change, this, [this](std::int32_t, std::int32_t) {
        rowno = grid().current_row();
        datacolno = grid().current_col();
        on_row_change();
    });
    connect(sharpdata_, &grid_widget::selection_change, this, [this] {
        // A message beginning with "Column" is left standing, and an empty selection writes none.
        // The sum is refreshed in either case, because an emptied selection has to hide its panel.
        if (message_text().rfind("Column", 0) != 0 && !grid().selection().empty())
            do_selection_msg();
        show_selection_sum();
    });
    connect(sharpdata_, &grid_widget::got_focus, this, [this] {
        copy_grid_ = sharpdata_;
        set_buttons();
    });
    connect(sgrel_, &grid_widget::got_focus, this, [this] { copy_grid_ = sgrel_; });
    connect(sharpdata_, &grid_widget::double_click, this, &data_display_window::grid_double_click);
    connect(sharpdata_, &grid_widget::after_sort, this, [this](std::int32_t) { after_sort(); });
    connect(sharpdata_, &grid_widget::group_change, this, [this] { show_expand_buttons(); });
    connect(sharpdata_, &grid_widget::mouse_down, this, [this](int button, int, int x, int y) {
        panels_[2]->setVisible(false);
        grid_popup(button, x, y);
    });
    connect(sgrel_, &grid_widget::mouse_down, this, [this](int button, int, int x, int y) {
        if (button == 2) menlinkh_->popup(sgrel_->mapToGlobal(QPoint(x, y)));
    });
    QHeaderView* header = sharpdata_->table()->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &data_display_window::heading_popup);
    connect_grid_events();
}

// Drops the sort cursor and puts a note in the status bar. The limit is tested first: with
// max_rows at 500 and 500 rows in the grid, sort_note is shown even when typed_sort is set.
void data_display_window::after_sort() {
    sort_cursor_.reset();
    // Only the rows fetched were sorted when the fetch stopped at the limit.
    if (grid().data_row_count() >= max_rows)
        status_bar().set_text(sort_note);
    else if (typed_sort)
        status_bar().set_text(sort_saved_message_);
}

void data_display_window::panel_clicked(int n) {
    std::string text = panel_view_text(status_panel(n), query.sql_text);
    if (!text.empty()) show_msgbox(text, main_form(), "", true, false, false, false, nullptr);
}

void data_display_window::message_line_clicked() {
    const std::string text = message_text();
    if (message_line_shown_whole(text)) msgbox(text);
}

// Runs on each change of the selection, so a failure is only traced: the text then stays empty,
// which clears and hides the panel just as a selection without a sum does.
void data_display_window::show_selection_sum() {
    std::string text;
    try {
        text = selection_sum_text(grid());
    } catch (const std::exception& e) {
        trace_error("show_selection_sum", e.what());
    }
    panels_[2]->setText(to_q(text));
    panels_[2]->setVisible(!text.empty());
}

// Picks one of three menus for button 2: the one for several cells, edit mode's cell menu, or the
// row menu. Only for the row menu is the current cell moved to the pointer first.
void data_display_window::grid_popup(int button, int x, int y) {
    if (button != 2) return;
    const grid_model& g = grid();
    bool several = false;
    if (!g.selection().empty()) {
        // The first range alone decides. Rows 3 to 3 and columns 2 to 2 are one cell and leave
        // several false; columns 2 to 4 make it true.
        const grid_range& r = g.selection().front();
        several = r.first_row != r.last_row || r.first_col != r.last_col;
    }
    QMenu* menu = several ? menselmult_ : menrowopt_;
    if (!several && upd_mode_) {
        // Edit mode: Copy from another row on the new-row line, Delete Row
        // on the others.
        const bool insert_row =
            g.current_row() > 0 && data_editor::of(*this).newrow_line() == g.current_row();
        menu_item("menecopy")->setVisible(insert_row);
        menu_item("mened")->setVisible(!insert_row);
        QAction* freeze = menu_item("menfr2");
        freeze->setCheckable(true);
        freeze->setChecked(g.current_col() >= 1 && g.column(g.current_col()).frozen);
        menu = mene_;
    } else if (!several) {
        // The menu is about the cell under the pointer.
        if (!move_to_cell_at(x, y)) return;
        // Only a value kept in a file can be copied as one.
        menu_item("mencopyfile")
            ->setVisible(
                !get_vyxfile_name(std::string(g.cell(g.current_row(), g.current_col()))).empty());
    }
    menu->popup(sharpdata_->mapToGlobal(QPoint(x, y)));
}

// Makes the cell under the pointer current for the pop-up's commands. A point off the data leaves
// the current cell alone, so the result is false only when there is no current cell to fall back
// on.
bool data_display_window::move_to_cell_at(int x, int y) {
    grid_table_view* view = sharpdata_->table();
    // The pointer comes in the coordinates of the grid widget, while indexAt wants those of the
    // table's viewport.
    const QModelIndex at = view->indexAt(view->viewport()->mapFrom(sharpdata_, QPoint(x, y)));
    grid_model& g = grid();
    if (at.isValid()) {
        const std::int32_t row = sharpdata_->adapter()->model_row(at.row());
        const std::int32_t col = sharpdata_->adapter()->model_col(at.column());
        if (row >= 1 && col >= 1) g.set_current(row, col);
    }
    return g.current_row() >= 1 && g.current_col() >= 1;
}

void data_display_window::heading_popup(const QPoint& pos) {
    QHeaderView* header = sharpdata_->table()->horizontalHeader();
    const int section = header->logicalIndexAt(pos);
    if (section >= 0) {
        // The adapter's column sections follow the model's columns.
        std::int32_t col = static_cast<std::int32_t>(section) + 1;
        // Section 2, for example, is column 3. With no current row, row 1 is used so that the
        // heading commands still find their column current.
        if (col <= grid().col_count()) grid().set_current(std::max(1, grid().current_row()), col);
    }
    mencolheader_->popup(header->mapToGlobal(pos));
}

// Shows lblmsg_ whenever the main grid is hidden, and turns a mouse release on the message line or
// a panel into a click. Panel 0 is left out of the loop. Every event still goes on to the base
// class.
bool data_display_window::eventFilter(QObject* watched, QEvent* e) {
    if (watched == sharpdata_) {
        if (e->type() == QEvent::Show) lblmsg_->setVisible(false);
        if (e->type() == QEvent::Hide) lblmsg_->setVisible(true);
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == statmsg_) message_line_clicked();
        for (std::size_t n = 1; n < panels_.size(); ++n)
            if (watched == panels_[n]) panel_clicked(static_cast<int>(n));
    }
    return QWidget::eventFilter(watched, e);
}

void data_display_window::connection_closed(int dbnum) {
    if (!let_go_of_connection(data_display_window_dbnum, dbnum, this)) return;
    // The rows stay to be read; the commands that need the database say
    // that it is not connected. On activation the window finds its
    // connection again by name, as a saved result does.
    data_display_window_dbsactive = false;
    set_buttons();
}

// Closes the statement still held on a connection about to go, so that it does not stand in the
// way of the disconnect. The test for 0 matters, as a window without a connection has number 0 too
// and would otherwise match.
void data_display_window::connection_closing(int dbnum) {
    // A fetch of the window's own under way keeps its statement: the
    // disconnect then says why it could not close.
    if (dbnum <= 0 || dbnum != data_display_window_dbnum || !inthstmt_ || query_running ||
        fetching_data)
        return;
    close_query();
    set_buttons();
}

// Runs in two stages. A failure in the first is reported and ends the activation; one in the
// second is reported only when no filter window is showing. setmode follows set_buttons because
// both set the visibility of the transaction menu, and setmode is to have the last word.
void data_display_window::Form_Activate() {
    try {
        check_font();
        if (query.has_group_by) query.layout_table.clear();
        if (QAction* a = menu_item("menrefindtext")) a->setEnabled(false);
        if (QAction* a = menu_item("menconn")) a->setVisible(conn_count == 0);
        rowno = 1;
        datacolno = 0;
        set_buttons();
        setmode();
    } catch (const std::exception& e) {
        report_error("data_act", e);
        return;
    }
    auto rest = [this] {
        if (showing_filter_window) run_external("search_focus");
        if (data_display_window_dbnum == 0 && !data_display_window_dbname.empty()) {
            if (int found = find_dbs(data_display_window_dbname); found > 0) {
                data_display_window_dbnum = found;
                data_display_window_dbsactive = true;
                // The fresh analysis replaces the whole query, so the old one is kept to give back
                // its database and, when the analysis finds no layout table, the layout and edit
                // names.
                const data_query kept = query;
                query = analyse_data_query(found, kept.sql_text);
                if (!kept.database.empty()) query = make_data_query(query.qi, kept.database);
                if (query.layout_table.empty()) {
                    query.layout_table = kept.layout_table;
                    query.edit_table = kept.edit_table;
                    query.edit_object = kept.edit_object;
                }
                data_display_window_dbgroup = conns[static_cast<std::size_t>(found)].profile_group;
                sql_split_done_ = false;
                set_buttons();
            }
        }
        if (main_window* m = main_mdi()) {
            if (!sbutt.empty()) m->setactive(sbutt);
            m->window_connection_changed(this, data_display_window_dbnum);
        }
        doresize();
    };
    try {
        rest();
    } catch (const std::exception& e) {
        if (!showing_filter_window) report_error("data_act", e);
    }
}

void data_display_window::doresize() {
    try {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            sub && mdimax && sub->isVisible() && !sub->isMaximized())
            sub->showMaximized();
        // A related pane that is shown but has no height would stay out of sight. It gets two
        // fifths: a splitter 500 high is divided into 300 and 200.
        if (rel_shown && splitter_->sizes().value(1) == 0) {
            const int h = splitter_->height();
            splitter_->setSizes({h * 3 / 5, h * 2 / 5});
        }
    } catch (const std::exception& e) {
        report_error("data_doresize", e);
    }
}

void data_display_window::change_font() {
    save_data_font(data_font_name, static_cast<std::int16_t>(data_font_size));
    grid_set_font(grid(), data_font_name, static_cast<std::int16_t>(data_font_size), false, true);
    grid().autosize_columns(1.4);
}

// Asks first, then cleans up: window_may_unload is given Form_QueryUnload as its question, and a
// refusal leaves here before Form_Unload has released anything.
void data_display_window::closeEvent(QCloseEvent* event) {
    const int mode = QCoreApplication::closingDown() ? 2 : 0;
    // A close allowed while the window's statement ran comes back here once
    // the run has returned, and asks nothing again.
    const bool pending = close_pending(this);
    if (!window_may_unload(this, event, [this, mode] { return Form_QueryUnload(mode); })) return;
    // A pending close has skipped the questions, and with them the call that closes an open query,
    // so it is made here.
    if (pending && more_rows) close_query();
    Form_Unload();
    event->accept();
}

// Answers whether the window may close. The checks run in order: edited row, pending new rows,
// row-detail window, running fetch. The open query is closed after them, so an early refusal
// leaves it open.
bool data_display_window::Form_QueryUnload(int unload_mode) {
    // Mode 2 is the application closing down: nothing is asked, and a running fetch is told to
    // stop before the query is closed.
    if (unload_mode == 2) {
        if (debug_on)
            write_debug("dbadata detected machine shut down", fetching_data ? "True" : "False",
                        more_rows ? "True" : "False");
        if (fetching_data) request_abort(this);
        if (more_rows) close_query();
        return true;
    }
    if (upd_mode() && !data_editor::of(*this).settle_row_before_close()) return false;
    bool cancel = false;
    if (new_rows_pending) {
        msg_answer a = ask("You have new rows pending. Do you want to save these changes?",
                           msg_buttons::yes_no_cancel, msg_answer::cancel);
        if (a == msg_answer::cancel) return false;
        // Yes applies the rows but still makes the final answer false, so the window stays open.
        // No lets the close go on without them.
        if (a == msg_answer::yes) {
            cancel = true;
            run_external("apply");
        }
    }
    if (row_window_open_) {
        msgbox("Cannot close the window as the row-detail window is still open");
        run_external("row_window_focus");
        return false;
    }
    // The window's own Refresh or Get More Rows is cancelled instead: the
    // close then waits for it (closeEvent).
    if (fetching_data && !run_in_progress(this)) {
        msgbox("Cannot close the window while still fetching data");
        return false;
    }
    if (more_rows) close_query();
    return !cancel;
}

void data_display_window::Form_Unload() {
    if (showing_filter_window) run_external("search_unload");
    // Only a link that still points to this window is cut, as the SQL window may by now be linked
    // to another. With no SQL window the cast gives null and the step is skipped. The same holds
    // for the GUI window below.
    if (auto* s = dynamic_cast<sql_form_state*>(sql_window_);
        s && s->sql_window_data_display_window() == this)
        if (auto* l = dynamic_cast<linked_window*>(sql_window_)) l->link_data_window(nullptr);
    if (auto* g = dynamic_cast<gui_form_state*>(gui_window_);
        g && g->data_display_window_form() == this)
        if (auto* l = dynamic_cast<linked_window*>(gui_window_)) l->link_data_window(nullptr);
    if (loaded_) win_savepos(this, 2, 4, false);
    cleanup_lobfiles();
    rel_lobs_.reset();
    inthstmt_.reset();
    if (main_window* m = main_mdi()) m->do_unload(this);
    form_unloaded(this);
}

}  // namespace vyx
