#pragma once
// What the Specify Pivot Columns dialog checks and stores: the user's
// choices read from its controls, checked in order and stored in
// pivot_opts; and the pivot spec files it saves and loads.
//
// UI thread only (messages go through the host).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

struct pivot_choice {
    std::vector<std::string> groups;  // the selected group captions, in list order
    std::string pivot;                // "" when none is selected
    std::string anal;                 // "" when none is selected
    bool anal_list_empty = false;
    bool no_anal = false, tabulation = false, sort_values = true;
    bool use_slots = false, inc_null = false, inc_end = true;
    // The bounds typed in the slot editor, when it is in use (empty cells
    // left out); otherwise the bounds in pivot_opts are checked.
    std::optional<std::vector<std::string>> typed_slots;
};

// The type class letter of a data grid column ("N", "D", "S", "C" ...).
using column_class = std::function<std::string(std::int32_t col)>;

// Checks the choice and stores it in pivot_opts step by step; the first
// failing check shows its message and gives false (fields stored before it
// keep their new values). A pivot column missing from the grid gives
// grid_find_col's warning. Typed bounds are sorted ascending (numbers by
// value, dates by date); numeric bounds must be numbers as the grids show
// them, date bounds valid dates, which are stored as yyyy-mm-dd. Never
// touches pivot_opts.accepted.
bool set_pivot_options(const pivot_choice& choice, const platform::grid_model& data,
                       const column_class& class_of);

// Reads a spec file into pivot_opts (line ends trimmed): "" on success,
// else the message of pivot_load_options (a file that cannot be read gives
// the message of a text that is no spec).
std::string load_pivot_spec_file(const std::string& path);
// Writes the spec of pivot_opts to the file (beside it, then renamed over
// it): "" on success, else the failure (also shown).
std::string save_pivot_spec_file(const std::string& path);

// The slot bounds in pivot_opts, in order.
std::vector<std::string> pivot_slot_bounds();

// The type class under which a column of class c is pivoted: "S"
// (timestamp) as "D"; and whether slots are offered for it.
std::string pivot_type_of_class(const std::string& c);
bool slots_offered(const std::string& c);

}  // namespace vyx
