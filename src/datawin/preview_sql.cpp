/*
 * Splits the text into the statements to run, in order. The first line that is no directive ends
 * the scan, so a directive further down stays inside the last statement's text.
 */
#include "datawin/preview_sql.h"

#include "core/splitters.h"
#include "core/state.h"

namespace vyx {

std::vector<std::string> preview_statements(const std::string& text) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = splitup_line(text, "\r\n", true, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (is_vyx_directive(line)) {
            out.push_back(line);
            continue;
        }
        std::string rest = line;
        for (std::size_t k = i + 1; k < lines.size(); ++k) rest += "\r\n" + lines[k];
        out.push_back(rest);
        break;
    }
    return out;
}

}  // namespace vyx
