// The script cases on MariaDB (VYX_TEST_MARIADB).
#include "../batch/batch_fixture.h"

namespace vyx::test {

void batch_db::SetUp() {
    batch_test::SetUp();
    VYX_REQUIRE_MARIADB(cs);
    conn_str = cs;
    name = "MariaDB Unicode";
}

}  // namespace vyx::test
