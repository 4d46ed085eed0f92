// The search-language tests on SQLite.
#include "search_db.h"

namespace vyx::test {

void search_db::SetUp() {
    exec_test::SetUp();
    pg = false;
    sign_on_sqlite();
}

}  // namespace vyx::test
