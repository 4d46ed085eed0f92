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
    // The abort of the window's runs, kept while the window lives.
    std::shared_ptr<abort_signal> abort = std::make_shared<abort_signal>();
    // While a run of another window that this one joined goes on: that
    // run's abort, which this window's Abort and Esc request.
    std::shared_ptr<abort_signal> joined;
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
    list.push_back({form, 0, false, std::make_shared<abort_signal>(), nullptr});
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
    if (!form) return;
    run_entry& e = entry_for(form);
    // The window's outermost run starts with no abort asked for: an Abort
    // pressed while it ran nothing stopped nothing.
    if (e.depth++ == 0) e.abort->clear();
    abort_.emplace(e.abort);
}

run_scope::run_scope(QWidget* form, QWidget* joined) : run_scope(form) {
    if (!form || !joined) return;
    joined_ = joined;
    run_entry& j = entry_for(joined);
    ++j.depth;
    j.joined = entry_for(form).abort;
}

run_scope::~run_scope() {
    abort_.reset();
    if (run_entry* j = joined_ ? find_entry(joined_) : nullptr) {
        j->joined.reset();
        if (--j->depth == 0 && j->close_pending) queue_close(joined_);
    }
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

std::shared_ptr<abort_signal> window_abort(const QObject* part) {
    QWidget* window = nullptr;
    for (const QObject* o = part; o && !window; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(const_cast<QObject*>(o));
        if (w && (is_loaded(w) || find_entry(w))) window = w;
    }
    if (!window) {
        for (const QObject* o = part; o && !window; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(const_cast<QObject*>(o))) window = w->window();
    }
    if (!window) return nullptr;
    run_entry& e = entry_for(window);
    return e.joined ? e.joined : e.abort;
}

void request_abort(const QWidget* form) {
    const std::shared_ptr<abort_signal> own = window_abort(form);
    if (own) own->request();
    // A run the window started where no scope of its own was open (a
    // deferred command) obeys the program's abort.
    if (!own || !has_run(*own)) program_abort()->request();
}

bool put_off_close_during_run(QWidget* form) {
    if (!run_in_progress(form)) return false;
    request_abort(form);
    close_after_run(form);
    return true;
}

}  // namespace vyx
