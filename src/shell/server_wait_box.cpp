#include "shell/server_wait_box.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/qt_text.h"

namespace vyx {

server_wait_box::server_wait_box(QWidget* parent, const std::string& text)
    : before_(QApplication::activeWindow()),
      box_(new QProgressDialog(to_q(text), QProgressDialog::tr("Cancel"), 0, 0, parent)) {
    box_->setWindowTitle(to_q(text));
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    box_->setMinimumDuration(0);
    box_->show();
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
