/*
 * Gives a window a Help menu, and a status bar a click that opens its long message in the viewer.
 */
#include "proctools/window_parts.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QStatusBar>

#include "core/utf8.h"
#include "platform/qt_text.h"
#include "shell/form_setup.h"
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
                if (char_count(text) > 30) show_msgbox(text, main_form());
            }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

void view_long_status_on_click(QStatusBar* bar) {
    // As a child of the bar, the filter lives exactly as long as it is needed.
    bar->installEventFilter(new status_click_filter(bar));
}

void add_help_menu(QMenuBar* bar, QWidget* window, std::int32_t topic) {
    QMenu* help = bar->addMenu(QObject::tr("&Help"));
    // topic is captured by value because the action outlives this call. With window as the context
    // object, the connection ends when the window is destroyed.
    QAction* menhelp = help->addAction(QObject::tr("H&elp"), window, [topic] {
        std::int32_t hwnd = 0;
        show_help(topic, hwnd);
    });
    menhelp->setShortcut(QKeySequence(Qt::Key_F1));
    menu_set_picture(menhelp, "help");
    window->addAction(menhelp);
}

}  // namespace vyx
