#pragma once
// Fixtures of the statement pipeline tests: private settings and folders,
// every engine service the pipeline calls installed, a test host that
// records messages, a Data Display window over a bare grid model, and
// connections signed on through do_conn (so each has its DBMS type and
// profile group as in the program).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/do_sql.h"
#include "exec/statement_answers.h"
#include "support/test_env.h"

namespace vyx::test {

class status_recorder : public status_text {
  public:
    void set_text(const std::string& text) override {
        text_ = text;
        seen.push_back(text);
    }
    std::string text() const override { return text_; }
    std::vector<std::string> seen;

  private:
    std::string text_;
};

// A Data Display window: keeps what the pipeline tells it and, for Get More
// Rows, the open statement.
class test_window : public data_window {
  public:
    platform::grid_model& grid() override { return grid_; }
    status_text& status_bar() override { return status; }
    void set_message(const std::string& text) override { message = text; }
    void set_button_caption(const std::string& caption) override { button = caption; }
    void cleanup_lobfiles() override { ++cleanups; }
    bool has_filter() const override { return filter; }
    void set_has_filter(bool on) override { filter = on; }
    void take_result(const result_handoff& r, stmt_ptr open) override {
        last = r;
        statement_kept = std::move(open);
        ++results;
    }
    void show_and_focus() override { ++shows; }

    // Get More Rows: the next row_limit rows from the kept statement.
    sql_call more_rows_call(int dbnum, std::int32_t row_limit);

    status_recorder status;
    result_handoff last;
    stmt_ptr statement_kept;
    std::string message, button;
    bool filter = false;
    int cleanups = 0, results = 0, shows = 0;

  private:
    platform::grid_model grid_;
};

// True once the fetch into grid has filled its row n (rows fill in order):
// how a host sees how far the fetch has come.
bool row_filled(const platform::grid_model& grid, std::int32_t n);

// Changes the options as the Options window's OK would, the first time the
// windows run once the fetch into grid has passed a number of rows (0: at
// once, with or without a grid).
class options_window_host : public test_host {
  public:
    std::function<void()> change;
    std::int32_t after_rows = 100;
    const platform::grid_model* grid = nullptr;
    bool changed = false;
    void pump_events() override;
};

// Another window's command that runs while a statement of connection 1
// waits or fetches, and is refused as a query is in process: run returns
// what it answered.
struct meanwhile_command {
    const char* command;
    std::function<std::string()> run;
};
// A second window's Execute (do_sql) and a statement run at once
// (execute_direct).
std::vector<meanwhile_command> refused_meanwhile_commands();

// The grid's data rows as texts (columns 1..n).
std::vector<std::vector<std::string>> grid_rows(const platform::grid_model& grid);

class exec_test : public settings_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs slot dbnum on through do_conn; fails the test when refused.
    void sign_on(const std::string& conn_str, const std::string& name, int dbnum = 1);
    void sign_on_sqlite(int dbnum = 1);
    // Runs a statement without a result; fails the test on an error.
    void run(const std::string& sql, int dbnum = 1);
    // A do_sql call of the text in mode "Y" into a fresh grid, rows limited
    // to max_rows; returns the grid's rows (ok and msg in last_call).
    std::vector<std::vector<std::string>> select_rows(const std::string& sql, int dbnum = 1);
    // select_rows into the caller's grid.
    std::vector<std::vector<std::string>> select_rows_into(platform::grid_model& grid,
                                                           const std::string& sql, int dbnum = 1);
    // A do_sql call as a user's statement from a SQL window (mode "S" into
    // window_), recording history.
    sql_call user_call(const std::string& sql, const std::string& mode = "S", int dbnum = 1);
    // Makes table name(id integer, name varchar(40)) with ids 1..n.
    void make_rows(const std::string& table, int n, int dbnum = 1);

    test_host host_;
    test_window window_;
    status_recorder status_;
    sql_call last_call;
    // The values and presets the test's statements (select_rows, user_call)
    // are run with, as a script or a window holds them.
    statement_parm_values parm_values;
    // What the test's user statements (user_call) answered, as a script
    // holds it.
    statement_answers answers;
    bool pg = false;
    bool maria = false;

  private:
    scoped_host* installed_ = nullptr;
};

}  // namespace vyx::test
