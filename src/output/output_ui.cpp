/*
 * Connects the output dialogs to the rest of the program: one function registers the copy dialog
 * and grid printing, the other opens the export options over the main window.
 */
#include "output/output_ui.h"

#include <vector>

#include "output/copy_options_dialog.h"
#include "output/export_options_dialog.h"
#include "output/print_data_window.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

void register_output_windows() {
    // The dialog lives only for the call; its status is read after exec returns, before it is
    // destroyed.
    set_copy_options_dialog(
        [](platform::grid_model& grid, QWidget* owner, bool trim, bool graphics) {
            copy_options_dialog dlg(grid, owner, trim, graphics);
            dlg.exec();
            return dlg.status();
        });
    register_grid_print();
}

bool open_result_export_options(int dbnum, const std::string& sql, const std::string& table,
                                const std::string& query_name,
                                const std::vector<std::string>& columns) {
    return open_export_options(main_form(), dbnum, sql, table, query_name, columns);
}

}  // namespace vyx
