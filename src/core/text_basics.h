#pragma once
// Small text conversions used throughout the core.
#include <cstdint>
#include <string>
#include <string_view>

namespace vyx {

// The line break of every text the system writes.
inline const std::string crlf = "\r\n";

// "Not found" of every find on std::string and std::string_view.
inline constexpr std::size_t npos = std::string::npos;

// Whether the text is the literal given (a mode, a statement kind, a DBMS
// letter, a keyword): its length and a few bytes compared in place, with no
// call, as the checks made for every statement of a script want it.
template <std::size_t N>
constexpr bool equals_literal(const std::string& text, const char (&code)[N]) noexcept {
    return text.size() == N - 1 && std::char_traits<char>::compare(text.data(), code, N - 1) == 0;
}

// The number at the start of the text, after leading blanks (an optional
// sign, then digits); 0 when there is none. "0050" gives 50, "12a" 12, "ab" 0.
std::int64_t val_int(const std::string& text);

// The character at 1-based position pos, or "" past the end.
std::string char_at(const std::string& text, size_t pos);
// The characters from 1-based position pos, at most len of them.
std::string mid(const std::string& text, size_t pos, size_t len);

// The ASCII letters of s in the other case; every other byte as it stands
// (text is UTF-8, whose other bytes are parts of characters, whatever the
// process's locale).
std::string to_lower(std::string s);
std::string to_upper(std::string s);
std::string trim(const std::string& s);
bool iequals(const std::string& a, const std::string& b);
// True when the text at pos starts with word, in any case.
bool starts_with_ci(const std::string& s, std::size_t pos, const char* word);
// Zero-padded decimal text of at least width digits.
std::string zero_pad(std::int64_t n, int width);
std::string replace_all(std::string s, const std::string& from, const std::string& to);

// Trimming of blanks (U+0020) only, as the parsers and splitters trim.
std::string trim_blanks(const std::string& s);
std::string ltrim_blanks(const std::string& s);
std::string rtrim_blanks(const std::string& s);
// The text without its leading and trailing blanks, as a view of it.
std::string_view trim_blanks_view(std::string_view s);

// True when the text, blanks around it apart, is a decimal number: an
// optional sign, digits with at most one ".", an optional exponent.
bool is_numeric_text(const std::string& text);
// The value of a numeric text (0 when it is not numeric).
double numeric_value(const std::string& text);

}  // namespace vyx
