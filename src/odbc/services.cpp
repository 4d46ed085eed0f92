#include "odbc/services.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "core/hooks.h"
#include "core/state.h"
#include "odbc/odbc_state.h"

namespace vyx {
namespace {

// The allocator's thresholds from the start. A driver's big working blocks
// (the sort of a catalog list, say) are made on a worker thread and freed
// when the statement ends. glibc starts by mapping every block over 128 KiB
// afresh and unmapping it at its free, and gives memory back as soon as
// 128 KiB lie free at the top of a heap; it raises both limits by itself
// only after such blocks have come and gone, so the first statements of a
// session pay for fresh pages again and again. Blocks up to a few MiB now
// come from the heaps, and freed memory stays there for the next statement.
void set_allocator_thresholds() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    constexpr int mapped_from = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, mapped_from);
    mallopt(M_TRIM_THRESHOLD, 2 * mapped_from);
#endif
}

}  // namespace

void install_odbc_services() {
    set_allocator_thresholds();
    register_state_reset(reset_odbc_state);
}

}  // namespace vyx
