#include "core/exact_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text_basics.h"

namespace vyx {

long long exact_number::whole_digits() const {
    return digits.empty() ? 0 : std::max<long long>(point, 0);
}

long long exact_number::decimals() const {
    return std::max<long long>(static_cast<long long>(digits.size()) - point, 0);
}

bool parse_exact(std::string_view text, exact_number& n) {
    const std::string_view t = trim_blanks_view(text);
    std::size_t i = 0;
    n = exact_number{};
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) n.negative = t[i++] == '-';
    long long whole = 0;
    bool dot = false, any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            n.digits += c;
            any = true;
            if (!dot) ++whole;
        } else {
            break;
        }
    }
    if (!any) return false;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) minus = t[i++] == '-';
        if (i == t.size()) return false;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            // Beyond any exponent a number of ours can have: held, not wrapped.
            if (exponent < 1000000000) exponent = exponent * 10 + (t[i] - '0');
        }
        if (minus) exponent = -exponent;
    }
    if (i != t.size()) return false;
    const std::size_t lead = std::min(n.digits.find_first_not_of('0'), n.digits.size());
    n.digits.erase(0, lead);
    whole -= static_cast<long long>(lead);
    const std::size_t last = n.digits.find_last_not_of('0');
    n.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (n.digits.empty()) {
        n.negative = false;  // -0 is 0
        return true;
    }
    n.point = whole + exponent;
    return true;
}

int compare_exact(const exact_number& a, const exact_number& b) {
    const int sa = a.digits.empty() ? 0 : (a.negative ? -1 : 1);
    const int sb = b.digits.empty() ? 0 : (b.negative ? -1 : 1);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int magnitude = 0;
    if (a.point != b.point)
        magnitude = a.point < b.point ? -1 : 1;
    else if (int c = a.digits.compare(b.digits))
        magnitude = c < 0 ? -1 : 1;
    return sa * magnitude;
}

bool exact_of_double(double value, exact_number& n) {
    if (!std::isfinite(value)) return false;
    char text[64];
    const auto made = std::to_chars(text, text + sizeof text, value);
    return parse_exact(std::string_view(text, static_cast<std::size_t>(made.ptr - text)), n);
}

bool sqlite_keeps_exact(long precision, long scale) {
    return scale <= 0 ? precision <= 18 : precision <= 15;
}

namespace {

// SQLite makes a number's text an INTEGER when it is a whole number of 64
// bits, else a REAL: the number that REAL stands for.
bool sqlite_stored(std::string_view text, const exact_number& n, exact_number& stored) {
    const long long whole = n.whole_digits();
    if (n.decimals() == 0 && whole <= 19) {
        // 19 digits are a 64-bit integer up to 2^63 - 1 (down to -2^63).
        const std::string all =
            n.digits +
            std::string(static_cast<std::size_t>(whole - static_cast<long long>(n.digits.size())),
                        '0');
        if (whole < 19 || all <= (n.negative ? "9223372036854775808" : "9223372036854775807")) {
            stored = n;
            return true;
        }
    }
    const std::string t(trim_blanks_view(text));
    return exact_of_double(std::strtod(t.c_str(), nullptr), stored);
}

// Whether text is a whole number of at most 18 digits and a sign, and
// nothing else ("-42", "007"), as most values a number column is given are;
// whole: its digits from the first that is not 0.
bool short_whole_number(std::string_view text, long long& whole) {
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size() || text.size() - i > 18) return false;
    whole = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (whole > 0 || text[i] != '0') ++whole;
    }
    return true;
}

}  // namespace

std::string exact_change(std::string_view text, const exact_room& room) {
    if (room.what == exact_room::kind::any) return {};
    // A whole number that fits is known without reading it into digits: a
    // 64-bit integer SQLite keeps as it is, a decimal of no fewer digits
    // before its point.
    if (long long whole = 0;
        short_whole_number(text, whole) &&
        (room.what == exact_room::kind::sqlite_number ||
         (room.scale >= 0 && (room.precision <= 0 || whole <= room.precision - room.scale))))
        return {};
    exact_number n;
    if (!parse_exact(text, n)) return {};
    // Made only for a refusal: most values fit.
    const auto shown = [&text] { return std::string(trim_blanks_view(text)); };
    if (room.what == exact_room::kind::decimal) {
        if (n.decimals() > room.scale)
            return "is " + shown() + ", which has more decimals than the " +
                   std::to_string(room.scale) + " of its type " + room.type;
        if (room.precision > 0 && n.whole_digits() > room.precision - room.scale)
            return "is " + shown() + ", which has more digits before the point than the " +
                   std::to_string(room.precision - room.scale) + " of its type " + room.type;
        return {};
    }
    exact_number stored;
    if (!sqlite_stored(text, n, stored))
        return "is " + shown() + ", which SQLite would store in a column of type " + room.type +
               " as an infinity";
    if (compare_exact(n, stored) == 0) return {};
    char made[64];
    const std::string t(trim_blanks_view(text));
    const auto end = std::to_chars(made, made + sizeof made, std::strtod(t.c_str(), nullptr));
    return "is " + shown() + ", which SQLite would store in a column of type " + room.type +
           " as the floating-point number " +
           std::string(made, static_cast<std::size_t>(end.ptr - made));
}

}  // namespace vyx
