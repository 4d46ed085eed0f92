// The window tests on SQLite (StepAPI=1: results stream).
#include "window_fixture.h"

namespace vyx::test {

void data_window_db::SetUp() {
    data_window_test::SetUp();
    pg = false;
    sign_on_db();
}

void data_window_db::sign_on_db() {
    sign_on_sqlite();
}

}  // namespace vyx::test
