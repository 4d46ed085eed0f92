// The SQL window's own result grid: selecting columns, copying values and
// column names into the SQL text, viewing a cell, keeping the first visible
// column across a sort, printing and moving the result into a Data Display
// window (the menu and the events are wired with the menus).
#include <algorithm>
#include <exception>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/options.h"
#include "datawin/data_display_window.h"
#include "exec/result_title.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/grid_literals.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/tool_commands.h"
#include "viewers/value_cell.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

void sql_window::grid_select_columns() {
    sgsql->model().select_columns_of_selection();
}

void sql_window::grid_values_to_sql() {
    try {
        const std::optional<std::string> list = grid_literals(sgsql->model(), sql_window_dbnum);
        if (!list) {
            msgbox("Select some cells first", msg_icon::information);
            return;
        }
        do_paste(*list, true);
    } catch (const std::exception& e) {
        trace_error("menggrid", e.what());
    }
}

void sql_window::grid_add_colnames() {
    try {
        const platform::grid_model& g = sgsql->model();
        const std::int32_t current = g.current_col();
        if (current < 1 || current > g.col_count()) return;
        std::int32_t first = current, last = current;
        if (!g.selection().empty()) {
            first = std::max(g.selection().front().first_col, 1);
            last = std::min(g.selection().front().last_col, g.col_count());
        }
        std::string names;
        for (std::int32_t c = first; c <= last; ++c)
            names += (names.empty() ? "" : ", ") + g.column(c).caption;
        if (!names.empty()) addcolname_new(names);
    } catch (const std::exception& e) {
        trace_error("mengcolc", e.what());
    }
}

void sql_window::grid_sort_starting() {
    sort_left_col = sgsql->model().left_col();
}

void sql_window::grid_sort_ended() {
    sgsql->model().set_left_col(sort_left_col);
}

void sql_window::grid_print_command() {
    if (grid_sql.empty()) grid_sql = from_q(windowTitle());
    const std::string title = grid_print_title(
        conn_in_use(sql_window_dbnum) ? conns[sql_window_dbnum].conn_name : "", grid_sql);
    if (!print_grid_data(this, sgsql->model(), title)) not_available("Print Data");
}

void sql_window::grid_view_cell() {
    const platform::grid_model& g = sgsql->model();
    const std::int32_t r = g.current_row(), c = g.current_col();
    if (r < 1 || r > g.row_count() || c < 1 || c > g.col_count()) return;
    std::string text = cell_value_text(g, r, c);
    show_msgbox(text, this, "", true, true);
}

void sql_window::grid_copy_to_data_window() {
    try {
        std::string short_name;
        const std::string title = grid_info.queryname.empty()
                                      ? result_window_title(sql_window_dbnum, grid_info.qinfo,
                                                            grid_proc_title, 1, short_name)
                                      : query_name_from_file(grid_info.queryname);
        if (short_name.empty()) short_name = title;
        auto* target = qobject_cast<data_display_window*>(data_display_window_.data());
        if (!target || target->data_display_window_locked()) {
            QWidget* w = nullptr;
            if (main_window* m = main_mdi())
                w = m->getform(false, short_name, title, grid_sql);
            else if (form_factory make = get_form_factory("dbadata"))
                w = make();
            target = qobject_cast<data_display_window*>(w);
        }
        if (!target) return;
        target->grid_copy(sgsql->model(), grid_info.cols);
        if (link_sql_data) data_display_window_ = target;
        const int dbnum = find_dbs(grid_info.dbname);
        data_display_window::copied_result copy;
        copy.dbnum = dbnum;
        // The copy works on the connection that gave the rows, with its
        // profile: the window may have moved to another database since.
        copy.group = conn_in_use(dbnum) ? conns[dbnum].profile_group : 0;
        copy.elapsed = grid_info.elap;
        copy.caption = title;
        copy.queryname = grid_info.queryname;
        copy.querytime = grid_info.querytime;
        copy.diagrec = grid_info.diagrec;
        copy.num_parms = grid_info.numparms;
        copy.parm_values = grid_info.parm_values;
        copy.locked = new_data_window;
        copy.owner_sql_window = this;
        copy.qinfo = grid_info.qinfo;
        copy.cols = grid_info.cols;
        target->take_copy(copy);
        // The copy stays linked to the statement's history entry, so results
        // saved from it are noted there.
        target->sqlsave_entry = grid_info.history_key;
        try {
            target->show_and_focus();
        } catch (const std::exception& e) {
            trace_error("mencopygrid", e.what());
        }
    } catch (const std::exception& e) {
        report_error("mencopygrid", e);
    }
}

}  // namespace vyx
