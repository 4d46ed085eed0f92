/*
 * Runs the caller's window factory and shows the result, turning a std::exception into a message
 * box and a null return; other exceptions pass through.
 */
#include "shell/app_main.h"

#include <QWidget>
#include <exception>

#include "core/host.h"

namespace vyx {

std::string startup_error_message(const std::string& error_text) {
    std::string msg = "Error initialising VYX.\r\n" + error_text;
    if (msg.find("XPNetMenu") != std::string::npos)
        msg +=
            "\r\n\r\nThis problem is caused by VYX not being installed correctly. "
            "Please run file ocx_register_v8.bat to correct this problem.";
    return msg;
}

QWidget* app_main(const std::function<QWidget*()>& create_and_load) {
    // Qt's widgets need no common-controls registration.
    try {
        // The factory must return a window, since the pointer is used without a check.
        QWidget* w = create_and_load();
        w->show();
        return w;
    } catch (const std::exception& e) {
        msgbox(startup_error_message(e.what()));
    }
    return nullptr;
}

}  // namespace vyx
