/*
 * Turns system error numbers into short readable messages, with fixed wording for two codes.
 */
#include "core/sys_errors.h"

#include <cerrno>

#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

std::string win_error_text(std::int64_t code) {
    // Through the 32-bit cast a negative code matches its hex form: -2147467259 equals 0x80004005.
    const auto c = static_cast<std::uint32_t>(code);
    if (c == 0x80040200u) return "Undefined error - may be insufficient authority";
    if (c == 0x80004005u) return "Insufficient authority";
    return left_chars(trim(platform::errno_text(static_cast<int>(code))), 200);
}

std::string get_last_dll_error(int& code) {
    code = errno;
    return code == 0 ? "" : win_error_text(code);
}

}  // namespace vyx
