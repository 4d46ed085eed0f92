#include "window_kit/shared_menus.h"

#include <QAction>
#include <QActionEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace vyx {
namespace {

const char* const menus_property = "vyx_menu_bar";

// Every menu item with a key also belongs to the window itself, with the
// window as its reach, so that its key works wherever the focus is inside
// the window and nowhere else (two windows of a kind never share a key).
void keep_keys_on_window(QWidget* window, const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            keep_keys_on_window(window, sub->actions());
            continue;
        }
        if (a->shortcut().isEmpty()) continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (!window->actions().contains(a)) window->addAction(a);
    }
}

// A menu's title without its mnemonic and case, for telling menus apart.
QString plain_title(const QAction* menu) {
    return menu->text().remove('&').toLower();
}

}  // namespace

void register_menus(QWidget* window, QMenuBar* bar) {
    window->setProperty(menus_property, QVariant::fromValue(static_cast<QObject*>(bar)));
}

QMenuBar* registered_menus(const QWidget* window) {
    if (!window) return nullptr;
    return qobject_cast<QMenuBar*>(window->property(menus_property).value<QObject*>());
}

shared_menu_bar::shared_menu_bar(QMainWindow* frame) : QObject(frame), frame_(frame) {}

void shared_menu_bar::keep_own_menus() {
    bar_ = frame_->menuBar();
    own_ = bar_->actions();
}

void shared_menu_bar::adopt(QWidget* window) {
    QMenuBar* bar = registered_menus(window);
    if (!bar) return;
    bar->hide();
    keep_keys_on_window(window, bar->actions());
    // Menus the window adds or removes later reach the frame's bar too.
    bar->installEventFilter(this);
}

void shared_menu_bar::show_menus_of(QWidget* window) {
    QMenuBar* bar = registered_menus(window);
    shown_ = bar ? window : nullptr;
    if (bar) keep_keys_on_window(window, bar->actions());
    put(bar ? bar->actions() : own_);
}

void shared_menu_bar::put(QList<QAction*> menus) {
    QMenuBar* bar = bar_.data();
    if (window_menu_ && !menus.contains(window_menu_)) {
        const auto has = [&menus](const QString& title) {
            for (int i = 0; i < menus.size(); ++i)
                if (menus[i]->menu() && plain_title(menus[i]) == title) return i;
            return -1;
        };
        if (has("window") < 0) {
            const int help = has("help");
            menus.insert(help < 0 ? menus.size() : help, window_menu_.data());
        }
    }
    if (!bar || bar->actions() == menus) return;
    for (QAction* a : bar->actions()) bar->removeAction(a);
    bar->addActions(menus);
}

bool shared_menu_bar::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::Show) {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        // The window's bar never shows inside the workspace.
        if (type == QEvent::Show && bar) bar->hide();
        if (bar && shown_ && registered_menus(shown_) == bar) {
            QList<QAction*> menus = bar->actions();
            if (type == QEvent::ActionRemoved)
                menus.removeAll(static_cast<QActionEvent*>(event)->action());
            put(menus);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vyx
