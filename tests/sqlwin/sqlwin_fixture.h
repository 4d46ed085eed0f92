#pragma once
// Window tests of the SQL window: the pipeline fixture's private settings,
// folders and signed-on connections, the SQL window's services, and a SQL
// window made through its factory (no main window, so results go to the
// window's own grid).
#include <string>
#include <vector>

#include "exec_fixture.h"
#include "sqlwin/sql_window.h"

namespace vyx::test {

class sqlwin_test : public exec_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new SQL window on connection dbnum showing text.
    sql_window* open(const std::string& text, int dbnum = 1);
    // The own grid's rows.
    std::vector<std::vector<std::string>> grid(sql_window* w);
    // Records in the SQL history file.
    int history_records();
    // The records as the history window lists them, newest first: SQL text,
    // elapsed, result, run from.
    std::vector<std::vector<std::string>> history_rows();
    std::string status(sql_window* w);
    // Runs slow_sql in one SQL window and, while it runs, quick_sql in
    // another, from the windows' events as the user's Run there would; then
    // checks that each window's history record is its own run's: its
    // statement, and the result and seconds its status bar shows.
    void check_runs_beside_each_other(const std::string& slow_sql, const std::string& quick_sql);

  private:
    std::vector<sql_window*> windows_;
};

}  // namespace vyx::test
