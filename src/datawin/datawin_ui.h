#pragma once
// Wires the Data Display window into the program: the main window's
// factory of "dbadata" windows (getform), the opener of saved results
// files, and the reset of the windows' shared values.
//
// UI thread only; called once at start-up (and by tests).
namespace vyx {

void register_data_windows();

}  // namespace vyx
