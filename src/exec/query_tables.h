#pragma once
// The query builder's join list, sized from the most tables a query may
// hold, and the test the export writer uses for binary large objects. (The
// result buffers result_cols and row_values are the statement layer's
// alloc_fetch_buffers; each statement owns its bind buffers.)
//
// UI thread only. No statement may run while the lists are sized again.
#include <cstdint>
#include <vector>

#include "sqltext/udr_lines.h"

namespace vyx {

// Entries of the catalog's foreign-key lists per kind (max_query_tables)
// and of the query builder's join list (max_query_tables + 10).
inline int fk_capacity = 0;
inline int join_capacity = 0;
// The relationships known for a query builder's tables, offered by the
// object picker and by Add all Related Tables: 1 to join_capacity (element
// 0 unused), qb_join_list_count of them in use.
inline std::vector<join_entry> qb_join_list;
inline std::int16_t qb_join_list_count = 0;

// Clamps max_query_tables to 10..300 (stored back), sets the capacities and
// creates qb_join_list anew: what it held is lost.
void alloc_query_tables();

// True for SQL_LONGVARBINARY (-4) and DB2's BLOB (-98).
bool is_blob_sqltype(int sql_type);

}  // namespace vyx
