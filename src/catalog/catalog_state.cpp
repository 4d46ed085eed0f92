#include "catalog/catalog_state.h"

#include "catalog/keys_odbc.h"

#include <algorithm>

#include "core/startup.h"

namespace vyx {

void colinfo_clear_slot(int slot) {
    if (slot < 1 || slot > colinfo_slots) return;
    const auto s = static_cast<size_t>(slot);
    colinfo[s].clear();
    colinfo_count[s] = 0;
    for (auto* key : {&colinfo_conn, &colinfo_tname, &colinfo_catalog, &colinfo_creator,
                      &colinfo_tab, &colinfo_qualname, &colinfo_selsql})
        (*key)[s].clear();
}

void reset_colinfo() {
    for (std::string& conn : colinfo_conn) conn.clear();
}

int fk_max() {
    return std::clamp(max_query_tables, 10, 300);
}

void init_fk_rec(fk_rec& rec) {
    rec = fk_rec{};
}

void reset_catalog_state() {
    for (int s = 1; s <= colinfo_slots; ++s) colinfo_clear_slot(s);
    colinfo_last = 0;
    colinfo_error.clear();

    clear_primary_key_cache();

    clear_index_cache();

    clear_foreign_key_cache();
}

}  // namespace vyx
