// Starting and ending the interactive program: the start-up error, the
// first start on a fresh machine, the exit question, window places.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "connect/dsn_lists.h"
#include "connect/recent_list.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/recent_conns.h"
#include "core/settings.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "shell/app_main.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/version_check.h"
#include "support/event_loop.h"
#include "support/mute_server.h"
#include "ui_fixture.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

class startup_ui : public test::shell_ui_test {
  protected:
    // A main window through its full load.
    std::unique_ptr<main_window> load() {
        auto w = std::make_unique<main_window>();
        w->MDIForm_Load({});
        return w;
    }
};

TEST_F(startup_ui, a_failing_load_shows_the_start_up_error) {
    EXPECT_EQ(app_main([]() -> QWidget* { throw std::runtime_error("Out of memory"); }), nullptr);
    EXPECT_EQ(
        app_main([]() -> QWidget* { throw std::runtime_error("Class XPNetMenu not registered"); }),
        nullptr);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "Error initialising VYX.\r\nOut of memory");
    EXPECT_EQ(messages()[1],
              "Error initialising VYX.\r\nClass XPNetMenu not registered\r\n\r\n"
              "This problem is caused by VYX not being installed correctly. "
              "Please run file ocx_register_v8.bat to correct this problem.");
}

TEST_F(startup_ui, the_first_start_signs_on_to_the_demo_database) {
    register_cancel_component();
    auto w = load();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(max_rows, 50);
    EXPECT_EQ(conns[1].conn_name, "VYXDemo");
    EXPECT_EQ(w->windowTitle(), "VYXDemo");
    EXPECT_TRUE(cancel_task_started);
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Version", ""), current_version());
    ASSERT_GE(recent_conns.size(), 2u);
    EXPECT_TRUE(recent_conns[1].auto_connect);
    w->close();
    EXPECT_FALSE(cancel_task_started);
    EXPECT_EQ(henv, nullptr);
    EXPECT_TRUE(conns[1].conn_name.empty());
}

// On a new account only the batch start-up used to make these folders, so
// the first query's history line and File > Save Query failed.
TEST_F(startup_ui, a_fresh_install_makes_the_folders_it_writes_into) {
    register_cancel_component();
    for (const char* kind : {"d", "q"})
        ASSERT_FALSE(std::filesystem::exists(get_default_dir(kind))) << kind;
    auto w = load();
    std::string appdata = get_appdata_dir();
    for (const std::string* dir : {&appdata, &def_dir, &hist_dir, &query_dir}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir->c_str(), &st), 0) << *dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << *dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << *dir;
    }
    EXPECT_EQ(file_append_line(hist_dir + "/vyx_history.txt", "select 1"), "");
    EXPECT_EQ(write_file(query_dir + "/first.sql", "select 1", new_file_for::user), "");
    w->close();
}

TEST_F(startup_ui, without_an_automatic_connection_the_sign_on_window_asks) {
    Save_Setting(app_name, "Signon", "Version", current_version());
    Save_Setting(app_name, "Options", "ShowCancel", "N");
    std::string title;
    on_next_modal([&title](QWidget* modal) { title = modal->windowTitle().toStdString(); });
    auto w = load();
    EXPECT_EQ(title.rfind("Database Signon", 0), 0u);
    EXPECT_EQ(w->windowTitle().toStdString(), "Welcome to " + get_version_text());
    EXPECT_EQ(conn_count, 0);
}

TEST_F(startup_ui, closing_with_open_connections_asks_first) {
    register_cancel_component();
    auto w = load();
    ASSERT_EQ(conns[1].conn_name, "VYXDemo");
    prompt_on_exit = true;
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages().back(), "Do you want to close all connections and exit VYX?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(conns[1].conn_name.empty());
    w->confirm_exit();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(messages().size(), 1u);
}

// File > Exit VYX asks first while "Prompt before closing VYX" is ticked,
// as the close box and Alt+F4 do; before, it closed at once. No keeps the
// program open.
TEST_F(startup_ui, file_exit_asks_first_when_the_option_is_on) {
    register_cancel_component();
    auto w = load();
    ASSERT_EQ(conns[1].conn_name, "VYXDemo");
    prompt_on_exit = true;
    QAction* exit = nullptr;
    for (QAction* a : w->menuBar()->actions())
        if (a->menu() && a->menu()->title().remove('&') == "File")
            for (QAction* item : a->menu()->actions())
                if (item->text() == "E&xit VYX") exit = item;
    ASSERT_NE(exit, nullptr);
    host_.answers.push_back(msg_answer::no);
    exit->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Do you want to close all connections and exit VYX?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(conns[1].conn_name.empty());
    w->confirm_exit();
    EXPECT_TRUE(w->close());
}

TEST_F(startup_ui, the_main_window_reopens_where_it_was_left) {
    Save_Setting(app_name, "Options", "ShowCancel", "N");
    register_cancel_component();
    QRect was;
    {
        auto w = load();
        w->showNormal();
        w->setGeometry(130, 90, 900, 640);
        QApplication::processEvents();
        was = w->geometry();
        w->close();
    }
    EXPECT_NE(Get_Setting(app_name, "Screen Positions", "sqlcontwidth", ""), "");
    auto again = load();
    EXPECT_EQ(again->size(), was.size());
}

// An automatic connection at start-up to a server that takes the
// connection and never answers held the start-up, with no way out, until
// the login timeout. While it waits a window says what it waits for and
// offers Cancel; Cancel ends the wait at once, and the sign-on window asks
// as after any start-up without a connection.
TEST_F(startup_ui, cancel_ends_an_automatic_connection_that_waits_for_its_server) {
    Save_Setting(app_name, "Signon", "Version", current_version());
    Save_Setting(app_name, "Options", "ShowCancel", "N");
    // The server lets go after 10 s: a start-up that waits for it fails the
    // test rather than hanging it.
    test::mute_server server("", std::chrono::seconds(10));
    ASSERT_TRUE(
        add_user_data_source("orders_mariadb", "MariaDB Unicode",
                             {{"Server", "127.0.0.1"}, {"Port", std::to_string(server.port())}}));
    recent_count = 10;
    size_recent_conns();
    recent_conns[1].name = "orders_mariadb";
    recent_conns[1].uid = "clerk";
    recent_conns[1].auto_connect = true;
    save_dbs_list(false);
    test::pumping_host pumping;
    const scoped_host installed(pumping);
    std::string waiting_text, then_title;
    on_next_modal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QProgressDialog*>(modal)) {
            waiting_text = box->labelText().toStdString();
            box->cancel();
        }
        on_next_modal(
            [&then_title](QWidget* next) { then_title = next->windowTitle().toStdString(); });
    });
    const auto start = std::chrono::steady_clock::now();
    auto w = load();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(waiting_text, "Connecting to orders_mariadb...");
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(then_title.rfind("Database Signon", 0), 0u) << then_title;
    EXPECT_TRUE(pumping.messages().empty()) << pumping.messages().front();
    EXPECT_FALSE(conn_in_use(1));
    EXPECT_EQ(conn_count, 0);
}

}  // namespace
}  // namespace vyx
