#pragma once
// Encodings and escapes of texts.
#include <string>

namespace vyx {

// The text with the value of every PWD= and PASSWORD= attribute (any case,
// braced values included) replaced by six asterisks. An unbraced value ends
// at the next delimiter (or ";").
std::string mask_password(const std::string& text, const std::string& delimiter);

}  // namespace vyx
