#pragma once
// The fixture of the schema compare tests: the program's services wired as
// for a batch run, the two sides of compare_db.h created by a script, the
// COMPSCHEMA directive run in scripts, and the same connections signed on
// in this process for the engine and the windows.
#include <string>
#include <vector>

#include "../batch/batch_fixture.h"
#include "compare_db.h"
#include "core/host.h"
#include "core/state.h"
#include "core/status_text.h"

namespace vyx::test {

inline const std::string rule(60, '-');

// "a\r\nb\r\n" -> {"a", "b"}
std::vector<std::string> crlf_lines(const std::string& text);
std::string join_lines(const std::vector<std::string>& lines);

class compare_fixture : public batch_test {
  protected:
    // Creates both sides; skips the test when its database is missing.
    void SetUp() override;
    void TearDown() override;

    // CONNECT lines for both sides, with the statements that create them.
    std::string connect_lines(bool ddl) const;
    // The COMPSCHEMA line for the two sides, with more keys after it.
    std::string compschema_line(const std::string& keys) const;
    // Runs the lines on fresh connections; the exit status.
    int run_lines(const std::vector<std::string>& lines);
    int run_keys(const std::string& keys) { return run_lines({compschema_line(keys)}); }

    std::vector<std::string> report_lines(const std::string& path = "") const;
    // The report's lines from the column heading on.
    std::vector<std::string> report_body(const std::string& path = "") const;
    std::string schema_part(int side) const;
    // The last "Finished: " line of the last run's log.
    std::string finished_line() const;

    // Signs both sides on in this process (slot 1, and slot 2 where the
    // sides are two databases); their connection numbers.
    void sign_on();
    // Closes them (a batch run closes every connection it finds open).
    void sign_off();
    int dbnum1 = 0, dbnum2 = 0;

    compare_driver_info db;
    std::string report;
    // Lines added to the shipped PostgreSQL profile, set before SetUp by a
    // test about profile entries no shipped profile has.
    std::string profile_addition;

  private:
    int runs_ = 0;
};

// A status line that keeps its text.
struct status_line : status_text {
    std::string value;
    void set_text(const std::string& t) override { value = t; }
    std::string text() const override { return value; }
};

// A host that presses Abort after the given number of event pumps.
struct aborting_host : test_host {
    int rows_before_abort = 1000000;
    void pump_events() override {
        if (++pumps >= rows_before_abort) abort_flag = true;
    }
};

}  // namespace vyx::test
