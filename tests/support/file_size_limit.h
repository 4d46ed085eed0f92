#pragma once
// The file size limit (ulimit -f) lowered for a test's scope and given back
// after, however the test ends.
#include <sys/resource.h>

#include <csignal>

namespace vyx::test {

class file_size_limit {
  public:
    // in_process: this process's own writes meet the limit, and fail with
    // EFBIG instead of ending the test by SIGXFSZ (ignored from then on, as
    // the program does). Otherwise only programs started in the scope meet
    // it, with the signal's action as they set it (an ignored signal would
    // stay ignored in them).
    file_size_limit(rlim_t bytes, bool in_process) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        if (in_process) std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~file_size_limit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;
    bool set() const { return set_; }

  private:
    rlimit saved_{};
    bool set_ = false;
};

}  // namespace vyx::test
