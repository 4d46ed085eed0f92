#pragma once
// A window's run as Esc and its close box meet it: while the run is under
// way (its Abort offered, as the run offers it) each asks the run to stop
// and the window stays; with no run Esc closes the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <string>

#include "core/state.h"
#include "support/event_loop.h"
#include "window_kit/window_helpers.h"

namespace vyx::test {

inline void expect_esc_and_the_close_box_stop_the_run(QWidget* form, QAbstractButton* abort,
                                                      QWidget* key_target) {
    QPointer<QWidget> w(form);
    EXPECT_FALSE(abort->isEnabled() && !abort->isHidden()) << "Abort is offered with no run";
    for (const char* way : {"Esc", "the close box"}) {
        SCOPED_TRACE(way);
        abort_flag = false;
        {
            const abort_offered running(abort);
            if (std::string(way) == "Esc") {
                QTest::keyClick(key_target, Qt::Key_Escape);
            } else {
                form->close();
            }
            settle_events();
            ASSERT_FALSE(w.isNull()) << "the window went during its run";
        }
        EXPECT_TRUE(abort_flag) << "the run was not asked to stop";
        EXPECT_TRUE(form->isVisible()) << "the window went during its run";
    }
    abort_flag = false;
    QTest::keyClick(key_target, Qt::Key_Escape);
    settle_events();
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "Esc did not close the window";
}

}  // namespace vyx::test
