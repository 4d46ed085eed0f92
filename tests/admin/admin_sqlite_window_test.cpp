// The admin windows on SQLite, signed on as a user signs on (the shipped
// profile and SQLite's own admin definitions): tables (columns added,
// renamed and dropped, the table renamed), views, triggers and indexes
// are created and dropped through their windows, and sqlite3 judges what
// was made; every drop names itself and asks.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <stdexcept>

#include "admin_table_ui_fixture.h"
#include "admin_window_user_fixture.h"
#include "core/file_names.h"
#include "core/text_basics.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"

namespace vyx {
namespace {

class admin_sqlite_windows : public test::admin_user_windows {
  protected:
    void SetUp() override {
        admin_user_windows::SetUp();
        sign_on_as_user(test::sqlite_conn_str(dir_.file("shop.db")), "shop");
    }
    // Drops an object of that type through its drop window.
    void drop_through_window(const std::string& key, const std::string& caption,
                             const std::string& name, const std::string& title,
                             const std::string& type_word, const std::string& name_id = "") {
        admin_user_windows::drop_through_window(
            key, caption, name, title,
            "select count(*) from sqlite_schema where type = '" + type_word + "' and name = '" +
                name + "'",
            name_id);
    }
};

TEST_F(admin_sqlite_windows, sign_on_takes_the_sqlite_definitions) {
    EXPECT_EQ(get_file_name(conns[1].adm_cfg_file), "sqlite_adm.cfg");
    EXPECT_FALSE(adm_tables(conns[1].profile_group).uses_default_file);
    EXPECT_TRUE(messages().empty());
}

TEST_F(admin_sqlite_windows, table_is_created_altered_renamed_and_dropped) {
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("item");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type");
    test::edit_cell(cols, 1, 1, "id");
    test::edit_cell(cols, 1, type, "integer");
    test::edit_cell(cols, 1, test::col_of(cols, "Primary key"), "Y");
    test::edit_cell(cols, 2, 1, "label");
    test::edit_cell(cols, 2, type, "text");
    test::edit_cell(cols, 2, test::col_of(cols, "Default"), "'none'");
    w->preview();
    EXPECT_NE(last_shown().find(
                  "create table item (id integer, label text default 'none', primary key (id))"),
              std::string::npos)
        << last_shown();
    w->run();
    const char* const columns =
        "select group_concat(name || ' ' || type || ' ' || pk || ' ' || ifnull(dflt_value, ''), "
        "',') from pragma_table_info('%s')";
    const auto cols_of = [&](const std::string& t) {
        return native(replace_all(columns, "%s", t));
    };
    EXPECT_EQ(cols_of("item"), "id INTEGER 1 ,label TEXT 0 'none'\n");

    // Alter: a column added, one renamed.
    auto* a = open<admin_table_window>("table", "Alter Table", "alt", "item");
    cols = a->column_grid(0);
    ASSERT_EQ(cols->model().row_count(), 3);
    test::edit_cell(cols, 2, 1, "title");
    test::edit_cell(cols, 3, 1, "qty");
    test::edit_cell(cols, 3, type, "integer");
    a->preview();
    EXPECT_NE(last_shown().find("alter table item rename column label to title"), std::string::npos)
        << last_shown();
    a->run();
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(cols_of("item"), "id INTEGER 1 ,title TEXT 0 'none',qty INTEGER 0 \n");

    auto* r = open<admin_object_window>("table", "Rename Table", "oth", "item");
    enter(r, "newname", "goods");
    r->preview();
    EXPECT_NE(last_shown().find("alter table item rename to goods"), std::string::npos)
        << last_shown();
    r->run();
    EXPECT_EQ(cols_of("goods"), "id INTEGER 1 ,title TEXT 0 'none',qty INTEGER 0 \n");
    drop_through_window("table", "Drop Table", "goods", "Drop Table goods", "table");
    for (const std::string& m : messages())
        EXPECT_EQ(m.find("You need to enter some data"), std::string::npos) << m;
}

TEST_F(admin_sqlite_windows, view_trigger_and_index_are_created_and_dropped) {
    run(1, "create table item (id integer primary key, x integer, y integer, note text)");
    auto* v = open<admin_object_window>("sql", "Create View", "new", "");
    enter(v, "name", "item_v");
    set_text(v, "select id, x from item");
    v->preview();
    v->run();
    EXPECT_EQ(native("select sql from sqlite_schema where name = 'item_v'"),
              "CREATE VIEW item_v as select id, x from item\n");

    auto* t = open<admin_object_window>("sql", "Create Trigger", "new", "");
    // Before a name is typed the title reads as words, with no gap or
    // dangling "on" where the names go.
    EXPECT_EQ(t->windowTitle().toStdString(), conns[1].conn_name + " - Create Trigger");
    enter(t, "table", "item");
    enter(t, "name", "item_t");
    set_text(t,
             "create trigger item_t after insert on item begin update item set note = 'new' "
             "where id = new.id; end");
    t->preview();
    t->run();
    run(1, "insert into item (id, x) values (1, 2)");
    EXPECT_EQ(native("select note from item"), "new\n");

    // Opened with the table selected: its columns are offered.
    auto* i = open<admin_object_window>("sql", "Create Index", "new", "item");
    EXPECT_EQ(i->windowTitle().toStdString(), conns[1].conn_name + " - Create Index on item");
    enter(i, "name", "item_xy");
    platform::grid_model& avail = i->available_grid()->model();
    ASSERT_EQ(avail.row_count(), 4);
    avail.set_current(2, 1);  // x
    i->key_add();
    i->key_add();  // y, now current
    i->key_grid()->model().set_cell(2, 2, "DESC");
    i->preview();
    EXPECT_NE(last_shown().find("create index item_xy on item (x, y desc)"), std::string::npos)
        << last_shown();
    i->run();
    EXPECT_EQ(native("select group_concat(name || ' ' || \"desc\", ',') from "
                     "pragma_index_xinfo('item_xy') where key = 1"),
              "x 0,y 1\n");

    drop_through_window("index", "Drop Index", "item_xy", "Drop Index item_xy on item", "index",
                        "item");
    drop_through_window("trigger", "Drop Trigger", "item_t", "Drop Trigger item_t on item",
                        "trigger", "item");
    drop_through_window("view", "Drop View", "item_v", "Drop View item_v", "view");
}

// Create Table: a type with a check reaches the statement whole, and a new
// row's Primary key is N whatever the row above holds.
TEST_F(admin_sqlite_windows, create_table_takes_what_is_typed) {
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("emp");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type"), nulls = test::col_of(cols, "Nulls"),
              pk = test::col_of(cols, "Primary key");
    const struct {
        const char *name, *type, *nulls, *pk;
    } rows[] = {
        {"emp_id", "integer", "N", "Y"},
        {"salary", "NUMERIC CHECK (salary >= 0)", "N", nullptr},
        {"name", "text", "Y", nullptr},
    };
    int r = 0;
    for (const auto& row : rows) {
        ++r;
        test::edit_cell(cols, r, 1, row.name);
        test::edit_cell(cols, r, type, row.type);
        test::edit_cell(cols, r, nulls, row.nulls);
        if (row.pk) test::edit_cell(cols, r, pk, row.pk);
        EXPECT_EQ(std::string(cols->model().cell(r, pk)), row.pk ? row.pk : "N") << row.name;
    }
    w->preview();
    EXPECT_NE(last_shown().find("create table emp (emp_id integer not null, salary NUMERIC CHECK "
                                "(salary >= 0) not null, name text, primary key (emp_id))"),
              std::string::npos)
        << last_shown();
    w->run();
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(
        native("select group_concat(name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || "
               "pk, ',') from pragma_table_info('emp')"),
        "emp_id INTEGER 1 1,salary NUMERIC 1 0,name TEXT 0 0\n");
    try {
        native("insert into emp values (1, -5, 'ann')");
        ADD_FAILURE() << "a negative salary was stored";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("CHECK constraint failed"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace vyx
