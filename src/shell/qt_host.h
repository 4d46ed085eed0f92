#pragma once
// The interactive host: Qt dialogs over the main window.
#include "core/host.h"

class QWidget;

namespace vyx {

class qt_host : public host {
public:
    // parent: the window that owns the dialogs (may be null).
    explicit qt_host(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    msg_answer show_msgbox(const msg_request& request) override;
    std::optional<std::string> input_box(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    void set_status(const std::string& text) override;
    void pump_events() override;
    void restore_cursor() override;

private:
    QWidget* parent_;
};

}  // namespace vyx
