#pragma once
// One menu bar for the whole workspace, as in an MDI frame: a work window
// builds its menus on a menu bar of its own and registers that bar here.
// While the window sits in the main window's workspace its own bar stays
// hidden and the main window's bar shows the active window's menus (the
// same QMenu objects, so checks, enabling and hiding done by the window show
// at once); with no active window the main window shows its own menus.
// The frame's Window menu joins the menus of every window that has none of
// its own, before its Help menu, so that Alt+W reaches the window list from
// any window of the workspace.
//
// The menu actions stay registered with the window as well (the window adds
// them to itself for its shortcuts); a QAction shown in both places is one
// shortcut, never an ambiguous pair.
//
// UI thread only.
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace vyx {

// Records bar as the menu bar of window (a work window of the workspace).
void register_menus(QWidget* window, QMenuBar* bar);
// The registered menu bar of window, or null.
QMenuBar* registered_menus(const QWidget* window);

// The main window's side: shows the menus of the active work window on the
// frame's menu bar, or the frame's own.
class shared_menu_bar : public QObject {
  public:
    explicit shared_menu_bar(QMainWindow* frame);
    // Takes the frame's present menus as its own (call after building them).
    void keep_own_menus();
    // The frame's Window menu, merged into the menus of windows without one.
    void set_window_menu(QAction* menu) { window_menu_ = menu; }
    // A work window entered the workspace: its own bar is hidden.
    void adopt(QWidget* window);
    // Shows window's menus (null or a window without menus: the frame's own).
    void show_menus_of(QWidget* window);
    // The window whose menus are shown, or null for the frame's own.
    QWidget* shown_window() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void put(QList<QAction*> menus);

    QMainWindow* frame_;
    // The frame's bar; it may go before the workspace while the frame is
    // destroyed, and the workspace still reports activations then.
    QPointer<QMenuBar> bar_;
    QList<QAction*> own_;
    QPointer<QAction> window_menu_;
    QPointer<QWidget> shown_;
};

}  // namespace vyx
