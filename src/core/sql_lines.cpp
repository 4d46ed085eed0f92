#include "core/sql_lines.h"

namespace vyx {

std::string compact_sql(const std::string& text, int max_len, bool drop_comments) {
    enum class state { none, single_q, double_q, block, line };
    state st = state::none;
    std::string out;
    size_t chars = 0;
    char prev = '\0';
    bool first = true;
    size_t block_start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (max_len > 0 && chars >= static_cast<size_t>(max_len)) break;
        char c = text[i];
        bool in_comment = st == state::block || st == state::line;
        if (st == state::single_q || st == state::double_q) {
            out += c;
            if ((c & 0xC0) != 0x80) ++chars;
            if ((st == state::single_q && c == '\'') || (st == state::double_q && c == '"'))
                st = state::none;
            prev = c;
            first = false;
            continue;
        }
        bool ends_comment = false;
        if (st == state::none) {
            if (c == '/' && i + 1 < n && text[i + 1] == '*') {
                st = state::block;
                block_start = i;
                in_comment = true;
            } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
                st = state::line;
                in_comment = true;
            } else if (c == '\'') {
                st = state::single_q;
            } else if (c == '"') {
                st = state::double_q;
            }
        } else if (st == state::block) {
            // "*/" closes, but not with the "*" of the opening "/*".
            if (c == '/' && text[i - 1] == '*' && i >= block_start + 3) ends_comment = true;
        } else if (st == state::line) {
            // CR LF ends it; so does a bare LF (Linux files).
            if (c == '\n') ends_comment = true;
            if (!drop_comments && (c == '\'' || c == '"')) {
                // A quote inside a kept line comment still opens quotes.
                st = c == '\'' ? state::single_q : state::double_q;
                in_comment = false;
            }
        }
        if (in_comment && drop_comments) {
            if (ends_comment) st = state::none;
            continue;
        }
        if (ends_comment) st = state::none;
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        if (c == ' ') {
            if (!first && prev != ' ') {
                out += ' ';
                ++chars;
            }
        } else {
            out += c;
            if ((c & 0xC0) != 0x80) ++chars;
        }
        prev = c;
        first = false;
    }
    return out;
}

}  // namespace vyx
