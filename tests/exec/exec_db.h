#pragma once
// One body of pipeline tests for every driver: each test binary defines
// exec_db::SetUp for its driver (SQLite, PostgreSQL, MariaDB).
#include <string>

#include "exec_fixture.h"

namespace vyx::test {

class exec_db : public exec_test {
  protected:
    void SetUp() override;
    // Exports the rows of sql as INSERT statements into table, with its
    // column names, to a file that the database's own client runs on conn.
    void export_inserts_into(const std::string& conn, const std::string& sql,
                             const std::string& table);
    // Exports the rows of sql to a comma-delimited results file named
    // name, under the default options: the file's bytes.
    std::string export_csv(const std::string& sql, const std::string& name);
};

}  // namespace vyx::test
