#pragma once
// What the Build Query window tests share: windows opened on a query of
// connection db_ (closed by close_windows), the text of their SQL box, and
// a step run on the modal dialog a command opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "qb_fixture.h"
#include "qbuilder/query_builder_window.h"
#include "window_kit/forms.h"

namespace vyx::test {

// Runs step on the modal dialog of type T once the caller's command waits in
// its exec. A dialog that reads the catalog while it loads lets events run
// during the wait (on a busy machine, long enough for the timer to fire): the
// step waits until the dialog's own event loop is running (for at most ten
// seconds, then it runs on whatever is there).
template <class T>
void on_modal(std::function<void(T&)> step, int loop_level = -1, int tries = 1000) {
    if (loop_level < 0) loop_level = QThread::currentThread()->loopLevel();
    QTimer::singleShot(0, [step, loop_level, tries] {
        if (QThread::currentThread()->loopLevel() <= loop_level && tries > 0) {
            QTimer::singleShot(
                10, [step, loop_level, tries] { on_modal<T>(step, loop_level, tries - 1); });
            return;
        }
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d) << "no dialog of the kind expected";
        step(*d);
    });
}

class qb_window_test : public qb_test {
  protected:
    // A window on sql, shown, its query loaded.
    query_builder_window* open(const std::string& sql) {
        auto* w = new query_builder_window;
        windows_.emplace_back(w);
        w->dbnum = db_;
        w->Form_Load();
        w->sql = sql;
        w->query_source = "S";
        w->setgui(false);
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Deletes the windows open() made that are still there.
    void close_windows() {
        for (auto& w : windows_) {
            if (!w) continue;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            form_unloaded(w);
            delete w.data();
        }
        windows_.clear();
    }
    static std::string sql_of(query_builder_window* w) {
        return w->txtsql->toPlainText().toStdString();
    }

    int db_ = 1;
    std::vector<QPointer<query_builder_window>> windows_;
};

}  // namespace vyx::test
