#pragma once
// The Where Clause dialog and the Search Table window as the program wires
// them in.
//
// UI thread only.

namespace vyx {

// Installs the Data Display window's Search Table commands ("search",
// "search_focus", "search_unload"), the SQL window's Search Table and Where
// Clause services and the Query Builder's Where Clause dialog.
void register_where_windows();

}  // namespace vyx
