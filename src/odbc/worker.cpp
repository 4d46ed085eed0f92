#include "odbc/worker.h"

#include <semaphore.h>
#include <time.h>

#include <cerrno>
#include <chrono>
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

}  // namespace

// One side's signal to the other: a POSIX semaphore, whose post makes a
// system call only when the other side sleeps on it and whose wait sleeps
// only when nothing was posted. (A mutex and condition variable made about
// six futex calls for every hand-over: each side also waited for the lock
// the other had just taken on waking.)
class worker_signal {
  public:
    worker_signal() { sem_init(&sem_, 0, 0); }
    ~worker_signal() { sem_destroy(&sem_); }
    worker_signal(const worker_signal&) = delete;
    worker_signal& operator=(const worker_signal&) = delete;

    void post() { sem_post(&sem_); }
    bool try_take() { return sem_trywait(&sem_) == 0; }
    // Takes the signal, looking for it spin_time before sleeping.
    void take() {
        if (spin_take()) return;
        while (sem_wait(&sem_) != 0) {
        }
    }
    // Takes the signal if it comes within d; true when it did.
    bool take_for(std::chrono::milliseconds d) {
        if (spin_take()) return true;
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
        until.tv_sec += static_cast<time_t>(ns / 1000000000);
        until.tv_nsec += static_cast<long>(ns % 1000000000);
        if (until.tv_nsec >= 1000000000) {
            until.tv_nsec -= 1000000000;
            ++until.tv_sec;
        }
        for (;;) {
            if (sem_clockwait(&sem_, CLOCK_MONOTONIC, &until) == 0) return true;
            if (errno != EINTR) return false;
        }
    }

  private:
    // Looks for the signal until spin_time has passed, without giving up
    // the processor.
    bool spin_take() {
        for (int k = 0; k < 64; ++k) {
            if (try_take()) return true;
            cpu_relax();
        }
        const auto end = std::chrono::steady_clock::now() + spin_time;
        do {
            for (int k = 0; k < 64; ++k) {
                if (try_take()) return true;
                cpu_relax();
            }
        } while (std::chrono::steady_clock::now() < end);
        return try_take();
    }

    sem_t sem_{};
};

// The caller posts a job and the worker posts its end; each side reads what
// the other wrote before its post only after taking that post.
struct worker_slot {
    worker_signal job_posted, job_ended;
    std::function<void()> job;
    bool quit = false;
    // Whether the caller has taken the end of the current job.
    bool done = false;
    std::thread thread;

    void run() {
        for (;;) {
            job_posted.take();
            if (quit) return;
            std::function<void()> j = std::move(job);
            job = nullptr;
            j();
            j = nullptr;
            job_ended.post();
        }
    }

    void stop() {
        quit = true;
        job_posted.post();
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
    slot_->job = std::move(job);
    slot_->done = false;
    slot_->job_posted.post();
}

worker_call::~worker_call() {
    while (!wait_for(std::chrono::hours(1))) {
    }
    pool().give_back(slot_);
}

bool worker_call::wait_for(std::chrono::milliseconds d) {
    if (slot_->done) return true;
    if (d.count() <= 0) {
        slot_->done = slot_->job_ended.try_take();
    } else {
        slot_->done = slot_->job_ended.take_for(d);
    }
    return slot_->done;
}

}  // namespace vyx::odbc_detail
