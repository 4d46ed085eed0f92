/*
 * Copies NUL-terminated foreign buffers into UTF-8 strings, so the caller's buffer is not needed
 * afterwards.
 */
#include "core/text_pointers.h"

#include <cstring>

#include "core/utf8.h"

namespace vyx {

std::string ansi_ptr_to_text(const char* p) {
    if (!p || !*p) return {};
    return utf8_or_latin1(std::string(p));
}

std::string wide_ptr_to_text(const char16_t* p) {
    if (!p || !*p) return {};
    std::size_t n = 0;
    while (p[n]) ++n;
    // Laid out low byte first, as utf16le_to_utf8 reads it, whatever the byte order of the
    // machine.
    std::string bytes(n * 2, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<char>(p[i] & 0xff);
        bytes[2 * i + 1] = static_cast<char>(p[i] >> 8);
    }
    return utf16le_to_utf8(bytes.data(), bytes.size());
}

}  // namespace vyx
