#include "output/output_ui.h"

#include <cstddef>
#include <vector>

#include "odbc/odbc_state.h"
#include "output/copy_options_dialog.h"
#include "output/export_options_dialog.h"
#include "output/print_data_window.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

void register_output_windows() {
    set_copy_options_dialog(
        [](platform::grid_model& grid, QWidget* owner, bool trim, bool graphics) {
            copy_options_dialog dlg(grid, owner, trim, graphics);
            dlg.exec();
        });
    register_grid_print();
}

bool open_result_export_options(int dbnum, const std::string& sql, const std::string& table,
                                const std::string& query_name) {
    std::vector<std::string> names;
    for (int i = 1; i <= result_col_count && i < static_cast<int>(result_cols.size()); ++i)
        names.push_back(result_cols[static_cast<std::size_t>(i)].name);
    return open_export_options(main_form(), dbnum, sql, table, query_name, names);
}

}  // namespace vyx
