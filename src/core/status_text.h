#pragma once
// A place that shows one line of status text: a window's status bar or a
// label. Engine helpers write their results there; windows pass their own
// (see core/qt_status.h), tests pass a recorder.
#include <string>

namespace vyx {

class status_text {
  public:
    virtual ~status_text() = default;
    virtual void set_text(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

// Shows the text where a status line is given (s may be null).
inline void show_status(status_text* s, const std::string& text) {
    if (s) s->set_text(text);
}

}  // namespace vyx
