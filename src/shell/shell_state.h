#pragma once
// The main window's part of the shared state: what the start-up, the
// shut-down, the sign-on window and the small dialogs read and write by name.
// init_globals() resets it (registered by install_shell_services).
//
// UI thread only.
#include <string>

#include "core/date_time.h"

namespace vyx {

// The user chose an Exit item: the main window closes without asking.
inline bool exit_confirmed = false;
// The cancel object exists (from cancel_show until cancel_hide).
inline bool cancel_task_started = false;
// The start-minimised option changed since it was last sent to the cancel object.
inline bool cancel_start_min_changed = false;
// When the program started.
inline date_time start_time = zero_date();

// The sign-on window's last user id, password, database and data source.
inline std::string signon_uid, signon_pwd, signon_dbs, signon_dsn;

void reset_shell_state();

}  // namespace vyx
