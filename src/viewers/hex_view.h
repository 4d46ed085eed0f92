#pragma once
// The hex view of a text: twenty UTF-16 code units to a row, each with its
// code and the character itself.
//
// Thread-safe.
#include <array>
#include <string>
#include <vector>

namespace vyx {

constexpr int hex_row_width = 20;

struct hex_row {
    std::string range;                             // "21-40"
    std::array<std::string, hex_row_width> codes;  // "41", "20AC"; "" past the end
    std::array<std::string, hex_row_width> chars;  // the characters themselves
};

// One row per twenty code units of the text, as many rows as the text
// fills (none for an empty text). A code is written in upper-case hex with
// two digits below 256 and four from there on; a character outside the
// 16-bit range takes two units (the pair's halves), shown whole in the
// first of its two character cells.
std::vector<hex_row> hex_rows(const std::string& text);

// The 16-bit code units of a text.
std::u16string utf16_units(const std::string& text);

}  // namespace vyx
