/*
 * Turns a cell's value into the name of a style and adds the styles those names refer to.
 * mon_cell_style only returns a name and never touches the grid, so the colours depend on
 * mon_setup_grid_styles having been run on that grid.
 */
#include "admin/threshold_styles.h"

#include "admin/admin_object_model.h"
#include "admin/admin_values.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {

const platform::grid_colour yellow = platform::grid_colour::rgb(255, 255, 0);
const platform::grid_colour red = platform::grid_colour::rgb(255, 0, 0);
const platform::grid_colour white = platform::grid_colour::rgb(255, 255, 255);

}  // namespace

void add_threshold_style(platform::grid_model& g, const std::string& name,
                         const platform::grid_colour* back, const platform::grid_colour* fore,
                         bool pct) {
    if (g.has_style(name)) return;
    platform::grid_style& s = g.edit_style(name);
    if (back) s.back = *back;
    if (fore) s.fore = *fore;
    if (pct) s.format = percent_format;
}

std::string mon_cell_style(const admparm& parm, const std::string& value) {
    std::string s = "Normal";
    if (!parm.warn.empty() && adm_value_matches(value, parm.warn)) s = "warn";
    // Tested after the warning so that critical wins when a value meets both; an empty condition
    // is skipped. A percent cell meeting both goes from "warn" to "crit" and ends as "critp".
    if (!parm.crit.empty() && adm_value_matches(value, parm.crit)) s = "crit";
    if (parm.datatype == "p") s += "p";
    return s;
}

void mon_setup_grid_styles(platform::grid_model& g) {
    add_threshold_style(g, "Normalp", nullptr, nullptr, true);
    add_threshold_style(g, "warn", &yellow, nullptr, false);
    add_threshold_style(g, "warnp", &yellow, nullptr, true);
    add_threshold_style(g, "crit", &red, &white, false);
    add_threshold_style(g, "critp", &red, &white, true);
}

}  // namespace vyx
