// The acceptance cases on SQLite: two database files (StepAPI=1, as the
// program's own SQLite connections stream results).
#include "acceptance/acceptance_fixture.h"

namespace vyx::test {

void acceptance::SetUp() {
    db = dbms::sqlite;
    conn = "Driver=SQLite3;Database=" + file("lite.db") + ";StepAPI=1";
    conn2 = "Driver=SQLite3;Database=" + file("lite2.db") + ";StepAPI=1";
    name = "SQLite3";
}

}  // namespace vyx::test
