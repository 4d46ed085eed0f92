// The window tests on PostgreSQL (VYX_TEST_PG).
#include "window_fixture.h"

namespace vyx::test {

void data_window_db::SetUp() {
    data_window_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on_db();
}

void data_window_db::sign_on_db() {
    sign_on(pg_connection_string(), "pgtest");
}

}  // namespace vyx::test
