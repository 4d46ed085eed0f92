#pragma once
// The SQL text tests' fixture: options and start-up values as after
// start-up, a test host that records every message, and connection slots
// filled by hand, one per kind of DBMS the rules tell apart.
#include <memory>
#include <string>

#include "core/host.h"
#include "support/test_env.h"

namespace vyx::test {

class sqltext_test : public settings_test {
  protected:
    // Connection slots standing for one DBMS each.
    static constexpr int pg = 1, mssql = 2, oracle = 3, mysql = 4, informix = 5, access = 6,
                         sqlmx = 7, db2 = 8, excel = 9, sybase = 10, iseries = 11, maxdb = 12,
                         noquote = 13, sqlite = 14;

    void SetUp() override;
    void TearDown() override;
    // The texts of the message boxes shown so far.
    std::vector<std::string> messages() const { return host_.messages(); }

    test_host host_;
    std::unique_ptr<scoped_host> scope_;
};

}  // namespace vyx::test
