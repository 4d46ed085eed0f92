#pragma once
// The engine side of the main window's load: the shared state, the command
// line, the settings and every option group, in the order the program
// relies on. Runs without a display (batch mode and tests).
#include <string>
#include <vector>

namespace vyx {

// Wires the services of every engine library into the core's start-up
// hooks. Called once by the program's entry (and by tests that need it).
void install_engine_services();

// The words of the command line after the program name: a script file, a
// log file, and "noappend"; or a data file to open as a database.
void read_command_line(const std::vector<std::string>& args);

// init_globals, then the command line, user name, folders, default option
// string and every option group (editing, LOB, options, load, history,
// init, export), and last the machine-wide fixed options.
void main_load_settings(const std::vector<std::string>& args);

}  // namespace vyx
