#pragma once
// Fixtures of the Run window's engine tests: the pipeline fixture's
// connection (each binary picks its driver), the directive interpreter and
// export writer wired as the program wires them, a run_script on
// connection 1, a view that records what the loop shows, and Data Display
// windows made on demand.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exec_db.h"
#include "stmttools/run_loop.h"
#include "stmttools/run_script.h"

namespace vyx::test {

class recording_view : public run_view {
  public:
    void set_mode_label(const std::string& text, bool visible) override {
        mode_label = visible ? text : "";
    }
    void set_skip_visible(bool visible) override { skip_visible = visible; }
    void set_running(bool running) override { running_states.push_back(running); }
    void show_statement(const std::string& text) override {
        statement = text;
        ++statements;
        if (on_statement) on_statement(statements);
    }
    void show_message(const std::string& text) override { message = text; }
    void connection_changed() override { ++caption_changes; }
    void show_result_window(data_window* window) override { shown_result = window; }
    void show_row(std::int32_t row) override {
        rows_shown.push_back(row);
        if (on_row) on_row(row);
    }

    std::string mode_label, statement, message;
    bool skip_visible = false;
    std::vector<bool> running_states;
    std::vector<std::int32_t> rows_shown;
    int caption_changes = 0;
    data_window* shown_result = nullptr;
    std::function<void(std::int32_t)> on_row;
    // Called as the n-th statement of the test starts.
    std::function<void(int n)> on_statement;
    int statements = 0;
};

class run_test : public exec_db {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the statements of a script text as fresh rows.
    void load(const std::string& text);
    // One Run click.
    bool run_click();
    // Column col of every row.
    std::vector<std::string> column(std::int32_t col) const;
    std::string cell(std::int32_t row, std::int32_t col) const;

    platform::grid_model grid;
    run_script s{grid};
    recording_view view;
    std::vector<std::unique_ptr<test_window>> windows;
};

}  // namespace vyx::test
