/*
 * Breaks a UTF-8 text into UTF-16 code units and lays them out as table rows. The text is decoded
 * to code points and split again into units, so a position counts units and not bytes. hex_rows
 * then cuts that sequence into rows and looks one unit ahead to join the two halves of a pair.
 */
#include "viewers/hex_view.h"

#include <cstdio>

#include "core/utf8.h"

namespace vyx {

std::u16string utf16_units(const std::string& text) {
    std::u16string out;
    for (char32_t c : to_u32(text)) {
        if (c >= 0x10000) {
            // For U+1F600 this leaves 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten
            // bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

namespace {

std::string code_text(char16_t unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, unit < 256 ? "%02X" : "%04X", static_cast<unsigned>(unit));
    return buf;
}

bool is_high_half(char16_t u) {
    return u >= 0xD800 && u < 0xDC00;
}
bool is_low_half(char16_t u) {
    return u >= 0xDC00 && u < 0xE000;
}

}  // namespace

std::vector<hex_row> hex_rows(const std::string& text) {
    const std::u16string units = utf16_units(text);
    std::vector<hex_row> rows;
    for (std::size_t start = 0; start < units.size(); start += hex_row_width) {
        hex_row row;
        const std::size_t first = start + 1;
        // The label names a full row even when the text ends inside it: five units still give
        // "1-20".
        row.range = std::to_string(first) + "-" + std::to_string(start + hex_row_width);
        for (std::size_t k = 0; k < hex_row_width && start + k < units.size(); ++k) {
            const char16_t u = units[start + k];
            row.codes[k] = code_text(u);
            if (is_high_half(u) && start + k + 1 < units.size() &&
                is_low_half(units[start + k + 1])) {
                // The look-ahead reads the whole sequence and not just this row, so a pair split
                // over units 20 and 21 is still joined in cell 20.
                const char32_t c =
                    0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[start + k + 1] - 0xDC00);
                row.chars[k] = from_u32(c);
            } else if (!is_high_half(u) && !is_low_half(u)) {
                // Halves get no character here, so the second cell of a pair, or a half without
                // its partner, stays "".
                row.chars[k] = from_u32(static_cast<char32_t>(u));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vyx
