#pragma once
// SQL lines, comments and literals.
#include <string>

namespace vyx {

// The text on one line: tabs, CR and LF outside quotes become blanks, runs of
// blanks outside quotes shrink to one, leading blanks go; with drop_comments
// block and "--" comments are left out. The walk stops once the result holds
// max_len characters (0: no limit). Lengths count characters, not bytes.
std::string compact_sql(const std::string& text, int max_len, bool drop_comments);

}  // namespace vyx
