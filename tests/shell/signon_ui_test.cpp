// The sign-on window on SQLite data sources registered in a private
// odbc.ini: filters, signing on, the recent list and its actions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connect/dsn_lists.h"
#include "connect/password_crypt.h"
#include "connect/recent_list.h"
#include "core/conn_table.h"
#include "core/recent_conns.h"
#include "core/settings.h"
#include "shell/sign_on_window.h"
#include "shell/signon_rules.h"
#include "support/event_loop.h"
#include "support/mute_server.h"
#include "ui_fixture.h"

namespace vyx {
namespace {

class signon_ui : public test::shell_ui_test {
  protected:
    void SetUp() override {
        shell_ui_test::SetUp();
        for (const char* name : {"salesdb", "testdb", "stage_sales"})
            ASSERT_TRUE(add_user_data_source(
                name, "SQLite3",
                {{"Database", dir_.file(std::string(name) + ".db")}, {"StepAPI", "1"}}));
        recent_conns.clear();
        recent_count = 10;
        size_recent_conns();
    }
    std::vector<std::string> listed(const sign_on_window& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.lvdbs->topLevelItemCount(); ++i)
            out.push_back(w.lvdbs->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    void pick(sign_on_window& w, const std::string& name) {
        for (int i = 0; i < w.lvdbs->topLevelItemCount(); ++i)
            if (w.lvdbs->topLevelItem(i)->text(0).toStdString() == name)
                w.lvdbs->setCurrentItem(w.lvdbs->topLevelItem(i));
        w.lvdbs_itemclick();
    }
};

TEST_F(signon_ui, filters_pick_a_data_source_and_sign_on) {
    sign_on_window w;
    w.dbnum = 1;
    w.load();
    using v = std::vector<std::string>;
    EXPECT_EQ(w.windowTitle().toStdString().rfind("Database Signon - VYX v", 0), 0u);
    EXPECT_EQ(listed(w), (v{"salesdb", "testdb", "stage_sales"}));
    w.txtfilter->setText("-test");
    EXPECT_EQ(listed(w), (v{"salesdb", "stage_sales"}));
    w.txtfilter->setText(".sales");
    EXPECT_EQ(listed(w), (v{"salesdb"}));
    EXPECT_EQ(w.txtsys->text(), "salesdb");
    w.txtfilter->setText("-.s");
    EXPECT_EQ(listed(w), (v{"testdb"}));
    w.txtfilter->setText("");
    pick(w, "stage_sales");
    w.signon();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(conns[1].conn_name, "stage_sales");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Dbs", ""), "stage_sales");
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Flags", ""), "000000");
    EXPECT_EQ(Get_Setting(app_name, "Signon", "dbs1", "").substr(0, 12), "stage_sales;");
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Filter", "x"), "");
}

TEST_F(signon_ui, signing_on_with_nothing_chosen_asks_for_a_database) {
    sign_on_window w;
    w.dbnum = 2;
    w.load();
    w.txtsys->clear();
    w.comsign->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Select a Database");
    EXPECT_TRUE(conns[2].conn_name.empty());
}

TEST_F(signon_ui, the_flags_setting_opens_the_window_as_it_was_left) {
    Save_Setting(app_name, "Signon", "Flags", "100110");
    sign_on_window w;
    w.load();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_TRUE(w.chkpass->isChecked());
    EXPECT_TRUE(w.chkrpass->isChecked());
    EXPECT_FALSE(w.fpmore->isHidden());
    EXPECT_EQ(w.optstype->checkedId(), 1);
    EXPECT_FALSE(w.fprec->isHidden());
    EXPECT_TRUE(w.fpdb->isHidden());
}

// Advanced >> grows the window within the screen and << gives back its
// size; nothing of the window is ever cut at its bottom.
TEST_F(signon_ui, advanced_options_grow_within_the_screen_and_shrink_back) {
    sign_on_window w;
    w.load();
    w.show();
    QCoreApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    const int closed = w.height();
    EXPECT_GE(closed, w.minimumSizeHint().height());
    for (int round = 0; round < 2; ++round) {
        w.comoptions->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.fpmore->isHidden());
        EXPECT_LE(w.frameGeometry().height(), screen.height());
        EXPECT_GE(w.height(), w.minimumSizeHint().height());
        EXPECT_TRUE(screen.contains(w.frameGeometry())) << round;
        w.comoptions->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.fpmore->isHidden());
        EXPECT_EQ(w.height(), closed) << round;
    }
}

// A place left low on the screen (or on a larger screen) does not put the
// next opening past the bottom: the window opens whole on the screen.
TEST_F(signon_ui, a_second_opening_stays_on_the_screen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        sign_on_window w;
        w.load();
        w.show();
        QCoreApplication::processEvents();
        w.move(screen.left() + 10, screen.bottom() - 100);
        w.resize(w.width(), screen.height() + 75);
        w.reject();
    }
    sign_on_window again;
    again.load();
    again.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.contains(again.frameGeometry()))
        << again.frameGeometry().y() << "+" << again.frameGeometry().height() << " x "
        << again.frameGeometry().x() << "+" << again.frameGeometry().width();
}

// The window opens with the list of data sources focused, so that arrow
// keys choose at once. The fields stay where they are while the status
// line's notes come and go (the note on Userid and Password, a sign-on
// error), so that clicks and typing land where the user aimed, and the
// password is never shown.
TEST_F(signon_ui, fields_stay_under_the_pointer_while_status_notes_come_and_go) {
    sign_on_window w;
    w.dbnum = 1;
    w.load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.focusWidget(), w.lvdbs);
    EXPECT_TRUE(w.statmsg->currentMessage().isEmpty());
    pick(w, "testdb");
    QCoreApplication::processEvents();
    QWidget* const fields[] = {w.txtsys, w.txtuid, w.txtpass, w.comsign};
    const auto places = [&] {
        std::vector<QPoint> at;
        for (QWidget* f : fields) at.push_back(f->mapTo(&w, QPoint(0, 0)));
        return at;
    };
    const std::vector<QPoint> before = places();
    const auto click = [&](QLineEdit* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QCoreApplication::processEvents();
    };
    click(w.txtuid);
    EXPECT_EQ(w.statmsg->currentMessage(),
              "Hit F1 for notes on what userid / password to use here");
    EXPECT_EQ(places(), before);
    QTest::keyClicks(w.txtuid, "ann");
    click(w.txtpass);
    EXPECT_EQ(places(), before);
    QTest::keyClicks(w.txtpass, "s3cret");
    click(w.txtsys);
    EXPECT_TRUE(w.statmsg->currentMessage().isEmpty());
    EXPECT_EQ(places(), before);
    w.statmsg->showMessage("Connecting");
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before);
    EXPECT_EQ(w.txtsys->text().toStdString(), "testdb");
    EXPECT_EQ(w.txtuid->text().toStdString(), "ann");
    EXPECT_EQ(w.txtpass->text().toStdString(), "s3cret");
    EXPECT_EQ(w.txtpass->displayText().indexOf("s3cret"), -1);
}

// Keys typed into the box that shows a saved password: the box holds what
// was typed and nothing of the hidden-password text, which they were once
// added to ("--Pwd hidden--new" went to the server: "Access denied").
TEST_F(signon_ui, typing_over_a_saved_password_replaces_it) {
    recent_conns[1].name = "salesdb";
    recent_conns[1].uid = "ann";
    recent_conns[1].pwd = encrypt_password("saved-pw", 2);
    struct typing {
        const char* what;
        std::function<void(QLineEdit*)> keys;
        std::string left;
    };
    const std::vector<typing> cases = {
        {"after it",
         [](QLineEdit* b) {
             QTest::keyClick(b, Qt::Key_End);
             QTest::keyClicks(b, "new");
         },
         "new"},
        {"before it",
         [](QLineEdit* b) {
             QTest::keyClick(b, Qt::Key_Home);
             QTest::keyClicks(b, "new");
         },
         "new"},
        {"over it all",
         [](QLineEdit* b) {
             b->selectAll();
             QTest::keyClicks(b, "new");
         },
         "new"},
        {"a key taking a character",
         [](QLineEdit* b) {
             QTest::keyClick(b, Qt::Key_End);
             QTest::keyClick(b, Qt::Key_Backspace);
         },
         ""},
    };
    sign_on_window w;
    w.dbnum = 1;
    w.load();
    w.show();
    for (const typing& t : cases) {
        SCOPED_TRACE(t.what);
        pick(w, "salesdb");
        ASSERT_EQ(w.txtpass->text().toStdString(), pwd_hidden_text);
        w.txtpass->setFocus();
        w.txtpass->deselect();
        t.keys(w.txtpass);
        EXPECT_EQ(w.txtpass->text().toStdString(), t.left);
        EXPECT_TRUE(w.pass_tag.empty());
    }
    // The last text typed is the password sent (SQLite takes any).
    pick(w, "salesdb");
    w.txtpass->selectAll();
    QTest::keyClicks(w.txtpass, "typed");
    w.signon();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(conns[1].pwd, "typed");
}

TEST_F(signon_ui, the_recent_list_is_edited_in_the_window) {
    recent_conns[1].name = "salesdb";
    recent_conns[1].uid = "ann";
    recent_conns[2].name = "gone_dsn";
    recent_conns[3].name = "Direct";
    recent_conns[3].conn_str = "Driver={SQLite3};Database=/tmp/x.db;";
    sign_on_window w;
    w.load();
    ASSERT_EQ(w.lvrecent->topLevelItemCount(), 3);
    EXPECT_TRUE(w.lvrecent->isColumnHidden(2));  // no entry has a database name
    EXPECT_FALSE(w.lvrecent->isColumnHidden(5));
    EXPECT_EQ(w.txtuid->text(), "ann");

    host_.answers.push_back(msg_answer::yes);
    w.compurge_click();
    EXPECT_EQ(messages().back(), "Purged 1 entries");
    ASSERT_EQ(w.lvrecent->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvrecent->topLevelItem(1)->text(0), "Direct");

    w.lvrecent->setCurrentItem(w.lvrecent->topLevelItem(1));
    w.lvrecent_itemclick();
    EXPECT_EQ(w.txtsys->text(), "");
    EXPECT_EQ(w.txtname->text(), "Direct");
    EXPECT_FALSE(w.comconfig[2]->isEnabled());

    w.txtrecent->setText("101");
    w.comset_click();
    EXPECT_EQ(messages().back(), "Invalid value - must be between 1 and 100");
    EXPECT_EQ(w.txtrecent->text(), "10");
    w.txtrecent->setText("2");
    w.comset_click();
    EXPECT_EQ(recent_count, 2);
    EXPECT_EQ(Get_Setting(app_name, "Options", "NumRecent", ""), "2");
    EXPECT_EQ(w.lvrecent->topLevelItemCount(), 1);  // the third entry is beyond the list now

    w.lvrecent->setCurrentItem(w.lvrecent->topLevelItem(0));
    host_.answers.push_back(msg_answer::yes);
    w.comconfig_click(3);
    EXPECT_EQ(messages().back(), "Remove salesdb from the Recent list?");
    EXPECT_EQ(w.lvrecent->topLevelItemCount(), 0);
    EXPECT_EQ(Get_Setting(app_name, "Signon", "dbs1", ""), "");
}

// Settings written by hand that repeat entries (a data source with its
// user, blanks around the items, a connection string): the recent list
// shows each connection once, in the order of the lines, and again once
// the window has written the list back at its close.
TEST_F(signon_ui, the_recent_list_shows_each_connection_once_from_hand_written_settings) {
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"dbs1", "salesdb;ann;;;0;;;;N;"},
        {"dbs2", "testdb;;;;0;;;;N;"},
        {"dbs3", " salesdb ; ann ;;;0;;;;N;"},
        {"dbs4", "Direct;;;;;;;\"Driver={SQLite3};Database=/tmp/x.db;\";N;"},
        {"dbs5", "salesdb;bob;;;0;;;;N;"},
        {"dbs6", "Direct;;;;;;;\"Driver={SQLite3};Database=/tmp/x.db;\";N;"},
        {"dbs7", "testdb;;;;0;;;;N;"},
    };
    for (const auto& [key, line] : lines) Save_Setting(app_name, "Signon", key, line);
    const std::vector<std::string> once = {"salesdb/ann", "testdb/", "Direct/", "salesdb/bob"};
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        read_recent_list();
        sign_on_window w;
        w.load();
        std::vector<std::string> shown;
        for (int i = 0; i < w.lvrecent->topLevelItemCount(); ++i)
            shown.push_back(w.lvrecent->topLevelItem(i)->text(0).toStdString() + "/" +
                            w.lvrecent->topLevelItem(i)->text(1).toStdString());
        EXPECT_EQ(shown, once);
        w.reject();
    }
    EXPECT_EQ(Get_Setting(app_name, "Signon", "dbs3", ""),
              "Direct;;;;;;;\"Driver={SQLite3};Database=/tmp/x.db;\";N;");
    EXPECT_EQ(Get_Setting(app_name, "Signon", "dbs4", ""), "salesdb;bob;;;0;;;;N;");
}

// The arrow keys choose in the window's lists as a click does: the data
// source list names the one moved to, the driver list fills the connect
// string, the recent list fills the sign-on fields.
TEST_F(signon_ui, arrow_keys_in_the_lists_choose_as_a_click_does) {
    recent_conns[1].name = "salesdb";
    recent_conns[2].name = "testdb";
    recent_conns[2].uid = "bob";
    sign_on_window w;
    w.dbnum = 1;
    w.load();
    w.show();
    auto press = [](QWidget* list, int key) {
        list->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(list, &up);
        QApplication::processEvents();
    };
    pick(w, "salesdb");
    press(w.lvdbs, Qt::Key_Down);
    EXPECT_EQ(w.txtsys->text(), "testdb");
    press(w.lvdbs, Qt::Key_End);
    EXPECT_EQ(w.txtsys->text(), "stage_sales");

    w.optstype_click(2);  // Direct Connect
    ASSERT_GE(w.lstdriver->count(), 2);
    w.lstdriver->setCurrentRow(0);
    EXPECT_EQ(w.txtconn->text(), "");  // made current by the program: not chosen
    press(w.lstdriver, Qt::Key_Down);
    EXPECT_EQ(w.txtconn->text(), "Driver={" + w.lstdriver->item(1)->text() + "};");

    w.optstype_click(1);  // Show recent
    w.lvrecent->setCurrentItem(w.lvrecent->topLevelItem(0));
    w.lvrecent_itemclick();
    press(w.lvrecent, Qt::Key_Down);
    EXPECT_EQ(w.txtsys->text(), "testdb");
    EXPECT_EQ(w.txtuid->text(), "bob");
}

// A MariaDB data source whose server takes the connection and never greets:
// while the sign-on waits the window's events run (a timer fires), and
// either the user's Cancel or the login timeout ends it, the window left
// open for another try.
class signon_mute_server : public signon_ui {
  protected:
    void SetUp() override {
        signon_ui::SetUp();
        ASSERT_TRUE(add_user_data_source(
            "orders_mariadb", "MariaDB Unicode",
            {{"Server", "127.0.0.1"}, {"Port", std::to_string(server_.port())}}));
        // Over the fixture's own host: the wait lets the windows' events run.
        installed_.emplace(pumping_);
    }
    void TearDown() override {
        installed_.reset();
        signon_ui::TearDown();
    }
    // Signs on to the source from the window; after 300 ms, while the sign-on
    // waits, on_timer runs. The seconds the sign-on took.
    double sign_on(sign_on_window& w, const std::function<void()>& on_timer) {
        w.dbnum = 1;
        w.load();
        w.show();
        pick(w, "orders_mariadb");
        w.txtuid->setText("clerk");
        w.txtpass->setText("secret");
        QTimer::singleShot(300, &w, [this, on_timer] {
            timer_fired_ = true;
            on_timer();
        });
        const auto start = std::chrono::steady_clock::now();
        w.comsign->click();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The server lets go after 10 s: a sign-on that waits for it fails the
    // test rather than hanging it.
    test::mute_server server_{"", std::chrono::seconds(10)};
    test::pumping_host pumping_;
    std::optional<scoped_host> installed_;
    bool timer_fired_ = false;
};

TEST_F(signon_mute_server, cancel_ends_a_sign_on_that_waits_for_its_server) {
    sign_on_window w;
    std::string button_while_waiting;
    const double seconds = sign_on(w, [&w, &button_while_waiting] {
        button_while_waiting = w.comexit->text().toStdString();
        w.comexit->click();
    });
    EXPECT_TRUE(timer_fired_);
    EXPECT_EQ(button_while_waiting, "Cancel");
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(pumping_.messages().empty()) << pumping_.messages().front();
    EXPECT_EQ(w.statmsg->currentMessage(), "Signon cancelled");
    EXPECT_FALSE(conn_in_use(1));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.comexit->text(), "Close");
    EXPECT_TRUE(w.comsign->isEnabled());
    w.comexit->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(signon_mute_server, the_login_timeout_ends_the_wait_with_a_message_naming_the_server) {
    Save_Setting(app_name, "Settings", "LoginTimeout", "1");
    sign_on_window w;
    const double seconds = sign_on(w, [] {});
    EXPECT_TRUE(timer_fired_);
    EXPECT_LT(seconds, 5.0);
    ASSERT_EQ(pumping_.messages().size(), 1u);
    EXPECT_EQ(pumping_.messages()[0].rfind(
                  "The database server at 127.0.0.1:" + std::to_string(server_.port()) +
                      " (data source orders_mariadb) did not answer "
                      "within 1 s.",
                  0),
              0u)
        << pumping_.messages()[0];
    EXPECT_FALSE(conn_in_use(1));
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace vyx
