#include "core/abort_signal.h"

#include <mutex>
#include <vector>

namespace vyx {
namespace {

// The scopes alive, innermost last. The UI thread pushes and pops; a
// request for every run may come from another thread, hence the lock.
struct scope_stack {
    std::mutex lock;
    struct entry {
        std::shared_ptr<abort_signal> signal;
        bool input = false;
    };
    std::vector<entry> signals;
    std::shared_ptr<abort_signal> program = std::make_shared<abort_signal>();
    // The innermost scope's abort (or the program's): every long loop reads
    // it, so it is read without the lock. Written under the lock.
    std::atomic<abort_signal*> innermost{program.get()};
    void note_innermost() {
        innermost = signals.empty() ? program.get() : signals.back().signal.get();
    }
};

scope_stack& stack() {
    static scope_stack s;
    return s;
}

}  // namespace

abort_scope::abort_scope(std::shared_ptr<abort_signal> signal, bool input) {
    scope_stack& s = stack();
    const std::lock_guard<std::mutex> held(s.lock);
    s.signals.push_back({signal ? std::move(signal) : s.program, input});
    s.note_innermost();
}

abort_scope::~abort_scope() {
    scope_stack& s = stack();
    const std::lock_guard<std::mutex> held(s.lock);
    s.signals.pop_back();
    s.note_innermost();
}

abort_signal& current_abort() {
    return *stack().innermost.load(std::memory_order_relaxed);
}

std::shared_ptr<abort_signal> current_abort_shared() {
    scope_stack& s = stack();
    const std::lock_guard<std::mutex> held(s.lock);
    return s.signals.empty() ? s.program : s.signals.back().signal;
}

bool has_run(const abort_signal& signal) {
    scope_stack& s = stack();
    const std::lock_guard<std::mutex> held(s.lock);
    std::size_t n = s.signals.size();
    if (n > 0 && s.signals.back().input) --n;
    for (std::size_t i = 0; i < n; ++i)
        if (s.signals[i].signal.get() == &signal) return true;
    return false;
}

std::shared_ptr<abort_signal> program_abort() {
    return stack().program;
}

void request_abort_everywhere() {
    scope_stack& s = stack();
    const std::lock_guard<std::mutex> held(s.lock);
    s.program->request();
    for (const auto& e : s.signals) e.signal->request();
}

}  // namespace vyx
