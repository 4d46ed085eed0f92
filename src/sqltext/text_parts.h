#pragma once
// Small text tests shared by the SQL text routines (not for other folders).
#include <string>
#include <string_view>

namespace vyx::sqltext {

// The text begins with prefix, ASCII letters compared without regard to case.
bool istarts_with(std::string_view text, std::string_view prefix);

// The first blank-separated word of the text (the whole text when it holds
// no blank).
std::string first_word(const std::string& text);

// The name without one pair of enclosing identifier quotes (the
// connection's, or double quotes), each doubled closing quote inside made
// single; other names unchanged.
std::string unquote_name(int dbnum, const std::string& name);

// A character that starts the connection's quoted identifiers ("\"" always).
bool is_open_quote(int dbnum, char c);

}  // namespace vyx::sqltext
