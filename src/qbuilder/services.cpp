#include "qbuilder/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "qbuilder/pivot_options.h"
#include "qbuilder/qb_hooks.h"

namespace vyx {

qbuilder_window_services& qb_hooks() {
    static qbuilder_window_services services;
    return services;
}

void install_qbuilder_services() {
    register_state_reset(reset_pivot_state);
    hooks().pivot_defaults = pivot_defaults;
}

}  // namespace vyx
