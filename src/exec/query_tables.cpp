/*
 * Bounds the global table limit, so 5 becomes 10, and recognises two blob types.
 */
#include "exec/query_tables.h"

#include <algorithm>

#include "core/startup.h"

namespace vyx {

void alloc_query_tables() {
    max_query_tables = std::clamp(max_query_tables, 10, 300);
}

bool is_blob_sqltype(int sql_type) {
    return sql_type == -4 || sql_type == -98;
}

}  // namespace vyx
