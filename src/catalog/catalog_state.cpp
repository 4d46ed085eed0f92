/*
 * Forgets all cached catalog lookups together, and limits the foreign-key count: a setting of 5
 * gives 10, 500 gives 300.
 */
#include "catalog/catalog_state.h"

#include "catalog/keys_odbc.h"

#include <algorithm>

#include "core/startup.h"

namespace vyx {

int fk_max() {
    return std::clamp(max_query_tables, 10, 300);
}

void init_fk_rec(fk_rec& rec) {
    rec = fk_rec{};
}

void reset_catalog_state() {
    reset_colinfo();

    clear_primary_key_cache();

    clear_index_cache();

    clear_foreign_key_cache();
}

}  // namespace vyx
