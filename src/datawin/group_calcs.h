#pragma once
// Group calculations: the per-column ticks of the Group Calculations dialog
// (Sum, Avg, Max, Min, Count, and whether they go to the group header),
// the header and footer formulas built from them in the grid's formula
// language, the check of a formula's GroupCalc numbers, and applying the
// result to every group level of a grid.
//
// UI thread only (messages go through the host).
#include <array>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

// At most this many calculations can be chosen: GroupCalc(1) to (20).
constexpr int max_group_calcs = 20;

// The tick columns in dialog order: Sum, Avg, Max, Min, Count.
constexpr int calc_tick_count = 5;
inline constexpr std::array<platform::calc_type, calc_tick_count> calc_tick_types = {
    platform::calc_type::sum, platform::calc_type::average, platform::calc_type::max,
    platform::calc_type::min, platform::calc_type::count};

// One row of the dialog: a column of the grid.
struct calc_row {
    std::string key;
    std::string caption;
    bool numeric = false;  // Sum and Avg may be ticked
    std::array<bool, calc_tick_count> ticks{};
    bool in_header = false;
};

// What OK applies: the calculations in GroupCalc order and both formulas.
struct calc_plan {
    std::vector<platform::group_calc> calcs;
    std::string header;
    std::string footer;
};

// The dialog rows of a grid's columns, ticked from its first group level
// (a List calculation ticks nothing), with that level's formulas.
std::vector<calc_row> load_calc_rows(const platform::grid_model& grid, calc_plan& current);

// The number of ticks set.
int count_calc_ticks(const std::vector<calc_row>& rows);

// The calculations and formulas of the ticks, rows in order and within a
// row Sum, Avg, Max, Min, Count (at most max_group_calcs).
calc_plan build_calc_plan(const std::vector<calc_row>& rows);

// True when every GroupCalc(n) of the formula (word in any case) names a
// calculation 1 to count; otherwise shows "Formula contains an invalid
// GroupCalc" and returns false. Throws when a "GroupCalc(" has no ")".
bool check_formula(const std::string& formula, int count);

// Gives every group level the plan's calculations, header (formula when
// not empty, else the standard header) and footer (formula and shown when
// not empty, else standard and hidden), then regroups.
void apply_calc_plan(platform::grid_model& grid, const calc_plan& plan);

}  // namespace vyx
