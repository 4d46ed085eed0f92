// The child windows of the workspace: every one has its window-bar button
// and its entry in the Window menu, and one that closes itself leaves no
// empty frame behind: the next window comes to the front with its menus.
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

// The letter of the window-bar buttons of windows that do not put
// themselves on the bar (the Run window, the admin windows ...).
constexpr char general_letter[] = "W";

// The picture of such a button, by the window's kind.
std::string general_picture(const std::string& form) {
    if (form == "dbalog") return "sql";
    if (form == "admcompare") return "compare";
    if (form == "dbadatacomp") return "datacomp";
    if (form.rfind("adm", 0) == 0) return "alter";
    return "appl";
}

const char* const window_entry_mark = "vyx_window_entry";
const char* const window_menu_mark = "vyx_window_menu";

}  // namespace

void main_window::watch_child(QWidget* form, QMdiSubWindow* sub) {
    form->installEventFilter(this);
    // The frame's Close keeps Ctrl+F4 alone: Ctrl+W, which the platform's
    // Close key adds, is a key of the windows themselves (Go to SQL window,
    // Line wrap), and a key that two items claim fires neither.
    if (QMenu* frame_menu = sub->systemMenu())
        for (QAction* a : frame_menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0) a->setShortcuts(keys);
        }
    // Once its load has run: the kinds that put themselves on the bar have
    // done so by then.
    QPointer<QWidget> f(form);
    QTimer::singleShot(0, this, [this, f] {
        if (f) ensure_button(f);
    });
}

void main_window::ensure_button(QWidget* form) {
    try {
        if (button_of(form)) return;
        const int h = form_handle(form);
        if (!h) return;
        const std::string title = from_q(form->windowTitle());
        add_button(h, general_picture(form_name(form)),
                   left_chars(title, static_cast<size_t>(std::max(caption_len, 8))), general_letter,
                   "S", form);
        if (sm_tool* b = button_of(form)) b->set_tooltip(title);
        connect(form, &QObject::destroyed, this, [this, h] { remove_button(h); });
    } catch (const std::exception& e) {
        trace_error("ensure_button", e.what());
    }
}

bool main_window::eventFilter(QObject* watched, QEvent* event) {
    auto* form = qobject_cast<QWidget*>(watched);
    if (!form) return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Close) {
        // A window that closes itself (its Exit or Close) leaves its frame:
        // once the close has been carried out, the frame goes too.
        QPointer<QWidget> f(form);
        QPointer<QMdiSubWindow> sub(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        QTimer::singleShot(0, this, [this, f, sub] {
            if (f && sub && f->isHidden() && !sub->isMinimized()) child_closed(f, sub);
        });
    } else if (event->type() == QEvent::WindowTitleChange) {
        if (sm_tool* b = button_of(form); b && b->key().rfind(general_letter, 0) == 0) {
            const std::string title = from_q(form->windowTitle());
            b->set_caption(left_chars(title, static_cast<size_t>(std::max(caption_len, 8))));
            b->set_tooltip(title);
            set_caption_length(b);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::child_closed(QWidget* form, QMdiSubWindow* sub) {
    do_unload(form);
    const bool was_active = mdi_->activeSubWindow() == sub;
    mdi_->removeSubWindow(sub);
    sub->deleteLater();
    if (!was_active && mdi_->activeSubWindow()) return;
    // The window used last before it comes to the front.
    const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it == sub || !(*it)->isVisible()) continue;
        mdi_->setActiveSubWindow(*it);
        return;
    }
    menus_->show_menus_of(nullptr);
    set_caption(0);
}

void main_window::hook_window_menus() {
    for (QAction* a : menuBar()->actions()) {
        QMenu* m = a->menu();
        if (!m || m->property(window_menu_mark).toBool()) continue;
        if (to_lower(from_q(m->title())) != "&window" && to_lower(from_q(m->title())) != "window")
            continue;
        m->setProperty(window_menu_mark, true);
        connect(m, &QMenu::aboutToShow, this, [this, m] { list_windows(m); });
    }
}

void main_window::list_windows(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->property(window_entry_mark).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty()) return;
    QAction* sep = menu->addSeparator();
    sep->setProperty(window_entry_mark, true);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        if (!sub->widget()) continue;
        ++n;
        QString text = sub->widget()->windowTitle();
        text.replace('&', "&&");
        QAction* a =
            menu->addAction((n < 10 ? QString("&%1 ").arg(n) : QString("%1 ").arg(n)) + text);
        a->setProperty(window_entry_mark, true);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdi_->setActiveSubWindow(target);
        });
    }
}

}  // namespace vyx
