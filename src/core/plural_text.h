#pragma once
// Counted nouns for status texts: "1 row", "12 objects", "No rows".
#include <cstdint>
#include <string>

namespace vyx {

// The count, a blank and the noun, made plural when the count is not 1 (a
// final "x" gets "es", a final "y" becomes "ies", else "s"); for 0 the text
// is "No " (or "no " with lower) and the plural noun.
std::string plural_text(const std::string& noun, std::int64_t count, bool lower = false);

}  // namespace vyx
