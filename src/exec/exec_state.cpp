/*
 * Puts the pipeline's run-time flag back to false, its starting state.
 */
#include "exec/exec_state.h"

namespace vyx {

void reset_exec_state() {
    grid_font_pending = false;
}

}  // namespace vyx
