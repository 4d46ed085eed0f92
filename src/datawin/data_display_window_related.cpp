// The Data Display window's related-rows panel: the relationships of the
// window's table, the rows of the chosen related table for the current
// row, the chooser and the copy into a window of their own.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_state.h"
#include "datawin/lob_folder.h"
#include "datawin/related_rows.h"
#include "datawin/select_relationship_dialog.h"
#include "exec/do_sql.h"
#include "exec/result_title.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {

using namespace platform;

// Returns the first match, ignoring case, as a number from 1, or 0 if the query has no such
// column. Both the column count and the size of col_info bound the search.
std::int32_t data_display_window::get_col_number_in_query(const std::string& name) const {
    for (std::int32_t k = 1;
         k <= data_display_window_colnum && static_cast<std::size_t>(k) < col_info.size(); ++k)
        if (iequals(col_info[static_cast<std::size_t>(k)].name, name)) return k;
    return 0;
}

// Maps a grid column to its column in the table. The number comes from the column's key, not its
// place: a column standing second with key 5 uses col_info[5]. The select expression is preferred
// when there is one, and the caption is the last resort when col_info has no entry.
std::string data_display_window::get_actual_colname(std::int32_t gridcolnum) {
    if (!sql_split_done_) splitup_sql();
    const grid_model& g = sharpdata_->model();
    if (gridcolnum < 1 || gridcolnum > g.col_count()) return "";
    const auto k = static_cast<std::size_t>(val_int(g.column(gridcolnum).key));
    const std::string name = k < col_info.size() ? col_info[k].name : g.column(gridcolnum).caption;
    const std::string expr = k < col_exprs.size() ? col_exprs[k] : "";
    return actual_colname(data_display_window_dbnum, expr.empty() ? name : expr, name);
}

void data_display_window::read_joins(bool again) {
    // The relationships of the table the rows came from.
    const std::string moved = on_read_database([this, again] {
        get_all_joins(data_display_window_dbnum, query.layout_table, again, rel_count, rel_joins,
                      &status_bar());
    });
    if (moved.empty()) return;
    // Without this the count of an earlier read would stay and offer relationships that could not
    // be read again.
    rel_count = 0;
    status_bar().set_text(moved);
}

// Opens or closes the related-rows panel. The relationships are read only on opening, which needs
// a known table; closing needs neither. The panel opens even if none are found, with an empty
// list.
void data_display_window::menu_linkb() {
    if (fetching_data) {
        msgbox("Function not available while data is being fetched");
        return;
    }
    if (!rel_shown && query.layout_table.empty()) {
        msgbox("Function not available, as VYX is unable to determine the name of your table");
        return;
    }
    if (!rel_shown) {
        read_joins(false);
        if (rel_count == 0) {
            cmbrel_->clear();
            if (has_external("udr") &&
                ask("There are no relationships for this table. Do you wish to add one?",
                    msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
                show_udr(query.layout_table);
                // show_udr reads the relationships again only while the panel is shown. It is
                // still hidden here, so they are read by hand.
                read_joins(false);
            }
        }
        if (rel_count > 0) load_cmbrel("");
    }
    rel_shown = !rel_shown;
    set_rel_buttons();
    doresize();
}

// Fills the list and shows the rows of one entry: the one for tname, or the first if tname is
// empty or no longer there. An empty list shows nothing.
void data_display_window::load_cmbrel(const std::string& tname) {
    try {
        cmbrel_->clear();
        int select = -1;
        for (int i = 1; i <= rel_count && static_cast<std::size_t>(i) < rel_joins.size(); ++i) {
            const join_entry& e = rel_joins[static_cast<std::size_t>(i)];
            // Entries without columns are left out, so a list position is not an index into
            // rel_joins. Each item therefore carries its index as data: if join 1 has no columns,
            // item 0 carries 2.
            if (e.num_cols < 1) continue;
            cmbrel_->addItem(to_q(e.related_table), i);
            if (e.related_table == tname) select = cmbrel_->count() - 1;
        }
        if (cmbrel_->count() == 0) return;
        if (select < 0) select = 0;
        cmbrel_->setCurrentIndex(select);
        show_related_table(cmbrel_->itemData(select).toInt());
    } catch (const std::exception& e) {
        trace_error("load_cmbrel", e.what());
    }
}

void data_display_window::redo_udrs() {
    // Kept before the reload, because load_cmbrel empties the list and with it the current choice.
    const std::string shown = from_q(cmbrel_->currentText());
    read_joins(true);
    load_cmbrel(shown);
}

// Brings the panel, the menu tick and the toolbar button in line with rel_shown, so it must follow
// each change of that flag. The copy button needs a related result that has columns.
void data_display_window::set_rel_buttons() {
    frmrel_->setVisible(rel_shown);
    if (QAction* a = menu_item("menlinkb")) {
        a->setCheckable(true);
        a->setChecked(rel_shown);
    }
    if (sm_tool* t = sm_->tool("link")) t->set_checked(rel_shown);
    if (rel_shown) comrel_->setEnabled(sgrel_->model().col_count() > 0);
}

void data_display_window::show_udr(const std::string& tname) {
    (void)tname;  // the editor reads the window's table
    run_external("udr");
    if (rel_shown) redo_udrs();
}

void data_display_window::show_related_table(int index) {
    const run_scope running(this);
    // The related rows are those of the database the window's rows came from.
    const std::string moved = on_read_database([this, index] { show_related_rows(index); });
    if (!moved.empty()) status_bar().set_text(moved);
}

// Reads the relationship's table columns, builds a SELECT from them and the current row's values,
// and fetches the result into the panel's grid. It quietly does nothing for an unknown index, for
// no current row or for a group row, which has no values to look up.
void data_display_window::show_related_rows(int index) {
    try {
        if (index < 1 || static_cast<std::size_t>(index) >= rel_joins.size()) return;
        // Copied by value, so the entry stays intact if rel_joins is read again before the
        // function ends.
        const join_entry e = rel_joins[static_cast<std::size_t>(index)];
        lblrelname_->setText(to_q(e.join_name));
        grid_model& g = grid();
        const std::int32_t row = g.current_row();
        if (row < 1 || row > g.row_count() || g.is_group_row(row)) return;
        // The related table's columns and its SELECT follow one set of
        // rules, taken as the command starts.
        sysq_ui ui;
        ui.stat = &status_bar();
        ui.rules = user_catalog_rules();
        std::string catalog;
        const table_columns columns = get_colinfo(data_display_window_dbnum, e.related_table, "",
                                                  "", catalog, "", "", ui, false, false, false, "");
        if (columns.empty()) return;
        related_source src;
        src.dbnum = data_display_window_dbnum;
        src.group = data_display_window_dbgroup;
        src.table_name = columns.tname;
        for (int i = 1; i <= columns.count(); ++i) {
            const vyx::col_info& c = columns.cols[static_cast<std::size_t>(i)];
            src.cols.push_back({c.col_name, c.col_type, c.col_len});
        }
        src.head = get_tabsql(data_display_window_dbnum,
                              {columns.catalog, columns.creator, columns.tab}, "", "", "", ui);
        // These two work as a pair: the first turns a column name into its number in the query,
        // the second reads that column's value. The row is fixed when the callback is made, so all
        // values come from one row.
        src.col_in_query = [this](const std::string& name) {
            return get_col_number_in_query(name);
        };
        src.cell = [this, row](std::int32_t col) {
            // Looks the column up by its key, since it may have been moved, and uses the plain
            // number only if no column has that key.
            std::int32_t c = grid().find_column(std::to_string(col));
            return std::string(grid().cell(row, c > 0 ? c : col));
        };
        related_lookup lookup = build_related_sql(e, src);
        if (!lookup.ok) {
            msgbox(lookup.error);
            return;
        }
        locked_ = true;
        sql_call c = new_sql_call(data_display_window_dbnum, lookup.sql, "Y", max_rows, fetch_rows);
        c.history.run_from = "Link Table";
        c.write_history = hist_from_link;
        c.grid = &sgrel_->model();
        c.status = &status_bar();
        c.abort = [this](bool on) { enable_abort(on); };
        c.lob_files = true;
        do_sql(c);
        // The snapshot of the related result, for "Copy to another window".
        rel_cols_ = std::move(c.columns);
        rel_qinfo_ = std::move(c.qinfo);
        float secs = static_cast<float>(c.secs);
        rel_time_text_ = format_secs(secs);
        // A new folder for each result. The files of the one before are let go with its last
        // holder.
        rel_lobs_ = std::make_shared<lob_folder>();
        rel_lobs_->claim(sgrel_->model(), 1, false);
        comrel_->setEnabled(sgrel_->model().col_count() > 0);
        status_bar().set_text(c.msg + ". " + lookup.sql);
        set_checked();
    } catch (const std::exception& e) {
        report_error("show_related_table", e);
    }
}

// Gathers row changes into one lookup, done when control is back in the event loop. Stepping
// through ten rows before that runs one query, for the row the cursor ended on.
void data_display_window::on_row_change() {
    if (!rel_shown || rel_event_posted_) return;
    rel_event_posted_ = true;
    QTimer::singleShot(0, this, [this] {
        rel_event_posted_ = false;
        // The row by its identity: after a sort or a removal another row
        // stands at the same number.
        const std::uint64_t row = grid().row_uid(grid().current_row());
        // The panel may have been closed since the event was posted. A row already looked up is
        // not queried again, so moving between columns costs nothing.
        if (!rel_shown || row == last_rel_row_ || cmbrel_->currentIndex() < 0) return;
        last_rel_row_ = row;
        show_related_table(cmbrel_->currentData().toInt());
    });
}

void data_display_window::menu_comsel() {
    try {
        select_relationship_dialog dlg(rel_joins, rel_count, cmbrel_->currentData().toInt(),
                                       main_form());
        dlg.exec();
        const int chosen = dlg.chosen();
        if (chosen < 1) return;
        // The dialog returns an index into rel_joins, which must be turned into a list position.
        // An entry left out of the list gives -1 and nothing changes.
        int i = cmbrel_->findData(chosen);
        if (i < 0) return;
        cmbrel_->setCurrentIndex(i);
        show_related_table(chosen);
    } catch (const std::exception& e) {
        report_error("comsel_Click", e);
    }
}

// Copies the related rows into a separate data window. The window used last time is filled again
// unless it has been closed or the user asked for a new one.
void data_display_window::menu_comrel() {
    try {
        // Slot 0 of rel_cols_ is unused, so a size of 4 means three columns. Before any lookup the
        // size is 0, which gives -1 and ends here.
        const int numcols = static_cast<int>(rel_cols_.size()) - 1;
        if (numcols < 1) return;
        std::string short_name;
        const std::string caption =
            result_window_title(data_display_window_dbnum, rel_qinfo_, "", 1, short_name);
        // A closed window leaves a stale pointer. The saved handle is checked instead, so the
        // pointer is dropped without being followed.
        if (rel_copy_window_ && main_mdi() && !main_mdi()->is_form_active(rel_copy_hwnd_))
            rel_copy_window_ = nullptr;
        if (!rel_copy_window_ || chknew_->isChecked()) {
            QWidget* w = nullptr;
            if (main_window* m = main_mdi())
                w = m->getform(true, short_name, caption, short_name);
            else if (form_factory make = get_form_factory("dbadata"))
                w = make();
            rel_copy_window_ = qobject_cast<data_display_window*>(w);
            if (!rel_copy_window_) return;
            rel_copy_hwnd_ = form_handle(rel_copy_window_);
        }
        data_display_window& target = *rel_copy_window_;
        // The cells go first: take_copy looks at the long-value files that grid_copy claims.
        target.grid_copy(sgrel_->model(), rel_cols_);
        copied_result copy;
        copy.dbnum = data_display_window_dbnum;
        copy.group = data_display_window_dbgroup;
        copy.elapsed = rel_time_text_;
        copy.caption = caption;
        copy.locked = new_data_window;
        copy.qinfo = rel_qinfo_;
        copy.database = query.database;
        copy.cols = rel_cols_;
        target.take_copy(copy);
        // The copy is complete by now, so failing to bring the window forward is only traced.
        try {
            target.show_and_focus();
        } catch (const std::exception& e) {
            trace_error("comrel_click", e.what());
        }
    } catch (const std::exception& e) {
        report_error("comrel_click", e);
    }
}

}  // namespace vyx
