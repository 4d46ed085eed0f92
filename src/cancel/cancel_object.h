#pragma once
// cancel_object: the object the program creates by the ProgID
// "VYXCancel.DBCancel" and drives around each statement (see
// cancel_component.h for the protocol). It owns its window and the target
// slot through which the window may cancel the running statement; it owns
// no ODBC resource.
//
// GUI thread only. Operations other than SetDebug report no error.
#include <cstdint>
#include <memory>
#include <string>

#include "cancel/cancel_component.h"
#include "cancel/debug_log.h"
#include "cancel/target_slot.h"

namespace vyx::cancel {

class cancel_window;

class cancel_object {
  public:
    cancel_object();
    ~cancel_object();
    cancel_object(const cancel_object&) = delete;
    cancel_object& operator=(const cancel_object&) = delete;

    std::int32_t FTop = 0;          // twips; set by SetPos, refreshed by HideForm
    std::int32_t FLeft = 0;         // twips
    std::int16_t DisplayAfter = 0;  // stored only
    bool StartMinimised = false;

    bool closeform();
    std::int32_t getLeft() const { return FLeft; }
    std::int32_t getTop() const { return FTop; }
    int SetDebug(bool DebugMode, const std::string& DebugFile);
    std::intptr_t GetHWND();
    // DelaySecs below 3 becomes 3, in the caller's variable too.
    void DisplayForm(const std::string& dbs, const vyx_cancel_target* target,
                     const std::string& sql, std::int16_t& DelaySecs);
    bool HideForm();
    bool IsCancelled();
    void SetPos(std::int32_t FormTop, std::int32_t FormLeft);
    void SetStartMin(bool StartMin) { StartMinimised = StartMin; }

  private:
    // The window, created on first use.
    cancel_window& form();
    // Stops the window and detaches the target; returns the cancelled flag.
    bool stop_and_unload();

    bool m_armed = false;
    debug_writer m_debug;
    target_slot target_;  // declared before the window, which refers to it
    std::unique_ptr<cancel_window> form_;
};

}  // namespace vyx::cancel
