#pragma once
// Texts of system error codes.
// Thread-safe.
#include <cstdint>
#include <string>

namespace vyx {

// The text of a code: the system's message for an errno value, trimmed and
// cut to 200 characters; 0x80040200 gives "Undefined error - may be
// insufficient authority" and 0x80004005 (E_FAIL) "Insufficient authority".
std::string win_error_text(std::int64_t code);
// The text of the last system error (errno) of the call just made, "" when
// there is none; code receives the value.
std::string get_last_dll_error(int& code);

}  // namespace vyx
