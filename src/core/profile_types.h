#pragma once
// The data-type list of each DBMS group's profile: entries 1 to 80 per
// group 1 to 10 (entry 0 and group 0 unused), filled by sign-on from the
// driver's type list and the profile's "type" lines, read by the SQL text
// helpers (type names, literals), the catalog and the admin windows. With it
// the tables every per-group profile list is kept in.
//
// UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/profile_objects.h"

namespace vyx {

// An array indexed 1 to n (element 0 unused).
template <typename T, int n>
using one_based = std::array<T, n + 1>;
template <typename T>
using per_group = one_based<T, max_profile_groups>;

// One table of entries T per group, made empty when its group is first
// used: the tables of every group together hold megabytes of empty entries,
// which each start of the program built and cleared before, though a run
// (a batch job above all) uses one or two groups. reset gives a group's
// table back.
template <typename T>
class per_group_tables {
  public:
    T& operator[](std::size_t group) {
        std::unique_ptr<T>& table = tables_[group];
        if (!table) table = std::make_unique<T>();
        return *table;
    }
    void reset(std::size_t group) { tables_[group].reset(); }

  private:
    per_group<std::unique_ptr<T>> tables_;
};

constexpr int max_prof_types = 80;

struct prof_type {
    std::string type_name;  // possibly with a parameter template in parentheses
    std::string ddl_name;
    std::int16_t sql_type = 0;
    bool has_length = false;
    bool has_scale = false;
    std::string literal_prefix;  // only the driver's type list fills it
    bool from_profile = false;
    bool two_params = false;
};

inline per_group_tables<one_based<prof_type, max_prof_types>> prof_types;
inline per_group<std::int16_t> prof_type_count{};

}  // namespace vyx
