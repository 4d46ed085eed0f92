/*
 * Tracks the program's windows in one static list and finds, shows, closes and lays them out
 * through it. form_init enters a window through register_form, unload_form marks it unloaded once
 * its close is accepted, and its destruction removes the entry. Searches by name and the
 * repositioning walk the copy that loaded_forms returns, while handle lookups read the list
 * itself. A separate static map holds one factory for each form name, independent of which windows
 * are loaded.
 */
#include "window_kit/forms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>

#include "core/errors.h"
#include "core/state.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "window_kit/form_kinds.h"
#include "window_kit/image_store.h"

namespace vyx {
namespace {

// A window keeps its handle until it is destroyed, so that a closing
// window can still be found by it; it is in the loaded list while loaded.
struct loaded {
    // Turns null by itself when the window is destroyed, which is what prune looks for; the list
    // owns no window.
    QPointer<QWidget> form;
    int handle = 0;
    bool is_loaded = true;
};

std::vector<loaded>& registry() {
    static std::vector<loaded> list;
    return list;
}

// Raised before each use, so the first window gets 1001 and 0 stays free to mean no handle.
int next_handle = 1000;
QPointer<QWidget> the_main_form;

void prune() {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const loaded& l) { return l.form.isNull(); }),
            r.end());
}

}  // namespace

void register_form(QWidget* form, const std::string& name) {
    if (!form) return;
    form->setObjectName(to_q(name));
    if (is_loaded(form)) return;
    // An unloaded window that still exists goes back into its old entry under a new handle, so
    // destroyed is not connected a second time.
    for (loaded& l : registry())
        if (l.form == form) {
            l.handle = ++next_handle;
            l.is_loaded = true;
            return;
        }
    registry().push_back({form, ++next_handle, true});
    // Qt clears QPointers before it emits destroyed, so prune already finds this window's entry
    // null.
    QObject::connect(form, &QObject::destroyed, [] { prune(); });
}

void form_unloaded(QWidget* form) {
    for (loaded& l : registry())
        if (l.form == form) l.is_loaded = false;
}

std::vector<QWidget*> loaded_forms() {
    prune();
    std::vector<QWidget*> out;
    for (const loaded& l : registry())
        if (l.is_loaded) out.push_back(l.form);
    return out;
}

std::string form_name(const QWidget* form) {
    return form ? from_q(form->objectName()) : std::string();
}

int form_handle(const QWidget* form) {
    for (const loaded& l : registry())
        if (l.form == form) return l.handle;
    return 0;
}

QWidget* form_by_handle(int handle) {
    // An unloaded window is not found here, although form_handle still gives its number until it
    // is destroyed.
    for (const loaded& l : registry())
        if (l.handle == handle && l.form && l.is_loaded) return l.form;
    return nullptr;
}

QWidget* first_form(const std::string& name) {
    for (QWidget* f : loaded_forms())
        if (form_name(f) == name) return f;
    return nullptr;
}

bool is_loaded(const QWidget* form) {
    for (const loaded& l : registry())
        if (l.form == form) return l.is_loaded;
    return false;
}

bool is_work_window(const std::string& name) {
    for (const char* kind : {"admmon", "dbaoraout", "dbasql", "dbatab", "dbagui", "dbadata"})
        if (name == kind) return true;
    return false;
}

QWidget* form_frame(QWidget* form) {
    // Reads the parent, so form must not be null; a window without a parent is its own frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    return form;
}

void show_form_in_front(QWidget* form) {
    if (!form) return;
    QWidget* frame = form_frame(form);
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    form->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        form->raise();
        form->activateWindow();
    }
    form->setFocus();
}

void run_step(const std::string& proc, const std::string& what, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        trace_error(proc, e.what(), what);
    }
}

bool unload_form(QWidget* form) {
    if (!form) return false;
    // Closing may delete the window, so guard is tested before the pointer is used again. A
    // refused close leaves the window in the loaded list.
    QPointer<QWidget> guard(form);
    const bool closed = form_frame(form)->close();
    if (closed && guard) form_unloaded(guard);
    return closed;
}

void set_main_form(QWidget* form) {
    the_main_form = form;
}

QWidget* main_form() {
    return the_main_form;
}

void form_init(QWidget* form, const std::string& name) {
    try {
        form->setWindowIcon(program_icon());
        register_form(form, name);
        if (debug_on) write_debug("form_init", name);
    } catch (const std::exception& e) {
        trace_error("form_init", e.what(), name);
    }
}

void reposition_windows() {
    int n = 0;
    for (QWidget* form : loaded_forms()) {
        try {
            if (!is_work_window(form_name(form))) continue;
            // Counts work windows only, and before the move: the third goes to 300 twips right and
            // down even if an earlier one could not be moved.
            ++n;
            QWidget* frame = form_frame(form);
            const int step = platform::twips_to_px(frame, 100 * n);
            const int least = platform::twips_to_px(frame, 5000);
            frame->move(step, step);
            frame->resize(std::max(frame->width(), least), std::max(frame->height(), least));
        } catch (const std::exception&) {
            // A window that cannot move is left where it is.
        }
    }
}

namespace {

std::map<std::string, form_factory>& factories() {
    static std::map<std::string, form_factory> map;
    return map;
}

}  // namespace

void set_form_factory(const std::string& form_name, form_factory factory) {
    factories()[form_name] = std::move(factory);
}

form_factory get_form_factory(const std::string& form_name) {
    // Uses find because [] would add an empty entry for an unknown name. Callers test the result
    // first, since calling an empty std::function throws.
    auto it = factories().find(form_name);
    return it == factories().end() ? form_factory() : it->second;
}

}  // namespace vyx
