#pragma once
// Connections opened through the program's own ODBC environment and put in
// the connection table the way sign-on does, and short ways to run
// statements through the statement layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"
#include "odbc/fetch.h"
#include "odbc/statement.h"
#include "support/test_env.h"

namespace vyx::test {

using rows_t = std::vector<std::vector<std::string>>;

class odbc_test : public settings_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Connects slot dbnum; fails the test when the driver refuses.
    void open(const std::string& conn_str, int dbnum = 1);
    void open_sqlite(int dbnum = 1);
    void close(int dbnum);
    std::string sqlite_conn_str() const;

    // Runs a statement without a result; fails the test on an error.
    void exec(const std::string& sql, int dbnum = 1);
    // All rows of a query, fetched through the layer (prepared, bound,
    // fetched, released); fails the test on an error.
    rows_t query(const std::string& sql, int dbnum = 1,
                 const fetch_options& opts = user_fetch_options());

    test_host host_;

  private:
    scoped_host* installed_ = nullptr;
};

}  // namespace vyx::test
