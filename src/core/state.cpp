/*
 * Brings the process-wide state to its starting values in one call, init_globals(). The core's own
 * values go first, then the option, start-up and connection groups, then the functions other
 * owners have registered, in order of registration. The exit-code switch and async_cancel are set
 * last, so no registered function can change their starting values.
 */
#include "core/state.h"
#include "core/warn_pending.h"

#include <algorithm>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"

namespace vyx {
namespace {

// The list is created on first use, so a registration made during static initialisation in another
// source file already finds it.
std::vector<state_reset_fn>& resets() {
    static std::vector<state_reset_fn> fns;
    return fns;
}

void reset_core_state() {
    for (std::string* s :
         {&ini_dir,           &def_dir,        &query_dir,         &hist_dir,
          &temp_dir,          &lob_copy_dir,   &browse_start_dir,  &appdata_dir,
          &lob_temp_dir,      &debug_file,     &debug_adm_file,    &audit_dir,
          &audit_filename,    &audit_file,     &audit_failed_file, &os_user,
          &batch_script_file, &batch_log_file, &batch_append_word, &startup_data_file,
          &startup_infile})
        s->clear();
    debug_on = audit_on = audit_on_fixed = audit_sepfiles = audit_select = audit_results = false;
    audit_maxrows = 0;
    audit_maxrowlen = 0;
    audit_date = zero_date();
    startup_infile_time = zero_date();
    program_abort()->clear();
    batch_mode = false;
    batch_exit_code = 0;
    machine_save_warned = false;
    warn_pending.fill(true);
    // Not dimensioned yet at the one call in a process; clear what exists.
}

}  // namespace

// Registering the same function again has no effect, so it runs once per reset.
void register_state_reset(state_reset_fn fn) {
    auto& v = resets();
    if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
}

void init_globals() {
    reset_core_state();
    reset_option_values();
    reset_option_groups();
    reset_startup_values();
    reset_conn_table();
    for (state_reset_fn fn : resets()) fn();
    set_exit_code = true;
    async_cancel = "N";
}

}  // namespace vyx
