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
#include <vector>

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
#include "window_kit/window_fit.h"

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
const char* const placed_mark = "vyx_placed_in_workspace";

}  // namespace

void main_window::watch_child(QWidget* form, QMdiSubWindow* sub) {
    form->installEventFilter(this);
    // The frame's Close item only names its key. Its keys (Ctrl+F4, and
    // Ctrl+W, a key of the windows themselves) belong to an item of a
    // pop-up menu that no window shows: on an X display they reach no
    // window, and where they do, a second claim on Ctrl+F4 would make the
    // key fire neither. The main window's Ctrl+F4 closes the window in front.
    if (QMenu* frame_menu = sub->systemMenu())
        for (QAction* a : frame_menu->actions())
            if (a->shortcuts().contains(close_window_key())) {
                a->setShortcuts({});
                a->setText(a->text() + '\t' +
                           close_window_key().toString(QKeySequence::NativeText));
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
        // The whole title: a button too narrow for it shows its end, where
        // the window's object stands.
        add_button(h, general_picture(form_name(form)), title, general_letter, "S", form);
        if (sm_tool* b = button_of(form)) {
            b->set_tooltip(title);
            tag_with_connection(form, b);
        }
        connect(form, &QObject::destroyed, this, [this, h] { remove_button(h); });
    } catch (const std::exception& e) {
        trace_error("ensure_button", e.what());
    }
}

void main_window::tag_with_connection(QWidget* form, sm_tool* button) {
    const auto* c = dynamic_cast<const connection_form*>(form);
    if (!c) return;
    const int dbnum = c->form_dbnum();
    button->tag = dbnum > 0 ? std::to_string(dbnum) : std::string();
    QMdiSubWindow* active = mdi_->activeSubWindow();
    if (active && active->widget() == form) set_caption(dbnum);
}

bool main_window::eventFilter(QObject* watched, QEvent* event) {
    auto* form = qobject_cast<QWidget*>(watched);
    if (!form) return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // A window placed before it joined the workspace (by its own size
        // and the main window's corner), or whose frame takes its size when
        // it first shows, still shows whole above the window bar.
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (sub && !sub->property(placed_mark).toBool()) {
            sub->setProperty(placed_mark, true);
            QPointer<QMdiSubWindow> s(sub);
            QTimer::singleShot(0, this, [s] {
                if (s) keep_in_workspace(s);
            });
        }
    } else if (event->type() == QEvent::Close) {
        // A window that closes itself (its Exit or Close) leaves its frame:
        // once the close has been carried out, the frame goes too. Which
        // window comes forward then is settled now, while the closing one
        // still has its place and state.
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (!sub) return QMainWindow::eventFilter(watched, event);
        QMdiSubWindow* active = mdi_->currentSubWindow();
        const bool was_active = active == sub || !active;
        closing_child c;
        c.form = form;
        c.sub = sub;
        c.next = was_active ? window_after(sub) : active;
        c.maximized = was_active ? sub->isMaximized() : active->isMaximized();
        // Another window still shown there refused its close.
        std::erase_if(closing_children_, [form](const closing_child& e) {
            return e.form != form && e.form && !e.form->isHidden();
        });
        if (closing_child* known = closing_entry(form))
            *known = c;
        else
            closing_children_.push_back(c);
        QTimer::singleShot(0, this, [this, c] { finish_child_close(c); });
    } else if (event->type() == QEvent::Hide) {
        // The close has been carried out. The windows that ask their
        // questions and let pending events run while they close (their
        // button leaves the bar meanwhile) are not hidden yet when the
        // step above first runs.
        if (const closing_child* c = closing_entry(form)) {
            const closing_child copy = *c;
            QTimer::singleShot(0, this, [this, copy] { finish_child_close(copy); });
        }
    } else if (event->type() == QEvent::WindowTitleChange) {
        if (sm_tool* b = button_of(form); b && b->key().rfind(general_letter, 0) == 0) {
            const std::string title = from_q(form->windowTitle());
            b->set_caption(title);
            b->set_tooltip(title);
            set_caption_length(b);
            // The title changes with the window's connection (the Run
            // window's is set once its statements are loaded).
            tag_with_connection(form, b);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

main_window::closing_child* main_window::closing_entry(const QWidget* form) {
    std::erase_if(closing_children_, [](const closing_child& c) { return c.form.isNull(); });
    for (closing_child& c : closing_children_)
        if (c.form == form) return &c;
    return nullptr;
}

void main_window::finish_child_close(const closing_child& c) {
    if (c.form) {
        closing_child* known = closing_entry(c.form);
        // Carried out already.
        if (!known) return;
        // Still under way (its questions), refused, or minimised (the frame
        // hides a minimised window).
        if (!c.form->isHidden() || (c.sub && c.sub->isMinimized())) return;
        std::erase_if(closing_children_, [&c](const closing_child& e) { return e.form == c.form; });
    }
    // A frame closed with its close box or Ctrl+F4 has left the workspace
    // already.
    if (c.sub && mdi_->subWindowList().contains(c.sub)) child_closed(c.form, c.sub);
    bring_forward(c.next, c.maximized);
}

void main_window::child_closed(QWidget* form, QMdiSubWindow* sub) {
    if (form) do_unload(form);
    mdi_->removeSubWindow(sub);
    sub->deleteLater();
}

QMdiSubWindow* main_window::window_after(QMdiSubWindow* sub) const {
    const QList<QMdiSubWindow*> open = mdi_->subWindowList();
    const auto usable = [&](QMdiSubWindow* w) {
        return w && w != sub && open.contains(w) && w->widget() && !w->widget()->isHidden();
    };
    if (auto it = opened_from_.find(sub); it != opened_from_.end() && usable(it->second))
        return it->second;
    const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (usable(*it)) return *it;
    return nullptr;
}

void main_window::bring_forward(QMdiSubWindow* next, bool maximized) {
    if (closing_ || unloaded_) return;
    // The workspace may have moved on to another window in the meantime
    // (the one made first); the chosen one replaces it, in the same state.
    if (!next || !mdi_->subWindowList().contains(next) || !next->widget() ||
        next->widget()->isHidden())
        next = window_after(nullptr);
    if (!next) {
        menus_->show_menus_of(nullptr);
        set_caption(0);
        return;
    }
    if (next->isMinimized() || (maximized && !next->isMaximized())) {
        if (maximized)
            next->showMaximized();
        else
            next->showNormal();
    }
    mdi_->setActiveSubWindow(next);
    // Its title and menus, also when the workspace had made it active already.
    on_subwindow_activated(next);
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
