#pragma once
// Exports of real query results: a connection signed on the way the
// program signs on (do_conn), in slot 1, through a private odbc.ini. The
// same test bodies (db_cases.cpp) run on SQLite always and on PostgreSQL
// when VYX_TEST_PG names a server; each binary defines connect_database().
#include <string>
#include <vector>

#include "connect/connect_fixture.h"
#include "export_fixture.h"

namespace vyx::test {

using db_rows = std::vector<std::vector<std::string>>;

class db_export : public connect_test, public export_calls {
  protected:
    void SetUp() override;
    // Signs slot 1 on; skips the test when the database is not available.
    void connect_database();

    void exec(const std::string& sql);
    // Every row of a query as texts (NULL as "<NULL>").
    db_rows query(const std::string& sql);
    // Exports the query's rows under export_opts.
    std::string export_sql(const std::string& sql);
    // Runs each statement of a script.
    void run_script(const std::string& script);

    bool pg = false;
    std::string blob_type;
};

}  // namespace vyx::test
