#pragma once
// The window kit's part of the shared state: what the windows of every
// subsystem read and write by name through the kit. reset_kit_state()
// resets it, with the remembered window places (registered by the main
// window's load, main_load.h).
//
// UI thread only.
#include <string>

namespace vyx {

// Child windows open maximised (Screen Positions/mdimax).
inline bool mdimax = true;

void reset_kit_state();

}  // namespace vyx
