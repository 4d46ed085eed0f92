// The schema compare tests on PostgreSQL (VYX_TEST_PG): two schemas.
#include "compare_db.h"
#include "support/test_env.h"

namespace vyx::test {

compare_driver_info compare_driver(const std::string&) {
    compare_driver_info d;
    const std::string cs = pg_connection_string();
    d.available = !cs.empty();
    d.missing = "no PostgreSQL server: VYX_TEST_PG is not set";
    d.pg = true;
    d.conn_strs = {cs, cs};
    d.dbs1 = d.dbs2 = "PostgreSQL Unicode";
    d.schema1 = "cs_a";
    d.schema2 = "cs_b";
    return d;
}

}  // namespace vyx::test
