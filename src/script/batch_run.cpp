#include "script/batch_run.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "connect/sign_on.h"
#include "core/abort_signal.h"
#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/output_guard.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "platform/system.h"
#include "script/batch_runner.h"
#include "script/batch_state.h"

namespace vyx {
namespace {

// The folder part of a path with its trailing "/"; "" without one.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The script's folder and log; "noappend" (exactly) starts a new log. ""
// or why the run must not start: a log that is the script itself would be
// deleted or written into.
std::string prepare_log() {
    batch_script_dir = folder_of(batch_script_file);
    script_path = batch_script_file;
    stop_on_error = false;
    if (batch_log_file.empty()) batch_log_file = batch_script_dir + "vyx_output.log";
    std::string clash =
        output_clash({{"batch log", batch_log_file}}, {{"script file", batch_script_file}});
    if (!clash.empty()) return clash + ": nothing was run";
    if (batch_append_word == "noappend") {
        close_batch_log();
        std::remove(batch_log_file.c_str());
    }
    return "";
}

// Work that a script left pending in transaction mode was never committed
// by it: it is rolled back before the connections close, logged, and the
// run fails. A transaction with nothing in it ends without a word.
void roll_back_pending_work() {
    for (int d = 1; d <= max_connections; ++d) {
        if (!conn_in_use(d) || !conns[d].txn_mode) continue;
        const bool pending = conns[d].txn_stmts > 0 || conns[d].txn_rows > 0;
        diag_answer said;
        const std::string err = do_rollback(d, true, false, &said);
        if (err.empty() && !pending) continue;
        if (err.empty()) {
            write_batch_log("Transaction rolled back at end of script: changes not committed", "");
        } else if (connection_lost(said.sqlstate, err)) {
            // Nothing failed to roll back: the server ended the session, and
            // its transaction with it.
            write_batch_log("Connection " + conns[d].conn_name +
                                " was lost before the end of the script: the server rolled back "
                                "its transaction, so its changes are not committed; run the "
                                "script again once the server answers",
                            "");
            write_batch_log(err, "");
        } else {
            write_batch_log("Rollback at end of script failed: changes not committed", "");
            write_batch_log(err, "");
        }
        if (batch_exit_code < 8) batch_exit_code = 8;
    }
}

// Every open connection closed; a failure is logged and the run goes on.
void close_all_connections() {
    for (int d = 1; d <= max_connections; ++d) {
        if (!conn_in_use(d)) continue;
        const std::string name = conns[d].conn_name;
        const std::string err = close_connection(d);
        if (err.empty()) continue;
        write_batch_log("Error disconnecting from database " + name, "");
        write_batch_log(err, "");
    }
}

// Nobody can enter the values of a statement's markers in batch mode: the
// question is logged and the statement fails. Outside batch mode (after a
// STARTUP) the dialog installed before, if any, asks as usual.
void refuse_parameter_dialog_in_batch() {
    auto previous = exec_hooks().parms_dialog;
    exec_hooks().parms_dialog = [previous](const parms_request& request) {
        if (!batch_mode) return previous ? previous(request) : parms_reply{};
        write_batch_log(
            "Enter Query Parameters cannot be shown in batch mode: give the values with --vyx "
            "parms",
            "");
        return parms_reply{};
    };
}

// An exit signal during the run: the work under way is asked to stop (the
// signal thread repeats this, as starting work clears the flag), and a
// driver call running on the script's own thread gets its cancel.
void request_stop() {
    request_abort_everywhere();
    cancel_call_on_caller();
}

// The work under way did not stop in time: the program ends at once, with
// a few lines on how far that work got (a LOAD's committed rows).
void stop_overdue(int sig) {
    write_batch_log("-----Run stopped by " + platform::signal_name(sig) +
                        ": the statement under way did not stop within 10 seconds; the program "
                        "ends now",
                    "");
    write_stop_note();
    flush_batch_log();
}

int exit_status() {
    return batch_exit_code != 0 && set_exit_code ? batch_exit_code : 0;
}

// From here every failure is passed over: the run ends whatever happens.
// exports: the run's sequence of exports, which file_msg reports.
void finish_run(export_sequence& exports) {
    try {
        roll_back_pending_work();
        close_all_connections();
        free_henv();
    } catch (const std::exception& e) {
        trace_error("run_batch", e.what());
    }
    write_batch_log("-----VYX finished", "");
    try {
        file_msg(exports);
    } catch (const std::exception& e) {
        trace_error("run_batch", e.what());
    }
    write_batch_log("-----VYX terminating code " + std::to_string(batch_exit_code), "");
    close_batch_log();
}

}  // namespace

void stop_batch_on_exit_signals() {
    platform::stop_on_exit_signals(request_stop, stop_overdue);
}

batch_outcome run_batch(std::size_t read_buffer) {
    if (std::string refused = prepare_log(); !refused.empty()) {
        // Not into the log: it is the script.
        std::cerr << refused << std::endl;
        batch_exit_code = 8;
        return {false, exit_status()};
    }
    batch_exit_code = 0;
    const std::string env_error = alloc_henv();
    if (!env_error.empty()) {
        msgbox(env_error);
        batch_exit_code = 8;
        write_batch_log("-----VYX terminating code " + std::to_string(batch_exit_code), "");
        return {false, exit_status()};
    }
    write_batch_log("-----" + get_version_text() + " started", "");
    // Stopped while the program started: the log says so and nothing runs.
    if (run_stopped()) {
        export_sequence none;
        finish_run(none);
        return {false, exit_status()};
    }
    refuse_parameter_dialog_in_batch();
    int dbnum = 0;
    stop_batch_on_exit_signals();
    script_run run;
    run.read_buffer = read_buffer;
    // The run's statements follow the row-limit rules with Get More Rows
    // off, each result window they fill is locked (the next result gets a
    // window of its own), and the SQL windows they run in after a STARTUP
    // show their rows in those windows, not in a grid of their own,
    // whatever the user's options say. These are values of the run, never
    // written into the options: the Options window and every window the
    // user opens meanwhile still show and save the user's own.
    run.calls.rules.get_more_rows = false;
    run.calls.lock_data_window = true;
    run.sql_window_grid = false;
    process_batch_file(run, dbnum, batch_script_file);
    // Stopped during the script's last statement: said here.
    (void)run_stopped();
    if (!batch_mode && !run_stopped()) {
        platform::stop_on_exit_signals(nullptr, nullptr);
        batch_script_file.clear();
        return {true, 0};
    }
    finish_run(run.exports);
    return {false, exit_status()};
}

}  // namespace vyx
