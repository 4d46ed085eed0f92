#pragma once
// One body of statement-layer tests for every driver: each test binary
// defines driver_layer::SetUp for its driver (SQLite, PostgreSQL).
#include <string>
#include <vector>

#include "odbc/statement.h"
#include "odbc_fixture.h"

namespace vyx::test {

class driver_layer : public odbc_test {
  protected:
    void SetUp() override;

    // Drops the table when it exists and creates it with the columns.
    void fresh_table(const std::string& name, const std::string& columns);
    // Inserts ids 1..n into table(id).
    void insert_series(const std::string& table, int n);
    // Prepares sql, binds values (1-based in proc_parms) and executes it
    // once; keeps the statement in st. Returns "" or the error text; answer,
    // when given, receives the failed call's answer (its error names the
    // call).
    std::string run_prepared(const std::string& sql, const std::vector<std::string>& values,
                             stmt_ptr& st, int dbnum = 1, diag_answer* answer = nullptr);

    bool pg = false;
    std::string blob_type;   // binary column type
    std::string text_type;   // unbounded text column type
    std::string slow_query;  // runs for many seconds
    std::string connection;  // the connection string
};

}  // namespace vyx::test
