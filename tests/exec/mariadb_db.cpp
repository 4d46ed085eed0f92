// The pipeline tests on MariaDB (VYX_TEST_MARIADB).
#include "exec_db.h"

namespace vyx::test {

void exec_db::SetUp() {
    exec_test::SetUp();
    VYX_REQUIRE_MARIADB(cs);
    maria = true;
    sign_on(cs, "mariatest");
}

}  // namespace vyx::test
