// The SQL window's current table belongs to its connection: a window
// reused for another connection (as the PostgreSQL explorer's SQL button
// reuses the demo's window) shows no table or columns of the first.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

#include "core/conn_table.h"
#include "core/options.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_ui.h"
#include "platform/qt_text.h"
#include "sqlwin_fixture.h"
#include "support/test_env.h"
#include "window_kit/forms.h"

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

// Each SQL window's history record is its own run's, whatever another
// window ran while it ran.
TEST_F(sql_context_pg, a_run_beside_another_windows_run_is_recorded_as_its_own) {
    VYX_REQUIRE_PG(cs);
    sign_on(cs, "pgtest");
    check_runs_beside_each_other("select pg_sleep(1), 1 as n", "select 2 as n");
}

// A procedure call's result copied from a SQL window's grid into a Data
// Display window is named for that window's call, whatever call another
// SQL window ran since.
TEST_F(sql_context_pg, a_copied_call_result_keeps_its_procedure_beside_another_window) {
    VYX_REQUIRE_PG(cs);
    sign_on(cs, "pgtest");
    for (const char* name : {"vyx_first", "vyx_second"})
        run(std::string("create or replace function ") + name +
            "(n integer) returns table(v integer) language sql as 'select generate_series(1, "
            "n)'");
    sql_window* first = open("{call vyx_first(2)}");
    first->run_command();
    ASSERT_EQ(grid(first).size(), 2u) << status(first);
    sql_window* second = open("{call vyx_second(3)}");
    second->run_command();
    ASSERT_EQ(grid(second).size(), 3u) << status(second);
    register_data_windows();
    link_sql_data = true;
    first->grid_copy_to_data_window();
    std::unique_ptr<data_display_window> copy(
        qobject_cast<data_display_window*>(first->sql_window_data_display_window()));
    link_sql_data = false;
    set_form_factory("dbadata", nullptr);
    ASSERT_TRUE(copy);
    const std::string title = from_q(copy->windowTitle());
    EXPECT_NE(title.find("vyx_first"), std::string::npos) << title;
    EXPECT_EQ(title.find("vyx_second"), std::string::npos) << title;
    copy->setAttribute(Qt::WA_DeleteOnClose, false);
    form_unloaded(copy.get());
    run("drop function vyx_first(integer)");
    run("drop function vyx_second(integer)");
}

}  // namespace
}  // namespace vyx::test
