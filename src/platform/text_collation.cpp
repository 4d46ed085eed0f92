/*
 * Turns UTF-8 text into ICU sort keys, so that callers can order texts by comparing bytes. The
 * first use reads the locale from the environment and opens one collator for each strength; both
 * then serve every thread until the process exits. Each text is widened to UTF-16 in a per-thread
 * buffer, and its key is built in a second per-thread buffer before being appended to the caller's
 * string. Keys compare meaningfully only with keys of the same strength.
 */
#include "platform/text_collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vyx::platform {
namespace {

// The collation part of the user's locale: "de_DE" of "de_DE.UTF-8@euro".
std::string locale_from_environment() {
    // The first variable that is set and not empty decides: LC_ALL=C with LANG=de_DE.UTF-8 gives
    // "", and LANG is not looked at.
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX") return "";
        return locale;
    }
    return "";
}

// A locale ICU cannot open falls back to the "" collator; nullptr comes back only when that fails
// too, and append_sort_key then uses the text's own bytes.
UCollator* open_collator(const std::string& locale, UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        c = ucol_open("", &status);
    }
    if (U_FAILURE(status) || c == nullptr) return nullptr;
    ucol_setAttribute(c, UCOL_STRENGTH, strength, &status);
    return c;
}

// Opened once for the process and only read afterwards, which ICU allows
// from several threads.
struct collators {
    // Must stay declared before the two collators: members are initialized in declaration order,
    // and both read it.
    std::string locale = locale_from_environment();
    UCollator* ignore_case = open_collator(locale, UCOL_SECONDARY);
    UCollator* with_case = open_collator(locale, UCOL_TERTIARY);
    collators() = default;
    collators(const collators&) = delete;
    collators& operator=(const collators&) = delete;
    ~collators() {
        if (ignore_case) ucol_close(ignore_case);
        if (with_case) ucol_close(with_case);
    }
};

const collators& shared() {
    static const collators c;
    return c;
}

// The text as UTF-16 in a buffer kept per thread.
const std::u16string& utf16_of(std::string_view text) {
    // The returned reference holds only until the next call on the same thread, which overwrites
    // the buffer.
    thread_local std::u16string buffer;
    bool ascii = true;
    for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (ascii) {
        buffer.assign(text.begin(), text.end());
        return buffer;
    }
    buffer.resize(text.size());  // UTF-16 never needs more units than UTF-8 bytes
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8WithSub(buffer.data(), static_cast<std::int32_t>(buffer.size()), &length,
                         text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    // Cuts the buffer to the units written: "é" is two bytes but one unit. A failed conversion
    // counts as an empty text.
    buffer.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return buffer;
}

}  // namespace

void append_sort_key(collation_strength strength, std::string_view text, std::string& out) {
    const UCollator* c =
        strength == collation_strength::ignore_case ? shared().ignore_case : shared().with_case;
    if (c == nullptr) {
        out.append(text);
        return;
    }
    const std::u16string& units = utf16_of(text);
    thread_local std::vector<std::uint8_t> key(256);
    for (;;) {
        // ICU returns the full key length, zero byte included, even when the buffer is too small:
        // a 300-byte key grows the 256-byte buffer to 300, and the second pass appends 299 bytes.
        const std::int32_t needed =
            ucol_getSortKey(c, units.data(), static_cast<std::int32_t>(units.size()), key.data(),
                            static_cast<std::int32_t>(key.size()));
        if (needed <= 0) return;
        if (static_cast<std::size_t>(needed) <= key.size()) {
            // Without the terminating zero byte.
            out.append(reinterpret_cast<const char*>(key.data()),
                       static_cast<std::size_t>(needed) - 1);
            return;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

std::string sort_key_of(collation_strength strength, std::string_view text) {
    std::string key;
    append_sort_key(strength, text, key);
    return key;
}

std::string collation_locale() {
    return shared().locale;
}

}  // namespace vyx::platform
