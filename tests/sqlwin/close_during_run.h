#pragma once
// The SQL window closed while its own statement runs, from the inner wait
// loop: SQLite's long count and PostgreSQL's sleep (the pg program runs the
// same body), with the rows for the window's grid or a Data Display window,
// by the close box or by File > Exit.
#include <memory>
#include <string>

#include "shell/main_window.h"
#include "sqlwin_fixture.h"

namespace vyx::test {

class sql_close_during_run : public sqlwin_test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs slow_sql in a new SQL window of connection 1 and closes the
    // window (or exits) half a second into the run, answering Yes.
    void check_close_during_run(const std::string& slow_sql);
    std::unique_ptr<main_window> mdi_;
};

}  // namespace vyx::test
