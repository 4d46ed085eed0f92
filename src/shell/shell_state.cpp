/*
 * Returns the shell's shared values to their defaults, then the kit's.
 */
#include "shell/shell_state.h"

#include "window_kit/kit_state.h"

namespace vyx {

void reset_shell_state() {
    cancel_task_started = cancel_start_min_changed = false;
    start_time = zero_date();
    reset_kit_state();
}

}  // namespace vyx
