#pragma once
// The object-type list of each DBMS group's profile ("obj" lines): entries
// 1 to 25 per group 1 to 10 (entry 0 and group 0 unused). The profile loader
// fills and clears it; explorers and helpers read it.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>

namespace vyx {

struct prof_obj {
    std::string code;  // the object-type code, such as "T"
    std::string name;  // such as "Table"
    std::int16_t number = 0;
};

constexpr int max_profile_groups = 10;
constexpr int max_prof_objs = 25;

inline std::array<std::array<prof_obj, max_prof_objs + 1>, max_profile_groups + 1> prof_objs;

}  // namespace vyx
