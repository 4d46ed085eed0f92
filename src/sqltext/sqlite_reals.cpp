#include "sqltext/sqlite_reals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

namespace vyx {

namespace {

bool same_double(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool sqlite_reads_back(std::string_view text, double number) {
    double nearest = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), nearest);
    return ec == std::errc{} && end == text.data() + text.size() && same_double(nearest, number) &&
           same_double(sqlite_reads_as(text), number);
}

namespace {

// A decimal of 19 significant digits in the same place as text (which has
// them), moved by step units of its last digit, that SQLite reads back as
// number; empty when there is none near.
std::string sqlite_nearby_decimal(const std::string& text, double number) {
    const std::size_t sign = number < 0 ? 1 : 0, e = text.find('e');
    std::string digits = text.substr(sign, e - sign);
    digits.erase(1, 1);
    const std::uint64_t s = std::stoull(digits);
    // The 19-digit decimals that round to number span some hundreds of
    // units of the last digit.
    for (std::uint64_t step = 1; step <= 400; ++step)
        for (const std::uint64_t t : {s - step, s + step}) {
            const std::string d = std::to_string(t);
            if (d.size() != 19) continue;
            std::string candidate = text.substr(0, sign) + d.substr(0, 1) + "." + d.substr(1);
            candidate += text.substr(e);
            if (sqlite_reads_back(candidate, number)) return candidate;
        }
    return "";
}

// The powers of ten a double holds exactly, up to the most decimals of
// short_decimal_text.
constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The shortest text of number (in either form of sqlite_decimal_text) made
// from its digits as integers, where number is 1 or more in magnitude and
// below 2^53 with its decimals, and the double nearest to a decimal of at
// most six decimals (most numbers a table holds: 12.5 and 3.14, not 1/3):
// to_chars cost most of the text of a double. The decimal of the
// fewest decimals whose nearest double is number, where neither neighbour
// of as many decimals rounds to it too, is the one text of the fewest
// digits that reads back as number (one of fewer digits would have fewer
// decimals), and to_chars writes it in fixed notation: at such a magnitude
// the exponent form is longer, and the general form has an exponent from
// 1e6 on (and for an integer ending in 0, which goes to to_chars). With
// general the number is below 1e6. A quotient of two
// integers a double holds exactly is the double nearest to it, as a reader
// that rounds to the nearest double reads its decimal. False, buf holding
// nothing of use, for any other number.
bool short_decimal_text(char* buf, std::size_t size, double number, bool general,
                        std::to_chars_result& res) {
    constexpr double most = 9007199254740992.0;  // 2^53
    const double magnitude = std::fabs(number);
    if (!(magnitude >= 1 && magnitude < (general ? 1e6 : most)) || size < 32) return false;
    for (std::size_t decimals = 0; decimals < std::size(tens); ++decimals) {
        const double unit = tens[decimals];
        const double scaled = std::round(magnitude * unit);
        if (scaled + 1 >= most) return false;
        const auto reads = [&](double digits) { return same_double(digits / unit, magnitude); };
        if (!reads(scaled)) continue;
        if (reads(scaled - 1) || reads(scaled + 1)) return false;
        // A last digit 0: a text of fewer decimals reads back too, or an
        // integer's general form has an exponent.
        const auto digits = static_cast<std::uint64_t>(scaled);
        if (digits % 10 == 0) return false;
        const auto whole_unit = static_cast<std::uint64_t>(unit);
        char* p = buf;
        if (number < 0) *p++ = '-';
        p = std::to_chars(p, buf + size, digits / whole_unit).ptr;
        if (decimals > 0) {
            *p++ = '.';
            char fraction[8];
            const char* end =
                std::to_chars(fraction, fraction + sizeof fraction, digits % whole_unit).ptr;
            p = std::fill_n(p, static_cast<std::ptrdiff_t>(decimals) - (end - fraction), '0');
            p = std::copy(static_cast<const char*>(fraction), end, p);
        }
        res.ptr = p;
        res.ec = std::errc{};
        return true;
    }
    return false;
}

}  // namespace

bool sqlite_decimal_text(char* buf, std::size_t size, double number, bool general,
                         std::to_chars_result& res) {
    if (short_decimal_text(buf, size, number, general, res) &&
        same_double(sqlite_reads_as(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf))),
                    number))
        return true;
    res = general ? std::to_chars(buf, buf + size, number, std::chars_format::general)
                  : std::to_chars(buf, buf + size, number);
    std::string text(buf, res.ptr);
    // The shortest text reads back as the number by a reader that rounds
    // to the nearest double (to_chars promises it): only SQLite is asked.
    if (!std::isfinite(number) ||
        same_double(sqlite_reads_as(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf))),
                    number))
        return true;
    // More digits, up to the 19 SQLite keeps.
    for (int digits = 17; digits <= 19; ++digits) {
        res = std::to_chars(buf, buf + size, number, std::chars_format::scientific, digits - 1);
        text.assign(buf, res.ptr);
        if (sqlite_reads_back(text, number)) return true;
    }
    const std::string nearby = sqlite_nearby_decimal(text, number);
    // SQLite reads the double from no decimal text: the nearest one of 17
    // digits, which it reads as a neighbour.
    if (nearby.empty()) {
        res = std::to_chars(buf, buf + size, number, std::chars_format::scientific, 16);
        return false;
    }
    res.ptr = std::copy(nearby.begin(), nearby.end(), buf);
    return true;
}

namespace {

// 2 to the power -k written exactly: 5^k, its point after the first digit,
// and the exponent ("5.42101086242752217003726400434970855712890625e-20").
std::string exact_power_of_half(int k) {
    std::string digits = "1";  // 5^k, least significant digit first
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        for (char& c : digits) {
            const int v = (c - '0') * 5 + carry;
            c = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        if (carry) digits += static_cast<char>('0' + carry);
    }
    std::reverse(digits.begin(), digits.end());
    const int exponent = static_cast<int>(digits.size()) - 1 - k;
    if (digits.size() > 1) digits.insert(1, ".");
    return digits + "e" + std::to_string(exponent);
}

// The product of a decimal SQLite reads exactly and an exact power of two
// that makes number: the decimal stands for number * 2^k, a double well
// above the range SQLite misreads, so that the product loses no bit (a
// multiplication by a power of two is exact while it does not underflow,
// and number itself is a double). "" where none of the powers tried gives
// one.
std::string exact_product_literal(double number) {
    static const int powers[] = {64, 128};
    static const std::string halves[] = {exact_power_of_half(powers[0]),
                                         exact_power_of_half(powers[1])};
    for (std::size_t i = 0; i < std::size(powers); ++i) {
        const int k = powers[i];
        const std::string& power = halves[i];
        if (!sqlite_reads_back(power, std::ldexp(1.0, -k))) continue;
        const double scaled = std::ldexp(number, k);
        char buf[48];
        std::to_chars_result res;
        if (!std::isfinite(scaled) || !sqlite_decimal_text(buf, sizeof buf, scaled, false, res))
            continue;
        return "(" + std::string(buf, res.ptr) + "*" + power + ")";
    }
    return "";
}

}  // namespace

bool sqlite_reads_no_decimal_of(std::string_view number, double& d) {
    std::string_view digits = number;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (ec != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(d) || d == 0)
        return false;
    if (same_double(sqlite_reads_as(digits), d)) return false;
    char buf[48];
    std::to_chars_result res;
    return !sqlite_decimal_text(buf, sizeof buf, d, false, res);
}

std::string sqlite_exact_literal(std::string_view number) {
    double d = 0;
    return sqlite_reads_no_decimal_of(number, d) ? exact_product_literal(d) : std::string();
}

}  // namespace vyx
