/*
 * Gives every caller the same services object, built on first use.
 */
#include "qbuilder/qb_hooks.h"

namespace vyx {

qbuilder_window_services& qb_hooks() {
    static qbuilder_window_services services;
    return services;
}

}  // namespace vyx
