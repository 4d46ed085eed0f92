#pragma once
// The interactive host: Qt dialogs over the main window, and the windows
// the engine may ask for by name.
//
// UI thread only.
#include <functional>
#include <string>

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
    bool show_window(const std::string& name) override;
    std::optional<file_dialog_answer> choose_file(const file_dialog_request& request) override;

  private:
    QWidget* parent_;
};

// A modal window the interactive host shows by name ("dbaregserv", and the
// windows later subsystems install, such as "dbaoptions").
void register_window(const std::string& name, std::function<void()> show);
bool has_window(const std::string& name);
// Shows a registered window; false when none is registered under the name.
bool open_window(const std::string& name);

// What an opener tells a window it shows by name: the page to show first
// ("" for the window's first page) and the connection it was opened for
// (0 for none). The host's show_window passes neither.
struct window_request {
    std::string start_tab;
    int dbnum = 0;
};
void register_window(const std::string& name, std::function<void(const window_request&)> show);
bool open_window(const std::string& name, const window_request& request);

// The windows of the main window's subsystem (the component registration
// window) join the registry.
void register_shell_windows();

}  // namespace vyx
