#pragma once
// The Run window's run loop: the marked rows of the script grid run one
// after another through do_sql, each row gets its outcome, and after a
// failure the "Stop On Error?" choice and the success codes (err_codes)
// decide whether the run goes on or stops for the user's Skip or Retry.
//
// UI thread only. do_sql lets window events run while a statement runs,
// and the loop lets them run twice per row, so Pause, Abort and the View
// menu answer during a run; a second run is refused while one is going.
#include <string>

#include "core/status_text.h"
#include "stmttools/run_script.h"

namespace vyx {

// What the loop shows in its window besides the grid.
class run_view {
  public:
    virtual ~run_view() = default;
    // The prompt under the message box; visible or hidden.
    virtual void set_mode_label(const std::string& text, bool visible) = 0;
    virtual void set_skip_visible(bool visible) = 0;
    // Running: Pause enabled and the default button, Exit disabled;
    // otherwise the other way round and Run the default again.
    virtual void set_running(bool running) = 0;
    // The statement box and the message box.
    virtual void show_statement(const std::string& text) = 0;
    virtual void show_message(const std::string& text) = 0;
    // The connection changed: the caption follows.
    virtual void connection_changed() = 0;
    // The window that gathered the run's results, shown and focused at
    // the end of the run.
    virtual void show_result_window(data_window* window) = 0;
    // The row is the current row and in view (the grid scrolls so that
    // row - 10 is on top when row > 10).
    virtual void show_row(std::int32_t row) = 0;
};

// True when a run may carry on after a failed statement: "No" chosen; or
// "Ignore errors on Drops" and the statement begins with "drop" (any case)
// followed by a blank or a tab; or the SQLSTATE is one of the success codes
// (comma-separated).
bool continue_after_failure(stop_choice stop, const std::string& stmt, const std::string& sqlstate,
                            const std::string& codes);

// The text with the comments of each line removed (lines joined by CR LF;
// a line that is only a comment leaves an empty line).
std::string remove_comments_from_sql(int dbnum, const std::string& text);

// One Run click over the grid. False (and nothing done) when a run is in
// progress already. The run takes the user's options (Max Rows, the fetch
// options, comment removal, history, gathering of results) as it starts and
// runs every statement by them.
bool run_rows(run_script& s, run_view& view, status_text* status, const abort_button& abort);

// Skip: the row that stopped the run is "Skipped" and the run goes on.
bool skip_and_run(run_script& s, run_view& view, status_text* status, const abort_button& abort);

// "Ran 6 statements, 1 failed": the run's count for the window that handed
// its statements over.
std::string run_summary(std::int32_t ran, std::int32_t failed);

// The outcome of every statement for the window that opened the run, by
// position: "OK", the row's Result, or "NR" when it did not run.
std::vector<std::string> run_outcomes(const run_script& s);

}  // namespace vyx
