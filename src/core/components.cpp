/*
 * Loads a component library, runs its register or unregister entry on a detached worker thread and
 * reports how that ended, and reads back what a registration recorded. The two halves meet in the
 * components file: its path is handed to the entry and is also the default source for the reading.
 * The library handle and the promise are owned jointly by the caller and the worker, so either may
 * finish first.
 */
#include "core/components.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include <dlfcn.h>

#include "core/component_entry.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/sys_errors.h"
#include "core/text_basics.h"
#include "platform/ini_store.h"
#include "platform/system.h"

namespace vyx {
namespace {

// The exit code of a thread that has not ended yet.
constexpr int still_active = 259;

// The cast to unsigned prints a negative code as its bit pattern: -2147467259 comes out as
// 80004005.
std::string hex_code(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(code));
    return buf;
}

}  // namespace

std::string components_file_path() {
    return std::filesystem::path(platform::user_settings_path()).parent_path().string() +
           "/components.ini";
}

void RegisterComponent(const std::string& path, int mode, bool show_message,
                       std::chrono::milliseconds limit) {
    if (debug_on) write_debug("RegisterComponent", std::to_string(mode), path);
    if (path.empty()) return;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of in the
    // middle of the entry on the worker.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (debug_on) write_debug("RegisterComponent", ::dlerror());
        if (show_message) msgbox("File could not be loaded" + crlf + path, msg_icon::warning);
        return;
    }
    // Shared with the worker: the library stays loaded until both are done.
    std::shared_ptr<void> library(handle, [](void* h) { ::dlclose(h); });
    std::string operation = "Register of " + path;
    const char* entry_name = nullptr;
    if (mode == 0) {
        entry_name = component_register_entry;
    } else if (mode == 1) {
        entry_name = component_unregister_entry;
        operation = "Un" + operation;
    }
    // A mode other than 0 and 1 has no entry name and ends like a library that lacks the entry;
    // the early return then unloads the library through its deleter.
    void* symbol = entry_name ? ::dlsym(handle, entry_name) : nullptr;
    if (!symbol) {
        msgbox("Not A Valid ActiveX Component" + crlf + path, msg_icon::warning);
        return;
    }
    const auto entry = reinterpret_cast<vyx_component_entry_fn>(symbol);
    auto outcome = std::make_shared<std::promise<int>>();
    std::future<int> finished = outcome->get_future();
    const std::string file = components_file_path();
    make_directory(std::filesystem::path(file).parent_path().string());
    try {
        // Everything is captured by value, because the detached thread may outlive this call and
        // its locals.
        std::thread([library, entry, outcome, file] {
            outcome->set_value(entry(file.c_str()));
        }).detach();
    } catch (const std::system_error& e) {
        trace_error("RegisterComponent", e.what(), path);
        return;
    }
    // A future taken from a promise does not block when destroyed, so returning here leaves the
    // entry running; its later set_value still finds the shared promise.
    if (finished.wait_for(limit) != std::future_status::ready) {
        if (show_message)
            msgbox(operation + " failed " + std::to_string(still_active), msg_icon::warning);
        return;
    }
    const int code = finished.get();
    const std::string result = code == 0 ? operation + " successful "
                                         : operation + " unsuccessful" + crlf + "Return code=0x" +
                                               hex_code(code) + crlf +
                                               win_error_text(static_cast<std::uint32_t>(code));
    if (debug_on) write_debug(result);
    if (show_message) msgbox(result);
}

void get_ocx_info(const std::string& prog_id, std::string& server_file, std::string& class_id,
                  std::string& description, std::string& typelib_id, std::string& version,
                  const std::string& components_file) {
    try {
        if (debug_on) write_debug("get_ocx_info", prog_id);
        class_id.clear();
        description.clear();
        const std::string file = components_file.empty() ? components_file_path() : components_file;
        auto read = [&](const char* key) { return platform::ini_read(file, prog_id, key); };
        auto desc = read("Description");
        auto clsid = read("CLSID");
        // The presence of a key decides here, not its text: a section with only a description
        // hands that back and stops before the server is read.
        if (!desc && !clsid) return;
        if (desc) description = desc->text;
        if (!clsid || clsid->text.empty()) return;
        class_id = clsid->text;
        auto server = read("Server");
        if (!server) return;
        server_file = server->text;
        if (auto v = read("TypeLib")) typelib_id = v->text;
        if (auto v = read("Version")) version = v->text;
    } catch (const std::exception& e) {
        report_error("get_ocx_info", e, prog_id);
    }
}

void show_regserv() {
    current_host().show_window("dbaregserv");
}

}  // namespace vyx
