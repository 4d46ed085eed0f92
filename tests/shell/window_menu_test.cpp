// The Window menu of the one menu bar: every window of the workspace has
// it, its own or the main window's, so that Alt+W lists the windows from
// anywhere and a window's number brings that window forward.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "stmttools/run_window.h"
#include "ui_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/shared_menus.h"

namespace vyx {
namespace {

class window_menu : public test::shell_ui_test {
  protected:
    void TearDown() override {
        if (run_window* log = run_window::instance(false)) delete log;
        shell_ui_test::TearDown();
    }
    // A work window with menus of its own and no Window menu among them, as
    // the Data Compare and admin windows have, and a text box to type in.
    QMainWindow* work_window(const QString& title) {
        auto* w = new QMainWindow;
        form_init(w, "dbadatacomp");
        w->setWindowTitle(title);
        auto* bar = new QMenuBar(w);
        bar->addMenu("&Close");
        bar->addMenu("&Compare")->addAction("&Run");
        bar->addMenu("&Help")->addAction("H&elp");
        w->setMenuBar(bar);
        register_menus(w, bar);
        w->setCentralWidget(new QPlainTextEdit(w));
        mdi().add_child(w)->show();
        return w;
    }
    QStringList bar_titles() {
        QStringList titles;
        for (QAction* a : mdi().menuBar()->actions()) titles << a->text();
        return titles;
    }
    // Alt+W and "1" with the focus in the Data Compare-like window or in
    // the Run window.
    void alt_w_round(bool in_run);
    void activate(QWidget* w) {
        mdi().mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        QApplication::processEvents();
    }
};

// Alt+W in a window without a Window menu of its own (the Run window, a
// window like Data Compare) opens the main window's Window menu, before
// Help; "1" there brings the first window forward instead of reaching the
// text the focus is in.
void window_menu::alt_w_round(bool in_run) {
    QMainWindow* first = work_window("Data Compare");
    run_window* run = run_window::instance(true);
    ASSERT_TRUE(run);
    qobject_cast<QMdiSubWindow*>(run->parentWidget())->show();
    QWidget* w = in_run ? static_cast<QWidget*>(run) : first;
    activate(in_run ? static_cast<QWidget*>(first) : run);
    activate(w);
    ASSERT_EQ(mdi().mdi_area()->activeSubWindow()->widget(), w);
    const QStringList titles = bar_titles();
    EXPECT_EQ(titles.count("&Window"), 1) << titles.join(",").toStdString();
    EXPECT_EQ(titles.indexOf("&Window") + 1, titles.indexOf("&Help"))
        << titles.join(",").toStdString();
    auto* text = w->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    mdi().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi()));
    text->setFocus();
    const QString before = text->toPlainText();
    QTest::keyClick(text, Qt::Key_W, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup) << "Alt+W opened no menu";
    EXPECT_EQ(popup->title(), "&Window");
    QStringList entries;
    for (QAction* a : popup->actions())
        if (a->isCheckable()) entries << a->text();
    EXPECT_EQ(entries, QStringList({"&1 Data Compare", "&2 " + run->windowTitle()}));
    QTest::keyClick(popup, Qt::Key_1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(mdi().mdi_area()->activeSubWindow()->widget(), first);
    EXPECT_EQ(text->toPlainText(), before);
    form_unloaded(first);
}

TEST_F(window_menu, alt_w_lists_the_windows_from_a_window_like_data_compare) {
    alt_w_round(false);
}

TEST_F(window_menu, alt_w_lists_the_windows_from_the_run_window) {
    alt_w_round(true);
}

// With no window in the workspace the main window's own menus have the
// Window menu too.
TEST_F(window_menu, the_main_window_s_own_menus_have_it) {
    EXPECT_EQ(bar_titles(), QStringList({"&File", "&Options", "&Window", "&Help"}));
}

}  // namespace
}  // namespace vyx
