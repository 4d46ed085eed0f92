#include "shell/server_wait_box.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <limits>

#include "platform/qt_text.h"

namespace vyx {

namespace {

constexpr std::chrono::milliseconds show_after{700};

}  // namespace

server_wait_box::server_wait_box(QWidget* parent, const std::string& text)
    : before_(QApplication::activeWindow()),
      box_(new QProgressDialog(to_q(text), QProgressDialog::tr("Cancel"), 0, 0, parent)) {
    box_->setWindowTitle(to_q(text));
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    // A server that answers at once shows no window: the box comes only
    // when the wait goes on (the sign-on lets events in while it waits).
    box_->setMinimumDuration(std::numeric_limits<int>::max());
    QTimer::singleShot(show_after, box_, [box = box_] { box->show(); });
}

server_wait_box::~server_wait_box() {
    delete box_;
    if (before_) before_->activateWindow();
}

std::function<bool()> server_wait_box::cancelled() const {
    QProgressDialog* box = box_;
    return [box] { return box->wasCanceled(); };
}

}  // namespace vyx
