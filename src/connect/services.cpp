/*
 * Registers the connection code's default-inifiles hook and its two state resets, so the core can
 * reach them indirectly.
 */
#include "connect/services.h"

#include "connect/inifiles.h"
#include "connect/password_crypt.h"
#include "connect/profile_tables.h"
#include "core/hooks.h"
#include "core/state.h"

namespace vyx {

void install_connect_services() {
    hooks().set_default_inifiles = set_default_inifiles;
    register_state_reset(reset_profile_tables);
    register_state_reset(reset_password_crypt);
}

}  // namespace vyx
