#pragma once
// The text of a data type for display and DDL.
#include <cstdint>
#include <string>

namespace vyx {

// The type in upper case with its length and scale where it takes them:
// integer, float, boolean, money, image, double, long, time and date types
// bare (and BIT), TEXT and NTEXT bare when the length is 0; CUR..., NUM...
// and DEC... with (length) or (length,scale), bare for length 0; any other
// type with (length), put inside its first "(" when it has one.
std::string get_type_text(const std::string& type_name, std::int64_t length, std::int64_t scale);

}  // namespace vyx
