#pragma once
// The most tables a query may hold, and the test the export writer uses for
// binary large objects. (Each statement owns its result buffers and its bind
// buffers: odbc/result_buffers.h. The relationships a Query Builder finds for its tables are the
// value of the command or picker that asks for them: qbuilder/qb_joins.h.)
//
// UI thread only.

namespace vyx {

// Clamps max_query_tables to 10..300 (stored back).
void alloc_query_tables();

// True for SQL_LONGVARBINARY (-4) and DB2's BLOB (-98).
bool is_blob_sqltype(int sql_type);

}  // namespace vyx
