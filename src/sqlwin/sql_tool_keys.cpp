/*
 * Reads entry numbers from toolbar keys and steps the list position.
 */
#include "sqlwin/sql_tool_keys.h"

#include "core/text_basics.h"

namespace vyx {

std::optional<int> recent_tool_index(const std::string& key, const std::string& prefix) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string rest = key.substr(prefix.size());
    // With prefix "open", "open12" gives 12.
    return is_numeric_text(rest) ? static_cast<int>(val_int(rest)) : 0;
}

int next_list_pos(int pos, bool grid_shown) {
    int next = pos + 1 > 2 ? 0 : pos + 1;
    // With the grid shown, positions alternate between 1 and 2.
    if (grid_shown && next == 0) next = 1;
    return next;
}

}  // namespace vyx
