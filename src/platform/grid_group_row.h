#pragma once
// Internal to the grid model: one group header row and what it heads.
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx::platform {

struct grid_model::group_row {
    std::int32_t level = 0;
    std::uint32_t first = 0, last = 0;  // the members: order_[first..last)
    bool expanded = true;
    bool inside_collapsed = false;  // an outer group is collapsed
    std::string value;
    std::string path;                  // values of this and the outer levels
    std::vector<std::string> results;  // calculation results, in list order
    std::int32_t counted = 0;          // members that are not hidden
    std::string header_text, footer_text;
};

}  // namespace vyx::platform
