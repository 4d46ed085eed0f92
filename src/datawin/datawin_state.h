#pragma once
// Values shared by every Data Display window of the run: the Find dialog's
// texts and search style. Declared once here and read by name;
// reset_datawin_state puts them into their starting state (registered with
// init_globals by register_datawin_state).
//
// UI thread only.
#include <string>

namespace vyx {

// The Find dialog: first and second search texts (trimmed) and the search
// style (0 stop on the first matching cell, 1 only matching rows, 2
// highlight matching rows; -1 until read from Options/searchstyle).
inline std::string data_find_text, data_find_text2;
inline int find_style = -1;

void reset_datawin_state();
// Registers reset_datawin_state with init_globals (once).
void register_datawin_state();

// find_style, read from the settings when it is still -1.
int current_find_style();
// Stores a new search style in find_style and the settings.
void save_find_style(int style);

}  // namespace vyx
