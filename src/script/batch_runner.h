#pragma once
// The script runner: runs a script file statement by statement, the
// "--vyx" directives through the directive interpreter and everything else
// through the statement pipeline, and writes the batch log.
//
// UI thread only.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/script_stream.h"
#include "core/startup.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/statement_answers.h"
#include "output/export_options.h"

namespace vyx {

// What one run of a script carries from statement to statement, its
// included scripts' statements too.
struct script_run {
    // The options of the run's last OUTPUT or EXPORT directive: every
    // statement of a batch run exports with them (none yet: with
    // export_opts, the stored ones); once STARTUP left batch mode, only a
    // statement right after the directive (export_next) does.
    std::optional<export_options> export_request;
    bool export_next = false;
    // The run's exports: one to the file the export before it wrote
    // appends to that file.
    export_sequence exports;
    // The presets the run's PARMS directives hold for its next statement.
    statement_parm_values parm_presets;
    // What the run's statements answered: the last row fetched and the
    // parameters returned, which its directives read as $result(n) and
    // $parm(n).
    statement_answers answers;
    // How many bytes of a script file are read at a time.
    std::size_t read_buffer = script_buffer_size;
    // The user's options every statement of the run is called with, taken
    // as the run is made: a change made in Options while the run lets the
    // windows run holds from the next run on.
    sql_call_options calls = user_sql_call_options();
    // Whether a SQL window the run's statement runs in (once STARTUP left
    // batch mode) shows the rows in a grid of its own, the Data Grid option
    // as the run is made; a batch run's are off.
    bool sql_window_grid = sqlwin_data_grid;
    // The grid layout file the run's last LAYOUT directive named: the next
    // result window of a SQL window the run's statement runs in (once
    // STARTUP left batch mode) applies it; "" for none.
    std::string layout_file;
    // The Data Display window that showed the last result of the run's
    // statements (run in a SQL window once STARTUP left batch mode), asked
    // for when a directive needs it; empty or null: none.
    std::function<data_window*()> result_window;
};

// Runs the script file. dbnum is the script's current connection:
// directives that open or select a connection change it, and the caller
// sees the change. Every failed statement or directive sets exit code 8;
// with stop_on_error the first one ends the file. A file that holds a NUL
// byte runs nothing, and a statement that ends inside a literal or comment
// is not run: both are failures. Returns true when the file ran to its end,
// false when it was stopped, could not be read or run, or broke off with an
// unexpected error (each logged). run is the state of the run the file
// belongs to.
bool process_batch_file(script_run& run, int& dbnum, const std::string& path);

// True when an exit signal (TERM, INT, HUP) asked the run to stop, or the
// run's own log could not be written (batch_log_lost); the first call that
// finds it so logs that the run was stopped (a lost log: on standard
// error) and sets exit code 8. The runner runs no further statement once
// it is so.
bool run_stopped();

// Scripts may include scripts up to this depth (the command line's script
// counts as the first).
constexpr std::size_t max_include_depth = 32;

// Why path cannot be run as an included script now: it is one of the
// scripts being run (compared by canonical path, so another spelling or a
// link to it counts), or the scripts are nested max_include_depth deep
// already. The text names the chain of scripts; "" when it can run.
std::string include_refusal(const std::string& path);

// What the log shows of a statement: user parameters that are passwords
// masked, then the statement on one line of at most 1,000 characters.
std::string batch_log_statement(const std::string& original);

}  // namespace vyx
