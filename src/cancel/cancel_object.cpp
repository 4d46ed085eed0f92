/*
 * Keeps the state of one cancel object and drives its window, which is created on first use.
 * DisplayForm attaches a target and arms the window for a statement; HideForm and closeform stop
 * the timer, detach the target and return the cancelled flag. Object and window share one target
 * slot.
 */
#include "cancel/cancel_object.h"

#include <QString>

#include "cancel/cancel_window.h"

namespace vyx::cancel {
namespace {

constexpr std::int16_t min_delay_secs = 3;
constexpr int sql_debug_chars = 20;

// The first count characters of a UTF-8 text.
std::string first_chars(const std::string& text, int count) {
    const QString s = QString::fromUtf8(text);
    qsizetype cut = 0;
    // Counts characters, not UTF-16 units, so a surrogate pair is never split: for a count of 2,
    // an emoji followed by "a" gives a cut of 3.
    for (int n = 0; n < count && cut < s.size(); ++n)
        cut += (s.at(cut).isHighSurrogate() && cut + 1 < s.size()) ? 2 : 1;
    return s.left(cut).toStdString();
}

}  // namespace

cancel_object::cancel_object() = default;

// The window goes first: it refers to the target slot.
cancel_object::~cancel_object() {
    form_.reset();
    target_.detach();
}

cancel_window& cancel_object::form() {
    if (!form_) {
        form_ = std::make_unique<cancel_window>(target_);
        form_->debug = m_debug;
    }
    return *form_;
}

bool cancel_object::stop_and_unload() {
    cancel_window& f = form();
    f.stop_timer();
    f.shutdown = true;
    target_.detach();
    // Read before the window is unloaded. form_ stays set, so a later IsCancelled asks the same
    // window.
    const bool result = f.cancelled;
    f.unload();
    return result;
}

int cancel_object::SetDebug(bool DebugMode, const std::string& DebugFile) {
    m_debug = {DebugMode, DebugFile};
    form().debug = m_debug;
    m_debug.log("Cancel:Debug On");
    return 0;
}

std::intptr_t cancel_object::GetHWND() {
    return static_cast<std::intptr_t>(form().winId());
}

bool cancel_object::IsCancelled() {
    return form().cancelled;
}

void cancel_object::SetPos(std::int32_t FormTop, std::int32_t FormLeft) {
    FTop = FormTop;
    FLeft = FormLeft;
}

void cancel_object::DisplayForm(const std::string& dbs, const vyx_cancel_target* target,
                                const std::string& sql, std::int16_t& DelaySecs) {
    if (DelaySecs < min_delay_secs) DelaySecs = min_delay_secs;
    m_armed = true;
    m_debug.log("Cancel:DisplayForm:Pos", first_chars(sql, sql_debug_chars) +
                                              " top=" + std::to_string(FTop) +
                                              " left=" + std::to_string(FLeft));
    cancel_window& f = form();
    // A zero in either coordinate means no position is set: top 300 with left 0 does not move the
    // window.
    if (FTop != 0 && FLeft != 0) f.move_twips(FTop, FLeft);
    f.DelaySecs = DelaySecs;
    f.displaying_form = false;
    target_.attach(target);
    // Cleared before arming, so a cancel of the previous statement is not reported for this one.
    f.cancelled = false;
    f.hide_on_startup = StartMinimised;
    f.arm(QString::fromUtf8(dbs));
}

bool cancel_object::HideForm() {
    // Returning here also keeps form() from creating a window merely to hide it.
    if (!m_armed) return false;
    const cancel_window& f = form();
    if (f.displaying_form) m_debug.log("Cancel:HideForm");
    const int top = f.top_twips();
    const int left = f.left_twips();
    // A window left off the screen's top-left (say on a monitor left of the
    // primary one) is not remembered.
    if (top > 0 && left > 0) {
        FTop = top;
        FLeft = left;
    }
    return stop_and_unload();
}

bool cancel_object::closeform() {
    // Tests form_ directly, because form() would create the window just for the log line.
    const bool shown = form_ && form_->displaying_form;
    m_debug.log("Cancel:CloseForm",
                std::string("Form ") + (shown ? "being" : "not") + " displayed");
    if (!m_armed) return false;
    return stop_and_unload();
}

}  // namespace vyx::cancel
