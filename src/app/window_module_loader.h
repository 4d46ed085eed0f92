#pragma once
// Loads the window module (window_module.h) from the folder of the running
// program, found by the path of /proc/self/exe, when the program first
// needs a window. No Qt: the program links only the engine.
#include <stdexcept>
#include <string>

namespace vyx {

// The module could not be loaded or lacks an entry point: what() names
// its path and the loader's own reason.
class window_module_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The module's entry points, resolved once.
struct window_entries {
    void (*open_after_batch)(int*, char**) = nullptr;
    int (*run_after_batch)(int*, char**) = nullptr;
    int (*run)(int*, char**) = nullptr;
};

// The path of the window module beside the running program. Throws
// window_module_error when the program's own path cannot be read.
std::string window_module_path();

// The entry points of the module at path, which is loaded on the first
// call (later calls return the same entries; a failed load is tried again
// and fails alike). Throws window_module_error.
const window_entries& load_window_module(const std::string& path);

}  // namespace vyx
