#include "exec/exec_state.h"

namespace vyx {

void reset_exec_state() {
    current_data_window = nullptr;
    grid_font_pending = false;
}

}  // namespace vyx
