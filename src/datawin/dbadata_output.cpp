// The Data Display window's exports and prints: Export Results through the
// Export Options window, and Print Data of the result grid or the related
// rows.
#include <QComboBox>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "datawin/data_output.h"
#include "datawin/dbadata.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_state.h"
#include "output/export_data.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "output/grid_source.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/forms.h"
#include "shell/window_utils.h"

namespace vyx {

using namespace platform;

// Takes the grid through the Export Options window and on to export_data. An early return leaves
// the status bar as it was, whether the start was refused or the window was cancelled.
void dbadata::menu_export() {
    try {
        if (refuse_while_fetching()) return;
        grid_model& g = grid();
        const std::vector<export_column> described = describe_grid_columns(g, col_info);
        // The Export Options window reads the visible columns as the result's.
        result_cols.assign(1, result_col{});
        // Grid columns count from 1 and described from 0, so column 3 reads described[2]. The
        // index works only if described keeps its entries for hidden columns.
        for (std::int32_t c = 1; c <= g.col_count(); ++c) {
            if (g.column(c).hidden) continue;
            const export_column& e = described[static_cast<std::size_t>(c - 1)];
            result_col r;
            r.name = e.name;
            r.sql_type = e.sql_type;
            r.col_size = e.col_size;
            r.digits = e.digits;
            result_cols.push_back(r);
        }
        // Slot 0 is a filler that makes the list count from 1: three visible columns give a size
        // of 4 and a count of 3.
        result_col_count = static_cast<int>(result_cols.size()) - 1;
        // Cleared first so that a confirmation left from an earlier export cannot start this one;
        // the window must both return true and set the flag.
        export_confirmed = false;
        const auto& window = exec_hooks().export_options_window;
        if (!window ||
            !window(dbadata_dbnum, query.sql_text, query.qi.first_table_sql, query_caption) ||
            !export_confirmed)
            return;
        abort_flag = false;
        last_err_msg.clear();
        grid_source source(g, described);
        export_call call;
        call.dbnum = dbadata_dbnum;
        call.run_mode = "F";
        call.text = dbadata_sql;
        call.query_name = query_caption;
        call.table_name = query.qi.first_table_sql;
        call.row_count = g.row_count();
        call.status = &status_bar();
        call.abort_button = [this](bool on) { enable_abort(on); };
        const std::string message = export_data(call, source);
        enable_abort(false);
        file_msg();
        // A failed export prefers the text in export_opts.export_msg and falls back on the
        // returned message when that is empty.
        status_bar().set_text(call.success                     ? message
                              : export_opts.export_msg.empty() ? message
                                                               : export_opts.export_msg);
    } catch (const std::exception& e) {
        // An exception can skip the call after export_data, so Abort is switched off here too.
        enable_abort(false);
        report_error("menexport_Click", e);
    }
}

// Related rows are printed under the text chosen in cmbrel_, the result grid under a title made
// from connection and statement.
void dbadata::menu_print(bool related) {
    if (related) {
        print_grid_data(main_form(), sgrel_->model(), from_q(cmbrel_->currentText()));
        return;
    }
    const std::string conn =
        valid_dbnum(dbadata_dbnum) ? conns[static_cast<std::size_t>(dbadata_dbnum)].conn_name : "";
    std::string title = data_print_title(conn, query.sql_text);
    // A grid with a caption of its own (a pivot) is printed under it.
    if (!grid().appearance().caption.empty()) title = grid().appearance().caption;
    print_grid_data(main_form(), grid(), title);
}

}  // namespace vyx
