#pragma once
// The window test every workspace window shares: in the workspace the
// window's menus show on the main window's one bar and its own bar hides.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <initializer_list>

#include "window_kit/shared_menus.h"

namespace vyx::test {

// Each of menus (titles with their "&") is on the main window's bar once
// the window's menus are shown there.
inline void expect_menus_on_main_bar(QMainWindow* w, std::initializer_list<const char*> menus) {
    QMainWindow frame;
    frame.menuBar()->addMenu("&File");
    auto* bar = new shared_menu_bar(&frame);
    bar->keep_own_menus();
    bar->adopt(w);
    bar->show_menus_of(w);
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions()) titles << a->text();
    for (const char* menu : menus)
        EXPECT_TRUE(titles.contains(menu)) << menu << " in " << titles.join(",").toStdString();
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(w->menuBar()->isVisible());
}

}  // namespace vyx::test
