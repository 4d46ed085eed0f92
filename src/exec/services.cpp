/*
 * Connects the lower layers' hooks to the statement pipeline's functions, through captureless
 * lambdas that pass their arguments on, and registers a reset that puts the pipeline's shared
 * variables back to empty.
 */
#include "exec/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "exec/get_vals.h"
#include "exec/history_file.h"
#include "exec/query_files.h"
#include "exec/query_runners.h"
#include "exec/query_tables.h"
#include "exec/user_parms.h"
#include "odbc/odbc_hooks.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// The entries of recent_dirs are blanked in place, not removed. user_parms and user_parm_count go
// back together, so that no count outlives its entries.
void reset_pipeline_state() {
    last_vals_request = vals_request{};
    last_failed_hist_file.clear();
    last_recorded_statement = {};
    recent_dirs.fill("");
    user_parms.clear();
    user_parm_count = 0;
    user_parms_dirty = false;
}

}  // namespace

void install_exec_services() {
    hooks().alloc_query_tables = [] { alloc_query_tables(); };
    hooks().parms_read = [] { parms_read(); };
    hooks().recent_dir_add = [](const std::string& dir, const std::string& file) {
        recent_dir_add(dir, file);
    };
    hooks().query_strip_parms = [](const std::string& text, parm_rows& header) {
        return query_strip_parms(text, header);
    };
    // Parameter and procedure column descriptions name types as the
    // connection's profile does.
    odbc_hooks().col_type_name = [](int group, int sql_type) {
        // The hook hands back the name alone; what col_type_name leaves here is dropped.
        bool has_prefix = false;
        return col_type_name(group, sql_type, has_prefix);
    };
    register_state_reset(reset_pipeline_state);
}

}  // namespace vyx
