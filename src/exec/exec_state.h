#pragma once
// Run-time values of the statement pipeline: what the statement just run
// left behind, and the output redirection a script set up.
// Every value is declared here once and read by name; reset_exec_state puts
// them into their starting state (registered with init_globals).
//
// UI thread only.

namespace vyx {

// A Data Display window must apply the grid font to its rebuilt grid.
inline bool grid_font_pending = false;

// The starting state of every value above.
void reset_exec_state();

}  // namespace vyx
