// The Search Table and Where Clause windows as the Data Display and SQL
// windows reach them.
#include <cstdint>

#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "odbc/value_text.h"
#include "platform/grid_model.h"
#include "sqltext/sql_literals.h"
#include "sqlwin/sqlwin_state.h"
#include "where/search_table_window.h"
#include "where/where_clause_dialog.h"
#include "where/where_ui.h"

namespace vyx {

namespace {

// The window's current cell as a condition for the search window: "=" and
// the literal of its value in the cell's column.
void preset_from_cell(data_display_window& w, search_table_window& q) {
    platform::grid_model& g = w.grid();
    if (w.rowno < 1 || w.rowno > g.row_count() || w.datacolno < 1 || w.datacolno > g.col_count())
        return;
    if (g.is_group_row(w.rowno)) return;
    const std::int64_t k = val_int(g.column(w.datacolno).key);
    if (k < 1 || k > w.data_display_window_colnum ||
        k >= static_cast<std::int64_t>(w.col_info.size()))
        return;
    const result_col& col = w.col_info[static_cast<std::size_t>(k)];
    const std::string value =
        convert_disp_value(rtrim_blanks(std::string(g.cell(w.rowno, w.datacolno))), col.sql_type,
                           col.col_size, w.data_display_window_dbnum);
    q.set_condition(col.name, get_sql_literal(w.data_display_window_dbnum, value, col.sql_type, 0,
                                              false, false));
}

// Search Table of a Data Display window: the search window attached to it.
void open_attached(data_display_window& w) {
    if (!w.check_dbs_active()) return;
    search_table_window* q = search_window();
    if (q->isModal() && q->isVisible()) return;  // in use by a waiting opener
    const std::string table =
        !w.query.layout_table.empty() ? w.query.layout_table : w.query.edit_table;
    if (table.empty()) return;
    w.showing_filter_window = true;
    q->dbnum = w.data_display_window_dbnum;
    q->detach_window();
    q->Tname = table;
    q->table_parts = {};
    q->rowno = w.datacolno;
    q->comefrom = "";
    q->f = &w;
    w.showing_filter_window = true;
    q->setvars();
    preset_from_cell(w, *q);
    q->show();
    q->raise();
    q->activateWindow();
}

}  // namespace

void register_where_windows() {
    set_data_command("search", open_attached);
    set_data_command("search_focus", [](data_display_window& w) {
        search_table_window* q = current_search_window();
        if (!q || q->f != &w || !q->isVisible()) return;
        q->raise();
        q->activateWindow();
    });
    set_data_command("search_unload", [](data_display_window& w) {
        search_table_window* q = current_search_window();
        if (q && q->f == &w) q->close();
    });
    sqlwin_hooks().search_table = search_table_handback;
    sqlwin_hooks().search_object = search_object_handback;
    sqlwin_hooks().where_dialog = where_dialog_for_editor;
    install_where_dialog();
}

}  // namespace vyx
