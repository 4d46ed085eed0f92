#pragma once
// A variable a test sets for its own length and gives back after, however
// the test ends.
#include <utility>

namespace vyx::test {

template <typename T>
class scoped_change {
  public:
    scoped_change(T& variable, T value) : variable_(variable), old_(variable) {
        variable_ = std::move(value);
    }
    ~scoped_change() { variable_ = std::move(old_); }
    scoped_change(const scoped_change&) = delete;
    scoped_change& operator=(const scoped_change&) = delete;
    // The value the variable had before.
    const T& old() const { return old_; }

  private:
    T& variable_;
    T old_;
};

}  // namespace vyx::test
