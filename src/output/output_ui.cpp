#include "output/output_ui.h"

#include "output/dbacopy.h"
#include "shell/window_utils.h"

namespace vyx {

void register_output_windows() {
    set_copy_options_dialog(
        [](platform::grid_model& grid, QWidget* owner, bool trim, bool graphics) {
            dbacopy dlg(grid, owner, trim, graphics);
            dlg.exec();
        });
}

}  // namespace vyx
