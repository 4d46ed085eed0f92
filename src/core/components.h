#pragma once
// Component registration: running a component library's own register or
// unregister entry (see core/component_entry.h), and reading what a
// registration recorded.
//
// UI thread only. The entry runs on a worker thread, the only thread the
// program itself starts for it; the caller waits for it at most the limit
// without running window events.
#include <chrono>
#include <string>

namespace vyx {

// The components file: "components.ini" beside the per-user settings file.
std::string components_file_path();

// Loads the library at path and runs its register (mode 0) or unregister
// (mode 1) entry on a worker thread, waiting at most `limit`. Messages:
// "File could not be loaded" (with show_message); "Not A Valid ActiveX
// Component" when the entry is missing (always); "Register of " / "UnRegister
// of " + path + " successful ", or " unsuccessful" with "Return code=0x" and
// the code's text, or " failed 259" when the entry has not ended in time
// (with show_message). An entry still running after the limit finishes on
// its own; the library stays loaded until it has ended.
void RegisterComponent(const std::string& path, int mode, bool show_message,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

// Reads the registration of prog_id from the components file (default: the
// user's): description and class id are set empty first; a missing section
// or class id returns there; outputs whose keys are missing keep their value.
void get_ocx_info(const std::string& prog_id, std::string& server_file, std::string& class_id,
                  std::string& description, std::string& typelib_id, std::string& version,
                  const std::string& components_file = "");

// Shows the component registration window.
void show_regserv();

}  // namespace vyx
