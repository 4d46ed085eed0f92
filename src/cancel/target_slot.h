#pragma once
// The cancel target of the statement the window is armed for. DisplayForm
// attaches it, HideForm, closeform and the object's end detach it. A cancel
// runs under the slot's lock, so once detach() has returned the old target
// is never called again and the program may free its statement.
//
// Thread-safe. The target's cancel must not call back into the slot.
#include <mutex>
#include <optional>
#include <string>

#include "cancel/cancel_component.h"

namespace vyx::cancel {

// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO: the cancel went through.
inline bool cancel_succeeded(int rc) {
    return rc == 0 || rc == 1;
}

struct cancel_outcome {
    bool issued = false;  // false: no target attached, nothing was called
    int rc = 0;           // the target's return code
    std::string text;     // its diagnostics on failure
};

class target_slot {
  public:
    target_slot() = default;
    target_slot(const target_slot&) = delete;
    target_slot& operator=(const target_slot&) = delete;
    ~target_slot() { detach(); }

    // Copies target (null: none) in place of the current one, which is released.
    void attach(const vyx_cancel_target* target);
    void detach();
    bool attached() const;
    cancel_outcome cancel();

  private:
    void replace(std::optional<vyx_cancel_target> next);

    mutable std::mutex m_;
    std::optional<vyx_cancel_target> target_;
};

}  // namespace vyx::cancel
