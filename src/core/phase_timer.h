#pragma once
// Timing of a run's phases for the debug trace's timing lines: a timer adds
// the seconds from its making to its end to a phase's total; no total (the
// trace off) measures nothing.
//
// Thread-safe (no shared state).
#include <chrono>

namespace vyx {

// The seconds from t to now.
inline double secs_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

class phase_timer {
  public:
    using clock_type = std::chrono::steady_clock;
    explicit phase_timer(double* total) : total_(total) {
        if (total_) start_ = clock_type::now();
    }
    ~phase_timer() {
        if (total_) *total_ += std::chrono::duration<double>(clock_type::now() - start_).count();
    }
    phase_timer(const phase_timer&) = delete;
    phase_timer& operator=(const phase_timer&) = delete;

  private:
    double* total_;
    clock_type::time_point start_;
};

}  // namespace vyx
