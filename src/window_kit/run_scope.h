#pragma once
// A window whose handler runs a statement has the statement layer's wait
// loop nested inside that handler: while the loop runs, the window's events
// (its close box, File > Exit) arrive, but the window must outlive the loop.
// A run_scope marks the window as running for the life of the handler; a
// close the user confirms meanwhile is put off (close_after_run) and carried
// out, through a queued close of the window's frame, once the last scope of
// the window has ended and the loop has returned.
//
// A run_scope is also the run's abort scope (core/abort_signal.h): the
// window keeps one abort for its runs, which its Abort button and Esc
// request (request_abort) and which the statements and loops of its run,
// and of no other window's, obey.
//
// UI thread only.
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>

#include "core/abort_signal.h"

class QObject;
class QWidget;

namespace vyx {

class run_scope {
  public:
    explicit run_scope(QWidget* form);
    // A run of two windows (a pivot's source and its results): both are
    // marked as running, and the Abort and Esc of either stop it.
    run_scope(QWidget* form, QWidget* joined);
    ~run_scope();
    run_scope(const run_scope&) = delete;
    run_scope& operator=(const run_scope&) = delete;

  private:
    QPointer<QWidget> form_, joined_;
    std::optional<abort_scope> abort_;
};

// The abort of the runs of the window part belongs to: the nearest loaded
// window up its parents (a dialog's own when it is one, else its opener's),
// else its top-level window; while the window takes part in another's run
// (run_scope's joined), that run's. Null for an object outside any window.
std::shared_ptr<abort_signal> window_abort(const QObject* part);

// Asks the run of the window to stop, as its Abort button and Esc do: the
// window's abort (window_abort), and, while no run of it is under way (see
// has_run), the program's own, which a run that the window started outside
// a scope of its own obeys.
void request_abort(const QWidget* form);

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
