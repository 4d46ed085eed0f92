// The acceptance cases on the MariaDB test server (VYX_TEST_MARIADB).
#include "acceptance/acceptance_fixture.h"

namespace vyx::test {

void acceptance::SetUp() {
    VYX_REQUIRE_MARIADB(cs);
    db = dbms::mariadb;
    conn = cs;
    conn2 = cs;
    for (std::size_t at = conn2.find("Database=vyxtest;"); at != std::string::npos;) {
        conn2.replace(at, 17, "Database=vyxtest2;");
        break;
    }
    name = "MariaDB Unicode";
}

}  // namespace vyx::test
