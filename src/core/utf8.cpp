/*
 * Decodes, counts, cuts, compares and converts UTF-8 text. Most routines rest on one decoder that
 * moves a byte offset past one character, and by at least one byte, so their loops end on any
 * input. Case-insensitive routines lower code points one at a time, and the validity routines tell
 * a real decode from the decoder's Latin-1 fallback. Long ASCII runs are checked or converted
 * eight bytes at a time before the decoder takes over. The only thing kept between calls is a
 * locale created at first use.
 */
#include "core/utf8.h"

#include <locale.h>
#include <wctype.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/xml_tree.h"

namespace vyx {
namespace {

using platform::append_utf8;

// Decodes one character at i; advances i. Invalid bytes give their Latin-1
// character and advance by one.
char32_t decode_at(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // C0 and C1 could only begin overlong forms and F5 to FF only values past U+10FFFF, so they go
    // to the fallback together with stray continuation bytes, 80 to BF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return b0;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text gives up
    // its lead byte alone.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh and may start a valid character.
            ++i;
            return b0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return b0;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Length of a valid UTF-8 sequence at i, or 0 when the byte there does not
// start one.
std::size_t valid_seq_len(const std::string& s, std::size_t i) {
    std::size_t j = i;
    const auto b0 = static_cast<unsigned char>(s[i]);
    char32_t cp = decode_at(s, j);
    // The value alone can't show a fallback: C3 83 is valid and decodes to U+00C3, equal to its
    // lead byte. The advance settles it, as a valid sequence here takes two bytes or more.
    if (b0 >= 0x80 && cp == b0 && j == i + 1) return 0;
    return j - i;
}

locale_t utf8_locale() {
    // Created once, under the language's thread-safe static initialization, and kept for the life
    // of the process. It is null if the locale can't be had; the case mappings then return
    // non-ASCII characters unchanged.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

bool is_ascii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// True when word matches text at byte offset i without regard to case;
// len receives the number of text bytes matched.
bool imatch_at(const std::string& text, std::size_t i, const std::u32string& word,
               std::size_t& len) {
    // The word must already be lowered, as only the text side is lowered here. The matched length
    // is counted in text bytes because the two cases of a letter can differ in encoded size.
    std::size_t j = i;
    for (char32_t w : word) {
        if (j >= text.size()) return false;
        if (lower_char(decode_at(text, j)) != w) return false;
    }
    len = j - i;
    return true;
}

std::u32string lowered(const std::string& word) {
    std::u32string w = to_u32(word);
    for (auto& c : w) c = lower_char(c);
    return w;
}

}  // namespace

std::u32string to_u32(const std::string& text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out += decode_at(text, i);
    return out;
}

std::string from_u32(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::string from_u32(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::size_t char_count(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        // Plain ASCII, the usual case, one byte a character.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        decode_at(text, i);
    }
    return n;
}

std::size_t byte_offset_of_char(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k) decode_at(text, i);
    return i;
}

std::string left_chars(const std::string& text, std::size_t n) {
    return text.substr(0, byte_offset_of_char(text, n));
}

std::string right_chars(const std::string& text, std::size_t n) {
    const std::size_t total = char_count(text);
    if (n >= total) return text;
    // Characters are skipped from the front, since decoding runs only forwards: the last 2 of
    // "añb" skip 3 - 2 = 1 character and start at byte 1.
    return text.substr(byte_offset_of_char(text, total - n));
}

std::string mid_chars(const std::string& text, std::size_t start, std::size_t len) {
    if (start < 1) start = 1;
    const std::size_t b = byte_offset_of_char(text, start - 1);
    // Also covers an empty text, where the offset is 0.
    if (b >= text.size()) return "";
    if (len == std::string::npos) return text.substr(b);
    std::size_t e = b;
    for (std::size_t k = 0; k < len && e < text.size(); ++k) decode_at(text, e);
    return text.substr(b, e - b);
}

char32_t upper_char(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    locale_t loc = utf8_locale();
    return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

char32_t lower_char(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    locale_t loc = utf8_locale();
    return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

std::string upper_text(const std::string& text) {
    std::u32string u = to_u32(text);
    for (auto& c : u) c = upper_char(c);
    return from_u32(u);
}

std::string lower_text(const std::string& text) {
    std::u32string u = to_u32(text);
    for (auto& c : u) c = lower_char(c);
    // An invalid byte is encoded anew from its Latin-1 character, so the result can be longer than
    // the text.
    return from_u32(u);
}

bool iequals_text(const std::string& a, const std::string& b) {
    return icompare_text(a, b) == 0;
}

int icompare_text(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = lower_char(decode_at(a, i));
        char32_t cb = lower_char(decode_at(b, j));
        // The order is that of lowered code points, not of any language's collation.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With all shared characters equal, the text that has some left sorts after the other.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::size_t ifind(const std::string& text, const std::string& word, std::size_t from) {
    if (word.empty() || from >= text.size()) return std::string::npos;
    if (is_ascii(word)) {
        // Non-ASCII bytes of the text never match an ASCII word.
        const std::size_t n = word.size();
        for (std::size_t i = from; i + n <= text.size(); ++i) {
            std::size_t k = 0;
            while (k < n && ascii_lower(text[i + k]) == ascii_lower(word[k])) ++k;
            if (k == n) return i;
        }
        return std::string::npos;
    }
    const std::u32string w = lowered(word);
    std::size_t len = 0;
    for (std::size_t i = from; i < text.size();) {
        if (imatch_at(text, i, w, len)) return i;
        // Steps by whole characters, so no match is tried from inside a multi-byte one as long as
        // the starting offset is not inside one.
        decode_at(text, i);
    }
    return std::string::npos;
}

std::size_t irfind(const std::string& text, const std::string& word, std::size_t end) {
    if (word.empty()) return std::string::npos;
    if (end > text.size()) end = text.size();
    const std::u32string w = lowered(word);
    std::size_t found = std::string::npos, len = 0;
    for (std::size_t i = 0; i < end;) {
        // The scan runs forwards and keeps the latest hit. A match may run past the limit, hence
        // the second test: "ab" in "abab" with end 3 gives 0, as the match at 2 would end at 4.
        if (imatch_at(text, i, w, len) && i + len <= end) found = i;
        decode_at(text, i);
    }
    return found;
}

bool is_valid_utf8(const std::string& bytes) {
    return invalid_utf8_at(bytes) == std::string::npos;
}

std::size_t invalid_utf8_at(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Eight ASCII bytes at a time: most text is all ASCII.
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            // Tests the top bit of all eight bytes at once, so byte order does not matter; memcpy
            // permits any alignment.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = valid_seq_len(bytes, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

std::string utf8_or_latin1(const std::string& bytes) {
    if (is_valid_utf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = valid_seq_len(bytes, i);
        if (n == 0) {
            // A lone E9 becomes the two bytes C3 A9, which is why more than the input size is
            // reserved.
            append_utf8(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

std::string utf16le_to_utf8(const char* data, std::size_t size) {
    std::string out;
    out.reserve(size / 2);
    const std::size_t units = size / 2;
    auto unit = [data](std::size_t k) {
        // The unsigned casts keep a byte of 80 or above from being sign-extended into the other
        // half of the unit.
        return static_cast<char16_t>(static_cast<unsigned char>(data[2 * k]) |
                                     (static_cast<unsigned char>(data[2 * k + 1]) << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        // A run of ASCII units goes across eight bytes (four units) at a time.
        while (std::endian::native == std::endian::little && k + 4 <= units) {
            std::uint64_t w;
            std::memcpy(&w, data + 2 * k, 8);
            // The mask is zero only when all four units are below 0x80. It relies on the host's
            // byte order matching the data, hence the endian test in the loop condition.
            if (w & 0xFF80FF80FF80FF80ull) break;
            const char four[4] = {static_cast<char>(w), static_cast<char>(w >> 16),
                                  static_cast<char>(w >> 32), static_cast<char>(w >> 48)};
            out.append(four, 4);
            k += 4;
        }
        // The run above may have used up the units, and reading on would pass the end of the data.
        if (k >= units) break;
        char32_t c = unit(k);
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units) {
            char32_t lo = unit(k + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                ++k;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        append_utf8(out, c);
    }
    return out;
}

std::size_t utf8_to_utf16le(const std::string& text, char* out) {
    std::size_t bytes = 0;
    auto put = [&](char32_t u) {
        if (out) {
            out[bytes] = static_cast<char>(u & 0xFF);
            out[bytes + 1] = static_cast<char>((u >> 8) & 0xFF);
        }
        // Counted whether or not anything is written, so a counting pass and a writing pass agree.
        bytes += 2;
    };
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // A run of ASCII bytes goes eight at a time.
        while (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            if (w & 0x8080808080808080ull) break;
            if (out)
                for (int k = 0; k < 8; ++k) {
                    out[bytes + 2 * static_cast<std::size_t>(k)] =
                        text[i + static_cast<std::size_t>(k)];
                    out[bytes + 2 * static_cast<std::size_t>(k) + 1] = 0;
                }
            bytes += 16;
            i += 8;
        }
        if (i >= size) break;
        char32_t c = decode_at(text, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            // Fits one unit and is never a surrogate, since the decoder turns encoded surrogates
            // into Latin-1 characters.
            put(c);
        }
    }
    return bytes;
}

std::string utf8_to_utf16le(const std::string& text) {
    // The first pass gives the exact size and the second fills it, so the text must be the same
    // for both.
    std::string out(utf8_to_utf16le(text, nullptr), '\0');
    utf8_to_utf16le(text, out.data());
    return out;
}

}  // namespace vyx
