// The schema compare tests on MariaDB (VYX_TEST_MARIADB): two databases of
// the test server that only these tests use, on two connections (a compare
// of whole databases must not see the tables other tests leave behind).
#include "compare_db.h"
#include "core/text_basics.h"
#include "support/test_env.h"

namespace vyx::test {

compare_driver_info compare_driver(const std::string&) {
    compare_driver_info d;
    const std::string cs = mariadb_connection_string();
    d.available = !cs.empty();
    d.mariadb = true;
    d.missing = "no MariaDB server: VYX_TEST_MARIADB is not set";
    d.conn_strs = {replace_all(cs, "Database=vyxtest;", "Database=vyxcmp1;"),
                   replace_all(cs, "Database=vyxtest;", "Database=vyxcmp2;")};
    d.dbs1 = "MariaDB Unicode";
    d.dbs2 = "MariaDB Unicode (2)";
    return d;
}

}  // namespace vyx::test
