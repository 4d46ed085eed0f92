#include "datawin/preview_sql.h"

#include "core/splitters.h"
#include "core/state.h"

namespace vyx {

std::vector<std::string> preview_statements(const std::string& text) {
    std::vector<std::string> out;
    splitup_line(text, "\r\n", true, false);
    const int n = split_count;
    for (int i = 1; i <= n; ++i) {
        const std::string& line = split_items[static_cast<std::size_t>(i)];
        if (is_vyx_directive(line)) {
            out.push_back(line);
            continue;
        }
        std::string rest = line;
        for (int k = i + 1; k <= n; ++k) rest += "\r\n" + split_items[static_cast<std::size_t>(k)];
        out.push_back(rest);
        break;
    }
    return out;
}

}  // namespace vyx
