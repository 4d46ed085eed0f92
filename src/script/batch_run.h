#pragma once
// The batch run of a script named on the command line, from its first log
// line to the exit code: what the main window's load does in batch mode,
// without any window.
//
// UI thread only (the thread that runs main in batch mode).
#include <cstddef>

#include "core/script_stream.h"

namespace vyx {

struct batch_outcome {
    // The script's STARTUP directive left batch mode: the program goes on
    // interactively (the connections stay open).
    bool interactive = false;
    // The process's exit status: the script's exit code when it is not 0
    // and set_exit_code is on, else 0.
    int exit_status = 0;
};

// Runs batch_script_file after the start-up load has read the command line
// and the settings: the default log ("vyx_output.log" beside the script)
// and "noappend", the ODBC environment, "-----VYX v... started", the
// script, then (still in batch mode) every connection closed, the
// environment freed, "-----VYX finished", the export's closing step and
// "-----VYX terminating code " with the exit code. read_buffer: how many
// bytes of a script file are read at a time.
batch_outcome run_batch(std::size_t read_buffer = script_buffer_size);

// From now on an exit signal (TERM, INT, HUP) stops the batch run instead
// of ending the program at once, so that its log says so: call it first
// thing in a batch run, before the start-up load reads the command line
// and the settings. A signal that comes before the script's first
// statement is logged by run_batch, which then runs nothing.
void stop_batch_on_exit_signals();

}  // namespace vyx
