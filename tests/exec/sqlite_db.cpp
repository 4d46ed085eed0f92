// The pipeline tests on SQLite (StepAPI=1: results stream).
#include "exec_db.h"

namespace vyx::test {

void exec_db::SetUp() {
    exec_test::SetUp();
    pg = false;
    sign_on_sqlite();
}

}  // namespace vyx::test
