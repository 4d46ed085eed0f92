#pragma once
// Worker threads for blocking driver calls. A call handed to worker_call
// runs on an idle worker thread (one is made when none is idle) while the
// calling thread keeps the windows alive; the destructor waits for the end,
// so a call never outlives the objects it uses.
#include <chrono>
#include <functional>
#include <memory>

namespace vyx::odbc_detail {

struct worker_slot;

class worker_call {
  public:
    // Starts job at once on a worker thread.
    explicit worker_call(std::function<void()> job);
    // Waits for the job to end.
    ~worker_call();
    worker_call(const worker_call&) = delete;
    worker_call& operator=(const worker_call&) = delete;

    // Waits at most d; true when the job has ended.
    bool wait_for(std::chrono::milliseconds d);
    bool done() { return wait_for(std::chrono::milliseconds(0)); }

  private:
    worker_slot* slot_;
};

}  // namespace vyx::odbc_detail
