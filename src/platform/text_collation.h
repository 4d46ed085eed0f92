#pragma once
// Sort keys that order texts the way people read them in the user's
// language: accented letters beside their base letters, Cyrillic, Greek or
// CJK names in their own alphabetical order rather than by their encoding.
// The language is the one the user's locale names for collation (LC_ALL,
// LC_COLLATE, then LANG); the C and POSIX locales use the common order that
// every language starts from.
//
// Two keys compare as their texts do by comparing their bytes (memcmp, or
// std::string_view's compare), so a sort computes each row's key once.
#include <string>
#include <string_view>

namespace vyx::platform {

enum class collation_strength {
    ignore_case,  // "Éric" and "éric" are equal; "Eric" and "Éric" are not
    with_case,    // letter case decides between texts otherwise equal
};

// Appends the sort key of a UTF-8 text (invalid bytes count as U+FFFD) to
// out, without the terminating zero byte.
void append_sort_key(collation_strength strength, std::string_view text, std::string& out);

// The key of one text; for tests and small lists.
std::string sort_key_of(collation_strength strength, std::string_view text);

// The locale name whose collation append_sort_key uses ("" for the common
// order).
std::string collation_locale();

}  // namespace vyx::platform
