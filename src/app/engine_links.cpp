/*
 * Fills the hooks through which other engine code reaches password encryption and the recent query
 * files, and installs the key store.
 */
#include "app/engine_links.h"

#include "connect/password_crypt.h"
#include "core/hooks.h"
#include "exec/query_files.h"
#include "keys/key_store.h"
#include "output/export_options.h"

namespace vyx {

void install_engine_links() {
    export_password() = {encrypt_password, decrypt_password};
    hooks().recent_query_add = [](const std::string& path) { recent_query_add(path); };
    install_key_store();
}

}  // namespace vyx
