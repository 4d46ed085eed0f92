// The sign-on window against a PostgreSQL server registered as a data
// source in a private odbc.ini: filter, pick, user and password, Save
// Password, sign on; the recent list keeps the password hidden.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "connect/conn_string.h"
#include "connect/dsn_lists.h"
#include "connect/recent_list.h"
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

}  // namespace
}  // namespace vyx
