/*
 * Cuts, unwraps and searches the short texts of admin definitions. Each function works from its
 * arguments alone and returns a new text or position, so the calls need no order among them.
 */
#include "admin/admin_text.h"

#include "core/text_basics.h"
#include "core/text_scan.h"

namespace vyx {

std::vector<std::string> adm_split(const std::string& text, const std::string& delim, int max,
                                   adm_guard guard, bool trim, int* count) {
    std::vector<std::string> items(static_cast<size_t>(max) + 1);
    int found = 0;
    if (!text.empty() && max > 0) {
        std::size_t start = 0;  // 0-based
        for (int i = 1; i <= max; ++i) {
            std::size_t at = std::string::npos;
            if (guard == adm_guard::none) {
                at = text.find(delim, start);
            } else {
                // find_unquoted counts from 1 and gives 0 for no match, so start goes in one
                // higher and the result comes back one lower.
                const std::size_t p =
                    find_unquoted(text, start + 1, delim, true, guard == adm_guard::brackets);
                at = p == 0 ? std::string::npos : p - 1;
            }
            std::string piece =
                text.substr(start, at == std::string::npos ? std::string::npos : at - start);
            items[static_cast<size_t>(i)] = trim ? trim_blanks(piece) : piece;
            found = i;
            if (at == std::string::npos) break;
            start = at + delim.size();
            if (start > text.size()) break;
        }
        // Only one empty item at the end is taken off the count: "a," counts 1, and "a,," counts 2
        // with an empty second item.
        if (found > 0 && items[static_cast<size_t>(found)].empty()) --found;
    }
    if (count) *count = found;
    return items;
}

std::string adm_strip_pair(const std::string& text, char open, char close) {
    if (text.size() >= 2 && text.front() == open && text.back() == close)
        return text.substr(1, text.size() - 2);
    return text;
}

std::size_t adm_ifind(const std::string& text, const std::string& word, std::size_t from) {
    if (word.empty() || from > text.size()) return std::string::npos;
    return to_lower(text).find(to_lower(word), from);
}

}  // namespace vyx
