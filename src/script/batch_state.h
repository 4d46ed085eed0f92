#pragma once
// Shared state of scripts and their directives: what the command line's
// script and the OPTIONS and STARTUP directives set for the rest of the run.
// The core keeps batch_mode, batch_script_file, batch_log_file,
// batch_exit_code and set_exit_code (core/state.h); what one run carries
// from statement to statement is the runner's script_run (batch_runner.h),
// and what a directive hands back its directive_outcome.
// Nothing here is written to the settings store.
//
// UI thread only.
#include <string>

namespace vyx {

// Folder of the command line's script with its trailing "/" ("" for a
// script named without a folder).
inline std::string batch_script_dir;
// The command line's script again, kept after the run for the SCRIPTNAME
// and SCRIPTPATH script variables.
inline std::string script_path;
// Stop a script at its first failed statement (OPTIONS STOPONERROR).
inline bool stop_on_error = false;

// Folder that long values go to as files (OPTIONS LOBDIR); "" keeps the
// program's own folder for them.
inline std::string lob_dir;

// STARTUP: 0 none, 1 BATCH, 2 ONLINE, 3 LINK, 4 CONVERSE.
inline int startup_mode = 0;
// The application SQL windows hand their SQL back to, and the file they
// write it to (the file another program hands SQL in by is the core's
// startup_infile).
inline std::string return_app, link_out_file;

// The starting state of every value above (registered with init_globals).
void reset_script_state();

}  // namespace vyx
