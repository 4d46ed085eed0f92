// The acceptance cases on the PostgreSQL test server (VYX_TEST_PG).
#include "acceptance/acceptance_fixture.h"

namespace vyx::test {

void acceptance::SetUp() {
    VYX_REQUIRE_PG(cs);
    db = dbms::pg;
    conn = cs;
    conn2 = cs;
    for (std::size_t at = conn2.find("Database=vyxtest;"); at != std::string::npos;) {
        conn2.replace(at, 17, "Database=vyxtest2;");
        break;
    }
    name = "PostgreSQL Unicode";
}

}  // namespace vyx::test
