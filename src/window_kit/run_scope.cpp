#include "window_kit/run_scope.h"

#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "core/state.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

struct run_entry {
    QPointer<QWidget> form;
    int depth = 0;
    bool close_pending = false;
};

struct waiter {
    QPointer<QObject> context;
    std::function<void()> fn;
};

std::vector<run_entry>& entries() {
    static std::vector<run_entry> list;
    return list;
}

std::vector<waiter>& waiters() {
    static std::vector<waiter> list;
    return list;
}

run_entry* find_entry(const QWidget* form) {
    for (run_entry& e : entries())
        if (e.form == form) return &e;
    return nullptr;
}

run_entry& entry_for(QWidget* form) {
    if (run_entry* e = find_entry(form)) return *e;
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const run_entry& e) { return e.form.isNull(); }),
               list.end());
    list.push_back({form, 0, false});
    return list.back();
}

// Queued, so that it runs from the event loop, never inside the handler
// that ended the run.
void queue_close(QWidget* form) {
    QWidget* frame = form_frame(form);
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void release_waiters() {
    if (any_run_in_progress()) return;
    std::vector<waiter> ready;
    ready.swap(waiters());
    for (waiter& w : ready)
        if (w.context) QMetaObject::invokeMethod(w.context, std::move(w.fn), Qt::QueuedConnection);
}

}  // namespace

run_scope::run_scope(QWidget* form) : form_(form) {
    if (form) ++entry_for(form).depth;
}

run_scope::~run_scope() {
    if (run_entry* e = form_ ? find_entry(form_) : nullptr)
        if (--e->depth == 0 && e->close_pending) queue_close(form_);
    release_waiters();
}

bool run_in_progress(const QWidget* form) {
    const run_entry* e = find_entry(form);
    return e && e->depth > 0;
}

bool any_run_in_progress() {
    return std::any_of(entries().begin(), entries().end(),
                       [](const run_entry& e) { return e.form && e.depth > 0; });
}

void close_after_run(QWidget* form) {
    if (!form) return;
    run_entry& e = entry_for(form);
    e.close_pending = true;
    if (e.depth == 0) queue_close(form);
}

bool close_pending(const QWidget* form) {
    const run_entry* e = find_entry(form);
    return e && e->close_pending;
}

void clear_close_pending(const QWidget* form) {
    if (run_entry* e = find_entry(form)) e->close_pending = false;
}

void after_runs(QObject* context, std::function<void()> fn) {
    waiters().push_back({context, std::move(fn)});
    release_waiters();
}

bool put_off_close_during_run(QWidget* form) {
    if (!run_in_progress(form)) return false;
    abort_flag = true;
    close_after_run(form);
    return true;
}

}  // namespace vyx
