// Settings as the program reads them: the input as the per-user and the
// machine-wide settings file, every option group read from them, and the
// input as an option-flag string decoded, encoded and decoded again.
// Messages go to a test host.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    test_host host;
    scoped_host use(host);
    const std::string machine = fuzz::as_file(data, size, ".ini");
    const std::filesystem::path dir = std::filesystem::path(machine).parent_path();
    std::filesystem::copy_file(machine, dir / "settings.ini",
                               std::filesystem::copy_options::overwrite_existing);
    ::setenv("VYX_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("VYX_MACHINE_CONFIG", machine.c_str(), 1);
    try {
        get_options();
        get_options_editing();
        get_lob_options();
        get_load_options();
        get_export_options();
    } catch (const std::runtime_error&) {
        // A settings file that cannot be read is reported by the caller.
    }
    set_options(fuzz::as_text(data, size));
    set_options(encode_options());
    return 0;
}
