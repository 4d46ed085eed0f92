#pragma once
// Fixtures of the batch tests: private settings and folders, every engine
// service a script calls, and scripts run as the program runs them from its
// command line (run_batch), in this process. batch_db adds the driver under
// test: each test binary defines batch_db::SetUp (SQLite, PostgreSQL).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "script/batch_run.h"
#include "support/test_env.h"

namespace vyx::test {

// Compares log lines one by one; a "*" in an expected line stands for any
// text (a rate, a driver's error text).
void expect_log(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

class batch_test : public settings_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a script (relative names inside the test's folder); its path.
    std::string write_script(const std::string& name, const std::string& text);
    // A script of tests/fixtures/batch copied into the test's folder (under
    // the same relative name) with "{CONN}", "{DIR}" and "{NAME}" replaced by
    // the fields below; its path.
    std::string fixture_script(const std::string& name);
    // Runs the script as "vyx script [log] [word]" would, reading script
    // files read_buffer bytes at a time.
    batch_outcome run_script(const std::string& path, const std::string& log = "",
                             const std::string& word = "",
                             std::size_t read_buffer = script_buffer_size);
    // The lines of a log without their date and time ("" the default log
    // beside the last script run).
    std::vector<std::string> log_lines(const std::string& log = "") const;
    // The log lines from "-----Processing file " of the script on, without
    // the start, finish and export-closing lines.
    std::vector<std::string> script_lines(const std::string& log = "") const;
    // The default log's lines of the last script run, each ended by "\n".
    std::string log_text() const;

    std::string last_log_;
    // Placeholders of fixture scripts: the connection string, the test's
    // folder (with a trailing "/"), the name the connection is known by.
    std::string conn_str, name;
};

class batch_db : public batch_test {
  protected:
    void SetUp() override;
    // The connection string with its password masked, as the log shows it.
    std::string masked_conn_str() const;
    bool pg = false;
};

}  // namespace vyx::test
