// The pipeline tests on PostgreSQL (VYX_TEST_PG).
#include "exec_db.h"

namespace vyx::test {

void exec_db::SetUp() {
    exec_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on(cs, "pgtest");
}

}  // namespace vyx::test
