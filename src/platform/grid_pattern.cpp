/*
 * Tests a UTF-8 value against a small regular-expression-like pattern, or for a plain substring,
 * ignoring the case of ASCII letters only. The pattern is never compiled: match_here reads one
 * item from its front, matches it against the value and recurses on what is left of both, with
 * match_repeat backtracking over * and +. pattern_matches tries this from each character of the
 * value unless the pattern starts with ^. The functions keep no state, and their string views
 * point into the caller's texts.
 */
#include "platform/grid_pattern.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vyx::platform {
namespace {

// Bytes of multi-byte characters lie outside A to Z and pass unchanged, so UTF-8 text can be
// folded byte by byte.
char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Length of the UTF-8 sequence that starts with byte c (1 for stray bytes).
std::size_t seq_len(unsigned char c) {
    if (c < 0xc0) return 1;
    if (c < 0xe0) return 2;
    if (c < 0xf0) return 3;
    return 4;
}

// One item of a pattern: a literal sequence, any character or a class.
struct item {
    enum kind_t { literal, any, klass } kind = literal;
    std::string_view text;   // literal: the character; klass: the inside of [...]
    std::size_t length = 0;  // characters of the pattern the item takes
};

// Reads the item at the start of p; false when the pattern is malformed.
bool read_item(std::string_view p, item& it) {
    if (p[0] == '.') {
        it = {item::any, {}, 1};
        return true;
    }
    if (p[0] == '[') {
        std::size_t i = 1;
        if (i < p.size() && p[i] == '^') ++i;
        // A ] straight after [ or [^ is a member of the class, not its end: []a] matches ] or a.
        if (i < p.size() && p[i] == ']') ++i;
        while (i < p.size() && p[i] != ']') i += p[i] == '\\' && i + 1 < p.size() ? 2 : 1;
        if (i >= p.size()) return false;
        it = {item::klass, p.substr(1, i - 1), i + 1};
        return true;
    }
    if (p[0] == '\\' && p.size() > 1) {
        std::size_t n = seq_len(static_cast<unsigned char>(p[1]));
        it = {item::literal, p.substr(1, n), n + 1};
        return true;
    }
    std::size_t n = seq_len(static_cast<unsigned char>(p[0]));
    it = {item::literal, p.substr(0, n), n};
    return true;
}

// Decodes one character for range tests (bytes compare for ASCII).
std::uint32_t code_at(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = seq_len(c);
    // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
    // below inside s.
    if (i + n > s.size()) n = 1;
    // The mask strips the length bits of the lead byte: for C3 A9, C3 & 1F gives 3, and 3 << 6 |
    // 29 gives E9.
    std::uint32_t cp = n == 1 ? c : (c & (0xff >> (n + 1)));
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    return cp;
}

std::uint32_t fold_cp(std::uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool class_matches(std::string_view cls, std::uint32_t ch) {
    bool negated = !cls.empty() && cls[0] == '^';
    std::size_t i = negated ? 1 : 0;
    bool hit = false;
    ch = fold_cp(ch);
    while (i < cls.size()) {
        if (cls[i] == '\\' && i + 1 < cls.size()) ++i;
        std::uint32_t lo = fold_cp(code_at(cls, i));
        std::uint32_t hi = lo;
        // A - with nothing after it is no range; the next round takes it as an ordinary member.
        if (i + 1 < cls.size() && cls[i] == '-') {
            ++i;
            if (cls[i] == '\\' && i + 1 < cls.size()) ++i;
            hi = fold_cp(code_at(cls, i));
        }
        if (ch >= lo && ch <= hi) hit = true;
    }
    return hit != negated;
}

// Length of the value's character at v matched by the item, 0 when it fails.
std::size_t match_one(const item& it, std::string_view v) {
    if (v.empty()) return 0;
    std::size_t n = seq_len(static_cast<unsigned char>(v[0]));
    if (n > v.size()) n = 1;
    switch (it.kind) {
        case item::any:
            return n;
        case item::klass: {
            std::size_t i = 0;
            std::uint32_t ch = code_at(v, i);
            return class_matches(it.text, ch) ? i : 0;
        }
        case item::literal:
            if (it.text.size() != n) return 0;
            for (std::size_t k = 0; k < n; ++k)
                if (fold(it.text[k]) != fold(v[k])) return 0;
            return n;
    }
    return 0;
}

bool match_here(std::string_view p, std::string_view v, int depth);

bool match_repeat(const item& it, std::size_t min, std::string_view rest, std::string_view v,
                  int depth) {
    // Greedy: take as many as possible, then give back.
    std::vector<std::size_t> ends;
    // ends[k] is the byte offset after k repeats, so the entry for zero repeats must exist before
    // the loop.
    ends.push_back(0);
    std::size_t pos = 0;
    while (pos < v.size()) {
        std::size_t n = match_one(it, v.substr(pos));
        if (n == 0) break;
        pos += n;
        ends.push_back(pos);
    }
    // With a*ab on aaab, ends is 0, 1, 2, 3: three repeats leave b, which fails, and two leave ab,
    // which matches. Too few repeats for min skip the loop.
    for (std::size_t k = ends.size(); k-- > min;)
        if (match_here(rest, v.substr(ends[k]), depth + 1)) return true;
    return false;
}

bool match_here(std::string_view p, std::string_view v, int depth) {
    // Depth grows per pattern item, not per value character, as repeats loop; an overlong pattern
    // counts as no match.
    if (depth > 2000) return false;
    // The value may have text left here: only a closing $ ties the match to its end.
    if (p.empty()) return true;
    if (p == "$") return v.empty();
    item it;
    if (!read_item(p, it)) return false;
    std::string_view rest = p.substr(it.length);
    if (!rest.empty() && (rest[0] == '*' || rest[0] == '+' || rest[0] == '?')) {
        char op = rest[0];
        rest.remove_prefix(1);
        if (op == '?') {
            std::size_t n = match_one(it, v);
            if (n && match_here(rest, v.substr(n), depth + 1)) return true;
            return match_here(rest, v, depth + 1);
        }
        return match_repeat(it, op == '+' ? 1 : 0, rest, v, depth);
    }
    std::size_t n = match_one(it, v);
    return n && match_here(rest, v.substr(n), depth + 1);
}

}  // namespace

bool pattern_matches(std::string_view pattern, std::string_view value) {
    if (!pattern.empty() && pattern[0] == '^') return match_here(pattern.substr(1), value, 0);
    std::size_t i = 0;
    for (;;) {
        if (match_here(pattern, value.substr(i), 0)) return true;
        // The end position is tried before giving up, so that $ or a* can match an empty
        // remainder.
        if (i >= value.size()) return false;
        i = std::min(value.size(), i + seq_len(static_cast<unsigned char>(value[i])));
    }
}

bool contains_text(std::string_view value, std::string_view text) {
    if (text.empty()) return true;
    // Also keeps the unsigned subtraction for last from wrapping.
    if (text.size() > value.size()) return false;
    char first = fold(text[0]);
    char first_upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
    std::size_t last = value.size() - text.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (value[i] != first && value[i] != first_upper) continue;
        std::size_t k = 1;
        while (k < text.size() && fold(value[i + k]) == fold(text[k])) ++k;
        if (k == text.size()) return true;
    }
    return false;
}

}  // namespace vyx::platform
