#pragma once
// UTF-8 engine text to and from the UTF-16 (SQLWCHAR) text of the wide
// ODBC calls. Conversion happens here and nowhere else in the layer.
#include <cstddef>
#include <string>
#include <string_view>

namespace vyx::odbc_detail {

// UTF-8 to UTF-16. A byte that does not start a valid sequence is taken as
// the Latin-1 character of that code.
std::u16string to_utf16(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string from_utf16(const char16_t* text, size_t units);
inline std::string from_utf16(const std::u16string& s) {
    return from_utf16(s.data(), s.size());
}

// The number of bytes of the longest prefix of text that holds only whole
// UTF-8 sequences (a value cut inside a sequence loses the partial one).
size_t whole_utf8_prefix(std::string_view text);

}  // namespace vyx::odbc_detail
