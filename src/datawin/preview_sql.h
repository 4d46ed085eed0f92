#pragma once
// The statements the Preview SQL window runs from its text: each leading
// "--vyx" directive line by itself, then every line from the first other
// line on, joined with CR LF, as one statement.
//
// UI thread only (uses the shared word list).
#include <string>
#include <vector>

namespace vyx {

std::vector<std::string> preview_statements(const std::string& text);

}  // namespace vyx
