/*
 * Turns the engine's requests for message boxes, text prompts, file choices and status text into
 * Qt dialogs, and keeps the registry of windows that can be opened by name. Requests are converted
 * to Qt values on the way in and the answers are converted back on the way out, with an empty
 * optional standing for a cancelled prompt or file choice. The registry is one map for the whole
 * process: both forms of register_window write to it, and show_window and both forms of
 * open_window end in the same lookup. A window has to be registered before it is asked for,
 * otherwise the request returns false and shows nothing.
 */
#include "shell/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

#include <map>

#include "odbc/odbc_state.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "shell/register_components_dialog.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

QMessageBox::StandardButtons to_buttons(msg_buttons b) {
    switch (b) {
        case msg_buttons::ok:
            return QMessageBox::Ok;
        case msg_buttons::ok_cancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case msg_buttons::yes_no:
            return QMessageBox::Yes | QMessageBox::No;
        case msg_buttons::yes_no_cancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case msg_buttons::retry_cancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case msg_buttons::abort_retry_ignore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only when b holds a value outside the enumeration; the box still gets one button to
    // close it with.
    return QMessageBox::Ok;
}

QMessageBox::Icon to_icon(msg_icon i) {
    switch (i) {
        case msg_icon::none:
            return QMessageBox::NoIcon;
        case msg_icon::information:
            return QMessageBox::Information;
        case msg_icon::warning:
            return QMessageBox::Warning;
        case msg_icon::error:
            return QMessageBox::Critical;
        case msg_icon::question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

std::map<std::string, std::function<void(const window_request&)>>& windows() {
    // Built on first use, so a registration made while other static objects are being set up
    // already finds a live map.
    static std::map<std::string, std::function<void(const window_request&)>> map;
    return map;
}

// "Caption|*.a;*.b|Caption|*.c" as Qt's "Caption (*.a *.b);;Caption (*.c)".
QString qt_filter(const std::string& filter) {
    QStringList parts = to_q(filter).split('|');
    QStringList out;
    // Items are taken in pairs. A last caption without a pattern is dropped, and an empty filter,
    // which splits into one empty part, gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString caption = parts[i];
        // Qt reads the patterns from the parentheses, so a caption that has them already is kept
        // whole: "Libraries (*.so)|*.so" becomes "Libraries (*.so)".
        if (!caption.contains('(')) caption += " (" + patterns + ")";
        out << caption;
    }
    return out.join(";;");
}

msg_answer from_button(int b) {
    switch (b) {
        case QMessageBox::Cancel:
            return msg_answer::cancel;
        case QMessageBox::Yes:
            return msg_answer::yes;
        case QMessageBox::No:
            return msg_answer::no;
        case QMessageBox::Retry:
            return msg_answer::retry;
        case QMessageBox::Abort:
            return msg_answer::abort;
        case QMessageBox::Ignore:
            return msg_answer::ignore;
        // Ok ends here, and so does a result that matches no button above.
        default:
            return msg_answer::ok;
    }
}

}  // namespace

msg_answer qt_host::show_msgbox(const msg_request& request) {
    QMessageBox box(to_icon(request.icon), to_q(request.title.empty() ? "VYX" : request.title),
                    to_q(request.text).replace("\r\n", "\n"), to_buttons(request.buttons), parent_);
    // The cancel window stays on top while a statement runs; a question
    // asked meanwhile (closing a window, exiting) must come above it.
    if (query_running) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (request.help_topic != 0) box.addButton(QMessageBox::Help);
    // The window manager gives the keys back to the box's owner (the main
    // window) when it closes: the window that had them (a dialog the box
    // told about, say) has them again.
    const QPointer<QWidget> had_keys = QApplication::activeWindow();
    int b = 0;
    // Help opens the topic and leaves the question open for its answer.
    while ((b = box.exec()) == QMessageBox::Help) {
        std::int32_t hwnd = 0;
        show_help(request.help_topic, hwnd);
    }
    // The guarded pointer is null when that window was destroyed while the box was open, and a
    // window hidden meanwhile is not brought back.
    if (had_keys && had_keys->isVisible() && QApplication::activeWindow() != had_keys)
        had_keys->activateWindow();
    return from_button(b);
}

std::optional<std::string> qt_host::input_box(const std::string& prompt, const std::string& title,
                                              const std::string& initial) {
    bool ok = false;
    QString v = QInputDialog::getText(parent_, to_q(title), to_q(prompt), QLineEdit::Normal,
                                      to_q(initial), &ok);
    // Only the flag tells Cancel from an empty entry, since getText returns an empty string for
    // both.
    if (!ok) return std::nullopt;
    return from_q(v);
}

void qt_host::set_status(const std::string& text) {
    // A parent of neither kind, or no parent, drops the text without an error.
    if (auto* main = qobject_cast<main_window*>(parent_))
        main->show_status(text);
    else if (auto* mw = qobject_cast<QMainWindow*>(parent_))
        mw->statusBar()->showMessage(to_q(text));
}

void qt_host::pump_events() {
    // Handlers of waiting events run inside this call, so a caller must expect its own state to
    // have changed when it returns.
    QCoreApplication::processEvents();
}

bool qt_host::show_window(const std::string& name) {
    return open_window(name);
}

std::optional<file_dialog_answer> qt_host::choose_file(const file_dialog_request& request) {
    const QString filter = qt_filter(request.filter);
    const QStringList filters = filter.split(";;");
    // The index counts from 1: 2 picks filters[1]. An index out of range leaves the choice of
    // filter to the dialog.
    QString selected = request.filter_index >= 1 && request.filter_index <= filters.size()
                           ? filters[request.filter_index - 1]
                           : QString();
    QWidget* owner = parent_ ? parent_ : main_form();
    // The save dialog does not ask before an existing file is chosen, so the caller may get the
    // path of a file that is already there.
    const QString path =
        request.save
            ? QFileDialog::getSaveFileName(owner, to_q(request.title), to_q(request.file_name),
                                           filter, &selected, QFileDialog::DontConfirmOverwrite)
            : QFileDialog::getOpenFileName(owner, to_q(request.title), to_q(request.file_name),
                                           filter, &selected);
    if (path.isEmpty()) return std::nullopt;
    file_dialog_answer a;
    a.path = from_q(path);
    // indexOf gives -1 for a filter that is not in the list, which would make 0; the lower bound
    // turns that into the first filter.
    a.filter_index = std::max(1, static_cast<int>(filters.indexOf(selected)) + 1);
    return a;
}

void register_window(const std::string& name, std::function<void()> show) {
    // Wraps the plain function so that the map holds one kind of entry; the request is dropped.
    // Registering a name again replaces its earlier window.
    windows()[name] = [show = std::move(show)](const window_request&) { show(); };
}

void register_window(const std::string& name, std::function<void(const window_request&)> show) {
    windows()[name] = std::move(show);
}

bool has_window(const std::string& name) {
    return windows().count(name) != 0;
}

bool open_window(const std::string& name) {
    return open_window(name, window_request{});
}

bool open_window(const std::string& name, const window_request& request) {
    auto it = windows().find(name);
    if (it == windows().end()) return false;
    // For a modal window this returns only after the window has closed, so true means it was shown
    // and not what the user did in it.
    it->second(request);
    return true;
}

void register_shell_windows() {
    register_window("dbaregserv", [] {
        register_components_dialog dlg(main_form());
        dlg.exec();
    });
}

void qt_host::restore_cursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace vyx
