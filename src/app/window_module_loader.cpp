#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "app/window_module.h"

namespace vyx {
namespace {

// One symbol of the loaded module, or the error that names it.
template <typename F>
F entry(void* module, const std::string& path, const char* name) {
    dlerror();
    void* sym = dlsym(module, name);
    if (!sym) {
        const char* why = dlerror();
        throw window_module_error("The window module " + path + " has no entry point " + name +
                                  (why ? std::string(": ") + why : std::string()));
    }
    return reinterpret_cast<F>(sym);
}

}  // namespace

std::string window_module_path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Never a bare name, which the loader would look for along the
    // library path: only the file beside the program is the program's.
    if (ec)
        throw window_module_error("The window module " + std::string(window_module_file) +
                                  " cannot be found: the program's own path cannot be read "
                                  "(/proc/self/exe: " +
                                  ec.message() + ")");
    return (self.parent_path() / window_module_file).string();
}

const window_entries& load_window_module(const std::string& path) {
    static window_entries entries;
    if (entries.run) return entries;
    // Every symbol is bound at once: a module that does not fit the
    // program fails here, with its reason, not at its first window.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        throw window_module_error("The window module " + path +
                                  " cannot be loaded: " + (why ? why : "no reason given"));
    }
    window_entries found;
    found.open_after_batch =
        entry<void (*)(int*, char**)>(module, path, "vyx_windows_open_after_batch");
    found.run_after_batch =
        entry<int (*)(int*, char**)>(module, path, "vyx_windows_run_after_batch");
    found.run = entry<int (*)(int*, char**)>(module, path, "vyx_windows_run");
    entries = found;
    return entries;
}

}  // namespace vyx
