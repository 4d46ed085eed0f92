#include "shell/qt_host.h"

#include <QApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "platform/qt_text.h"

namespace vyx {
namespace {

QMessageBox::StandardButtons to_buttons(msg_buttons b) {
    switch (b) {
        case msg_buttons::ok: return QMessageBox::Ok;
        case msg_buttons::ok_cancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case msg_buttons::yes_no: return QMessageBox::Yes | QMessageBox::No;
        case msg_buttons::yes_no_cancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case msg_buttons::retry_cancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case msg_buttons::abort_retry_ignore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon to_icon(msg_icon i) {
    switch (i) {
        case msg_icon::none: return QMessageBox::NoIcon;
        case msg_icon::information: return QMessageBox::Information;
        case msg_icon::warning: return QMessageBox::Warning;
        case msg_icon::error: return QMessageBox::Critical;
        case msg_icon::question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

msg_answer from_button(int b) {
    switch (b) {
        case QMessageBox::Cancel: return msg_answer::cancel;
        case QMessageBox::Yes: return msg_answer::yes;
        case QMessageBox::No: return msg_answer::no;
        case QMessageBox::Retry: return msg_answer::retry;
        case QMessageBox::Abort: return msg_answer::abort;
        case QMessageBox::Ignore: return msg_answer::ignore;
        default: return msg_answer::ok;
    }
}

}  // namespace

msg_answer qt_host::show_msgbox(const msg_request& request) {
    QMessageBox box(to_icon(request.icon), to_q(request.title.empty() ? "VYX" : request.title),
                    to_q(request.text), to_buttons(request.buttons), parent_);
    return from_button(box.exec());
}

std::optional<std::string> qt_host::input_box(const std::string& prompt, const std::string& title,
                                              const std::string& initial) {
    bool ok = false;
    QString v = QInputDialog::getText(parent_, to_q(title), to_q(prompt), QLineEdit::Normal,
                                      to_q(initial), &ok);
    if (!ok) return std::nullopt;
    return from_q(v);
}

void qt_host::set_status(const std::string& text) {
    if (auto* mw = qobject_cast<QMainWindow*>(parent_)) mw->statusBar()->showMessage(to_q(text));
}

void qt_host::pump_events() { QCoreApplication::processEvents(); }

void qt_host::restore_cursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace vyx
