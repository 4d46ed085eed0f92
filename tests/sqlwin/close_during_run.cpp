/*
 * Closes a SQL window while its own statement is still running and checks the order in which
 * things go. A timer is set before run_command is called; the wait loop inside that call lets the
 * timer fire, so the close request arrives while the run is still on the stack. The window has to
 * outlive run_command and goes when the pending events are settled after it. SetUp registers the
 * main window the exit case needs, and TearDown unloads the forms left over and clears the abort
 * flag before the base fixture ends.
 */
#include "close_during_run.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "core/options.h"
#include "core/state.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_state.h"
#include "support/event_loop.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

// The main window's File > Exit VYX (its menus leave the menu bar while a
// work window's menus show there).
QAction* exit_item(main_window& mdi) {
    for (QAction* a : mdi.findChildren<QAction*>())
        if (a->text() == "E&xit VYX") return a;
    return nullptr;
}

}  // namespace

void sql_close_during_run::SetUp() {
    sqlwin_test::SetUp();
    register_data_windows();
    mdi_ = std::make_unique<main_window>();
    register_form(mdi_.get(), "dbamdi");
}

void sql_close_during_run::TearDown() {
    mdi_.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
    abort_flag = false;
    sqlwin_test::TearDown();
}

void sql_close_during_run::check_close_during_run(const std::string& slow_sql) {
    pumping_host pumping;
    scoped_host installed(pumping);
    struct close_case {
        const char* how;
        bool own_grid;
        bool exit;
    };
    // File > Exit has to come last: it closes the main window, and each case looks up the exit
    // item there.
    const close_case cases[] = {
        {"close box, data grid", true, false},
        {"close box, Data Display window", false, false},
        {"File > Exit", true, true},
    };
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.how);
        pumping.transcript.clear();
        exec_hooks().open_sql_window(1, slow_sql);
        sql_window* w = nullptr;
        for (QWidget* f : loaded_forms())
            if (auto* s = dynamic_cast<sql_window*>(f)) w = s;
        ASSERT_NE(w, nullptr);
        w->show_data_grid = c.own_grid;
        // Turns null when the window is deleted, so its end can be checked without touching w.
        QPointer<sql_window> alive(w);
        // File > Exit asks first whether to exit, while "Prompt before
        // closing VYX" is ticked.
        pumping.answers = {msg_answer::yes};
        if (c.exit && prompt_on_exit) pumping.answers.push_back(msg_answer::yes);
        QAction* exit = exit_item(*mdi_);
        ASSERT_NE(exit, nullptr);
        // With w as the context object the call is dropped if the window is deleted before the
        // half second is over.
        QTimer::singleShot(500, w, [&c, w, exit] {
            if (c.exit)
                exit->trigger();
            else
                form_frame(w)->close();
        });
        w->run_command();
        // Has to stop the test on failure, since the lines below still use w.
        ASSERT_TRUE(alive) << "the window outlives the wait loop inside its own handler";
        EXPECT_FALSE(query_running);
        const std::vector<std::string> asked = pumping.messages();
        // A run that ended before the close names how it ended.
        std::string shown = "\n  status: " + status(w) + "\n  messages:";
        for (const std::string& m : asked) shown += "\n  " + m;
        EXPECT_NE(std::find(asked.begin(), asked.end(),
                            "A query is still running. Exiting can cause unpredictable results. "
                            "Do you still want to exit?"),
                  asked.end())
            << "the run ended before the close:" << shown;
        if (c.own_grid) {
            EXPECT_TRUE(grid(w).empty()) << "the statement was cancelled";
        }
        // The deletion put off during the run takes place here; w must not be used after it.
        settle_events();
        EXPECT_FALSE(alive) << "the window goes once its run has returned";
        if (c.exit) {
            EXPECT_FALSE(is_loaded(mdi_.get())) << "the main window closed after it";
        }
    }
}

}  // namespace vyx::test
