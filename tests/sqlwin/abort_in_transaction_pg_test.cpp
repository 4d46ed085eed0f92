// Abort of a statement that changes data, in the SQL window's transaction
// mode, on each database: what became of the changes made before it is
// what the window says and what the database's own client reads after
// Commit, and the next transaction is held until its own Commit. SQLite
// rolled back the whole transaction on the cancel while the window still
// showed it open: the Commit failed ("cannot commit - no transaction is
// active") and the statements after it were committed one by one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/state.h"
#include "odbc/transactions.h"
#include "sqlwin_fixture.h"
#include "support/event_loop.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

class sql_abort_in_transaction : public sqlwin_test {};

TEST_F(sql_abort_in_transaction, the_window_says_what_the_abort_left_of_the_transaction) {
    VYX_REQUIRE_PG(pg_cs);
    const std::string maria_cs = mariadb_connection_string();
    struct abort_case {
        const char* name;
        std::string conn;
        // Runs until it is stopped.
        std::string slow_write;
        // What the window adds to "Execution cancelled" ("" nothing).
        std::string note;
        // The window still shows the transaction open, and what its
        // Commit says, leaving the rows read back.
        bool open;
        std::string committed;
        std::string rows;
    };
    const std::string kept = "1 database update (involving 1 row) Committed";
    const abort_case cases[] = {
        {"SQLite", "Driver=SQLite3;Database=" + dir_.file("abort.db") + ";StepAPI=1",
         "insert into abort_t select n from (with recursive r(n) as (select 1 union all select "
         "n + 1 from r where n < 300000000) select n from r)",
         "The statement was stopped; SQLite rolled back the open transaction, and its changes "
         "are gone",
         false, "", ""},
        {"PostgreSQL", pg_cs, "insert into abort_t select 2 from pg_sleep(20)", "", true, kept,
         "1\n"},
        {"MariaDB", maria_cs, "insert into abort_t select sleep(20)", "", true, kept, "1\n"},
        // A data source whose driver leaves a failed transaction to the
        // server, which refuses all but its end.
        {"PostgreSQL without statement rollback", pg_cs + ";Protocol=7.4-0",
         "insert into abort_t select 2 from pg_sleep(20)",
         "The statement was stopped; PostgreSQL failed the open transaction, which can only be "
         "rolled back now",
         true, transaction_rolled_back, ""},
    };
    pumping_host pumping;
    scoped_host installed(pumping);
    int dbnum = 0;
    for (const abort_case& c : cases) {
        SCOPED_TRACE(c.name);
        ++dbnum;
        if (c.conn.empty()) {
            if (::getenv("VYX_MARIADB_REQUIRED") && *::getenv("VYX_MARIADB_REQUIRED"))
                ADD_FAILURE() << "VYX_TEST_MARIADB is not set but the test command requires it";
            continue;
        }
        sign_on(c.conn, std::string("abort") + std::to_string(dbnum), dbnum);
        run("drop table if exists abort_t", dbnum);
        run("create table abort_t (id integer)", dbnum);
        sql_window* w = open("insert into abort_t values (1)", dbnum);
        QAction* begin = w->menu_item("menbegin");
        QAction* commit = w->menu_item("mencom");
        begin->trigger();
        w->run_command();
        ASSERT_EQ(conns[dbnum].txn_stmts, 1) << status(w);
        w->set_text(c.slow_write);
        QTimer::singleShot(500, w, [w] { w->comabort->click(); });
        w->run_command();
        const std::string shown = status(w);
        EXPECT_EQ(shown.rfind("Execution cancelled", 0), 0u) << shown;
        if (c.note.empty())
            EXPECT_EQ(shown.find("The statement was stopped"), std::string::npos) << shown;
        else
            EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
        EXPECT_EQ(w->Label2->text().toStdString() == "Transaction mode set", c.open);
        EXPECT_EQ(commit->isEnabled(), c.open);
        // The user commits what the window shows open.
        pumping.transcript.clear();
        if (commit->isEnabled()) commit->trigger();
        const std::vector<std::string> said =
            c.committed.empty() ? std::vector<std::string>{} : std::vector{c.committed};
        EXPECT_EQ(pumping.messages(), said);
        EXPECT_EQ(native_query(c.conn, "select id from abort_t order by id"), c.rows);
        // A new transaction holds its change until its Commit.
        ASSERT_TRUE(begin->isEnabled());
        begin->trigger();
        w->set_text("insert into abort_t values (3)");
        w->run_command();
        EXPECT_EQ(native_query(c.conn, "select id from abort_t order by id"), c.rows)
            << "committed before its Commit";
        pumping.transcript.clear();
        commit->trigger();
        EXPECT_EQ(pumping.messages(), std::vector<std::string>{kept});
        EXPECT_EQ(native_query(c.conn, "select id from abort_t order by id"), c.rows + "3\n");
    }
    abort_flag = false;
}

}  // namespace
}  // namespace vyx::test
