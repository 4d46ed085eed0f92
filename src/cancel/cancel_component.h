#pragma once
// The cancel component (libvyxcancel.so) as the program sees it: its C entry
// points, the object cancel_object created by the ProgID "VYXCancel.DBCancel", and
// the cancel target through which the object's window may cancel a running
// statement. Header-only; shared by the component and the program, and
// depending on none of the program's libraries.
//
// Besides the register and unregister entries of core/component_entry.h the
// library exports, with C linkage:
//
//   void* vyx_create_object(const char* progid);
//       A new object for the ProgID: for "VYXCancel.DBCancel" a vyx_dbcancel*.
//       Null for an unknown ProgID, or when the calling thread is not the GUI
//       thread of a running QApplication (the window could not be started).
//   int vyx_can_unload_now(void);
//       1 when no object of the library is alive, else 0.
//
// Threads: vyx_create_object, every operation of the object and its Release
// run on the GUI thread. The window's Abort calls the target's cancel on that
// thread while holding the object's target lock; DisplayForm, HideForm,
// closeform and Release take the same lock to attach or detach a target, so
// once HideForm has returned no cancel reaches the statement any more.
//
// Positions are twips; the window converts them to pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

extern "C" {

// What the window holds of a running statement: never the handle itself.
struct vyx_cancel_target {
    void* context;
    // Cancels the running statement. Returns the ODBC return code of the
    // cancel, where SQL_SUCCESS (0) and SQL_SUCCESS_WITH_INFO (1) both mean
    // success. On failure writes the statement's diagnostics into text,
    // UTF-8, NUL-terminated and cut to text_size: each record as state,
    // "(", native error, ")" and message, the first record after one blank,
    // each further one after CR LF. Must not call into the component.
    int (*cancel)(void* context, char* text, std::size_t text_size);
    // Called exactly once, when the component lets go of the target (the
    // next DisplayForm, HideForm, closeform or Release). May be null.
    void (*release)(void* context);
};

struct vyx_dbcancel;

// The operations of cancel_object. Booleans are 0 or 1. Apart from SetDebug (0 on
// success, else an error code) no operation reports an error.
struct vyx_dbcancel_ops {
    std::size_t size;  // sizeof the component's table; later members are added at the end
    // Ends the object: detaches the target, destroys the window. Not from a
    // callback of the component.
    void (*Release)(vyx_dbcancel* self);

    std::int32_t (*get_FTop)(vyx_dbcancel* self);
    void (*let_FTop)(vyx_dbcancel* self, std::int32_t twips);
    std::int32_t (*get_FLeft)(vyx_dbcancel* self);
    void (*let_FLeft)(vyx_dbcancel* self, std::int32_t twips);
    std::int16_t (*get_DisplayAfter)(vyx_dbcancel* self);
    void (*let_DisplayAfter)(vyx_dbcancel* self, std::int16_t secs);
    int (*get_StartMinimised)(vyx_dbcancel* self);
    void (*let_StartMinimised)(vyx_dbcancel* self, int on);

    // Stops and hides the window, detaching the target; returns the
    // cancelled flag (0 before the first DisplayForm).
    int (*closeform)(vyx_dbcancel* self);
    std::int32_t (*getLeft)(vyx_dbcancel* self);
    std::int32_t (*getTop)(vyx_dbcancel* self);
    int (*SetDebug)(vyx_dbcancel* self, int debug_mode, const char* debug_file);
    // The window's native handle, or 0.
    std::intptr_t (*GetHWND)(vyx_dbcancel* self);
    // Arms the window for a running statement: connection name, what may
    // cancel it (copied; null: nothing to cancel), SQL text, delay in
    // seconds, raised to at least 3 and written back.
    void (*DisplayForm)(vyx_dbcancel* self, const char* dbs, const vyx_cancel_target* target,
                        const char* sql, std::int16_t* DelaySecs);
    // Stops and hides the window, detaching the target and keeping the
    // window's position; returns the cancelled flag (0 before the first
    // DisplayForm, and then does nothing).
    int (*HideForm)(vyx_dbcancel* self);
    int (*IsCancelled)(vyx_dbcancel* self);
    void (*SetPos)(vyx_dbcancel* self, std::int32_t FormTop, std::int32_t FormLeft);
    void (*SetStartMin)(vyx_dbcancel* self, int StartMin);
};

struct vyx_dbcancel {
    const vyx_dbcancel_ops* ops;
};

typedef void* (*vyx_create_object_fn)(const char* progid);
typedef int (*vyx_can_unload_now_fn)(void);
}

namespace vyx {

inline constexpr const char* dbcancel_progid = "VYXCancel.DBCancel";
inline constexpr const char* create_object_entry = "vyx_create_object";
inline constexpr const char* can_unload_now_entry = "vyx_can_unload_now";

// Owns one cancel_object object and calls its operations. GUI thread only.
class dbcancel_ref {
  public:
    dbcancel_ref() = default;
    explicit dbcancel_ref(vyx_dbcancel* object) : p_(object) {}
    dbcancel_ref(dbcancel_ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    dbcancel_ref& operator=(dbcancel_ref&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~dbcancel_ref() { reset(); }

    explicit operator bool() const { return p_ != nullptr; }
    vyx_dbcancel* get() const { return p_; }
    void reset() {
        if (vyx_dbcancel* p = std::exchange(p_, nullptr)) p->ops->Release(p);
    }

    int SetDebug(bool on, const std::string& file) const {
        return p_->ops->SetDebug(p_, on ? 1 : 0, file.c_str());
    }
    void SetPos(std::int32_t top, std::int32_t left) const { p_->ops->SetPos(p_, top, left); }
    void SetStartMin(bool on) const { p_->ops->SetStartMin(p_, on ? 1 : 0); }
    void DisplayForm(const std::string& dbs, const vyx_cancel_target* target,
                     const std::string& sql, std::int16_t& delay_secs) const {
        p_->ops->DisplayForm(p_, dbs.c_str(), target, sql.c_str(), &delay_secs);
    }
    bool HideForm() const { return p_->ops->HideForm(p_) != 0; }
    bool closeform() const { return p_->ops->closeform(p_) != 0; }
    bool IsCancelled() const { return p_->ops->IsCancelled(p_) != 0; }
    std::int32_t getLeft() const { return p_->ops->getLeft(p_); }
    std::int32_t getTop() const { return p_->ops->getTop(p_); }

  private:
    vyx_dbcancel* p_ = nullptr;
};

}  // namespace vyx
