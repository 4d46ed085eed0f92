// The SQL window's current table belongs to its connection: a window
// reused for another connection (as the PostgreSQL explorer's SQL button
// reuses the demo's window) shows no table or columns of the first.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "core/conn_table.h"
#include "platform/qt_text.h"
#include "sqlwin_fixture.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class sql_context_pg : public sqlwin_test {};

TEST_F(sql_context_pg, a_window_reused_for_another_connection_forgets_the_table) {
    VYX_REQUIRE_PG(cs);
    sign_on_sqlite(1);
    run("create table customers (customer_id integer, customer_name varchar(80))", 1);
    sign_on(cs, "pgtest", 2);
    sql_window* w = open("select * from customers", 1);
    w->build_table_list(true, false, false, false);
    ASSERT_EQ(w->lstcol->count(), 2);
    ASSERT_NE(from_q(w->windowTitle()).find("customers"), std::string::npos);

    // Opened from the PostgreSQL explorer without a table.
    w->setvars("", 2, "", "", "", "", "", false, true);
    EXPECT_EQ(w->sql_window_dbnum, 2);
    EXPECT_EQ(w->lstcol->count(), 0);
    EXPECT_EQ(w->lsttab->count(), 0);
    EXPECT_EQ(from_q(w->windowTitle()).find("customers"), std::string::npos)
        << from_q(w->windowTitle());
}

}  // namespace
}  // namespace vyx::test
