#include "core/exact_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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

// 10 to the power e as SQLite computes it, squaring in long double.
long double sqlite_power_of_ten(int e) {
    long double x = 10.0L, r = 1.0L;
    for (;;) {
        if (e & 1) r *= x;
        e >>= 1;
        if (e == 0) return r;
        x *= x;
    }
}

}  // namespace

double sqlite_reads_as(std::string_view z) {
    std::size_t i = 0;
    const bool negative = !z.empty() && z[0] == '-';
    if (negative || (!z.empty() && z[0] == '+')) ++i;
    auto digit = [&](std::size_t k) { return k < z.size() && z[k] >= '0' && z[k] <= '9'; };
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    std::uint64_t s = 0;
    int e = 0;
    for (; digit(i); ++i) {
        if (s < (largest - 9) / 10)
            s = s * 10 + static_cast<unsigned>(z[i] - '0');
        else
            ++e;
    }
    if (i < z.size() && z[i] == '.')
        for (++i; digit(i); ++i)
            if (s < (largest - 9) / 10) s = s * 10 + static_cast<unsigned>(z[i] - '0'), --e;
    if (i < z.size() && (z[i] == 'e' || z[i] == 'E')) {
        ++i;
        const bool minus = i < z.size() && z[i] == '-';
        if (i < z.size() && (z[i] == '-' || z[i] == '+')) ++i;
        int x = 0;
        for (; digit(i); ++i) x = std::min(x * 10 + (z[i] - '0'), 10000);
        e += minus ? -x : x;
    }
    if (s == 0) return negative ? -0.0 : 0.0;
    const bool down = e < 0;
    e = std::abs(e);
    for (; e > 0; --e) {
        if (!down && s >= largest / 10) break;
        if (down && s % 10 != 0) break;
        s = down ? s / 10 : s * 10;
    }
    const long double m = negative ? -static_cast<long double>(s) : static_cast<long double>(s);
    if (e == 0) return static_cast<double>(m);
    if (e >= 342) return down ? 0.0 * static_cast<double>(m) : static_cast<double>(m) * HUGE_VAL;
    if (e <= 307) {
        const long double scale = sqlite_power_of_ten(e);
        return static_cast<double>(down ? m / scale : m * scale);
    }
    const long double scale = sqlite_power_of_ten(e - 308);
    double result = static_cast<double>(down ? m / scale : m * scale);
    return down ? result / 1.0e308 : result * 1.0e308;
}

namespace {

// The number a finite double is, every digit of it (0.1 is
// 0.1000000000000000055511151231257827...); false for an infinity or NaN.
bool exact_of_whole_double(double value, exact_number& n) {
    if (!std::isfinite(value)) return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // value is m times 2^place for a whole m; its decimals are -place.
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    long long place = exponent - 53;
    while (m != 0 && m % 2 == 0) {
        m /= 2;
        ++place;
    }
    // A double has at most 309 digits before its point, 1074 after it.
    char text[1500];
    const auto made = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    place < 0 ? static_cast<int>(-place) : 0);
    return parse_exact(std::string_view(text, static_cast<std::size_t>(made.ptr - text)), n);
}

// What SQLite stores from a number's text in a column of numeric affinity:
// an integer (the text's own number where it is a whole one of 64 bits) or
// a double.
struct sqlite_stored_value {
    bool integer = true;
    bool same = false;  // the text's number itself
    double real = 0;
};

// A whole number of digits alone (after its sign) is an INTEGER where it
// is one of 64 bits. Any other number SQLite reads as a double, which the
// column makes an INTEGER where it is a whole number strictly between
// -2^63 and 2^63.
sqlite_stored_value sqlite_stored(std::string_view text, const exact_number& n) {
    sqlite_stored_value s;
    const std::string_view t = trim_blanks_view(text);
    const std::string_view unsigned_part =
        !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
    if (unsigned_part.find_first_not_of("0123456789") == std::string_view::npos &&
        n.whole_digits() <= 19) {
        // 19 digits are a 64-bit integer up to 2^63 - 1 (down to -2^63).
        const long long whole = n.whole_digits();
        const std::string all =
            n.digits +
            std::string(static_cast<std::size_t>(whole - static_cast<long long>(n.digits.size())),
                        '0');
        if (whole < 19 || all <= (n.negative ? "9223372036854775808" : "9223372036854775807")) {
            s.same = true;
            return s;
        }
    }
    s.real = sqlite_reads_as(t);
    s.integer = std::isfinite(s.real) && std::trunc(s.real) == s.real &&
                std::fabs(s.real) < 9223372036854775808.0;
    return s;
}

// Whether value, written to the place 10^place (either way at a tie), is n.
bool rounds_to(const exact_number& value, long long place, const exact_number& n) {
    const long long kept = value.point - place;
    if (kept >= static_cast<long long>(value.digits.size())) return compare_exact(value, n) == 0;
    if (kept < 0) return n.digits.empty();
    const auto k = static_cast<std::size_t>(kept);
    const char first = value.digits[k];
    const bool tie = first == '5' && value.digits.size() == k + 1;
    const auto made = [&](bool up) {
        exact_number r;
        r.negative = value.negative;
        r.digits = value.digits.substr(0, k);
        r.point = value.point;
        if (up) {
            std::size_t i = r.digits.size();
            while (i > 0 && r.digits[i - 1] == '9') r.digits[--i] = '0';
            if (i == 0) {
                r.digits.insert(r.digits.begin(), '1');
                ++r.point;
            } else {
                ++r.digits[i - 1];
            }
        }
        const std::size_t last = r.digits.find_last_not_of('0');
        r.digits.resize(last == std::string::npos ? 0 : last + 1);
        if (r.digits.empty()) r = exact_number{};
        return r;
    };
    if (first < '5' || tie)
        if (compare_exact(made(false), n) == 0) return true;
    return first >= '5' && compare_exact(made(true), n) == 0;
}

// Whether value, to the place of n's last digit other than 0, is n: a
// number of fewer digits than the shortest text of that double, or of more
// that are its digits.
bool double_keeps(double value, const exact_number& n) {
    exact_number exact;
    if (!exact_of_double(value, exact)) return false;
    if (compare_exact(exact, n) == 0) return true;
    return exact_of_whole_double(value, exact) &&
           rounds_to(exact, n.point - static_cast<long long>(n.digits.size()), n);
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

bool double_keeps_text(double value, std::string_view text) {
    exact_number n;
    return parse_exact(text, n) && double_keeps(value, n);
}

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
    const sqlite_stored_value stored = sqlite_stored(text, n);
    if (stored.same || double_keeps(stored.real, n)) return {};
    const std::string as =
        "is " + shown() + ", which SQLite would store in a column of type " + room.type + " as ";
    if (!std::isfinite(stored.real)) return as + "an infinity";
    char made[400];
    const auto end = stored.integer ? std::to_chars(made, made + sizeof made, stored.real,
                                                    std::chars_format::fixed, 0)
                                    : std::to_chars(made, made + sizeof made, stored.real);
    return as + (stored.integer ? "the integer " : "the floating-point number ") +
           std::string(made, static_cast<std::size_t>(end.ptr - made));
}

}  // namespace vyx
