/*
 * Holds the one shared set of services, created empty on first use.
 */
#include "catalog/catalog_hooks.h"

namespace vyx {

catalog_services& catalog_hooks() {
    static catalog_services services;
    return services;
}

}  // namespace vyx
