// What the program keeps of a table's catalog answers (its columns, its
// key) belongs to the session that read them: after a sign-off and a new
// sign-on, or a reconnect, a table the database's own client dropped and
// made again with other columns is read afresh. A new row then writes each
// value the user typed, and the related rows are read by the columns the
// table has now.
#include <QApplication>
#include <QComboBox>
#include <functional>

#include "connect/session.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "datawin/data_editor.h"
#include "datawin/edit_columns.h"
#include "platform/grid_widget.h"
#include "support/native_client.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

class session_answers : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        confirm_delete = confirm_update = confirm_insert = false;
    }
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
    void fresh_session() {
        close_connection(1);
        sign_on_db();
    }
    std::string tab(const std::string& name) const { return (pg ? "public." : "") + name; }

    // A new row typed in edit mode on orders, whose num the database
    // filled; orders made again with a num the user gives.
    void insert_by_the_new_columns(const std::string& how) {
        fresh_session();
        for (const char* t : {"orders", "customers"}) run(std::string("drop table if exists ") + t);
        run("create table orders(num serial primary key, note varchar(10))");
        run("insert into orders(note) values ('a')");
        data_display_window* w = edit("select num, note from " + tab("orders"));
        ASSERT_TRUE(w && w->upd_mode());
        EXPECT_TRUE(data_editor::of(*w).columns().getautoval(1));
        renew(how,
              "drop table orders; "
              "create table orders(num integer primary key, note varchar(10)); "
              "insert into orders values (1, 'a');");
        w = edit("select num, note from " + tab("orders"));
        ASSERT_TRUE(w && w->upd_mode()) << testing::PrintToString(host_.messages());
        type(w, 2, 1, "5");
        type(w, 2, 2, "x");
        move_to(w, 1);
        EXPECT_EQ(w->status_bar().text(), "Row inserted OK");
        EXPECT_EQ(native_query(native_connection(), "select num, note from orders order by num"),
                  "1|a\n5|x\n");
    }

    // The related rows of a customer in orders; orders made again with
    // other columns.
    void related_by_the_new_columns(const std::string& how) {
        fresh_session();
        for (const char* t : {"orders", "customers"}) run(std::string("drop table if exists ") + t);
        run("create table customers(id integer primary key, name varchar(20))");
        run("create table orders(id integer primary key, cust_id integer, amount integer)");
        run("insert into customers values (1, 'Ann'), (2, 'Bob')");
        run("insert into orders values (10, 1, 5), (11, 2, 6)");
        write_relationship("customers", "id", "orders", "cust_id", "ordered");
        EXPECT_EQ(related_first_cell(), "10|1|5");
        renew(how,
              "drop table orders; "
              "create table orders(num integer primary key, note varchar(10), cust_id integer); "
              "insert into orders values (7, 'x', 1), (8, 'y', 2);");
        write_relationship("customers", "id", "orders", "cust_id", "ordered");
        EXPECT_EQ(related_first_cell(), "7|x|1");
    }

    data_display_window* edit(const std::string& sql) {
        data_display_window* w = query(sql);
        if (w) w->run_command("edit");
        return w;
    }
    // The first related row of customer 1 in orders, its cells joined by "|".
    std::string related_first_cell() {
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
    static void move_to(data_display_window* w, std::int32_t row) {
        const std::int32_t last = w->grid().current_row();
        w->grid().set_current(row, 1);
        emit w->grid_view()->row_col_change(last, 1);
    }
    static void type(data_display_window* w, std::int32_t row, std::int32_t col,
                     const std::string& text) {
        platform::grid_widget* g = w->grid_view();
        bool cancel = false;
        emit g->before_edit(row, col, cancel);
        emit g->before_update(row, col, text, cancel);
        g->model().set_cell(row, col, text);
        emit g->after_edit(row, col);
    }
};

TEST_F(session_answers, a_new_session_reads_a_remade_table_afresh) {
    struct user {
        const char* name;
        std::function<void(const std::string&)> check;
    };
    const user users[] = {
        {"edit mode's new row", [this](const std::string& how) { insert_by_the_new_columns(how); }},
        {"related rows' columns",
         [this](const std::string& how) { related_by_the_new_columns(how); }}};
    for (const user& u : users)
        for (const char* how : {"sign off, sign on", "reconnect"}) {
            SCOPED_TRACE(std::string(u.name) + " after " + how);
            u.check(how);
        }
}

}  // namespace
}  // namespace vyx::test
