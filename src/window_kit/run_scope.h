#pragma once
// A window whose handler runs a statement has the statement layer's wait
// loop nested inside that handler: while the loop runs, the window's events
// (its close box, File > Exit) arrive, but the window must outlive the loop.
// A run_scope marks the window as running for the life of the handler; a
// close the user confirms meanwhile is put off (close_after_run) and carried
// out, through a queued close of the window's frame, once the last scope of
// the window has ended and the loop has returned.
//
// UI thread only.
#include <functional>

#include <QPointer>

class QObject;
class QWidget;

namespace vyx {

class run_scope {
  public:
    explicit run_scope(QWidget* form);
    ~run_scope();
    run_scope(const run_scope&) = delete;
    run_scope& operator=(const run_scope&) = delete;

  private:
    QPointer<QWidget> form_;
};

// A run_scope of the window is alive.
bool run_in_progress(const QWidget* form);
// A run_scope of any window is alive.
bool any_run_in_progress();

// Closes the window once its runs have ended (at once, queued, when none
// runs). The close then comes back through the window's close handler,
// which finds close_pending true and asks nothing again.
void close_after_run(QWidget* form);
bool close_pending(const QWidget* form);
// The window's close was carried out or given up: it is no longer pending.
void clear_close_pending(const QWidget* form);

// For a window's close handler, once the close is agreed: while the
// window's own statement runs, stops it as Abort does and puts the close off
// until the wait loop inside the window's handler has returned. True when
// the close was put off (the handler then ignores the event).
bool put_off_close_during_run(QWidget* form);

// Calls fn (queued, while context lives) once no window runs any more.
void after_runs(QObject* context, std::function<void()> fn);

}  // namespace vyx
