#pragma once
// UTF-8 text helpers. Engine text is UTF-8 in std::string; these helpers
// count, cut and compare it in characters (Unicode code points). A byte that
// is not part of a valid UTF-8 sequence counts as one character, the
// Latin-1 character of that byte, so no input is ever lost or rejected.
//
// Case mapping and case-insensitive comparison follow Unicode's simple
// (one character to one character) mappings.
//
// Thread-safe: no shared state.
#include <cstddef>
#include <string>

namespace vyx {

// The text as code points; invalid bytes become the Latin-1 character.
std::u32string to_u32(const std::string& text);
std::string from_u32(const std::u32string& text);
std::string from_u32(char32_t c);

// Number of characters.
std::size_t char_count(const std::string& text);
// Byte offset of the character with 0-based index n (text.size() past the end).
std::size_t byte_offset_of_char(const std::string& text, std::size_t n);

// The first n characters; the last n characters; from 1-based character
// position start, at most len characters (empty when start is past the end).
std::string left_chars(const std::string& text, std::size_t n);
std::string right_chars(const std::string& text, std::size_t n);
std::string mid_chars(const std::string& text, std::size_t start,
                      std::size_t len = std::string::npos);

char32_t upper_char(char32_t c);
char32_t lower_char(char32_t c);
std::string upper_text(const std::string& text);
std::string lower_text(const std::string& text);
// Equal without regard to case.
bool iequals_text(const std::string& a, const std::string& b);
// Compares without regard to case: <0, 0, >0.
int icompare_text(const std::string& a, const std::string& b);

// The 0-based byte offset of the first occurrence of word at or after byte
// offset from, compared without regard to case; npos when there is none.
std::size_t ifind(const std::string& text, const std::string& word, std::size_t from = 0);
// The last occurrence that lies wholly within the first end bytes.
std::size_t irfind(const std::string& text, const std::string& word,
                   std::size_t end = std::string::npos);

// True when the bytes are valid UTF-8.
bool is_valid_utf8(const std::string& bytes);
// The offset of the first byte that begins no valid UTF-8 sequence; npos
// when the bytes are valid UTF-8.
std::size_t invalid_utf8_at(const std::string& bytes);
// Bytes read from an "ANSI" file as text: valid UTF-8 sequences are kept,
// every other byte is taken as its Latin-1 character.
std::string utf8_or_latin1(const std::string& bytes);

// UTF-16LE code units (two bytes each, no mark) to UTF-8; an odd last byte
// is ignored and an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_utf8(const char* data, std::size_t size);
// UTF-8 text as UTF-16LE code units (no mark).
std::string utf8_to_utf16le(const std::string& text);
// The same written to out, which has room for them; with out null only
// counted. Returns the bytes.
std::size_t utf8_to_utf16le(const std::string& text, char* out);

}  // namespace vyx
