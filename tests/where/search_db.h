#pragma once
// One body of search-language tests for every driver: each binary defines
// search_db::SetUp for its driver (SQLite, PostgreSQL) and signs slot 1 on.
#include "exec_fixture.h"

namespace vyx::test {

class search_db : public exec_test {
  protected:
    void SetUp() override;
    // The fixture table srch(id, name, qty, d, ts).
    void make_fixture();
};

}  // namespace vyx::test
