/*
 * Provides the basic string operations that other core code builds on: number parsing, 1-based
 * character access, ASCII case folding, trimming, replacing and numeric checks. The functions
 * share no state and work on bytes, not on characters. numeric_value relies on is_numeric_text to
 * vet its input before it converts, and both ignore blanks around the number.
 */
#include "core/text_basics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace vyx {

std::int64_t val_int(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool neg = false;
    // The index moves past the sign in either case, but neg is set just for a minus.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    std::int64_t n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        n = n * 10 + (text[i++] - '0');
        if (n > 4000000000000000000LL) break;
    }
    return neg ? -n : n;
}

std::string char_at(const std::string& text, size_t pos) {
    // Position 0 is rejected first, because pos - 1 would wrap to a huge offset.
    return pos >= 1 && pos <= text.size() ? text.substr(pos - 1, 1) : std::string();
}

std::string mid(const std::string& text, size_t pos, size_t len) {
    if (pos < 1 || pos > text.size()) return "";
    // substr clips len at the end of the text, so a length that is too large is fine.
    return text.substr(pos - 1, len);
}

std::string to_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return s;
}

std::string to_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return s;
}

std::string trim(const std::string& s) {
    // Tabs count as blanks here, unlike in trim_blanks, which removes U+0020 alone.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool starts_with_ci(const std::string& s, std::size_t pos, const char* word) {
    // An empty word matches at any position; a text that ends before the word does is no match.
    for (std::size_t k = 0; word[k]; ++k)
        if (pos + k >= s.size() || std::tolower(static_cast<unsigned char>(s[pos + k])) !=
                                       std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

bool iequals(const std::string& a, const std::string& b) {
    // Byte by byte, as to_lower folds: no copies (cells of long lists are
    // compared one by one).
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb && std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

std::string zero_pad(std::int64_t n, int width) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // The width counts digits and not the sign: zero_pad(-5, 3) gives "-005". A longer number is
    // not shortened.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // An empty search text would be found at every position and the loop would not end.
    if (from.empty()) return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues after the inserted text, so replacing "a" with "aa" does not find its own
        // output again.
        pos += to.size();
    }
    return s;
}

std::string trim_blanks(const std::string& s) {
    return ltrim_blanks(rtrim_blanks(s));
}

std::string ltrim_blanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

std::string rtrim_blanks(const std::string& s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string_view trim_blanks_view(std::string_view s) {
    // The result points into the caller's text and is valid just as long as that text is.
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool is_numeric_text(const std::string& s) {
    // Blanks around the number are allowed; looked at in place.
    const std::string_view t = trim_blanks_view(s);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    bool dot = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++digits;
        } else if (t[i] == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    // At least one digit is needed, before or after the point: "5." and ".5" pass, "." and "+" do
    // not.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
            ++exp_digits;
        }
        // An "e" must be followed by digits, so "1e" and "1e+" are not numeric.
        if (exp_digits == 0) return false;
    }
    // Whatever stopped the scan early makes the text non-numeric: "1.2.3" stops at its second
    // point.
    return i == t.size();
}

double numeric_value(const std::string& text) {
    if (!is_numeric_text(text)) return 0;
    // from_chars ignores the process locale (the windows set one) and a "+".
    std::string t = trim_blanks(text);
    // t[0] exists, since a numeric text holds at least one digit.
    if (t[0] == '+') t.erase(0, 1);
    double v = 0;
    // When the value does not fit a double, from_chars leaves v untouched, so "1e999" gives 0.
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

}  // namespace vyx
