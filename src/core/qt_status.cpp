#include "core/qt_status.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/qt_text.h"

namespace vyx {

label_status::label_status(QLabel* label) : label_(label) {
    // A label's least width is its whole text unless one is set: a long
    // text would then make the window that holds it that wide.
    label_->setMinimumWidth(1);
}

void label_status::set_text(const std::string& text) {
    label_->setText(to_q(text));
}
std::string label_status::text() const {
    return from_q(label_->text());
}

void bar_status::set_text(const std::string& text) {
    bar_->showMessage(to_q(text));
}
std::string bar_status::text() const {
    return from_q(bar_->currentMessage());
}

}  // namespace vyx
