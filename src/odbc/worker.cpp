#include "odbc/worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vyx::odbc_detail {

namespace {

// A hand-over between threads costs a wake-up of the thread that sleeps. A
// list's fill hands the worker several short calls in a row (prepare,
// execute, first fetch), and a quick driver call ends within a few
// microseconds: each side looks for the other's answer that long before it
// sleeps. No longer: a script of many small statements would keep two
// processors busy for every statement, the worker looking for a call that
// comes only after the log lines, the caller for an answer the driver gives
// only after its file work.
constexpr auto spin_time = std::chrono::microseconds(5);

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Checks flag until it holds or spin_time has passed, without giving up the
// processor; true when it held.
bool spin_until(const std::atomic<bool>& flag) {
    for (int k = 0; k < 64; ++k) {
        if (flag.load(std::memory_order_acquire)) return true;
        cpu_relax();
    }
    const auto end = std::chrono::steady_clock::now() + spin_time;
    do {
        for (int k = 0; k < 64; ++k) {
            if (flag.load(std::memory_order_acquire)) return true;
            cpu_relax();
        }
    } while (std::chrono::steady_clock::now() < end);
    return flag.load(std::memory_order_acquire);
}

}  // namespace

// The caller and the worker each sleep on a condition variable of their own
// and are woken by the other only while they sleep on it, so that a quick
// hand-over makes no system call at all.
struct worker_slot {
    std::mutex m;
    std::condition_variable job_cv, done_cv;
    std::function<void()> job;
    bool quit = false;
    // has_job and done, written under the lock, readable without it.
    std::atomic<bool> has_job{false}, done{false};
    bool worker_sleeps = false, caller_sleeps = false;
    std::thread thread;

    void run() {
        for (;;) {
            spin_until(has_job);
            std::function<void()> j;
            {
                std::unique_lock<std::mutex> lock(m);
                if (!has_job.load(std::memory_order_relaxed) && !quit) {
                    worker_sleeps = true;
                    job_cv.wait(lock, [this] { return has_job.load() || quit; });
                    worker_sleeps = false;
                }
                if (quit) return;
                j = std::move(job);
            }
            j();
            j = nullptr;
            bool wake = false;
            {
                std::lock_guard<std::mutex> lock(m);
                has_job.store(false, std::memory_order_relaxed);
                done.store(true, std::memory_order_release);
                wake = caller_sleeps;
            }
            if (wake) done_cv.notify_all();
        }
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        job_cv.notify_all();
        if (thread.joinable()) thread.join();
    }
};

namespace {

// Idle worker threads, kept for the next call; joined at process end.
class worker_pool {
  public:
    ~worker_pool() {
        for (auto& s : idle_) s->stop();
    }
    worker_slot* take() {
        std::lock_guard<std::mutex> lock(m_);
        if (!idle_.empty()) {
            worker_slot* s = idle_.back().release();
            idle_.pop_back();
            return s;
        }
        auto* s = new worker_slot;
        s->thread = std::thread([s] { s->run(); });
        return s;
    }
    void give_back(worker_slot* s) {
        std::lock_guard<std::mutex> lock(m_);
        idle_.emplace_back(s);
    }

  private:
    std::mutex m_;
    std::vector<std::unique_ptr<worker_slot>> idle_;
};

worker_pool& pool() {
    static worker_pool p;
    return p;
}

}  // namespace

worker_call::worker_call(std::function<void()> job) : slot_(pool().take()) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(slot_->m);
        slot_->job = std::move(job);
        slot_->done.store(false, std::memory_order_relaxed);
        slot_->has_job.store(true, std::memory_order_release);
        wake = slot_->worker_sleeps;
    }
    if (wake) slot_->job_cv.notify_one();
}

worker_call::~worker_call() {
    while (!wait_for(std::chrono::hours(1))) {
    }
    pool().give_back(slot_);
}

bool worker_call::wait_for(std::chrono::milliseconds d) {
    if (slot_->done.load(std::memory_order_acquire)) return true;
    if (d.count() <= 0) return false;
    if (spin_until(slot_->done)) return true;
    std::unique_lock<std::mutex> lock(slot_->m);
    slot_->caller_sleeps = true;
    const bool ended = slot_->done_cv.wait_for(lock, d, [this] { return slot_->done.load(); });
    slot_->caller_sleeps = false;
    return ended;
}

}  // namespace vyx::odbc_detail
