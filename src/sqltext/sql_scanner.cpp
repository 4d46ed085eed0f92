/*
 * Cuts SQL text into tokens by the rules of a dialect and builds searches, splits and rewrites on
 * those tokens. next() picks the token kind from the first byte or two and hands whatever has a
 * closing mark to scan_open(), which leaves the lexical state open when the text ends first, so
 * that a scanner of the following piece can go on. The sql_ functions each start a scanner of
 * their own outside any quote, so the text or offset they are given must begin in plain SQL. The
 * occurs_ functions and word_at_start() read bytes without a scanner, as cheap answers before or
 * instead of a scan.
 */
#include "sqltext/sql_scanner.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/conn_table.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

bool is_blank_byte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_tag_start(unsigned char c) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool is_tag_byte(unsigned char c) {
    return is_tag_start(c) || (c >= '0' && c <= '9');
}

// The length of the "$tag$" that opens a dollar-quoted literal at pos, or 0.
std::size_t dollar_tag_length(std::string_view text, std::size_t pos) {
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] != '$') {
        // A digit cannot begin a tag, so "$1" gives 0 and next() goes on to read it as a word.
        // "$$" skips this block and gives 2; "$ab$" gives 4.
        if (!is_tag_start(static_cast<unsigned char>(text[i]))) return 0;
        while (i < text.size() && is_tag_byte(static_cast<unsigned char>(text[i]))) ++i;
    }
    if (i >= text.size() || text[i] != '$') return 0;
    return i + 1 - pos;
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// pos must not lie past the end of text: the subtraction is unsigned and would wrap, letting the
// reads below run out of bounds.
bool matches_at(std::string_view text, std::size_t pos, std::string_view word, bool ignore_case) {
    if (word.size() > text.size() - pos) return false;
    if (!ignore_case) return text.compare(pos, word.size(), word) == 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (lower_ascii(text[pos + k]) != lower_ascii(word[k])) return false;
    }
    return true;
}

// Whether the word occurs anywhere in the text from `from`, whatever its
// tokens: where it does not, no scan can find it.
bool occurs_from(std::string_view text, std::string_view word, std::size_t from, bool ignore_case) {
    if (!ignore_case) return text.find(word, from) != std::string_view::npos;
    // The word must not be empty here; sql_find() turns an empty one away before it calls.
    const char lower = lower_ascii(word[0]);
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    // Each case of the first letter is found by a search for that byte.
    for (const char first : {lower, upper}) {
        for (std::size_t p = text.find(first, from);
             p != std::string_view::npos && p + word.size() <= text.size();
             p = text.find(first, p + 1))
            if (matches_at(text, p, word, true)) return true;
        // A first character without case, such as a digit or "(", needs only one search.
        if (upper == lower) break;
    }
    return false;
}

}  // namespace

sql_dialect dialect_of(int dbnum, bool ident_quotes) {
    sql_dialect d;
    if (!valid_dbnum(dbnum)) return d;
    const conn_info& c = conns[dbnum];
    // Read for every statement by several stages: the code compared as a
    // character.
    const char type = c.dbms_type.size() == 1 ? c.dbms_type[0] : '\0';
    d.backslash_escapes = type == 'Y';
    d.hash_comments = d.backslash_escapes;
    d.dollar_quotes = type == 'P';
    d.escape_strings = d.dollar_quotes;
    if (ident_quotes && c.quote_open.size() == 1 && !equals_literal(c.quote_open, "\"") &&
        !equals_literal(c.quote_open, " ")) {
        d.ident_open = c.quote_open[0];
        // An opening quote without a one-character closing quote closes itself, as the backtick
        // does; "[" with "]" keeps both.
        d.ident_close = c.quote_close.size() == 1 ? c.quote_close[0] : d.ident_open;
    }
    return d;
}

// The scanner keeps only a view, so the text must outlive it. A state left by the previous piece
// makes the first token the rest of that literal, identifier or comment.
sql_scanner::sql_scanner(std::string_view text, const sql_dialect& dialect, sql_lex_state state,
                         std::size_t pos)
    : text_(text), dialect_(dialect), state_(std::move(state)), pos_(pos) {}

void sql_scanner::seek(std::size_t pos) {
    pos_ = pos;
    state_ = sql_lex_state{};
}

// Goes on with the literal, identifier or comment that is open, from pos_.
void sql_scanner::scan_open(sql_token_span& token) {
    const std::size_t n = text_.size();
    std::size_t i = pos_;
    bool closed = false;
    switch (state_.open) {
        case sql_token::string_literal:
            while (i < n) {
                char c = text_[i];
                // The escaped byte is skipped unseen, so a quote after a backslash does not close
                // the literal. When the backslash is the last byte, i passes n and is brought back
                // after the switch.
                if (c == '\\' && (dialect_.backslash_escapes || state_.escapes)) {
                    i += 2;
                } else if (c == '\'') {
                    // A doubled quote is content. In 'it''s' the quotes at offsets 3 and 4 are
                    // stepped over together and the one at 6 closes, giving an end of 7.
                    if (i + 1 < n && text_[i + 1] == '\'') {
                        i += 2;
                    } else {
                        ++i;
                        closed = true;
                        break;
                    }
                } else {
                    ++i;
                }
            }
            break;
        case sql_token::quoted_ident:
            while (i < n) {
                if (text_[i] != state_.close) {
                    ++i;
                } else if (i + 1 < n && text_[i + 1] == state_.close) {
                    i += 2;
                } else {
                    ++i;
                    closed = true;
                    break;
                }
            }
            break;
        case sql_token::dollar_literal: {
            // Only the identical tag closes the literal, so "$$" or quotes inside $a$...$a$ are
            // plain content.
            std::size_t e = text_.find(state_.tag, i);
            if (e != std::string_view::npos) {
                i = e + state_.tag.size();
                closed = true;
            } else {
                i = n;
            }
            break;
        }
        default: {  // block comment
            std::size_t e = text_.find("*/", i);
            if (e != std::string_view::npos) {
                i = e + 2;
                closed = true;
            } else {
                i = n;
            }
            break;
        }
    }
    if (i > n) i = n;
    token.kind = state_.open;
    token.end = i;
    token.closed = closed;
    pos_ = i;
    // The state is cleared only on a close. Otherwise it stays for state() to hand over, with the
    // closing quote, tag or escape rule that the next piece needs.
    if (closed) state_ = sql_lex_state{};
}

// Tokens follow each other without gaps: each begins at pos_ and leaves pos_ at its end. The
// branches for E'...', "#" comments and dollar tags must stand before the word branch, because
// "E", "#" and "$" are word bytes too and would be swallowed by it.
bool sql_scanner::next(sql_token_span& token) {
    const std::size_t n = text_.size();
    if (pos_ >= n) return false;
    token.begin = pos_;
    token.closed = true;
    if (state_.inside()) {
        scan_open(token);
        return true;
    }
    const char c = text_[pos_];
    const char c2 = pos_ + 1 < n ? text_[pos_ + 1] : '\0';
    // token.begin is already set when pos_ moves over the opening mark, so the token includes the
    // mark while scan_open() starts behind it and cannot take it for the closing one.
    auto open = [&](sql_token kind, std::size_t skip, char close = 0, std::string tag = {},
                    bool escapes = false) {
        state_.open = kind;
        state_.close = close;
        state_.tag = std::move(tag);
        state_.escapes = escapes;
        pos_ += skip;
        scan_open(token);
    };
    if (is_blank_byte(c)) {
        std::size_t i = pos_;
        while (i < n && is_blank_byte(text_[i])) ++i;
        token.kind = sql_token::blank;
        token.end = pos_ = i;
    } else if (c == '\'') {
        open(sql_token::string_literal, 1);
    } else if (c == '"') {
        open(sql_token::quoted_ident, 1, '"');
    } else if (dialect_.ident_open != 0 && c == dialect_.ident_open) {
        open(sql_token::quoted_ident, 1, dialect_.ident_close);
    } else if (dialect_.escape_strings && (c == 'E' || c == 'e') && c2 == '\'') {
        open(sql_token::string_literal, 2, 0, {}, true);
    } else if ((c == '-' && c2 == '-') || (c == '#' && dialect_.hash_comments)) {
        std::size_t e = text_.find('\n', pos_);
        token.kind = sql_token::line_comment;
        // The line feed is left for the next token, a blank. No state is kept, since a line
        // comment cannot run on past its line.
        token.end = pos_ = e == std::string_view::npos ? n : e;
    } else if (c == '/' && c2 == '*') {
        open(sql_token::block_comment, 2);
    } else if (c == '$' && dialect_.dollar_quotes && dollar_tag_length(text_, pos_) > 0) {
        std::size_t len = dollar_tag_length(text_, pos_);
        open(sql_token::dollar_literal, len, 0, std::string(text_.substr(pos_, len)));
    } else if (is_sql_word_byte(static_cast<unsigned char>(c))) {
        std::size_t i = pos_;
        // A "#" that begins a comment also ends the word before it: with hash_comments "a#b" is
        // the word "a" and a comment, otherwise one word. A "$" inside a word opens no dollar
        // literal, as tags are looked for only where a token begins.
        while (i < n && is_sql_word_byte(static_cast<unsigned char>(text_[i])) &&
               !(text_[i] == '#' && dialect_.hash_comments))
            ++i;
        token.kind = sql_token::word;
        token.end = pos_ = i;
    } else {
        token.kind = sql_token::symbol;
        token.end = ++pos_;
    }
    return true;
}

std::string_view word_at_start(std::string_view text, const sql_dialect& dialect) {
    if (text.empty()) return {};
    const char c = text[0];
    // Setting this bit turns "A" to "Z" into lower case and moves no other byte into the range "a"
    // to "z", so one range test covers both cases.
    const char lower = static_cast<char>(c | 0x20);
    // Before a word, next() takes a letter for the dialect's identifier
    // quote or the E of an E'...' literal.
    if (lower < 'a' || lower > 'z' || c == dialect.ident_open) return {};
    if (dialect.escape_strings && lower == 'e' && text.size() > 1 && text[1] == '\'') return {};
    std::size_t i = 1;
    while (i < text.size() && is_sql_word_byte(static_cast<unsigned char>(text[i])) &&
           !(text[i] == '#' && dialect.hash_comments))
        ++i;
    return text.substr(0, i);
}

// Only word is folded, so upper must already be in upper case or its letters never match.
bool word_equals_upper(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const char c = word[k];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[k]) return false;
    }
    return true;
}

std::size_t sql_find(std::string_view text, std::string_view word, std::size_t from,
                     const sql_dialect& dialect, sql_find_options options) {
    if (word.empty() || from >= text.size()) return std::string_view::npos;
    // A plain byte search first spares the token scan when the word is nowhere in the text.
    if (!occurs_from(text, word, from, options.ignore_case)) return std::string_view::npos;
    sql_scanner scanner(text, dialect, {}, from);
    sql_token_span tok;
    int parens = 0;
    int brackets = 0;
    while (scanner.next(tok)) {
        if (!is_code(tok.kind)) continue;
        for (std::size_t p = tok.begin; p < tok.end; ++p) {
            // The test comes before the counting below, so a ")" sought at depth 0 is found before
            // it could change the depth. Only the first byte has to lie in code, and there is no
            // check for word boundaries: "id" is also found inside "grid". With parens, "," in
            // "f(a,b),c" skips offset 3 at depth 1 and returns 6.
            if (parens == 0 && brackets == 0 && matches_at(text, p, word, options.ignore_case))
                return p;
            char c = text[p];
            if (options.parens && c == '(') ++parens;
            if (options.parens && c == ')' && parens > 0) --parens;
            if (options.brackets && c == '[') ++brackets;
            if (options.brackets && c == ']' && brackets > 0) --brackets;
        }
    }
    return std::string_view::npos;
}

std::vector<std::string> sql_split(std::string_view text, std::string_view delimiter,
                                   const sql_dialect& dialect, sql_find_options options) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // Each search starts a new scanner with depth 0, which fits because the delimiter before
        // it was found in code outside any counted bracket.
        std::size_t p = sql_find(text, delimiter, start, dialect, options);
        if (p == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, p - start));
        start = p + delimiter.size();
    }
    // A delimiter at the very end leaves start equal to the size and adds an empty last piece:
    // "a," gives "a" and "".
    pieces.emplace_back(start <= text.size() ? text.substr(start) : std::string_view());
    return pieces;
}

std::vector<std::string> sql_split_list(std::string_view text, const sql_dialect& dialect) {
    std::vector<std::string> items;
    if (text.find_first_not_of(' ') == std::string_view::npos) return items;
    for (std::string& piece : sql_split(text, ",", dialect, {.parens = true})) {
        std::size_t b = piece.find_first_not_of(' ');
        std::size_t e = piece.find_last_not_of(' ');
        // An item of blanks alone is kept as an empty string, so "a,,b" gives three items and
        // positions are preserved.
        items.push_back(b == std::string::npos ? std::string() : piece.substr(b, e - b + 1));
    }
    return items;
}

std::vector<std::string> sql_check_conditions(std::string_view create_table,
                                              const sql_dialect& dialect) {
    std::vector<std::string> conditions;
    sql_scanner scanner(create_table, dialect);
    sql_token_span tok;
    // Quoted text and comments are passed over, so a parenthesis inside a string does not count
    // towards the depth and a quoted column named check is not taken for the keyword.
    const auto next_code = [&scanner, &tok] {
        while (scanner.next(tok))
            if (is_code(tok.kind) && tok.kind != sql_token::blank) return true;
        return false;
    };
    // Only the token is lowered, so the word passed in must be in lower case.
    const auto is = [&create_table, &tok](std::string_view word) {
        const std::string_view t = create_table.substr(tok.begin, tok.end - tok.begin);
        if (t.size() != word.size()) return false;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
        return true;
    };
    while (next_code()) {
        if (tok.kind != sql_token::word || !is("check")) continue;
        if (!next_code() || !is("(")) continue;
        const std::size_t from = tok.end;
        int depth = 1;
        // For "CHECK (a IN (1,2))" the depth goes 1, 2, 1, 0. The loop then leaves tok on the
        // closing parenthesis, whose begin ends the condition "a IN (1,2)".
        while (depth > 0 && next_code()) {
            if (is("("))
                ++depth;
            else if (is(")"))
                --depth;
        }
        // The depth stays above 0 only when the text has run out, so no further clause can follow.
        if (depth > 0) break;
        conditions.push_back(sql_one_line(create_table.substr(from, tok.begin - from), dialect));
    }
    return conditions;
}

std::string sql_one_line(std::string_view text, const sql_dialect& dialect) {
    std::string out;
    out.reserve(text.size());
    sql_scanner scanner(text, dialect);
    sql_token_span tok;
    bool pending_blank = false;
    while (scanner.next(tok)) {
        if (tok.kind == sql_token::blank) {
            // A blank is only noted here and written before the next token: leading ones are
            // dropped because out is still empty, trailing ones because no token follows.
            pending_blank = !out.empty();
            continue;
        }
        if (pending_blank) out += ' ';
        pending_blank = false;
        out.append(text.substr(tok.begin, tok.end - tok.begin));
    }
    return out;
}

bool occurs_anywhere_ci(std::string_view text, std::string_view word) {
    return occurs_from(text, word, 0, true);
}

bool occurs_either_ci(std::string_view text, std::string_view first, std::string_view second) {
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // The bit trick below would mix up pairs such as "@" and the backtick, so words not starting
    // with a letter take the plain search.
    if (!is_letter(first[0]) || !is_letter(second[0]))
        return occurs_anywhere_ci(text, first) || occurs_anywhere_ci(text, second);
    // Setting the 0x20 bit makes a byte the lower case of a letter only
    // where it is that letter in either case. Eight bytes are read at a
    // time: a word holding neither first letter is passed over whole (a
    // byte flagged falsely is only looked at again).
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // The high bit of each byte of x that is zero (and of some bytes after
    // one that is).
    const auto zero_bytes = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const char a = static_cast<char>(first[0] | 0x20), b = static_cast<char>(second[0] | 0x20);
    const std::uint64_t all_a = ones * static_cast<unsigned char>(a);
    const std::uint64_t all_b = ones * static_cast<unsigned char>(b);
    const auto found_at = [&](std::size_t p) {
        const char c = static_cast<char>(text[p] | 0x20);
        return (c == a && matches_at(text, p, first, true)) ||
               (c == b && matches_at(text, p, second, true));
    };
    std::size_t p = 0;
    for (; p + 8 <= text.size(); p += 8) {
        std::uint64_t word = 0;
        // Copying allows a read from any address, aligned or not.
        std::memcpy(&word, text.data() + p, sizeof word);
        word |= ones * 0x20;
        // Bytes are numbered from the lowest: the text's first byte is the
        // word's lowest on a little-endian machine, its highest otherwise.
        for (std::uint64_t flags = zero_bytes(word ^ all_a) | zero_bytes(word ^ all_b); flags != 0;
             flags &= flags - 1) {
            // The flag of byte k is bit 8k+7, so dividing the count of trailing zeros by 8 gives
            // k: bit 15 belongs to byte 1.
            const auto byte = static_cast<std::size_t>(std::countr_zero(flags)) / 8;
            const std::size_t at = std::endian::native == std::endian::little ? byte : 7 - byte;
            // The whole word is compared in the text itself, so a match may run on past these
            // eight bytes.
            if (found_at(p + at)) return true;
        }
    }
    // The last bytes, fewer than eight, are tested singly: a text of 20 bytes is read at 0 and 8,
    // then byte by byte from 16.
    for (; p < text.size(); ++p)
        if (found_at(p)) return true;
    return false;
}

std::size_t sql_find_line_comment(std::string_view text, const sql_dialect& dialect) {
    sql_scanner scanner(text, dialect);
    sql_token_span tok;
    while (scanner.next(tok)) {
        // With hash_comments a "#" comment is of this kind too and is returned likewise.
        if (tok.kind == sql_token::line_comment) return tok.begin;
    }
    return std::string_view::npos;
}

std::size_t sql_count_code(std::string_view text, char c, const sql_dialect& dialect) {
    sql_scanner scanner(text, dialect);
    sql_token_span tok;
    std::size_t count = 0;
    while (scanner.next(tok)) {
        // Only symbol tokens are counted, so c has to be a character such as ";" or "(": letters,
        // digits, blanks and "_" come in other tokens and give 0.
        if (tok.kind != sql_token::symbol) continue;
        if (text[tok.begin] == c) ++count;
    }
    return count;
}

}  // namespace vyx
