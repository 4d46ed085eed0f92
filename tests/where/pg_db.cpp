// The search-language tests on PostgreSQL (VYX_TEST_PG).
#include "search_db.h"

namespace vyx::test {

void search_db::SetUp() {
    exec_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on(cs, "pgtest");
}

}  // namespace vyx::test
