#pragma once
// A running sum of numbers given as text. A column of exact numbers
// (DECIMAL, NUMERIC, the integers) is summed on its digits, with no double
// between: "12345678901234.123456" plus "0.000001" is
// "12345678901234.123457". A column of floating numbers (FLOAT, REAL,
// DOUBLE) is summed in doubles, as the platform writes doubles.
//
// Pure; any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyx::platform {

class number_sum {
  public:
    explicit number_sum(bool floating = false) : floating_(floating) {}

    // Adds the text read as parse_number reads it ("," groups thousands);
    // false, adding nothing, when the whole text is no number.
    bool add(std::string_view text);
    void add(const number_sum& other);
    void clear();

    // The sum rounded half away from zero to decimals places (-1: as it
    // stands), written with no trailing zeros ("5370", "370.75"); a
    // floating sum as number_text writes it.
    std::string text(int decimals = -1) const;

  private:
    // The sum of an exact text with an exponent past this many digits is
    // kept as a double: no column of exact numbers writes one.
    static constexpr int widest_exponent = 400;

    void add_digits(bool negative, std::string_view digits, int scale);
    void rescale(int scale);
    double as_double() const;

    bool floating_;
    double real_ = 0;
    // The exact sum: its magnitude's decimal digits, the lowest first, of
    // which the first scale_ stand after the point; and its sign.
    std::vector<std::uint8_t> digits_;
    int scale_ = 0;
    bool negative_ = false;
};

}  // namespace vyx::platform
