// A DBMS profile file, line by line through the profile reader as the
// loader feeds it.
#include <sstream>
#include <string>

#include "connect/profile_lines.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    std::istringstream in(fuzz::as_text(data, size));
    profile_reader reader(1);
    std::string line;
    try {
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '\'') continue;
            try {
                reader.apply(line);
            } catch (const profile_line_error&) {
            }
        }
    } catch (const profile_load_error&) {
    }
    return 0;
}
