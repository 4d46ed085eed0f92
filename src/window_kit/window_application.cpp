/*
 * Wraps the delivery of each input event in an abort scope of the receiver's window, then lets
 * QApplication deliver it as usual; other events, and receivers for which window_abort gives
 * nothing, go through without a scope.
 */
#include "window_kit/window_application.h"

#include <QEvent>
#include <memory>
#include <optional>

#include "core/abort_signal.h"
#include "window_kit/run_scope.h"

namespace vyx {
namespace {

bool is_input(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

window_application::window_application(int& argc, char** argv) : QApplication(argc, argv) {}

bool window_application::notify(QObject* receiver, QEvent* event) {
    // Declared outside the if so that the scope lasts until the handlers called by
    // QApplication::notify have returned.
    std::optional<abort_scope> scope;
    if (event && receiver && is_input(event->type()))
        if (std::shared_ptr<abort_signal> own = window_abort(receiver))
            scope.emplace(std::move(own), true);
    return QApplication::notify(receiver, event);
}

}  // namespace vyx
