// The script cases on SQLite (StepAPI=1: results stream).
#include "batch_fixture.h"

namespace vyx::test {

void batch_db::SetUp() {
    batch_test::SetUp();
    pg = false;
    conn_str = "Driver=SQLite3;Database=" + dir_.file("lite.db") + ";StepAPI=1";
    name = "SQLite3";
}

}  // namespace vyx::test
