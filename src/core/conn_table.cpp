/*
 * Empties the connection records, their reserved-word lists and the open count.
 */
#include "core/conn_table.h"

#include "core/conn_words.h"

namespace vyx {

void reset_conn_table() {
    for (auto& c : conns) c = conn_info{};
    for (auto& w : conn_reserved_words) w.clear();
    conn_count = 0;
}

}  // namespace vyx
