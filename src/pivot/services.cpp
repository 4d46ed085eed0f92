/*
 * Hands the pivot options' reset and defaults functions to the core.
 */
#include "pivot/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "pivot/pivot_options.h"

namespace vyx {

void install_pivot_services() {
    register_state_reset(reset_pivot_state);
    hooks().pivot_defaults = pivot_defaults;
}

}  // namespace vyx
