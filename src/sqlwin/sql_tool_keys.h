#pragma once
// Rules of the SQL window's toolbar keys that need no window.
//
// Pure functions; any thread.
#include <optional>
#include <string>

namespace vyx {

// The entry number of a recent-list drop-down key: prefix ("open" or
// "table") followed by more characters, read as a number (a rest that is no
// number gives 0). Nothing when key does not begin with prefix or is the
// prefix alone.
std::optional<int> recent_tool_index(const std::string& key, const std::string& prefix);

// The list position after pos (0 bottom, 1 right, 2 none, then 0 again);
// with the own grid shown the bottom is skipped (the grid holds the panel).
int next_list_pos(int pos, bool grid_shown);

}  // namespace vyx
