/*
 * Reads numbers the pivot gets as text: one function converts leniently and falls back to the
 * leading number, the other is a strict scan that decides whether text can stand unquoted in SQL.
 */
#include "pivot/pivot_numbers.h"

#include <cctype>

#include "platform/grid_value.h"

namespace vyx {

double plain_number(const std::string& text) {
    return platform::parse_number(text).value_or(platform::leading_number(text));
}

bool is_sql_number(const std::string& text) {
    std::size_t i = 0, n = text.size();
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // A digit is needed on either side of the point: "5." and ".5" pass, "." and "-" fail.
    if (mantissa == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Text left over, as in "12abc" or "1,000", makes it no number.
    return i == n;
}

}  // namespace vyx
