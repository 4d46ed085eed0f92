/*
 * Gives bounds-checked reads of a statement's columns and current row, and grows the vectors
 * behind them together.
 */
#include "odbc/result_buffers.h"

#include <algorithm>
#include <cstddef>

namespace vyx {

namespace {
// The accessors return references, so their fallback must outlive the call.
const std::string no_text;
}  // namespace

const std::string& result_buffers::name(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < cols.size()
               ? cols[static_cast<std::size_t>(i)].name
               : no_text;
}

const std::string& result_buffers::value(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)]
                                                              : no_text;
}

value_kind result_buffers::kind(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < kinds.size() ? kinds[static_cast<std::size_t>(i)]
                                                                : value_kind::text;
}

void grow_fetch_buffers(result_buffers& r, int columns) {
    // One more than the column count, as columns start at 1: 3 columns need 4 elements, and a
    // negative count is treated as 0.
    const auto size = static_cast<std::size_t>(std::max(columns, 0)) + 1;
    if (r.cols.size() < size) r.cols.resize(size);
    if (r.row.size() < size) r.row.resize(size);
    if (r.kinds.size() < size) r.kinds.resize(size, value_kind::text);
    if (r.whole.size() < size) r.whole.resize(size);
}

}  // namespace vyx
