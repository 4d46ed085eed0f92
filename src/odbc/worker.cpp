#include "odbc/worker.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vyx::odbc_detail {

struct worker_slot {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> job;
    bool has_job = false;
    bool done = false;
    bool quit = false;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [this] { return has_job || quit; });
            if (quit) return;
            std::function<void()> j = std::move(job);
            lock.unlock();
            j();
            lock.lock();
            has_job = false;
            done = true;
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
    std::unique_lock<std::mutex> lock(slot_->m);
    return slot_->cv.wait_for(lock, d, [this] { return slot_->done; });
}

}  // namespace vyx::odbc_detail
