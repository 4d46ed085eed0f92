// A component library whose registration takes longer than the tests wait,
// and which has no unregister entry.
#include <chrono>
#include <thread>

#include "core/component_entry.h"

extern "C" __attribute__((visibility("default"))) int vyx_register_server(const char*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 0;
}
