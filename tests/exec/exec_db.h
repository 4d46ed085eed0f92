#pragma once
// One body of pipeline tests for every driver: each test binary defines
// exec_db::SetUp for its driver (SQLite, PostgreSQL, MariaDB).
#include "exec_fixture.h"

namespace vyx::test {

class exec_db : public exec_test {
  protected:
    void SetUp() override;
};

}  // namespace vyx::test
