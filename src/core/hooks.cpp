/*
 * Keeps the one hook table, built with empty slots on first use.
 */
#include "core/hooks.h"

namespace vyx {

core_hooks& hooks() {
    static core_hooks h;
    return h;
}

}  // namespace vyx
