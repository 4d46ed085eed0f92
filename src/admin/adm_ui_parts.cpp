/*
 * Opens a widget's text in a message box on a mouse release, using an event filter that asks a
 * callback for the current text each time.
 */
#include "admin/adm_ui_parts.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "core/utf8.h"
#include "shell/window_utils.h"

namespace vyx {
namespace {

class click_viewer : public QObject {
  public:
    click_viewer(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                 int longer_than, bool can_save)
        : QObject(widget),
          owner_(owner),
          text_(std::move(text)),
          longer_than_(longer_than),
          can_save_(can_save) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            std::string t = text_();
            // Counts characters, not bytes. With a limit of 40, a text of 40 does nothing and one
            // of 41 opens.
            if (static_cast<int>(char_count(t)) > longer_than_)
                show_msgbox(t, owner_.data(), "", true, can_save_);
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    // Turns null if the owner is destroyed before the widget.
    QPointer<QWidget> owner_;
    std::function<std::string()> text_;
    int longer_than_;
    bool can_save_;
};

}  // namespace

void view_text_on_click(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                        int longer_than, bool can_save) {
    // The widget is the filter's parent and deletes it.
    widget->installEventFilter(
        new click_viewer(widget, owner, std::move(text), longer_than, can_save));
}

}  // namespace vyx
