/*
 * Turns a count and a noun into status text by spelling rules that look at no more than the noun's
 * last two letters: 3 with "query" gives "3 queries", 2 with "key" gives "2 keys".
 */
#include "core/plural_text.h"

#include <cctype>
#include <string_view>

namespace vyx {

namespace {

// "key", "day": a vowel before the y takes a plain s.
bool ends_in_vowel_y(const std::string& word) {
    // A lone "y" has no letter before it to test, so it takes "ies".
    if (word.size() < 2) return false;
    const char before =
        static_cast<char>(std::tolower(static_cast<unsigned char>(word[word.size() - 2])));
    return std::string_view("aeiou").find(before) != std::string_view::npos;
}

}  // namespace

std::string plural_text(const std::string& noun, std::int64_t count, bool lower) {
    std::string word = noun;
    if (count != 1 && !word.empty()) {
        char last = word.back();
        if (last == 'x')
            word += "es";
        else if (last == 'y' && !ends_in_vowel_y(word))
            word.replace(word.size() - 1, 1, "ies");
        else
            word += "s";
    }
    if (count == 0) return (lower ? "no " : "No ") + word;
    return std::to_string(count) + " " + word;
}

}  // namespace vyx
