#include "odbc/worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vyx::odbc_detail {

// A hand-over between threads costs little while both are running, but a
// thread that went to sleep may take a millisecond or more to be woken (much
// more on a busy virtual machine). A list's fill hands the worker several
// short calls in a row (prepare, execute, first fetch), so each side keeps
// looking for the other's answer for a short while before it sleeps.
constexpr auto spin_time = std::chrono::microseconds(500);

// Checks ready until it holds or spin_time (at most limit) has passed,
// giving the processor to others in between; true when ready held.
template <typename Ready>
bool spin_until(Ready ready, std::chrono::steady_clock::duration limit) {
    const std::chrono::steady_clock::duration spin = spin_time;
    const auto end = std::chrono::steady_clock::now() + std::min(limit, spin);
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::yield();
    }
}

struct worker_slot {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> job;
    bool has_job = false;
    bool done = false;
    bool quit = false;
    // Copies of has_job and done for looking without the lock.
    std::atomic<bool> job_seen{false}, done_seen{false};
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            if (!has_job && !quit) {
                lock.unlock();
                spin_until([this] { return job_seen.load(std::memory_order_acquire); }, spin_time);
                lock.lock();
            }
            cv.wait(lock, [this] { return has_job || quit; });
            if (quit) return;
            std::function<void()> j = std::move(job);
            job_seen.store(false, std::memory_order_relaxed);
            lock.unlock();
            j();
            lock.lock();
            has_job = false;
            done = true;
            done_seen.store(true, std::memory_order_release);
            cv.notify_all();
        }
    }
};

namespace {

// Idle worker threads, kept for the next call; joined at process end.
class worker_pool {
  public:
    ~worker_pool() {
        for (auto& s : idle_) {
            {
                std::lock_guard<std::mutex> lock(s->m);
                s->quit = true;
            }
            s->cv.notify_all();
            if (s->thread.joinable()) s->thread.join();
        }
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
    {
        std::lock_guard<std::mutex> lock(slot_->m);
        slot_->job = std::move(job);
        slot_->has_job = true;
        slot_->done = false;
        slot_->done_seen.store(false, std::memory_order_relaxed);
        slot_->job_seen.store(true, std::memory_order_release);
    }
    slot_->cv.notify_all();
}

worker_call::~worker_call() {
    {
        std::unique_lock<std::mutex> lock(slot_->m);
        slot_->cv.wait(lock, [this] { return slot_->done; });
    }
    pool().give_back(slot_);
}

bool worker_call::wait_for(std::chrono::milliseconds d) {
    if (d.count() > 0 &&
        spin_until([this] { return slot_->done_seen.load(std::memory_order_acquire); }, d))
        d = std::chrono::milliseconds(0);
    std::unique_lock<std::mutex> lock(slot_->m);
    return slot_->cv.wait_for(lock, d, [this] { return slot_->done; });
}

}  // namespace vyx::odbc_detail
