/*
 * Turns one snapshot of the window into command flags, with later flags built on earlier ones:
 * editable leads to add_ok and that to row_ok, so their order matters.
 */
#include "datawin/data_commands.h"

namespace vyx {

data_cmd_state data_commands(const data_cmd_input& in) {
    data_cmd_state s;
    s.editable =
        !(in.cols < 1 || in.not_select || in.not_editable || in.mult_results || in.more_rows);
    s.add_ok = s.editable && !in.upd_mode;
    s.row_ok = s.add_ok && in.rows > 0;
    s.sql_ok = !in.not_select && !in.display_only && !in.mult_results;
    s.row_detail = in.rows > 0 && !in.upd_mode;
    s.row_tools_shown = in.upd_allowed;
    s.edit_data_shown = s.editable && in.upd_allowed;
    s.edit_mode = s.editable && in.upd_allowed;
    s.paste = in.upd_mode;
    // The menu entry needs edit mode as well as pending rows, while the pop-up entry follows the
    // pending rows alone.
    s.apply_pending = in.new_rows_pending && in.upd_mode;
    s.apply_pending_popup = in.new_rows_pending;
    s.undo_hide = in.hidden_cols > 0;
    s.refresh = in.has_sql;
    // Reads sql_ok, which must be set by now.
    s.search = !in.upd_mode && s.sql_ok;
    s.edit_sql = !in.display_only;
    s.edit_gui = s.sql_ok;
    s.txn_menu = in.dbnum >= 1 && (in.txn_mode || in.upd_mode);
    s.group_box = !in.upd_mode;
    s.lock = !in.more_rows;
    s.more_shown = in.more_rows;
    s.hide_cols = in.rows > 0;
    s.link = in.dbnum >= 1 && !in.mult_results;
    return s;
}

}  // namespace vyx
