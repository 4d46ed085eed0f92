#include "odbc/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/proc_cols.h"
#include "odbc/unicode_literals.h"

namespace vyx {
namespace {

void reset_layer_state() {
    reset_odbc_state();
    num_parms = 0;
    proc_parm_alloc = proc_parm_count = 0;
    proc_cols_count = proc_cols_attrs = proc_cols_alloc = 0;
    proc_cols.clear();
}

}  // namespace

void install_odbc_services() {
    hooks().resize_parms = [](int size) { resize_parms(size); };
    hooks().alloc_fetch_buffers = [] { alloc_fetch_buffers(); };
    hooks().has_wide_chars = [](const std::string& text) { return has_wide_chars(text); };
    hooks().has_unicode_literal = [](const std::string& text) { return has_unicode_literal(text); };
    register_state_reset(reset_layer_state);
}

}  // namespace vyx
