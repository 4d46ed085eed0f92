#pragma once
// Exporting the rows of one SQL statement: prepares and executes it
// through the statement layer, describes and binds its result, and hands
// the rows to the export writer (or the fast path). Batch EXPORT runs and
// the tests use it; the statement pipeline's export run modes do the same
// steps around its own statement.
//
// UI thread only.
#include <string>

#include "output/export_data.h"

namespace vyx {

// Runs sql on call.dbnum and exports its rows under call.options. Returns
// the export's message, or the statement's error text (call.success false).
std::string export_query(export_call& call, const std::string& sql);

}  // namespace vyx
