#pragma once
// A window's run as Esc, its close box and its own closing buttons meet it:
// while the run is under way (its Abort offered, as the run offers it:
// enabled, or shown) each asks the run to stop and the window stays; with
// no run the window's closing button (else Esc) closes the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "support/event_loop.h"
#include "window_kit/window_helpers.h"

namespace vyx::test {

// A way the user ends the window besides Esc and the close box: a click on
// its Close, OK, Cancel or Exit, or its File > Close.
struct closing_way {
    std::string name;
    std::function<void()> act;
};

// A click on the button, as the user gives it.
inline closing_way click_on(QAbstractButton* button) {
    return {"its " + button->text().toStdString() + " button",
            [button] { QTest::mouseClick(button, Qt::LeftButton); }};
}

// The window's menu item of that text (File > Close), chosen.
inline closing_way choose_item(QWidget* form, const QString& text) {
    QAction* item = nullptr;
    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == text) item = a;
    EXPECT_NE(item, nullptr) << text.toStdString();
    return {"its " + text.toStdString() + " item", [item] {
                if (item) item->trigger();
            }};
}

inline void expect_esc_and_the_close_box_stop_the_run(QWidget* form, QAbstractButton* abort,
                                                      QWidget* key_target,
                                                      const std::vector<closing_way>& buttons = {},
                                                      abort_offer how = abort_offer::enabled) {
    QPointer<QWidget> w(form);
    EXPECT_FALSE(run_under_way(abort)) << "Abort is offered with no run";
    std::vector<closing_way> ways = {
        {"Esc", [key_target] { QTest::keyClick(key_target, Qt::Key_Escape); }},
        {"the close box", [form] { form->close(); }}};
    ways.insert(ways.end(), buttons.begin(), buttons.end());
    for (const closing_way& way : ways) {
        SCOPED_TRACE(way.name);
        abort_flag = false;
        {
            const abort_offered running(abort, how);
            way.act();
            settle_events();
            ASSERT_FALSE(w.isNull()) << "the window went during its run";
            EXPECT_TRUE(form->isVisible()) << "the window went during its run";
        }
        EXPECT_TRUE(abort_flag) << "the run was not asked to stop";
    }
    abort_flag = false;
    const closing_way& after = buttons.empty() ? ways.front() : buttons.front();
    SCOPED_TRACE(after.name + " with no run");
    after.act();
    settle_events();
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window did not close";
}

}  // namespace vyx::test
