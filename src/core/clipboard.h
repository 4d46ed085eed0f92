#pragma once
// The clipboard: texts go on it as plain text in both the byte and the
// Unicode forms, and come back in the best form available, so that
// characters outside Latin-1 survive a copy and paste.
//
// UI thread only.
#include <string>

namespace vyx {

// Puts the text on the clipboard (nothing happens when there is none).
void clipboard_copy(const std::string& text);

// The clipboard's text, or "" when it holds none (a picture, nothing).
std::string clipboard_get_text();

}  // namespace vyx
