#pragma once
// Texts handed over as NUL-terminated buffers (clipboard data, outside
// components): to engine text.
#include <string>

namespace vyx {

// An "ANSI" buffer: UTF-8, bytes that are not UTF-8 read as Latin-1. A null
// pointer or an empty buffer gives "".
std::string ansi_ptr_to_text(const char* p);

// A UTF-16 buffer (native order), up to its NUL. A null pointer or an empty
// buffer gives "".
std::string wide_ptr_to_text(const char16_t* p);

}  // namespace vyx
