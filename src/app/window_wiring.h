#pragma once
// The windows of every library, registered with the main window's form
// table and the engine hooks that open them. Needs the toolkit (a
// QApplication) and the interactive host in place.

namespace vyx {

void register_program_windows();

}  // namespace vyx
