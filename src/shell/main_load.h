#pragma once
// The engine side of the main window's load: the shared state, the command
// line, the settings and every option group, in the order the program
// relies on. Runs without a display (batch mode and tests).
#include <functional>
#include <string>
#include <vector>

namespace vyx {

// The main window's own shared state joins init_globals.
void install_shell_services();

// The words of the command line after the program name: a data file to
// open as a database (".xls", ".mdb", ".dbf" or ".csv", any case), or a
// script file, a log file and "noappend". A script sets batch_mode.
void read_command_line(const std::vector<std::string>& args);

// True when the word names a data file rather than a script.
bool is_data_file_arg(const std::string& arg);

// init_globals, batch_mode off.
void load_shared_state();
// The operating-system user, the sign-on values (Signon/Uid, Dbs), today's
// date in Settings/LastDate, the application-data folder and the default
// option string.
void load_signon_values();
// The option groups in order (editing, LOB, options, load, history), the
// grids' variable row height off, then init.
void load_option_groups();

// All of the above with the command line, then the export options, the
// start time, mdimax and the machine-wide fixed options: the load without
// its window steps, the ODBC environment and the recent list.
void main_load_settings(const std::vector<std::string>& args);

// The batch run of a script named on the command line, installed by the
// batch runner; while it is empty a batch start does nothing more.
inline std::function<void()> batch_run;

}  // namespace vyx
