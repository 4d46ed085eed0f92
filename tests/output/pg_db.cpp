// The database export tests on PostgreSQL (VYX_TEST_PG).
#include "connect/sign_on.h"
#include "db_fixture.h"

namespace vyx::test {

// Signs on as connection 1 and drops leftover tables, because a server database outlives a run;
// the quoted name keeps its capitals, comma and space.
void db_export::connect_database() {
    VYX_REQUIRE_PG(cs);
    pg = true;
    blob_type = "bytea";
    do_conn_args a;
    a.dbnum = 1;
    a.conn_str = cs;
    a.dsn = "export";
    ASSERT_EQ(do_conn(a).message(), "");
    for (const char* t : {"t", "src", "dst", "f", "s", "b", "w", "\"Odd, Name\""})
        exec(std::string("drop table if exists ") + t);
}

}  // namespace vyx::test
