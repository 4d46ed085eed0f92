/*
 * Drives the cancel window, which lives in a separately loaded library, through one shared object.
 * cancel_show creates that object and sets cancel_task_started; cancel_reshow and cancel_hideform
 * then bracket each statement, and cancel_hide stores the position and ends the object. Arming
 * hands the component a small callback table whose context keeps the statement's target and its
 * run's abort alive until the component releases it. The calls that use the object do nothing
 * while there is none.
 */
#include "shell/cancel_client.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <dlfcn.h>

#include "cancel/cancel_component.h"
#include "core/abort_signal.h"
#include "core/components.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_helpers.h"
#include "odbc/cancel_target.h"
#include "platform/system.h"
#include "shell/shell_state.h"

namespace vyx {
namespace {

const std::string positions = "Screen Positions";
const std::string library_name = "libvyxcancel.so";

// The one object that the functions below share, built empty on first use; it tests false until
// cancel_show assigns to it.
dbcancel_ref& shared_cancel_object() {
    static dbcancel_ref object;
    return object;
}

std::function<main_window_box()>& main_box() {
    static std::function<main_window_box()> fn;
    return fn;
}

// The library named for the ProgID in the components file ("" when none).
std::string registered_server(const std::string& progid) {
    std::string server, class_id, description, typelib, version;
    get_ocx_info(progid, server, class_id, description, typelib, version);
    // The class id decides whether the component counts as registered, so a library path without
    // one is ignored.
    return class_id.empty() ? "" : server;
}

// Creates an object of a component by its ProgID. The library stays loaded
// for the rest of the process: its windows' code lives there.
vyx_dbcancel* create_by_progid(const std::string& progid) {
    const std::string server = registered_server(progid);
    if (server.empty()) throw std::runtime_error("Class " + progid + " is not registered");
    // RTLD_NOW resolves the library's symbols here, so an incomplete library fails at this point
    // with a message rather than later during a statement. RTLD_LOCAL keeps its symbols out of
    // later lookups by other libraries.
    void* lib = ::dlopen(server.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error(std::string("File could not be loaded: ") + ::dlerror());
    auto create = reinterpret_cast<vyx_create_object_fn>(::dlsym(lib, create_object_entry));
    if (!create) throw std::runtime_error("Not A Valid ActiveX Component: " + server);
    auto* object = static_cast<vyx_dbcancel*>(create(progid.c_str()));
    if (!object) throw std::runtime_error("The component could not create " + progid);
    return object;
}

// What the component holds of a statement: the statement's cancel target
// and the abort of the run the statement belongs to, released when the
// component lets go of them. Abort also requests that run's abort, which
// stops a fetch loop between fetches.
struct held_statement {
    std::shared_ptr<cancel_target> target;
    std::shared_ptr<abort_signal> abort;
};

vyx_cancel_target wrap_target(std::shared_ptr<cancel_target> target) {
    // The abort is taken when the statement is armed, so a later cancel stops the run that owned
    // the statement and not whichever run is current by then. The box is owned by the component
    // through t.context and freed by t.release.
    auto* box = new held_statement{std::move(target), current_abort_shared()};
    vyx_cancel_target t{};
    t.context = box;
    t.cancel = [](void* context, char* text, std::size_t size) -> int {
        auto& held = *static_cast<held_statement*>(context);
        // The run's abort is requested first, so it stands whatever the target's cancel returns.
        held.abort->request();
        std::string error;
        const short rc = held.target->cancel(&error);
        if (text && size) {
            // strncpy writes no terminator when the text fills the space, so the last byte is set
            // by hand: a buffer of 8 holds at most 7 characters and the zero. A null or zero-sized
            // buffer skips the text, but the code is still returned.
            std::strncpy(text, error.c_str(), size - 1);
            text[size - 1] = '\0';
        }
        return rc;
    };
    t.release = [](void* context) { delete static_cast<held_statement*>(context); };
    return t;
}

std::int32_t stored_twips(const std::string& key) {
    return val_long(Get_Setting(app_name, positions, key, ""));
}

}  // namespace

void set_cancel_main_window(std::function<main_window_box()> box) {
    main_box() = std::move(box);
}

std::string cancel_start_error(const std::string& reason) {
    const std::string crlf = "\r\n";
    return "Unable to start the Cancel Query window for reason: " + reason + crlf + crlf +
           "This can happen if vyxcancel.dll has not been registered correctly." + crlf + crlf +
           "To correct this: " + crlf +
           " . run the VYX install for this user (you do not need admin rights for this) OR" +
           crlf +
           " . manually register the vyxcancell.dll on the window that will be shown next OR" +
           crlf + " . switch off the \"VYX Cancel task\" in Options>Cancel Queries";
}

bool register_shipped_cancel_component() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string server = registered_server(dbcancel_progid);
    // An entry whose library file no longer exists counts as unregistered and is replaced below.
    // The error_code overloads make a failed file test read as false instead of throwing.
    if (!server.empty() && fs::is_regular_file(server, ec)) return true;
    const std::string dir = platform::program_dir();
    for (const std::string& candidate :
         {dir + "/" + library_name, dir + "/../cancel/" + library_name,
          dir + "/../lib/" + library_name}) {
        if (!fs::is_regular_file(candidate, ec)) continue;
        // The ".." parts are folded before registering: with the program in /opt/vyx/bin, the
        // third candidate is stored as /opt/vyx/lib/libvyxcancel.so.
        RegisterComponent(fs::weakly_canonical(candidate, ec).string(), 0, false);
        const std::string now = registered_server(dbcancel_progid);
        // The first candidate that exists settles the outcome; the later ones are not tried even
        // if its registration did not take.
        return !now.empty() && fs::is_regular_file(now, ec);
    }
    return false;
}

void cancel_show() {
    dbcancel_ref& object = shared_cancel_object();
    try {
        object = dbcancel_ref(create_by_progid(dbcancel_progid));
        // Set as soon as the object exists, so that cancel_hide still saves and ends it if a later
        // step here throws.
        cancel_task_started = true;
        std::int32_t left = stored_twips("canleft"), top = stored_twips("cantop");
        // Both values at zero count as no stored position; a single zero is kept as it is.
        if (left == 0 && top == 0 && main_box()) {
            const main_window_box b = main_box()();
            left = static_cast<std::int32_t>(std::nearbyint((b.left + b.width) / 2.0));
            top = static_cast<std::int32_t>(std::nearbyint((b.top + b.height) / 2.0));
        }
        if (debug_on) {
            if (int rc = object.SetDebug(true, debug_file))
                throw std::runtime_error("SetDebug failed with code " + std::to_string(rc));
        }
        object.SetPos(top, left);
        object.SetStartMin(cancel_start_min);
    } catch (const std::exception& e) {
        msgbox(cancel_start_error(e.what()), msg_icon::error);
        show_regserv();
    }
}

void cancel_reshow(int dbnum, std::shared_ptr<cancel_target> target, const std::string& sql) {
    // These tests come before the range check, so a bad dbnum throws only while the cancel window
    // is in use.
    if (!cancel_window_on || !cancel_task_started || !shared_cancel_object()) return;
    if (!valid_dbnum(dbnum))
        throw std::out_of_range("cancel_reshow: connection " + std::to_string(dbnum));
    const dbcancel_ref& object = shared_cancel_object();
    // A changed start option is held back until the next statement and sent once.
    if (cancel_start_min_changed) {
        object.SetStartMin(cancel_start_min);
        cancel_start_min_changed = false;
    }
    std::int16_t delay = static_cast<std::int16_t>(cancel_delay);
    if (target) {
        // The struct itself lasts only for this call; what outlives it is the held_statement
        // behind its context.
        const vyx_cancel_target t = wrap_target(std::move(target));
        object.DisplayForm(conns[static_cast<size_t>(dbnum)].conn_name, &t, sql, delay);
    } else {
        object.DisplayForm(conns[static_cast<size_t>(dbnum)].conn_name, nullptr, sql, delay);
    }
    // Whatever DisplayForm leaves in the 16-bit local becomes the new delay for later statements.
    cancel_delay = delay;
    current_host().pump_events();
}

void cancel_hideform() {
    if (cancel_window_on && cancel_task_started && shared_cancel_object())
        shared_cancel_object().HideForm();
}

void cancel_hide() {
    if (!cancel_task_started) return;
    dbcancel_ref& object = shared_cancel_object();
    if (object) {
        // The position has to be read before the reset below, which gives up the object.
        Save_Setting(app_name, positions, "canleft", std::to_string(object.getLeft()));
        Save_Setting(app_name, positions, "cantop", std::to_string(object.getTop()));
    }
    object.reset();
    cancel_task_started = false;
}

void cancel_set_debug(bool on) {
    if (shared_cancel_object()) shared_cancel_object().SetDebug(on, debug_file);
}

}  // namespace vyx
