// The statement-layer tests on SQLite (StepAPI=1: results stream).
#include "driver_layer.h"

namespace vyx::test {

void driver_layer::SetUp() {
    odbc_test::SetUp();
    pg = false;
    blob_type = "blob";
    text_type = "text";
    slow_query =
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 500000000) "
        "select count(*) from c";
    connection = sqlite_conn_str();
    open(connection);
}

}  // namespace vyx::test
