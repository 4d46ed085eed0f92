/*
 * Keeps one shared hook table, built on the first call and handed out by reference.
 */
#include "connect/connect_hooks.h"

#include "connect/conn_query.h"

namespace vyx {

connect_hooks& conn_hooks() {
    static connect_hooks h = [] {
        connect_hooks defaults;
        defaults.get_odbc_col_types = fill_driver_types;
        return defaults;
    }();
    return h;
}

}  // namespace vyx
