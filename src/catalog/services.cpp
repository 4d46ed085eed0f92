/*
 * Ties the catalog to the connection and core code through one hook and one registered callback.
 */
#include "catalog/services.h"

#include "catalog/catalog_state.h"
#include "catalog/types_odbc.h"
#include "connect/connect_hooks.h"
#include "core/state.h"

namespace vyx {

void install_catalog_services() {
    conn_hooks().get_odbc_col_types = getODBCcoltypes;
    register_state_reset(reset_catalog_state);
}

}  // namespace vyx
