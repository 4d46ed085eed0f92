#pragma once
// Small text conversions used throughout the core.
#include <cstdint>
#include <string>

namespace vyx {

// The number at the start of the text, after leading blanks (an optional
// sign, then digits); 0 when there is none. "0050" gives 50, "12a" 12, "ab" 0.
std::int64_t val_int(const std::string& text);

// The character at 1-based position pos, or "" past the end.
std::string char_at(const std::string& text, size_t pos);
// The characters from 1-based position pos, at most len of them.
std::string mid(const std::string& text, size_t pos, size_t len);

std::string to_lower(std::string s);
std::string to_upper(std::string s);
std::string trim(const std::string& s);
bool iequals(const std::string& a, const std::string& b);
// Zero-padded decimal text of at least width digits.
std::string zero_pad(std::int64_t n, int width);
std::string replace_all(std::string s, const std::string& from, const std::string& to);

}  // namespace vyx
