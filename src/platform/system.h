#pragma once
// Facts of the running process and the machine, taken from the
// operating system: the program's folder, the settings files, the user's
// folders, the private temporary folder, user and host names.
#include <string>

namespace vyx::platform {

// Folder of the running executable, without a trailing "/".
std::string program_dir();

// Per-user settings file: $VYX_CONFIG_HOME/settings.ini, else
// $XDG_CONFIG_HOME/Brenlow/VYX/settings.ini (default ~/.config).
std::string user_settings_path();
// Machine-wide settings file: $VYX_MACHINE_CONFIG, else
// /etc/xdg/Brenlow/VYX/settings.ini.
std::string machine_settings_path();

// Per-user application data folder: $XDG_DATA_HOME/Brenlow/VYX
// (default ~/.local/share/Brenlow/VYX), without a trailing "/".
std::string user_data_dir();

// A folder private to this process (mode 0700, made with mkdtemp on first
// use, removed with its contents when the process ends normally). Ends with "/".
std::string private_temp_dir();

std::string os_user_name();
std::string host_name();

// The text of an errno value.
std::string errno_text(int err);

}  // namespace vyx::platform
