/*
 * Tests prefixes and words from the arguments alone, while the quote test and the unquoting both
 * take their quote pair from the connection table through one helper, so they agree.
 */
#include "sqltext/text_parts.h"

#include <utility>

#include "core/conn_table.h"
#include "core/text_basics.h"

namespace vyx::sqltext {

namespace {

// Double quotes stand in for an invalid dbnum or an opening quote that is blank or not one
// character.
void quote_pair(int dbnum, char& open, char& close) {
    open = close = '"';
    if (!valid_dbnum(dbnum)) return;
    const conn_info& c = conns[dbnum];
    if (c.quote_open.size() == 1 && c.quote_open != " ") {
        open = c.quote_open[0];
        close = c.quote_close.size() == 1 ? c.quote_close[0] : open;
    }
}

}  // namespace

bool istarts_with(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return iequals(std::string(text.substr(0, prefix.size())), std::string(prefix));
}

// A leading blank gives an empty word; tabs do not separate.
std::string first_word(const std::string& text) {
    std::size_t b = text.find(' ');
    return b == std::string::npos ? text : text.substr(0, b);
}

bool is_open_quote(int dbnum, char c) {
    char open = 0;
    char close = 0;
    quote_pair(dbnum, open, close);
    return c == '"' || c == open;
}

std::string unquote_name(int dbnum, const std::string& name) {
    if (name.size() < 2) return name;
    char open = 0;
    char close = 0;
    quote_pair(dbnum, open, close);
    for (auto [o, c] : {std::pair{open, close}, std::pair{'"', '"'}}) {
        if (name.front() != o || name.back() != c) continue;
        std::string out;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            out += name[i];
            // Only the closing quote is undoubled: [a]]b] gives a]b. The bound keeps the final
            // enclosing quote from counting as half of a pair.
            if (name[i] == c && i + 2 < name.size() && name[i + 1] == c) ++i;
        }
        return out;
    }
    return name;
}

}  // namespace vyx::sqltext
