#pragma once
// Small text helpers of the admin definitions: splitting with or without
// guards, removing one enclosing pair, case-insensitive search.
//
// Thread-safe: no shared state.
#include <cstddef>
#include <string>
#include <vector>

namespace vyx {

// What a guarded split skips: nothing, text in quotes and parentheses, or
// also text in square brackets.
enum class adm_guard { none, parens, brackets };

// Cuts the text at each delimiter into at most max items, returned 1-based
// (element 0 unused, max + 1 elements; items the text does not reach are
// empty). Text after the max-th delimiter is dropped. count (when given)
// receives the number of items found, a last empty item not counted.
std::vector<std::string> adm_split(const std::string& text, const std::string& delim, int max,
                                   adm_guard guard, bool trim, int* count = nullptr);

// The text without one enclosing pair of open/close when it has one.
std::string adm_strip_pair(const std::string& text, char open, char close);
inline std::string adm_strip_parens(const std::string& text) {
    return adm_strip_pair(text, '(', ')');
}
inline std::string adm_strip_dquotes(const std::string& text) {
    return adm_strip_pair(text, '"', '"');
}

// 0-based position of word in text at or after from, letter case ignored;
// npos when none.
std::size_t adm_ifind(const std::string& text, const std::string& word, std::size_t from = 0);

}  // namespace vyx
