/*
 * Turns SQL text into coloured spans. colour_sql pulls tokens from the scanner, class_of gives
 * each a colour, looking words up in the keyword lists, and touching tokens of one colour are
 * merged. The lexer state seeds the scanner and is written back at the end, so consecutive pieces
 * must be coloured in text order.
 */
#include "sqlwin/sql_colour.h"

#include <cctype>

namespace vyx {
namespace {

std::string upper_ascii(std::string_view s) {
    std::string out(s);
    // Without the cast, a UTF-8 byte above 127 could reach std::toupper as a negative value, which
    // is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

token_class class_of(const sql_token_span& t, std::string_view text,
                     const keyword_lists& keywords) {
    switch (t.kind) {
        case sql_token::line_comment:
        case sql_token::block_comment:
            return token_class::comment;
        case sql_token::string_literal:
        case sql_token::quoted_ident:
        case sql_token::dollar_literal:
            return token_class::string;
        case sql_token::word: {
            std::string_view w = text.substr(t.begin, t.end - t.begin);
            // Tested before the lookup, so a keyword entry starting with a digit never takes
            // effect.
            if (is_digit(w[0])) return token_class::number;
            switch (keywords.find(w)) {
                case 1:
                    return token_class::keyword;
                case 2:
                    return token_class::keyword2;
                case 3:
                    return token_class::keyword3;
                default:
                    return token_class::normal;
            }
        }
        default:
            return token_class::normal;
    }
}

}  // namespace

void keyword_lists::set(int list, const std::vector<std::string>& entries) {
    // A list number outside 1 to 3 is ignored; a valid one replaces the old words.
    if (list < 1 || list > 3) return;
    auto& set = words_[static_cast<std::size_t>(list - 1)];
    set.clear();
    for (const std::string& entry : entries) {
        std::size_t pos = 0;
        while (pos < entry.size()) {
            std::size_t b = entry.find_first_not_of(" \t", pos);
            if (b == std::string::npos) break;
            std::size_t e = entry.find_first_of(" \t", b);
            if (e == std::string::npos) e = entry.size();
            // Stored in upper case because find uppercases its argument before comparing.
            set.insert(upper_ascii(std::string_view(entry).substr(b, e - b)));
            pos = e;
        }
    }
}

int keyword_lists::find(std::string_view word) const {
    const std::string w = upper_ascii(word);
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (words_[i].count(w)) return static_cast<int>(i) + 1;
    return 0;
}

std::vector<colour_span> colour_sql(std::string_view text, const sql_dialect& dialect,
                                    const keyword_lists& keywords, sql_lex_state& state) {
    std::vector<colour_span> spans;
    sql_scanner scanner(text, dialect, state);
    sql_token_span t;
    while (scanner.next(t)) {
        token_class c = class_of(t, text, keywords);
        // A decimal point between two numbers belongs to the number.
        if (t.kind == sql_token::symbol && text[t.begin] == '.' && !spans.empty() &&
            spans.back().colour == token_class::number && spans.back().end == t.begin &&
            t.end < text.size() && is_digit(text[t.end]))
            c = token_class::number;
        // Merging needs both the same colour and no gap. If "3.14" arrives as "3", "." and "14",
        // the spans 0-1, 1-2 and 2-4 grow into a single number span 0-4.
        if (!spans.empty() && spans.back().colour == c && spans.back().end == t.begin)
            spans.back().end = t.end;
        else
            spans.push_back({t.begin, t.end, c});
    }
    state = scanner.state();
    return spans;
}

}  // namespace vyx
