#include "compare/services.h"

#include "compare/compschema.h"
#include "compare/datacomp_options.h"
#include "compare/objcomp_options.h"
#include "core/hooks.h"
#include "core/state.h"

namespace vyx {

namespace {

void reset_compare_state() {
    reset_datacomp_state();
    reset_objcomp_state();
    reset_scomp_state();
}

// The stored options of the last run. A line that is not an objcomp line
// (a damaged setting) gives the defaults rather than an empty record.
void read_stored_objcomp_options(const std::string& line) {
    if (objcomp_set_options(line) == not_an_objcomp_spec) objcomp_defaults();
}

}  // namespace

void install_compare_services() {
    register_state_reset(reset_compare_state);
    hooks().datacomp_defaults = [] { datacomp_defaults(); };
    hooks().objcomp_set_options = read_stored_objcomp_options;
    hooks().objcomp_defaults = objcomp_defaults;
}

}  // namespace vyx
