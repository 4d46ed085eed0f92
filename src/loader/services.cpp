#include "loader/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "loader/load_options.h"
#include "loader/load_spec.h"

namespace vyx {

namespace {

// The stored options of the last run. A text that is not a load spec (a
// damaged setting) gives the defaults rather than an empty record.
void read_stored_load_options(const std::string& spec) {
    if (load_set_options(spec) == not_a_load_spec) load_defaults();
}

}  // namespace

void install_loader_services() {
    register_state_reset(reset_load_state);
    hooks().load_set_options = read_stored_load_options;
    hooks().load_defaults = [] { load_defaults(); };
}

}  // namespace vyx
