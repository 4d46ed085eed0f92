#pragma once
// The threshold styles of admin and monitor grids: a cell whose value meets
// its parameter's warning or critical threshold shows yellow or red.
//
// UI thread only.
#include <string>

namespace vyx {

namespace platform {
class grid_model;
struct grid_colour;
}  // namespace platform
struct admparm;

// The number format of a percent column's styles.
inline const std::string percent_format = "Percent";

// Adds a style with the colours given (null: unchanged) and, with pct, the
// percent format, unless the grid has it already.
void add_threshold_style(platform::grid_model& grid, const std::string& name,
                         const platform::grid_colour* back, const platform::grid_colour* fore,
                         bool pct);

// The threshold style of a cell: "Normal", "warn" or "crit", with "p"
// appended for a percent column.
std::string mon_cell_style(const admparm& parm, const std::string& value);
// Adds the threshold styles ("Normalp", "warn", "warnp", "crit", "critp")
// that the grid lacks; a style that exists keeps its settings.
void mon_setup_grid_styles(platform::grid_model& grid);

}  // namespace vyx
