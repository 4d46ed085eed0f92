#pragma once
// The main window's part of the shared state: what the start-up, the
// shut-down, the sign-on window and the small dialogs read and write by name.
// init_globals() resets it (registered by install_shell_services).
//
// UI thread only.
#include "core/date_time.h"

namespace vyx {

// The cancel object exists (from cancel_show until cancel_hide).
inline bool cancel_task_started = false;
// The start-minimised option changed since it was last sent to the cancel object.
inline bool cancel_start_min_changed = false;
// When the program started.
inline date_time start_time = zero_date();

void reset_shell_state();

}  // namespace vyx
