// The statement-layer tests on PostgreSQL (VYX_TEST_PG).
#include "driver_layer.h"

namespace vyx::test {

void driver_layer::SetUp() {
    odbc_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    blob_type = "bytea";
    text_type = "text";
    slow_query = "select pg_sleep(10)";
    connection = cs;
    open(connection);
}

}  // namespace vyx::test
