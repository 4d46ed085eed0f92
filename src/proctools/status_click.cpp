/*
 * Opens a status bar's message in the viewer when the bar is clicked and the message is long.
 */
#include "proctools/status_click.h"

#include <QEvent>
#include <QStatusBar>

#include "core/utf8.h"
#include "platform/qt_text.h"
#include "shell/forms.h"
#include "shell/window_utils.h"

namespace vyx {
namespace {

class status_click_filter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* bar = qobject_cast<QStatusBar*>(watched)) {
                std::string text = from_q(bar->currentMessage());
                // A message of exactly 30 characters opens nothing; 31 is the first length that
                // does.
                if (char_count(text) > 30) show_msgbox(text, main_form());
            }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

void view_long_status_on_click(QStatusBar* bar) {
    // The bar owns the filter and deletes it.
    bar->installEventFilter(new status_click_filter(bar));
}

}  // namespace vyx
