// The library's C entry points: registration in the components file, and
// creating cancel_object objects by their ProgID behind the C operation table.
#include <QApplication>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <type_traits>

#include <dlfcn.h>

#include "cancel/cancel_component.h"
#include "cancel/cancel_object.h"
#include "core/component_entry.h"
#include "platform/ini_store.h"

#define VYX_CANCEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace vyx::cancel {
namespace {

// The literal does not fit a signed int, so the cast makes it negative: 0x80004005 becomes
// -2147467259. Positive errno values returned by the same functions therefore cannot be mistaken
// for it.
constexpr int e_fail = static_cast<int>(0x80004005u);
constexpr int e_invalidarg = static_cast<int>(0x80070057u);

// Fixed identities of the component, made once for it.
constexpr const char* class_id = "{6F0C2B7E-3A51-4D8C-9E27-B4D1A0C65F93}";
constexpr const char* typelib_id = "{A2E94D31-7B6C-4F05-8D1A-5C3E2F709B48}";
constexpr const char* description = "VYX query cancel window";
constexpr const char* version = "1.0";

// Raised once an object is fully built and lowered in Release; vyx_can_unload_now reports on it.
std::atomic<int> live_objects{0};

// The C caller holds a pointer to the base, and the C++ object sits behind it in the same
// allocation.
struct dbcancel_object : vyx_dbcancel {
    cancel_object impl;
};

// The downcast is unchecked: self must be a non-null pointer from vyx_create_object that has not
// been released.
cancel_object& self_of(vyx_dbcancel* self) {
    return static_cast<dbcancel_object*>(self)->impl;
}

// No exception crosses the C boundary: a failing operation gives the
// fallback, as every operation of the object reports no error.
template <typename R, typename F>
R guarded(R fallback, F&& f) noexcept {
    // Only exceptions derived from std::exception turn into the fallback. Anything else meets
    // noexcept and ends the process.
    try {
        return f();
    } catch (const std::exception&) {
        return fallback;
    }
}

// For operations without a result: the dummy 0 lets them share the overload above.
template <typename F>
void guarded(F&& f) noexcept {
    guarded(0, [&] {
        f();
        return 0;
    });
}

const vyx_dbcancel_ops dbcancel_ops = {
    .size = sizeof(vyx_dbcancel_ops),
    .Release =
        [](vyx_dbcancel* self) {
            // Deleting through the derived type runs the destructor of impl, which also destroys
            // its window.
            delete static_cast<dbcancel_object*>(self);
            // Lowered last, so the object still counts as live while its destructor runs.
            --live_objects;
        },
    .get_FTop = [](vyx_dbcancel* self) { return self_of(self).FTop; },
    .let_FTop = [](vyx_dbcancel* self, std::int32_t v) { self_of(self).FTop = v; },
    .get_FLeft = [](vyx_dbcancel* self) { return self_of(self).FLeft; },
    .let_FLeft = [](vyx_dbcancel* self, std::int32_t v) { self_of(self).FLeft = v; },
    .get_DisplayAfter = [](vyx_dbcancel* self) { return self_of(self).DisplayAfter; },
    .let_DisplayAfter = [](vyx_dbcancel* self, std::int16_t v) { self_of(self).DisplayAfter = v; },
    .get_StartMinimised = [](vyx_dbcancel* self) { return self_of(self).StartMinimised ? 1 : 0; },
    .let_StartMinimised = [](vyx_dbcancel* self,
                             int on) { self_of(self).StartMinimised = on != 0; },
    .closeform =
        [](vyx_dbcancel* self) {
            return guarded(0, [&] { return self_of(self).closeform() ? 1 : 0; });
        },
    .getLeft = [](vyx_dbcancel* self) { return self_of(self).getLeft(); },
    .getTop = [](vyx_dbcancel* self) { return self_of(self).getTop(); },
    .SetDebug =
        [](vyx_dbcancel* self, int on, const char* file) {
            // A null file becomes an empty string, because std::string cannot be built from a null
            // pointer.
            return guarded(e_fail,
                           [&] { return self_of(self).SetDebug(on != 0, file ? file : ""); });
        },
    .GetHWND =
        [](vyx_dbcancel* self) {
            return guarded(std::intptr_t{0}, [&] { return self_of(self).GetHWND(); });
        },
    .DisplayForm =
        [](vyx_dbcancel* self, const char* dbs, const vyx_cancel_target* target, const char* sql,
           std::int16_t* delay) {
            guarded([&] {
                // Works on a copy so that delay may be null, which counts as 0. DisplayForm raises
                // values below 3, so a caller passing 1 reads back 3; if it throws, the caller's
                // variable keeps its old value.
                std::int16_t d = delay ? *delay : 0;
                self_of(self).DisplayForm(dbs ? dbs : "", target, sql ? sql : "", d);
                if (delay) *delay = d;
            });
        },
    .HideForm =
        [](vyx_dbcancel* self) {
            return guarded(0, [&] { return self_of(self).HideForm() ? 1 : 0; });
        },
    .IsCancelled =
        [](vyx_dbcancel* self) {
            return guarded(0, [&] { return self_of(self).IsCancelled() ? 1 : 0; });
        },
    .SetPos = [](vyx_dbcancel* self, std::int32_t top,
                 std::int32_t left) { self_of(self).SetPos(top, left); },
    .SetStartMin = [](vyx_dbcancel* self, int on) { self_of(self).SetStartMin(on != 0); },
};

// Windows need a running QApplication and its thread.
bool on_gui_thread() {
    // The cast also gives null when there is no application or when it is not a widget
    // application, and then the answer is false.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The full path this library was loaded from.
std::string library_path() {
    Dl_info info{};
    // The address of a function defined here makes dladdr report this library and not the host
    // program.
    if (!::dladdr(reinterpret_cast<void*>(&on_gui_thread), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // The loader may report a relative name, which is resolved against the current directory.
    // Normalising is purely textual: /opt/a/../b.so becomes /opt/b.so. If resolving fails, the
    // name is used as reported.
    const auto path = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.lexically_normal().string();
}

int saved(const platform::ini_file& f, const std::string& file) {
    std::string error;
    // Cleared first, so that a failure that sets no errno gives e_fail and not a stale code from
    // an earlier call.
    errno = 0;
    if (f.save(file, error)) return 0;
    return errno ? errno : e_fail;
}

// Returns 0, the errno of the failure, or e_fail, by the same scheme as saved.
int loaded(platform::ini_file& f, const std::string& file) {
    std::string error;
    errno = 0;
    if (f.load(file, error)) return 0;
    return errno ? errno : e_fail;
}

int register_server(const char* components_file) {
    if (!components_file || !*components_file) return e_invalidarg;
    const std::string server = library_path();
    if (server.empty()) return e_fail;
    platform::ini_file f;
    // The existing content is loaded first because the whole file is saved again below; a failed
    // load stops here, before anything is written.
    if (int err = loaded(f, components_file)) return err;
    // Dropping the old section keeps keys of an earlier registration from surviving beside the new
    // ones.
    f.remove_section(dbcancel_progid);
    for (const auto& [key, value] :
         {std::pair<const char*, std::string>{"Description", description},
          {"CLSID", class_id},
          {"Server", server},
          {"TypeLib", typelib_id},
          {"Version", version}})
        f.set(dbcancel_progid, key, platform::ini_value{false, value, 0});
    return saved(f, components_file);
}

int unregister_server(const char* components_file) {
    if (!components_file || !*components_file) return e_invalidarg;
    platform::ini_file f;
    if (int err = loaded(f, components_file)) return err;
    // Nothing registered counts as success and leaves the file unwritten, so unregistering twice
    // is harmless.
    if (!f.remove_section(dbcancel_progid)) return 0;
    return saved(f, components_file);
}

}  // namespace
}  // namespace vyx::cancel

VYX_CANCEL_EXPORT int vyx_register_server(const char* components_file) {
    return vyx::cancel::guarded(vyx::cancel::e_fail,
                                [&] { return vyx::cancel::register_server(components_file); });
}

VYX_CANCEL_EXPORT int vyx_unregister_server(const char* components_file) {
    return vyx::cancel::guarded(vyx::cancel::e_fail,
                                [&] { return vyx::cancel::unregister_server(components_file); });
}

VYX_CANCEL_EXPORT void* vyx_create_object(const char* progid) {
    using namespace vyx::cancel;
    // Null answers a missing or different ProgID as well as a call from outside the GUI thread.
    if (!progid || std::string(progid) != vyx::dbcancel_progid || !on_gui_thread()) return nullptr;
    return guarded(static_cast<void*>(nullptr), [] {
        // The first braces fill the base with the shared operation table, the second
        // default-construct impl.
        auto* object = new dbcancel_object{{&dbcancel_ops}, {}};
        // Reached only when construction succeeded; a throw returns null and leaves the count
        // alone.
        ++live_objects;
        // Converted to the base before void*, since the operations take a vyx_dbcancel pointer and
        // void* keeps no type to adjust from.
        return static_cast<void*>(static_cast<vyx_dbcancel*>(object));
    });
}

VYX_CANCEL_EXPORT int vyx_can_unload_now() {
    return vyx::cancel::live_objects == 0 ? 1 : 0;
}

// These checks break the build when an export's signature drifts from the function type declared
// for it.
static_assert(std::is_same_v<decltype(&vyx_register_server), vyx_component_entry_fn>);
static_assert(std::is_same_v<decltype(&vyx_unregister_server), vyx_component_entry_fn>);
static_assert(std::is_same_v<decltype(&vyx_create_object), vyx_create_object_fn>);
static_assert(std::is_same_v<decltype(&vyx_can_unload_now), vyx_can_unload_now_fn>);
