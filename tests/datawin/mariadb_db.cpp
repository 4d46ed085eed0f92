// The window tests on MariaDB (VYX_TEST_MARIADB).
#include "window_fixture.h"

namespace vyx::test {

void data_window_db::SetUp() {
    data_window_test::SetUp();
    VYX_REQUIRE_MARIADB(cs);
    pg = false;
    maria = true;
    sign_on_db();
}

void data_window_db::sign_on_db() {
    sign_on(mariadb_connection_string(), "mariadbtest");
}

}  // namespace vyx::test
