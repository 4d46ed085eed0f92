// A DBMS profile file loaded as the program loads it: the file's lines,
// comment markers, every line through the profile reader, then the system
// queries and the menus linked. Messages go to a test host.
#include "connect/profile_loader.h"
#include "core/host.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    test_host host;
    scoped_host use(host);
    load_system_info(1, fuzz::as_file(data, size, ".cfg"));
    return 0;
}
