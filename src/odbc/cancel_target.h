#pragma once
// What may cancel a running statement (the wait step on Esc or Abort, and
// the cancel window) holds of it: this object, never the handle itself.
// The statement detaches it, under its mutex, before the handle is freed, so
// no SQLCancel can reach a freed handle.
//
// Thread-safe: any thread may call cancel() and requested().
#include <atomic>
#include <mutex>
#include <string>

namespace vyx {

class cancel_target {
  public:
    explicit cancel_target(void* hstmt) : hstmt_(hstmt) {}
    cancel_target(const cancel_target&) = delete;
    cancel_target& operator=(const cancel_target&) = delete;

    // Asks for the statement to be cancelled. SQLCancel is called only while
    // the handle is attached and a worker thread is inside a call that may be
    // cancelled (execute, or the first fetch of a streaming SQLite result);
    // otherwise the request is noted and the statement stops after the call
    // in progress. Returns SQLCancel's answer, SQL_SUCCESS (0) when the
    // request was only noted, SQL_INVALID_HANDLE (-2) when detached. When
    // SQLCancel fails and error_text is given, it receives the statement's
    // diagnostics as the error texts show them.
    short cancel(std::string* error_text = nullptr);
    // True once cancel() was called since the last clear_request().
    bool requested() const { return requested_; }
    void clear_request() { requested_ = false; }
    bool attached() const;

    // Set by the layer around each call that may be cancelled.
    void set_cancellable(bool on);
    // Called by the statement before it frees the handle: no SQLCancel after
    // this returns.
    void detach();

  private:
    mutable std::mutex m_;
    void* hstmt_;
    bool cancellable_ = false;
    std::atomic<bool> requested_{false};
};

}  // namespace vyx
