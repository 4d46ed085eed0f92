// What the program keeps of a table's catalog answers (its columns, its
// key) belongs to the session that read them, and to no statement that
// changed objects since: after a sign-off and a new sign-on or a reconnect
// (the database's own client dropped the table and made it again with other
// columns meanwhile), and after the program's own statements did so, the
// table is read afresh, and the related-rows panel finds its rows by a
// column the table did not have before.
#include <QComboBox>
#include <functional>

#include "connect/session.h"
#include "connect/sign_on.h"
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

// Who made orders again, and how the program came to know: the database's
// own client, between two sessions or before a reconnect, or a statement the
// program ran itself in the session (in the SQL window, or one of its own
// run at once).
TEST_F(session_answers, related_rows_read_a_table_remade_by_its_new_columns) {
    using statements = std::vector<std::string>;
    const auto by_own_client = [this](const std::string& how) {
        return [this, how](const statements& sqls) {
            std::string script;
            for (const std::string& sql : sqls) script += sql + "; ";
            renew(how, script);
        };
    };
    struct who {
        const char* name;
        std::function<void(const statements&)> remakes;
    };
    const who changers[] = {
        {"its own client between sessions", by_own_client("sign off, sign on")},
        {"its own client before a reconnect", by_own_client("reconnect")},
        {"a statement of the SQL window",
         [this](const statements& sqls) {
             for (const std::string& sql : sqls) run_as_sql_window(sql);
         }},
        {"a statement the program runs at once",
         [this](const statements& sqls) {
             for (const std::string& sql : sqls) run(sql);
         }},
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
        w.remakes(
            {"drop table orders",
             "create table orders(num integer primary key, note varchar(10), cust_id integer)",
             "insert into orders values (7, 'x', 1), (8, 'y', 2)"});
        write_relationship("customers", "id", "orders", "cust_id", "ordered");
        EXPECT_EQ(first_related_row(), "7|x|1");
        // The next round starts in a session of its own.
        close_connection(1);
        sign_on_db();
    }
}

}  // namespace
}  // namespace vyx::test
