#pragma once
// Numbers in profile and connection fields, read the way the profile format
// and the settings read them.
#include <cstdint>
#include <optional>
#include <string>

namespace vyx::conn_text {

// The value of the decimal number the text begins with (after blanks; an
// optional sign, digits, an optional fraction); 0 when it begins with none.
double number_at_start(const std::string& text);

// A number rounded to the nearest whole number (halves away from zero), or
// nothing when it does not fit 16 bits.
std::optional<std::int16_t> to_int16(double value);

}  // namespace vyx::conn_text
