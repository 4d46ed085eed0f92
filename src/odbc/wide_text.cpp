#include "odbc/wide_text.h"

#include <bit>
#include <cstring>

#include "core/utf8.h"

namespace vyx::odbc_detail {

// SQLWCHAR text is UTF-16 in the machine's byte order; the core converts
// UTF-16LE.
static_assert(std::endian::native == std::endian::little);

std::u16string to_utf16(std::string_view utf8) {
    const std::string text(utf8);
    std::u16string out(utf8_to_utf16le(text, nullptr) / 2, u'\0');
    utf8_to_utf16le(text, reinterpret_cast<char*>(out.data()));
    return out;
}

std::string from_utf16(const char16_t* text, size_t units) {
    return utf16le_to_utf8(reinterpret_cast<const char*>(text), units * 2);
}

size_t whole_utf8_prefix(std::string_view text) {
    size_t end = text.size();
    // Step back over at most three continuation bytes to the last lead byte.
    size_t i = end;
    for (int k = 0; k < 4 && i > 0; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i - 1]);
        --i;
        if ((c & 0xC0) != 0x80) {
            size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return end - i < need ? i : end;
        }
    }
    return end;
}

}  // namespace vyx::odbc_detail
