/*
 * Cuts a text into lines in one forward scan that ends early at the line limit.
 */
#include "exec/text_lines.h"

namespace vyx {

std::vector<std::string> text_lines(const std::string& text, std::size_t max_lines) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size() && (max_lines == 0 || lines.size() < max_lines)) {
        std::size_t end = text.find_first_of("\r\n", pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        // CR LF counts as one line end, so "a\r\nb" gives two lines, not three.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace vyx
