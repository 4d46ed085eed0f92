// The acceptance cases between DBMSs: side one's connection is a SQLite
// file; the cases reach the PostgreSQL and MariaDB test servers too.
#include "acceptance/acceptance_fixture.h"

namespace vyx::test {

void acceptance::SetUp() {
    db = dbms::sqlite;
    conn = "Driver=SQLite3;Database=" + file("lite.db") + ";StepAPI=1";
    conn2 = "Driver=SQLite3;Database=" + file("lite2.db") + ";StepAPI=1";
    name = "SQLite3";
}

}  // namespace vyx::test
