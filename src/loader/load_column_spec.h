#pragma once
// Column load specs: the text that says how one target column's value is
// made from a source row. Each reference "<n>" or "<n:function:...>"
// stands for source value n passed through the column functions (see
// core/column_functions.h) in order; all other text is copied as it stands.
//
// UI thread only (the function calls are parsed with the splitters).
#include <string>
#include <vector>

#include "core/column_functions.h"

namespace vyx {

// The target value for one row. values: the row's source values, 1-based
// (values[0] unused). A reference to a column that the row does not have,
// or whose number is not a number, stands for "". A "<" without a later
// ">" stays text; text put in is never expanded again. When a function
// fails, the expansion stops and the result carries its error: the row is
// not to be loaded. A column number beyond 16 bits throws
// spec_text::conversion_error ("Overflow") for the caller to report.
column_value expand_load_spec(const std::string& spec, const std::vector<std::string>& values);

}  // namespace vyx
