/*
 * Reads the decimal number at the start of a text by hand and narrows a double to 16 bits;
 * exponents are not read, so "1e3" gives 1.
 */
#include "connect/conn_text.h"

#include <cctype>
#include <cmath>

namespace vyx::conn_text {
namespace {

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

double number_at_start(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') neg = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && is_digit(text[i]); ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return neg ? -value : value;
}

std::optional<std::int16_t> to_int16(double value) {
    double r = std::round(value);
    // Negated so that NaN, which fails both comparisons, also gives nothing; 32767.5 rounds to
    // 32768 and is refused.
    if (!(r >= -32768 && r <= 32767)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

}  // namespace vyx::conn_text
