// The sign-on window against a PostgreSQL server registered as a data
// source in a private odbc.ini: filter, pick, user and password, Save
// Password, sign on; the recent list keeps the password hidden. And the
// saved sign-ons of the SQLite, PostgreSQL and MariaDB data sources, each
// shown and sent only with its own source.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "connect/conn_string.h"
#include "connect/dsn_lists.h"
#include "connect/password_crypt.h"
#include "connect/recent_list.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/recent_conns.h"
#include "shell/sign_on_window.h"
#include "shell/signon_rules.h"
#include "ui_fixture.h"

namespace vyx {
namespace {

class signon_pg : public test::shell_ui_test {};

TEST_F(signon_pg, a_postgresql_data_source_signs_on_and_keeps_its_password_hidden) {
    VYX_REQUIRE_PG(server);
    ASSERT_TRUE(add_user_data_source("pg_orders", "PostgreSQL Unicode",
                                     {{"Servername", conn_attr_value(server, "Server")},
                                      {"Port", conn_attr_value(server, "Port")},
                                      {"Database", conn_attr_value(server, "Database")}}));
    ASSERT_TRUE(
        add_user_data_source("sqlite_orders", "SQLite3", {{"Database", dir_.file("o.db")}}));
    ASSERT_TRUE(add_user_data_source("pg_archive_x", "SQLite3", {{"Database", dir_.file("a.db")}}));
    recent_conns.clear();
    recent_count = 10;
    size_recent_conns();
    {
        sign_on_window w;
        w.dbnum = 1;
        w.load();
        w.txtfilter->setText("-sqlite");
        ASSERT_EQ(w.lvdbs->topLevelItemCount(), 2);
        w.txtfilter->setText(".pg_o");
        ASSERT_EQ(w.lvdbs->topLevelItemCount(), 1);
        QTreeWidgetItem* item = w.lvdbs->topLevelItem(0);
        EXPECT_EQ(item->text(0), "pg_orders");
        EXPECT_EQ(item->text(1), "PostgreSQL Unicode");
        w.lvdbs->setCurrentItem(item);
        w.lvdbs_itemclick();
        w.txtuid->setText(QString::fromStdString(conn_attr_value(server, "Uid")));
        w.txtpass->setText(QString::fromStdString(conn_attr_value(server, "Pwd")));
        w.chkrpass->setChecked(true);
        w.comsign->click();
        ASSERT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(conns[1].conn_name, "pg_orders");
    EXPECT_NE(conns[1].hdbc, nullptr);
    EXPECT_EQ(conns[1].db_user, conn_attr_value(server, "Uid"));

    // The recent list shows the saved password hidden, and it signs on again.
    sign_on_window again;
    again.dbnum = 2;
    again.load();
    again.optstype->button(1)->click();
    ASSERT_GE(again.lvrecent->topLevelItemCount(), 1);
    EXPECT_EQ(again.lvrecent->topLevelItem(0)->text(0), "pg_orders");
    EXPECT_EQ(again.txtpass->text().toStdString(), pwd_hidden_text);
    EXPECT_EQ(again.txtuid->text().toStdString(), conn_attr_value(server, "Uid"));
    again.comsign->click();
    ASSERT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(conns[2].conn_name, "pg_orders (2)");

    // Nothing selected: the sign-on asks for a database.
    sign_on_window empty;
    empty.dbnum = 3;
    empty.load();
    empty.optstype->button(0)->click();
    empty.txtfilter->setText("no such source");
    empty.txtsys->clear();
    empty.comsign->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Select a Database");
    EXPECT_TRUE(conns[3].conn_name.empty());
}

// A data source of the pair test and the sign-on its server takes.
struct signon_source {
    std::string name, uid, pwd;
};

// Signs on to source s from a new sign-on window (the user's Connect)
// into slot dbnum: s chosen in the list of all data sources, and either its
// saved sign-on taken as the window shows it, or its user id and password
// typed and Save Password set as save says.
void sign_on_to(const signon_source& s, int dbnum, bool type_it, bool save,
                const std::function<void(sign_on_window&)>& check = {}) {
    sign_on_window w;
    w.dbnum = static_cast<std::int16_t>(dbnum);
    w.load();
    w.optstype->button(0)->click();
    for (int i = 0; i < w.lvdbs->topLevelItemCount(); ++i)
        if (w.lvdbs->topLevelItem(i)->text(0).toStdString() == s.name)
            w.lvdbs->setCurrentItem(w.lvdbs->topLevelItem(i));
    w.lvdbs_itemclick();
    if (check) check(w);
    if (type_it) {
        w.txtuid->clear();
        QTest::keyClicks(w.txtuid, QString::fromStdString(s.uid));
        QTest::keyClick(w.txtpass, Qt::Key_End);
        QTest::keyClicks(w.txtpass, QString::fromStdString(s.pwd));
        w.chkrpass->setChecked(save);
    }
    w.comsign->click();
}

class signon_sources : public test::shell_ui_test {};

// For every ordered pair of data sources (SQLite, the PostgreSQL and the
// MariaDB test servers), each with and without a saved password: after a
// sign-on to the first with its password typed, the second chosen in the
// list shows only its own saved sign-on (user id, hidden password, Save
// Password) or an empty one, and signs on with its own password. A saved
// PostgreSQL password was once shown, sent and saved for MariaDB.
TEST_F(signon_sources, each_data_source_shows_and_sends_only_its_own_saved_sign_on) {
    VYX_REQUIRE_PG(pg);
    VYX_REQUIRE_MARIADB(maria);
    ASSERT_TRUE(add_user_data_source("lite_src", "SQLite3", {{"Database", dir_.file("lite.db")}}));
    ASSERT_TRUE(add_user_data_source("pg_src", "PostgreSQL Unicode",
                                     {{"Servername", conn_attr_value(pg, "Server")},
                                      {"Port", conn_attr_value(pg, "Port")},
                                      {"Database", conn_attr_value(pg, "Database")}}));
    ASSERT_TRUE(add_user_data_source("maria_src", "MariaDB Unicode",
                                     {{"Server", conn_attr_value(maria, "Server")},
                                      {"Port", conn_attr_value(maria, "Port")},
                                      {"Database", conn_attr_value(maria, "Database")}}));
    const std::vector<signon_source> sources = {
        {"lite_src", "lite_user", "lite-pass"},
        {"pg_src", conn_attr_value(pg, "Uid"), conn_attr_value(pg, "Pwd")},
        {"maria_src", conn_attr_value(maria, "Uid"), conn_attr_value(maria, "Pwd")},
    };
    const auto saved_password = [](const std::string& name) -> std::string {
        for (const recent_conn& e : recent_conns)
            if (e.name == name) return decrypt_password(e.pwd).value_or("");
        return "";
    };
    for (const signon_source& first : sources)
        for (const signon_source& second : sources) {
            if (first.name == second.name) continue;
            for (const bool second_saved : {false, true}) {
                SCOPED_TRACE(first.name + " then " + second.name +
                             (second_saved ? " with" : " without") + " its saved password");
                for (int d = 1; d <= 3; ++d) close_connection(d);
                recent_conns.clear();
                recent_count = 10;
                size_recent_conns();
                if (second_saved) sign_on_to(second, 1, true, true);
                sign_on_to(first, 2, true, true);
                ASSERT_TRUE(messages().empty()) << messages().front();
                ASSERT_EQ(recent_conns[1].name, first.name);

                sign_on_to(second, 3, !second_saved, false, [&](sign_on_window& w) {
                    EXPECT_EQ(w.txtsys->text().toStdString(), second.name);
                    EXPECT_EQ(w.txtuid->text().toStdString(), second_saved ? second.uid : "");
                    EXPECT_EQ(w.txtpass->text().toStdString(), second_saved ? pwd_hidden_text : "");
                    EXPECT_EQ(w.chkrpass->isChecked(), second_saved);
                    EXPECT_EQ(decrypt_password(w.pass_tag).value_or(""),
                              second_saved ? second.pwd : "");
                });
                ASSERT_TRUE(messages().empty()) << messages().front();
                EXPECT_NE(conns[3].hdbc, nullptr);
                EXPECT_EQ(conns[3].conn_name.rfind(second.name, 0), 0u) << conns[3].conn_name;
                // What each entry keeps is its own source's password.
                EXPECT_EQ(saved_password(first.name), first.pwd);
                EXPECT_EQ(saved_password(second.name), second_saved ? second.pwd : "");
            }
        }
    for (int d = 1; d <= 3; ++d) close_connection(d);
}

}  // namespace
}  // namespace vyx
