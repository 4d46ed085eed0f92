// The database export tests on SQLite (StepAPI=1: results stream).
#include "connect/sign_on.h"
#include "db_fixture.h"

namespace vyx::test {

void db_export::connect_database() {
    pg = false;
    blob_type = "longvarbinary";
    do_conn_args a;
    a.dbnum = 1;
    a.conn_str = "Driver=SQLite3;Database=" + dir_.file("export.db") + ";StepAPI=1;";
    a.dsn = "export";
    ASSERT_EQ(do_conn(a).message(), "");
}

}  // namespace vyx::test
