#pragma once
// Services of other subsystems that signing on calls. The connection
// subsystem cannot link them (the explorer is a window; the admin engine and
// the statement tools come later), so each owner installs its service here
// when the program is wired together; an empty slot does nothing, except
// get_odbc_col_types, which has a default (fill_driver_types).
//
// UI thread only.
#include <functional>

#include "core/conn_table.h"

namespace vyx {

struct connect_hooks {
    // Main window: creates the Database Explorer of connection dbnum, bound
    // to its profile group, without showing it, and keeps it as the explorer
    // the caller of the sign-on shows. Never called in batch mode or when a
    // connection is signed on again.
    std::function<void(int dbnum, int group)> create_explorer;
    // Catalog: fills the type list of the connection's profile group from
    // the driver before the group's profile is loaded.
    std::function<void(odbc_handle hdbc, int dbnum)> get_odbc_col_types;
    // Admin engine: the group's admin definitions must be read again the
    // next time a window of the group needs them; is_default tells whether
    // the group uses the default admin file "default_adm".
    std::function<void(int group, bool is_default)> admin_group_reset;
    // Statement tools: the group's profile tables were cleared for a load,
    // so remembered procedure parameters must be looked up again.
    std::function<void(int group)> profile_cleared;
};

// The installed services (get_odbc_col_types starts with its default).
connect_hooks& conn_hooks();

}  // namespace vyx
