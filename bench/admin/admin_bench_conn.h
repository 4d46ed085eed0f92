#pragma once
// The admin benchmarks' connection: the engine state of a benchmark and
// connection slot 1 on the PostgreSQL server of VYX_TEST_PG, in profile
// group 1 with schemas.
#include <string>

#include "core/conn_table.h"
#include "support/bench_util.h"

namespace vyx::bench {

inline void admin_bench_connect(const std::string& pg) {
    init_engine();
    conns[1] = conn_info{};
    conns[1].conn_name = "bench";
    conns[1].profile_group = 1;
    conns[1].schema_term = "schema";
    conns[1].dbms_ver_num = 15;
    conns[1].hdbc = connect(pg);
}

}  // namespace vyx::bench
