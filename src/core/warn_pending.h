#pragma once
// Warnings shown once while the program runs, all pending at start-up;
// init_globals makes them pending again.
//
// UI thread only.
#include <array>

namespace vyx {

// Slot 2: the note on what Maximum Query Columns costs in memory.
constexpr int warn_max_columns = 2;
// Slot 5: the admin component works from its default definitions.
constexpr int warn_default_admin = 5;
inline std::array<bool, 11> warn_pending = [] {
    std::array<bool, 11> a{};
    a.fill(true);
    return a;
}();

}  // namespace vyx
