#pragma once
// The core's part of the process-wide shared state. Each value is declared
// once, here or in the module of the subsystem that owns it, and read by
// name. init_globals() puts all of it into its starting state.
//
// UI thread only, unless a comment says otherwise.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/abort_signal.h"
#include "core/date_time.h"

namespace vyx {

// Folders (without a trailing "/").
inline std::string ini_dir, def_dir, query_dir, hist_dir, temp_dir, lob_copy_dir, browse_start_dir,
    appdata_dir;
// Long-value files: a folder inside the process's private temporary folder,
// one subfolder per owning statement (see lob_owner_dir).
inline std::string lob_temp_dir;

// Debug trace and audit.
inline bool debug_on = false;
inline std::string debug_file, debug_adm_file;
inline bool audit_on = false, audit_sepfiles = false, audit_select = false, audit_results = false;
// Auditing fixed on machine-wide: a failed audit write keeps it on and the
// statement is refused instead.
inline bool audit_on_fixed = false;
inline std::string audit_dir, audit_filename, audit_file;
// The audit file whose write failed and switched auditing off: a run that
// took auditing on as it started writes no more lines to it (and shows the
// failure once), unless auditing is switched on again.
inline std::string audit_failed_file;
inline std::int32_t audit_maxrows = 0;
inline std::int16_t audit_maxrowlen = 0;
inline date_time audit_date = zero_date();

inline std::string os_user;

// abort_flag, set by Esc and every Abort button and tested by every long
// loop, belongs to the run it stops: core/abort_signal.h.

// Batch mode and the command line.
inline bool batch_mode = false;
inline int batch_exit_code = 0;
inline bool set_exit_code = true;
inline std::string batch_script_file, batch_log_file, batch_append_word, startup_data_file;

// Settings store.
inline bool machine_save_warned = false;

// LINK start-up mode: the link file another program rewrites (the STARTUP
// directive's INFILE) and its modification time seen last.
inline std::string startup_infile;
inline date_time startup_infile_time = zero_date();

// Puts the whole shared state into its starting state: the core's values
// here, and every registered owner's group (see register_state_reset).
void init_globals();

// Owners of other groups of shared state register the function that resets
// their group; init_globals calls each of them.
using state_reset_fn = void (*)();
void register_state_reset(state_reset_fn fn);

}  // namespace vyx
