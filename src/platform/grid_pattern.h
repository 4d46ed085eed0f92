#pragma once
// The pattern dialect of the grid's "like" filter condition: a small regular
// expression language matched without regard to letter case.
//   ^ and $   anchor at the start and the end of the value
//   .         any one character
//   x* x+ x?  repetition of the item before
//   [abc] [a-z] [^abc]   character classes
//   \x        the character x itself (\* is a literal star)
// Without ^ the pattern may match anywhere in the value. Characters are
// UTF-8 sequences; case is folded for ASCII letters.
#include <string>
#include <string_view>

namespace vyx::platform {

bool pattern_matches(std::string_view pattern, std::string_view value);

// True when the value contains the text, ASCII letters compared without
// regard to case. An empty text is contained in every value.
bool contains_text(std::string_view value, std::string_view text);

}  // namespace vyx::platform
