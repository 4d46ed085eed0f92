// The script cases on PostgreSQL (VYX_TEST_PG).
#include "batch_fixture.h"
#include "core/state.h"

namespace vyx::test {

void batch_db::SetUp() {
    batch_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    conn_str = cs;
    name = "PostgreSQL Unicode";
    // The installed program has a PostgreSQL profile.
    ini_dir = dir_.file("cfg");
    write_file_bytes(
        ini_dir + "/postgresql.cfg",
        "menu1;&Show\n&Tables;1;1;T;\nqueries\n"
        "1;S;Tables within;select table_name from information_schema.tables;Name;2000;\n");
}

}  // namespace vyx::test
