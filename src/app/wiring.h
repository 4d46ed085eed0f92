#pragma once
// The program's wiring: the one place that knows every library. Each
// library installs its own services; these functions call them in the order
// the program relies on and join the libraries that cannot see one another.
// main() calls them, and so can a test that needs the program as assembled.
#include <functional>

namespace vyx {

// Wires the services of every engine library into the core's start-up
// hooks, the main window's shared state and the links between engines.
// Runs without a display (batch mode and tests).
void install_engine_services();

// Everything main() installs before it reads its command line: the engine
// services, then the batch runner's, the SQL window's and the admin
// engine's.
void install_program_services();

// A script run's STARTUP directive opens the interactive program through
// open_main_window.
void install_batch_start(std::function<void()> open_main_window);

}  // namespace vyx
