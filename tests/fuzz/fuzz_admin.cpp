// An admin definition file loaded as the program loads it, saved, and the
// saved file loaded again. Messages go to a test host.
#include "admin/admin_definitions.h"
#include "core/host.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    test_host host;
    scoped_host use(host);
    adm_load_info(1, fuzz::as_file(data, size, "_adm.cfg"), 0, false);
    const std::string saved = fuzz::as_file(nullptr, 0, "_saved_adm.cfg");
    if (adm_save_info(1, saved, true).empty()) adm_load_info(1, saved, 0, false);
    return 0;
}
