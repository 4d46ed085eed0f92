#pragma once
// Aborts that belong to the run they stop. A run (a window's command, a
// batch run) obeys one abort_signal: its window's Abort button and Esc
// request it, and the run's statements and long loops test it and clear it
// (through abort_flag, below). Window messages run inside
// a run's waits, so another window's command may run, and end, while one
// waits: it opens an abort_scope of its own, and the runs are nested on the
// UI thread, the innermost under way. The abort of the run under way
// (current_abort) is thus always that of the code that tests it: an Esc in
// one window sets that window's run's abort, which another window's run,
// inner or outer, never sees, and a cancel of an inner run stays with it.
//
// UI thread only, unless a comment says otherwise.
#include <atomic>
#include <memory>

namespace vyx {

class abort_signal {
  public:
    // Any thread (the cancel window's, an exit signal's).
    void request() { requested_ = true; }
    bool requested() const { return requested_; }
    void clear() { requested_ = false; }

  private:
    std::atomic<bool> requested_{false};
};

// While it lives, signal is the abort of the run under way. Scopes end in
// the reverse order of their start (they live on the stack of the UI
// thread). An input scope is that of one input event's handlers (a key, a
// click): a run they start is a run of the window the event went to, and
// the scope alone is no run under way (see has_run).
class abort_scope {
  public:
    explicit abort_scope(std::shared_ptr<abort_signal> signal, bool input = false);
    ~abort_scope();
    abort_scope(const abort_scope&) = delete;
    abort_scope& operator=(const abort_scope&) = delete;
};

// The abort of the run under way: that of the innermost abort_scope alive,
// else the program's own, which the runs that open no scope share (a batch
// run, the commands of windows that keep no abort of their own).
abort_signal& current_abort();
// The same, for a holder that may outlive the scope (the cancel window's
// object of a statement, which its thread may use).
std::shared_ptr<abort_signal> current_abort_shared();
// The program's own abort (see current_abort).
std::shared_ptr<abort_signal> program_abort();
// A run obeying signal is under way: a scope of it is alive, other than the
// innermost scope when that is an input scope (the event asking whether its
// window runs).
bool has_run(const abort_signal& signal);
// Requests the abort of every run under way and of the program's own: an
// exit signal asks the work under way, whatever its window, to stop. Any
// thread.
void request_abort_everywhere();

// abort_flag: the abort of the run under way. Testing
// it tests that run's request; setting or clearing it sets or clears that
// run's (a loop that stops because of it clears it, a run clears it as it
// starts). A window's Abort button and Esc request their own window's
// run's abort (request_abort, window_kit/run_scope.h), which need not be
// the run under way.
struct run_abort_flag {
    operator bool() const { return current_abort().requested(); }  // NOLINT: reads as a flag
    const run_abort_flag& operator=(bool on) const {
        if (on)
            current_abort().request();
        else
            current_abort().clear();
        return *this;
    }
    bool load() const { return current_abort().requested(); }
};
inline constexpr run_abort_flag abort_flag{};

}  // namespace vyx
