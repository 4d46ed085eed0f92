// The admin windows on SQLite, signed on as a user signs on (the shipped
// profile and SQLite's own admin definitions): tables (columns added,
// renamed and dropped, the table renamed), views, triggers and indexes
// are created and dropped through their windows, and sqlite3 judges what
// was made; every drop names itself and asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/admin_object_model.h"
#include "admin/admin_object_window.h"
#include "admin_table_ui_fixture.h"
#include "admin_typed_cases.h"
#include "admin_window_user_fixture.h"
#include "core/file_names.h"
#include "core/text_basics.h"
#include "odbc/odbc_hooks.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "sqlwin/sql_editor.h"
#include "support/cut_texts.h"
#include "support/test_env.h"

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

// A user's own view definition whose Columns are looked up by a query of
// their own (a template function) before the view's text is taken from the
// view's row. Another Object window refreshed while that lookup runs is
// told a query is in process, and the first window still shows its own
// view's text and columns.
class admin_sqlite_user_definitions : public test::admin_user_windows {
  protected:
    void SetUp() override {
        admin_user_windows::SetUp();
        test::write_file_bytes(
            dir_.file("sqlite_adm_usr.cfg"),
            "action;obj;view;sing;prop;;;\r\n"
            "\tOBJNAME=View;\r\n"
            "\tCAPTION=View <fullname>;\r\n"
            "\t(n=Schema,id=schema,stype=s,m=n,show=nnnn,comp=n);\r\n"
            "\t(n=Name,stype=n,s=<Q1.name>,def=<$2>);\r\n"
            "\t(n=Columns,id=cols,s=$fn(lookupm,<Q1.name>,+,+,30),m=n,ro=y);\r\n"
            "\t(n=Query of the view,id=text,s=<Q1.text:view>,t=ed);\r\n"
            "\tQ1=6(<$2>);\r\n"
            "\tSQL=create view <fullname> as <text>;\r\n"
            "query;30;select group_concat(name, ' ') from pragma_table_info(?);\r\n");
        sign_on_as_user(test::sqlite_conn_str(dir_.file("shop.db")), "shop");
    }
    static std::string value(admin_object_window* w, const std::string& id) {
        const int k = adm_find_parm(w->object(), id, 0);
        return k > 0 ? w->object()->parm(k).value : "(no " + id + ")";
    }
};

TEST_F(admin_sqlite_user_definitions,
       an_object_window_keeps_its_views_row_while_another_refreshes) {
    run(1, "create table item (id integer primary key, x integer, y integer)");
    run(1, "create view item_v as select id, x from item");
    run(1, "create view other_v as select y from item");
    auto* other = open<admin_object_window>("view", "Properties", "prop", "other_v");
    ASSERT_EQ(value(other, "text"), "select y from item");
    bool ran = false;
    const auto saved = odbc_hooks().cancel_reshow;
    odbc_hooks().cancel_reshow = [&](int, std::shared_ptr<cancel_target>, const std::string& sql) {
        if (ran || sql.find("pragma_table_info") == std::string::npos) return;
        ran = true;
        other->refresh();
    };
    auto* w = open<admin_object_window>("view", "Properties", "prop", "item_v");
    odbc_hooks().cancel_reshow = saved;
    ASSERT_TRUE(ran) << "the columns were not looked up";
    EXPECT_NE(other->status().find("a query is already in process"), std::string::npos)
        << other->status();
    EXPECT_EQ(value(w, "cols"), "id x");
    EXPECT_EQ(value(w, "text"), "select id, x from item");
    EXPECT_EQ(w->editor()->text(), "select id, x from item");
    other->refresh();
    EXPECT_EQ(value(other, "cols"), "y");
    EXPECT_EQ(value(other, "text"), "select y from item");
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

// The flags typed by keys as a user types them: Tab from cell to cell, Y or
// N typed on a flag cell sets it, whatever it held; sqlite3 reads back the
// columns' not-null and key flags.
TEST_F(admin_sqlite_windows, flags_are_set_by_typing_y_or_n) {
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("flags");
    platform::grid_widget* cols = w->column_grid(0);
    platform::grid_model& m = cols->model();
    const int type = test::col_of(cols, "Type"), nulls = test::col_of(cols, "Nulls"),
              pk = test::col_of(cols, "Primary key");
    ASSERT_TRUE(type && nulls && pk);
    const auto cell = [&](int row, int col) { return std::string(m.cell(row, col)); };
    // Name and type, then Tab across the row typing into the cells named.
    const auto type_row = [&](int row, const QString& name, const QString& data_type,
                              const std::map<int, QString>& on_the_way) {
        test::double_click_cell(cols, row, 1);
        test::type_keys(cols, name);
        test::press(cols, Qt::Key_Tab);
        ASSERT_EQ(m.current_col(), type);
        test::type_keys(cols, data_type);
        for (int tabs = 0; tabs < 12 && m.current_row() == row; ++tabs) {
            test::press(cols, Qt::Key_Tab);
            if (m.current_row() != row) break;
            const auto text = on_the_way.find(m.current_col());
            if (text != on_the_way.end()) test::type_keys(cols, text->second);
        }
        EXPECT_EQ(m.current_row(), row + 1);
    };
    type_row(1, "id", "integer", {{nulls, "N"}, {pk, "Y"}});
    type_row(2, "code", "text", {{nulls, "N"}, {pk, "Y"}});
    type_row(3, "note", "text", {{nulls, "Y"}});
    EXPECT_EQ(cell(1, nulls) + cell(1, pk), "NY");
    EXPECT_EQ(cell(2, nulls) + cell(2, pk), "NY");
    EXPECT_EQ(cell(3, nulls) + cell(3, pk), "YN");
    // The second column taken out of the key and let be null again, typed
    // in lower case.
    test::click_cell(cols, 2, pk);
    test::type_keys(cols, "n");
    test::click_cell(cols, 2, nulls);
    test::type_keys(cols, "y");
    test::click_cell(cols, 1, 1);
    EXPECT_EQ(cell(2, nulls) + cell(2, pk), "YN");
    w->preview();
    EXPECT_NE(to_lower(last_shown())
                  .find("create table flags (id integer not null, code text, note text, "
                        "primary key (id))"),
              std::string::npos)
        << last_shown();
    for (const std::string& m : messages()) ADD_FAILURE() << m;
    w->run();
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(native("select group_concat(name || ' ' || \"notnull\" || ' ' || pk, ',') from "
                     "pragma_table_info('flags')"),
              "id 1 1,code 0 0,note 0 0\n");
}

// A flag cell opened for editing as a user opens it, by a double-click or
// F2: Y or N typed there and Tab sets the flag, which the statement and
// sqlite3 read back.
TEST_F(admin_sqlite_windows, flags_are_set_in_the_opened_cell_by_y_or_n) {
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("opened");
    platform::grid_widget* cols = w->column_grid(0);
    platform::grid_model& m = cols->model();
    const int type = test::col_of(cols, "Type"), nulls = test::col_of(cols, "Nulls"),
              pk = test::col_of(cols, "Primary key");
    ASSERT_TRUE(type && nulls && pk);
    const char* const rows[][2] = {{"id", "integer"}, {"code", "text"}};
    for (int r = 0; r < 2; ++r) {
        test::click_cell(cols, r + 1, 1);
        test::type_keys(cols, rows[r][0]);
        test::click_cell(cols, r + 1, type);
        test::type_keys(cols, rows[r][1]);
    }
    // How the cell is opened, where, and what is typed.
    const struct {
        bool f2;
        int row, col;
        const char* typed;
    } cases[] = {
        {false, 1, nulls, "N"}, {false, 1, pk, "Y"}, {true, 2, nulls, "N"},
        {true, 2, pk, "y"},     {true, 2, pk, "n"},  {false, 2, pk, "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f2 ? "F2" : "double-click") + " " + std::to_string(c.row) + "," +
                     std::to_string(c.col) + " " + c.typed);
        if (c.f2) {
            test::click_cell(cols, c.row, c.col);
            test::press(cols, Qt::Key_F2);
        } else {
            test::double_click_cell(cols, c.row, c.col);
        }
        test::type_keys(cols, c.typed);
        test::press(cols, Qt::Key_Tab);
        EXPECT_EQ(std::string(m.cell(c.row, c.col)), to_upper(c.typed));
    }
    test::click_cell(cols, 1, 1);
    EXPECT_EQ(std::string(m.cell(1, nulls)) + std::string(m.cell(1, pk)), "NY");
    EXPECT_EQ(std::string(m.cell(2, nulls)) + std::string(m.cell(2, pk)), "NY");
    for (const std::string& msg : messages()) ADD_FAILURE() << msg;
    w->preview();
    EXPECT_NE(to_lower(last_shown())
                  .find("create table opened (id integer not null, code text not null, "
                        "primary key (id, code))"),
              std::string::npos)
        << last_shown();
    w->run();
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(native("select group_concat(name || ' ' || \"notnull\" || ' ' || pk, ',') from "
                     "pragma_table_info('opened')"),
              "id 1 1,code 1 2\n");
}

// SQLite takes foreign keys and checks only inside CREATE TABLE: they are
// typed on the Constraints page of Create Table, by keys and the mouse, and
// sqlite3 finds them in the table made.
TEST_F(admin_sqlite_windows, create_table_holds_its_foreign_keys_and_checks) {
    native("create table parent (pid integer primary key, code text unique)");
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    w->resize(1100, 600);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("child");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type");
    const char* const rows[][2] = {{"id", "integer"}, {"pid", "integer"}, {"code", "text"}};
    for (int r = 0; r < 3; ++r) {
        test::click_cell(cols, r + 1, 1);
        test::type_keys(cols, rows[r][0]);
        test::click_cell(cols, r + 1, type);
        test::type_keys(cols, rows[r][1]);
    }
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    int page = -1;
    for (int t = 0; t < tabs->count(); ++t)
        if (tabs->tabText(t) == "Constraints" && tabs->isTabVisible(t)) page = t;
    ASSERT_GE(page, 0) << "no Constraints page";
    tabs->setCurrentIndex(page);
    QApplication::processEvents();
    platform::grid_widget* fks = w->column_grid(1);
    platform::grid_widget* checks = w->column_grid(2);
    const int fk_cols = test::col_of(fks, "Columns"),
              reftab = test::col_of(fks, "Referenced table"),
              refcols = test::col_of(fks, "Referenced columns"),
              delrule = test::col_of(fks, "On delete");
    ASSERT_TRUE(fk_cols && reftab && refcols && delrule);
    // The page's headings show whole ("Referenced columns" was cut).
    EXPECT_EQ(test::cut_texts(fks), std::vector<std::string>{});
    EXPECT_EQ(test::cut_texts(checks), std::vector<std::string>{});
    const auto type_at = [](platform::grid_widget* g, int row, int col, const QString& text) {
        test::click_cell(g, row, col);
        test::type_keys(g, text);
        test::press(g, Qt::Key_Return);
    };
    type_at(fks, 1, fk_cols, "pid");
    type_at(fks, 1, reftab, "parent");
    type_at(fks, 1, delrule, "C");
    type_at(fks, 2, fk_cols, "code");
    type_at(fks, 2, reftab, "parent");
    type_at(fks, 2, refcols, "code");
    type_at(checks, 1, 1, "id > 0");
    w->preview();
    EXPECT_NE(last_shown().find("foreign key (pid) references parent on delete CASCADE, foreign "
                                "key (code) references parent (code), check (id > 0))"),
              std::string::npos)
        << last_shown();
    w->run();
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(native("select \"from\" || ' ' || \"table\" || ' ' || coalesce(\"to\", '-') || ' ' "
                     "|| on_delete from pragma_foreign_key_list('child') order by 1"),
              "code parent code NO ACTION\npid parent - CASCADE\n");
    EXPECT_NE(native("select sql from sqlite_schema where name = 'child'").find("check (id > 0)"),
              std::string::npos);
    try {
        native("insert into child (id) values (0)");
        ADD_FAILURE() << "a row against the check was stored";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("CHECK constraint failed"), std::string::npos)
            << e.what();
    }
    // Alter Table shows the foreign keys read back, and offers no new ones.
    auto* a = open<admin_table_window>("table", "Alter Table", "alt", "child");
    const platform::grid_model& read = a->column_grid(1)->model();
    ASSERT_EQ(read.row_count(), 2);
    EXPECT_EQ(std::string(read.cell(1, fk_cols)) + " " + std::string(read.cell(1, reftab)),
              "pid parent");
    EXPECT_EQ(std::string(read.cell(2, refcols)), "code");
    EXPECT_FALSE(read.appearance().editable);
}

class admin_sqlite_typed : public test::admin_typed_windows {
  protected:
    void SetUp() override {
        admin_typed_windows::SetUp();
        sign_on_as_user(test::sqlite_conn_str(dir_.file("shop.db")), "shop");
    }
};

// Create Table typed from the name box on: one Tab lands in the Name cell,
// each typed value in its own cell, a later row is nullable unless asked,
// and Exit asks about the typed rows until they ran.
TEST_F(admin_sqlite_typed, create_table_typed_by_keys_makes_the_typed_columns) {
    create_typed_table(
        {"adm_typed",
         {{"id", {{"Type", "integer"}, {"Nulls", "N"}}},
          {"name", {{"Type", "varchar(40)"}}},
          {"price", {{"Type", "numeric(10,2)"}}}},
         "select group_concat(name || ' ' || type || ' ' || case \"notnull\" when 1 then 'NO' "
         "else 'YES' end, ',') from pragma_table_info('adm_typed')",
         "id INTEGER NO,name varchar(40) YES,price numeric(10,2) YES"});
}

// Create Table with its key, a composite key, a default, a check and a
// foreign key, which SQLite takes only inside CREATE TABLE: the key and the
// default typed in the column grid, the check and the foreign key on the
// Constraints tab; SQLite's own catalog reads them back (an integer primary
// key is the table's auto-numbered row id).
TEST_F(admin_sqlite_typed, create_table_makes_its_keys_and_constraints) {
    const auto columns_of = [](const char* table) {
        return std::string(
                   "select group_concat(name || ' ' || type || ' ' || pk || "
                   "coalesce(' ' || dflt_value, ''), ',') from pragma_table_info('") +
               table + "')";
    };
    const keyed_table_case cases[] = {
        {{"adm_k1",
          {{"id", {{"Type", "integer"}, {"Primary key", "Y"}}},
           {"name", {{"Type", "varchar(20)"}, {"Default", "'none'"}}}},
          columns_of("adm_k1"),
          "id INTEGER 1,name varchar(20) 0 'none'"},
         {},
         "insert into adm_k1 (name) values ('a'); select id || ' ' || name from adm_k1",
         "1 a",
         {{2, {{"Check condition", "name <> ''"}}}}},
        {{"adm_k2",
          {{"a", {{"Type", "integer"}, {"Nulls", "N"}, {"Primary key", "Y"}}},
           {"b", {{"Type", "integer"}, {"Nulls", "N"}, {"Primary key", "Y"}}}},
          columns_of("adm_k2"),
          "a INTEGER 1,b INTEGER 2"},
         {},
         "select group_concat(\"from\" || ' ' || \"table\" || ' ' || \"to\", ',') from "
         "pragma_foreign_key_list('adm_k2')",
         "a adm_k1 id",
         {{1, {{"Columns", "a"}, {"Referenced table", "adm_k1"}, {"Referenced columns", "id"}}}}},
    };
    for (const keyed_table_case& c : cases) create_keyed_table(c);
    // The check is the table's: SQLite refuses the row it does not let in.
    try {
        native("insert into adm_k1 (name) values ('')");
        ADD_FAILURE() << "the check let an empty name in";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("CHECK constraint failed"), std::string::npos)
            << e.what();
    }
}

// The Type cell's drop-down shows each type name whole.
TEST_F(admin_sqlite_typed, the_type_list_shows_whole_names) {
    type_list_shows_whole_names();
}

}  // namespace
}  // namespace vyx
