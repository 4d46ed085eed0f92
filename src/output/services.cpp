#include "output/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "output/export_options.h"
#include "output/export_spec.h"

namespace vyx {

namespace {

// The stored options of the last run. A text that is not an export spec
// (a damaged setting) gives the defaults rather than an empty record.
void read_stored_export_options(const std::string& spec) {
    if (export_set_options(spec) == not_an_export_spec) export_defaults();
}

}  // namespace

void install_output_services() {
    register_state_reset(reset_export_state);
    hooks().export_set_options = read_stored_export_options;
    hooks().export_defaults = [] { export_defaults(); };
}

}  // namespace vyx
