// The Data Display window's exports and prints: Export Results through the
// Export Options window, and Print Data of the result grid or the related
// rows.
#include <QComboBox>
#include <vector>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "datawin/data_output.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_state.h"
#include "output/export_data.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "output/grid_source.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

namespace {

// Writes the window's grid under call.options (its columns as described);
// returns the writer's message, call tells whether it completed.
std::string export_grid_rows(data_display_window& w, const std::vector<export_column>& described,
                             export_call& call) {
    grid_source source(w.grid(), described, grid_time_zone(w.data_display_window_dbnum, described));
    call.dbnum = w.data_display_window_dbnum;
    call.run_mode = "F";
    call.text = w.data_display_window_sql;
    call.query_name = w.query_caption;
    call.table_name = w.query.qi.first_table_sql;
    call.row_count = w.grid().row_count();
    call.status = &w.status_bar();
    call.abort_button = [&w](bool on) { w.enable_abort(on); };
    const std::string message = export_data(call, source);
    w.enable_abort(false);
    return message;
}

// The rows of the result the window has not fetched yet (the display
// limit stopped the fetch) are fetched into the grid after its rows before
// the grid is written: a file of only the rows fetched so far would be
// short without a word. False when rows remain (the fetch was stopped).
bool fetch_rest_for_export(data_display_window& w) {
    if (!w.more_rows) return true;
    w.fetch_more_rows(no_row_limit, true);
    return !w.more_rows;
}

}  // namespace

void data_display_window::menu_export() {
    try {
        if (refuse_while_fetching()) return;
        grid_model& g = grid();
        const std::vector<export_column> described = describe_grid_columns(g, col_info);
        // The Export Options window offers the visible columns.
        std::vector<std::string> visible;
        for (std::int32_t c = 1; c <= g.col_count(); ++c)
            if (!g.column(c).hidden)
                visible.push_back(described[static_cast<std::size_t>(c - 1)].name);
        const auto& window = exec_hooks().export_options_window;
        if (!window || !window(data_display_window_dbnum, query.sql_text, query.qi.first_table_sql,
                               query_caption, visible))
            return;
        exports_.start_confirmed(export_opts);
        const bool every_row = fetch_rest_for_export(*this);
        abort_flag = false;
        export_call call;
        call.options = export_opts;
        call.sequence = &exports_;
        std::string message = export_grid_rows(*this, described, call);
        const std::string short_note =
            every_row ? ""
                      : "(the rows fetched: the result has more rows. Get More Rows fetches "
                        "them, or an export from the SQL window writes every row)";
        if (!short_note.empty() && call.success) message += " " + short_note;
        file_msg(exports_, short_note);
        status_bar().set_text(call.success || exports_.failure.empty() ? message
                                                                       : exports_.failure);
    } catch (const std::exception& e) {
        enable_abort(false);
        report_error("menexport_Click", e);
    }
}

void data_display_window::menu_export_excel() {
    try {
        if (refuse_while_fetching()) return;
        int index = 1;
        std::string path = choose_save_file(export_xls_file, "Excel Files (*.xlsx)|*.xlsx", index,
                                            "Export to Excel");
        if (path.empty()) return;
        // Workbooks are written as .xlsx.
        if (to_lower(get_file_ext(get_file_name(path))) != "xlsx")
            path = strip_file_ext(path) + ".xlsx";
        export_xls_file = path;
        if (fileexists(path) && ask("File " + path + " already exists - overwrite this?",
                                    msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
            return;
        grid_model& g = grid();
        status_bar().set_text("Checking data....");
        std::vector<export_column> described = excel_grid_columns(g, col_info);
        status_bar().set_text("Exporting data....");
        // The user's export options, made a plain new workbook of every row,
        // which the export writes beside the file and puts in its place once
        // whole: a failure leaves the old file as it was and names its cause.
        export_call call;
        export_options& o = call.options;
        o = export_opts;
        o.delim = "X";
        o.file = path;
        o.header = true;
        o.filemode_append = o.filemode_new = false;
        o.filemode_replace = true;
        o.new_workbook = true;
        o.start_given = false;
        o.sheet.clear();
        o.xlpwd.clear();
        o.maxrows = 0;
        o.fastmode = false;
        o.prompt = false;
        abort_flag = false;
        const std::string message = export_grid_rows(*this, described, call);
        if (!call.success) {
            status_bar().set_text(message);
            msgbox(message, msg_icon::error);
            return;
        }
        status_bar().set_text("Grid exported to " + path);
        if (ask("Export complete. Do you wish to view the file?", msg_buttons::yes_no,
                msg_answer::no) == msg_answer::yes &&
            hooks().open_document)
            hooks().open_document(path);
    } catch (const std::exception& e) {
        enable_abort(false);
        report_error("menexgrid_Click", e);
    }
}

void data_display_window::menu_print(bool related) {
    if (related) {
        print_grid_data(main_form(), sgrel_->model(), from_q(cmbrel_->currentText()));
        return;
    }
    const std::string conn =
        valid_dbnum(data_display_window_dbnum)
            ? conns[static_cast<std::size_t>(data_display_window_dbnum)].conn_name
            : "";
    std::string title = data_print_title(conn, query.sql_text);
    // A grid with a caption of its own (a pivot) is printed under it.
    if (!grid().appearance().caption.empty()) title = grid().appearance().caption;
    print_grid_data(main_form(), grid(), title);
}

}  // namespace vyx
