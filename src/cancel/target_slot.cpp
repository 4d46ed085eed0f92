/*
 * Holds at most one cancel target behind a mutex. Attaching and detaching both go through replace,
 * which swaps the target under the lock and then releases the old one.
 */
#include "cancel/target_slot.h"

#include <array>
#include <utility>

namespace vyx::cancel {

void target_slot::replace(std::optional<vyx_cancel_target> next) {
    std::optional<vyx_cancel_target> old;
    {
        std::lock_guard<std::mutex> lock(m_);
        old = std::exchange(target_, next);
    }
    // Outside the lock: release may free what the context points to.
    if (old && old->release) old->release(old->context);
}

void target_slot::attach(const vyx_cancel_target* target) {
    replace(target ? std::optional<vyx_cancel_target>(*target) : std::nullopt);
}

void target_slot::detach() {
    replace(std::nullopt);
}

bool target_slot::attached() const {
    std::lock_guard<std::mutex> lock(m_);
    return target_.has_value();
}

cancel_outcome target_slot::cancel() {
    // Held throughout the callback, so a concurrent detach cannot release the context in use. The
    // callback must not call back into this slot.
    std::lock_guard<std::mutex> lock(m_);
    cancel_outcome out;
    if (!target_ || !target_->cancel) return out;
    std::array<char, 2048> text{};
    out.issued = true;
    out.rc = target_->cancel(target_->context, text.data(), text.size());
    text.back() = '\0';
    if (!cancel_succeeded(out.rc)) out.text = text.data();
    return out;
}

}  // namespace vyx::cancel
