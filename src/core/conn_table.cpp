#include "core/conn_table.h"

namespace vyx {

void reset_conn_table() {
    for (auto& c : conns) c = conn_info{};
    conn_count = 0;
}

}  // namespace vyx
