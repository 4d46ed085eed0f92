// What the program keeps of a table's catalog answers (its columns, its
// key) belongs to the session that read them: after a sign-off and a new
// sign-on, or a reconnect, a table the database's own client dropped and
// made again with other columns is read afresh, and the related-rows panel
// finds its rows by a column the table did not have before.
#include <QComboBox>
#include <functional>

#include "connect/session.h"
#include "connect/sign_on.h"
#include "exec/do_sql.h"
#include "platform/grid_widget.h"
#include "support/native_client.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

class session_answers : public data_window_db {
  protected:
    // The session of connection 1 ends and another begins, as how says;
    // between the two the database's own client runs ddl.
    void renew(const std::string& how, const std::string& ddl) {
        if (how == "sign off, sign on") {
            close_connection(1);
            native_query(native_connection(), ddl);
            sign_on_db();
        } else {
            do_reconnect(1, {});
            native_query(native_connection(), ddl);
        }
    }
    std::string tab(const std::string& name) const { return (pg ? "public." : "") + name; }
    // The first row the related-rows panel shows for customer 1 in orders,
    // its cells joined by "|".
    std::string first_related_row() {
        data_display_window* w = query("select * from " + tab("customers") + " order by id");
        if (!w) return "no window";
        w->grid().set_current(1, 1);
        w->run_command("menlinkb");
        QComboBox* combo = w->related_combo();
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).toStdString().find("orders") == std::string::npos) continue;
            combo->setCurrentIndex(i);
            w->show_related_table(combo->itemData(i).toInt());
            const platform::grid_model& rel = w->related_grid()->model();
            if (rel.row_count() < 1) return "no rows";
            std::string cells;
            for (std::int32_t c = 1; c <= rel.col_count(); ++c)
                cells += (c > 1 ? "|" : "") + std::string(rel.cell(1, c));
            return cells;
        }
        return "no relationship";
    }
};

TEST_F(session_answers, related_rows_read_a_table_remade_between_sessions_by_its_new_columns) {
    for (const char* how : {"sign off, sign on", "reconnect"}) {
        SCOPED_TRACE(how);
        for (const char* t : {"orders", "customers"}) run(std::string("drop table if exists ") + t);
        run("create table customers(id integer primary key, name varchar(20))");
        run("create table orders(id integer primary key, amount integer)");
        run("insert into customers values (1, 'Ann'), (2, 'Bob')");
        run("insert into orders values (1, 5), (2, 6)");
        write_relationship("customers", "id", "orders", "id", "ordered");
        EXPECT_EQ(first_related_row(), "1|5");
        renew(how,
              "drop table orders; "
              "create table orders(num integer primary key, note varchar(10), cust_id integer); "
              "insert into orders values (7, 'x', 1), (8, 'y', 2);");
        write_relationship("customers", "id", "orders", "cust_id", "ordered");
        EXPECT_EQ(first_related_row(), "7|x|1");
        // The next round starts in a session of its own.
        close_connection(1);
        sign_on_db();
    }
}

// Within one session too: a table dropped and made again with other columns
// by a statement the program runs (in the SQL window, or one of its own run
// at once) is read afresh, by whichever path the statement took.
TEST_F(session_answers, related_rows_read_a_table_remade_in_the_session_by_its_new_columns) {
    struct who {
        const char* name;
        std::function<void(const std::string&)> runs;
    };
    const std::vector<who> changers{
        {"a statement of the SQL window",
         [](const std::string& sql) {
             sql_call c = new_sql_call(1, sql, "N", max_rows, fetch_rows);
             do_sql(c);
             ASSERT_TRUE(c.ok) << c.msg;
         }},
        {"a statement the program runs at once", [this](const std::string& sql) { run(sql); }},
    };
    for (const who& w : changers) {
        SCOPED_TRACE(w.name);
        for (const char* t : {"orders", "customers"}) run(std::string("drop table if exists ") + t);
        run("create table customers(id integer primary key, name varchar(20))");
        run("create table orders(id integer primary key, amount integer)");
        run("insert into customers values (1, 'Ann'), (2, 'Bob')");
        run("insert into orders values (1, 5), (2, 6)");
        write_relationship("customers", "id", "orders", "id", "ordered");
        EXPECT_EQ(first_related_row(), "1|5");
        w.runs("drop table orders");
        w.runs("create table orders(num integer primary key, note varchar(10), cust_id integer)");
        w.runs("insert into orders values (7, 'x', 1), (8, 'y', 2)");
        write_relationship("customers", "id", "orders", "cust_id", "ordered");
        EXPECT_EQ(first_related_row(), "7|x|1");
    }
}

}  // namespace
}  // namespace vyx::test
