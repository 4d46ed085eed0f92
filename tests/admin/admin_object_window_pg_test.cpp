// The admin object window against PostgreSQL with the shipped definitions:
// views, sequences, functions and roles created, altered and dropped; the
// table window's New and Modify of an index through the window as its
// dialog; a foreign key's columns paired with the referenced key; the text
// editor's commands; and what bad input gets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_object_rules.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin/admin_window_open.h"
#include "admin_explorer_kinds.h"
#include "admin_fixture.h"
#include "admin_table_ui_fixture.h"
#include "admin_typed_cases.h"
#include "admin_window_user_fixture.h"
#include "catalog/catalog_hooks.h"
#include "catalog/primary_key.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/startup.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "support/native_client.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// These statements run in list order when a test starts. The drops come first, so what a broken
// run left behind does not stop the creates. The tests lean on details here: pair has a key of two
// integer columns to match x and y of items, and the single row of items is what the counts of 1
// refer to.
const char* const sing_setup[] = {
    "drop schema if exists adm_s cascade",
    "drop role if exists adm_s_role",
    "create schema adm_s",
    "create table adm_s.dept (dept_id integer primary key)",
    "create table adm_s.pair (a integer, b integer, primary key (a, b))",
    ("create table adm_s.items (id integer primary key, dept_id integer, x integer, y integer, "
     "name varchar(40))"),
    "insert into adm_s.items values (1, null, 1, 1, 'one')",
};

// Each test here calls start() first and skips when it returns false. Windows opened through
// open_window() go into the list that TearDown closes, so a test need not close its own. Work
// happens on connection 1 in schema adm_s, which is made afresh for each test.
class admin_object_window_pg : public test::admin_windows_test {
  protected:
    // False means the sign-on or the setup did not succeed; the caller then skips, since a skip
    // has to leave the test body itself and not only this helper.
    bool start() {
        if (!start_pg_admin(sing_setup)) return false;
        // The keys hold at most the first five letters of a statement's leading word, so "SELECT"
        // is found as "SELEC" while "WITH" stands whole. WITH maps to the same kind as SELECT, so
        // a query that opens with a common table expression counts as a query.
        stmt_kind_table = {{"SELEC", "SEL"}, {"INSER", "INS"}, {"UPDAT", "UPD"}, {"DELET", "DEL"},
                           {"WITH", "SEL"},  {"CREAT", "CRE"}, {"DROP", "DRO"},  {"ALTER", "ALT"}};
        watch_windows();
        return true;
    }
    // The order matters: windows close before the schema under them goes, and the base class ends
    // the fixture last because the drops still need connection 1. The key chooser is a
    // process-wide hook, so one left set would answer in the next test. After a skipped start the
    // connection may not be in use, hence the check.
    void TearDown() override {
        close_windows();
        catalog_hooks().choose_key = nullptr;
        if (conn_in_use(1)) {
            execute_direct(1, "drop schema if exists adm_s cascade", false, false, false);
            execute_direct(1, "drop role if exists adm_s_role", false, false, false);
        }
        admin_windows_test::TearDown();
    }
    // The pass values carry the schema in slot 0, the object's name in slot 1 and an optional
    // further value in slot 2. The action is looked up by definition key and menu caption, and its
    // number must be above zero. Failures are reported with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    admin_object_window* open_window(const std::string& key, const std::string& caption,
                                     const std::string& mode, const std::string& name,
                                     const std::string& third = "") {
        auto* w = new admin_object_window;
        // The window joins the list before setvars() runs, so it is closed at the end even when
        // its setup fails.
        windows.emplace_back(w);
        adm_pass_values pass;
        pass[0] = "adm_s";
        pass[1] = name;
        pass[2] = third;
        const int a = action(1, key, caption);
        EXPECT_GT(a, 0) << caption;
        EXPECT_TRUE(w->setvars(conns[1].profile_group, 1, a, pass, mode, "object",
                               adm_entry(conns[1].profile_group, a).window_type, nullptr));
        w->show();
        return w;
    }
    // Turns a parameter's id in the object definition into the index that control() and
    // pick_for_parm() take.
    static int parm(const admobj* o, const std::string& id) { return adm_find_parm(o, id, 0); }
    // Sets the text in one step. QLineEdit then signals a changed text but no finished edit, so a
    // test of what happens when typing ends has to send real keys instead. The ASSERT leaves only
    // this helper: the calling test goes on after a failure.
    static void type(admin_object_window* w, const std::string& name, const std::string& value) {
        auto* t = dynamic_cast<QLineEdit*>(w->control(parm(w->object(), name)));
        ASSERT_TRUE(t) << name;
        t->setText(QString::fromStdString(value));
    }
};

// These tests start from the explorer tree and keep their objects in a schema of their own, adm_k,
// with the role adm_k_role beside it because a role belongs to no schema.
class admin_pg_kinds : public test::admin_explorer_kinds {
  protected:
    // Dropping the schema with cascade takes the tables, views and functions in one go; the role
    // needs its own drop. Both must come before the base class's TearDown, while connection 1 can
    // still be used.
    void TearDown() override {
        if (conn_in_use(1)) {
            execute_direct(1, "drop schema if exists adm_k cascade", false, false, false);
            execute_direct(1, "drop role if exists adm_k_role", false, false, false);
        }
        admin_explorer_kinds::TearDown();
    }
};

TEST_F(admin_pg_kinds, every_kind_names_the_object_it_was_opened_on) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    // The order follows the dependencies: the view and the trigger need adm_t, and the trigger
    // needs its function as well.
    for (const char* s :
         {"create schema adm_k", "create role adm_k_role",
          "create table adm_k.adm_t (id integer primary key, name varchar(20))",
          "create table adm_k.adm_t2 (id integer primary key)",
          "create view adm_k.adm_v as select id from adm_k.adm_t", "create sequence adm_k.adm_seq",
          "create function adm_k.adm_f() returns trigger language plpgsql as 'begin return new; "
          "end'",
          "create trigger adm_trg before insert on adm_k.adm_t for each row execute function "
          "adm_k.adm_f()"})
        run(1, s);
    // The kinds are pasted into the IN list as they come, so the caller supplies the SQL quotes:
    // count("'v'", "adm_v") asks for c.relkind in ('v'). A dropped object gives 0 rather than an
    // error, because the catalog is asked and not the object.
    const auto count = [](const std::string& kinds, const std::string& name) {
        return "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
               "where n.nspname = 'adm_k' and c.relkind in (" +
               kinds + ") and c.relname = '" + name + "'";
    };
    // A table's menu offers what acts on that table: the multi-object
    // Tables window is none of them.
    open_explorer();
    // The first argument is the path to the tree node, the second the item as name and type joined
    // by a bar. The whole vector is compared, so an extra entry or a changed order fails too.
    EXPECT_EQ(
        admin_items_of("Tables and Views/adm_k", "adm_t|TABLE"),
        (std::vector<std::string>{"Properties", "Alter Table", "Redefine Table", "Rename Table",
                                  "Drop Table", "Generate DDL", "Grant/Revoke", "Compare"}));
    // The view's row stands before its table's because adm_v selects from adm_t, and PostgreSQL
    // refuses a plain drop table while a view depends on it. Each of the two drop rows also
    // carries a count for a second table: adm_t beside the view's drop, adm_t2 beside the table's.
    // Rows without a drop leave the statement and its query empty.
    check_kinds({
        {"Triggers/adm_k",
         "adm_trg|adm_t",
         "Trigger adm_trg on adm_k.adm_t",
         {"Properties"},
         "",
         ""},
        {"Functions and Procedures/adm_k",
         "adm_f|FUNCTION",
         "Function adm_k.adm_f()",
         {"Properties"},
         "",
         ""},
        {"Sequences/adm_k",
         "adm_seq",
         "Sequence adm_k.adm_seq",
         {"Properties", "Alter Sequence"},
         "",
         ""},
        {"Roles", "adm_k_role|ROLE", "Role adm_k_role", {"Properties", "Alter Role"}, "", ""},
        {"Tables and Views/adm_k",
         "adm_v|VIEW",
         "View adm_k.adm_v",
         {"Properties", "Drop View"},
         "drop view adm_k.adm_v",
         count("'v'", "adm_v"),
         count("'r'", "adm_t")},
        {"Tables and Views/adm_k",
         "adm_t|TABLE",
         "Table adm_k.adm_t",
         {"Properties", "Alter Table", "Drop Table"},
         "drop table adm_k.adm_t",
         count("'r'", "adm_t"),
         count("'r'", "adm_t2")},
    });
}

// Generate DDL from a table's menu writes the tables as the catalog holds
// them: psql runs the script into the emptied schema, and the columns
// (types, numeric scale, nullability, defaults, comments), the keys of two
// columns, the unique key, the foreign key, the checks and the index come
// back as they were.
TEST_F(admin_pg_kinds, generated_ddl_makes_the_tables_again) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    // The sample is chosen for what is easily lost in a script: a reserved word and a mixed-case
    // name that need quotes, a comment with an apostrophe in it, a descending index, a cascading
    // foreign key, and checks both named and unnamed. regions is created first because sales
    // refers to it.
    for (const char* s :
         {"create schema adm_k",
          "create table adm_k.regions (region_id integer primary key, name text not null)",
          "create table adm_k.sales (shop integer not null, day date not null default "
          "current_date, amount numeric(6,2), qty integer default 1 check (qty > 0), note "
          "varchar(20) default 'n/a' unique, \"order\" text, \"Mixed Case\" boolean default false, "
          "region_id integer references adm_k.regions (region_id) on delete cascade, primary key "
          "(shop, day), constraint amount_positive check (amount >= 0))",
          "comment on table adm_k.sales is 'Daily sales'",
          "comment on column adm_k.sales.amount is 'What''s paid'",
          "create index sales_qty on adm_k.sales (qty desc)"})
        run(1, s);
    // One text row for each column, constraint, table comment and index, sorted so that two
    // readings can be compared as strings. The optional parts go through coalesce because joining
    // a null would turn the whole row null. No object ids are printed, since they change when a
    // table is made again. The amount column reads "sales.amount numeric(6,2) comment What's
    // paid".
    const std::string catalog =
        "select c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || "
        "case when a.attnotnull then ' not null' else '' end || coalesce(' default ' || "
        "pg_get_expr(d.adbin, d.adrelid), '') || coalesce(' comment ' || "
        "col_description(a.attrelid, a.attnum), '') from pg_attribute a join pg_class c on c.oid "
        "= a.attrelid left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
        "where c.relnamespace = 'adm_k'::regnamespace and c.relkind = 'r' and a.attnum > 0 and "
        "not a.attisdropped union all select conrelid::regclass::text || ' ' || conname || ' ' || "
        "pg_get_constraintdef(oid) from pg_constraint where connamespace = "
        "'adm_k'::regnamespace union all select relname || ' comment ' || obj_description(oid, "
        "'pg_class') from pg_class where relnamespace = 'adm_k'::regnamespace and "
        "obj_description(oid, 'pg_class') is not null union all select indexdef from pg_indexes "
        "where schemaname = 'adm_k' order by 1";
    // The reading has to be taken before the tables are dropped; it is the only record of how they
    // were.
    const std::string before = native(catalog);
    open_explorer();
    const std::string script =
        generate_ddl("Tables and Views/adm_k", "sales|TABLE", {"regions"}, 0);
    // Both tables go in one statement, so the foreign key between them does not block the drop.
    // The schema stays, and the script has only the tables to make.
    native("drop table adm_k.sales, adm_k.regions");
    ASSERT_EQ(apply_script(script), "") << script;
    EXPECT_EQ(native(catalog), before) << script;
}

// Generate DDL of a PostgreSQL table for a SQLite connection signed on
// beside it ("Generate for"): the table comes in SQLite's definitions, and
// sqlite3 makes it of the script, odd names and all, under its own name
// (SQLite has no schemas) and with the types its columns had, its primary
// key inside CREATE TABLE (SQLite adds no key afterwards). Before, each object was looked for among
// SQLite's definitions by the explorer's own type code ("VYX admin component cannot find definition
// of object T in database ..."), the script stayed empty, and the status line said the DDL was
// generated; then the table kept its schema's name, and varchar(20) and text came as CHAR.
TEST_F(admin_pg_kinds, generated_ddl_for_a_sqlite_connection_makes_the_table_there) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    // The table name, one column name with a space and one reserved word each need quoting in
    // SQLite as well.
    run(1, "create schema adm_k");
    run(1,
        "create table adm_k.\"Odd Parts\" (id integer primary key, \"Part Name\" varchar(20) "
        "not null, \"order\" text)");
    // SQLite creates the database file on opening it. Connection 2 is signed on while connection 1
    // stays on PostgreSQL, so the generator has both at hand: the source to read and the target to
    // write for.
    const std::string target = "Driver=SQLite3;Database=" + dir_.file("target.db");
    ASSERT_EQ(test::sign_on_with_profile(2, target, "sqlitetarget"), "");
    open_explorer();
    // The last argument is the number of the connection the script is meant for, here the SQLite
    // one, while the tree node belongs to PostgreSQL.
    generate_ddl_window* w = generate_ddl_for("Tables and Views/adm_k", "Odd Parts|TABLE", 2);
    ASSERT_NE(w, nullptr);
    const std::string script = from_q(w->output()->toPlainText());
    // The empty message list is checked as well as the status line, because the status alone could
    // report success over an empty script.
    EXPECT_EQ(messages(), std::vector<std::string>{}) << script;
    EXPECT_EQ(w->status(), "DDL generated for 1 objects");
    // An empty result means the script ran without an error. In the line read back afterwards, "id
    // 1 INTEGER 1" means not null, type INTEGER, first in the key. SQLite reports the first 1 only
    // when NOT NULL is written out, so it shows that the flag was carried over along with the key.
    ASSERT_EQ(apply_script_to(target, script), "") << script;
    // Each column's name, NOT NULL flag, type and place in the key.
    EXPECT_EQ(test::native_query(target,
                                 "select group_concat(name || ' ' || \"notnull\" || ' ' || type || "
                                 "' ' || pk, ', ') from pragma_table_info('Odd Parts')"),
              "id 1 INTEGER 1, Part Name 1 VARCHAR(20) 0, order 0 TEXT 0\n")
        << script;
}

TEST_F(admin_object_window_pg, view_is_created_altered_and_dropped) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_object_window* w = open_window("sql", "Create View", "new", "");
    ASSERT_TRUE(w->editor());
    type(w, "name", "v1");
    set_text(w, "select id, name from adm_s.items");
    // Loading the text fills the available grid with the query's result columns, one row for each,
    // in select order.
    w->load_view_text();
    platform::grid_model& cols = w->available_grid()->model();
    ASSERT_EQ(cols.row_count(), 2);
    EXPECT_EQ(cols.cell(1, 1), "id");
    EXPECT_EQ(cols.cell(2, 1), "name");
    // Previewing first lets the run() below go ahead without a queued answer; a statement that was
    // not previewed is asked about.
    w->preview();
    EXPECT_NE(last_shown().find("create view adm_s.v1 as select id, name from adm_s.items"),
              std::string::npos)
        << last_shown();
    w->run();
    EXPECT_EQ(column(1, "select count(*) from adm_s.v1"), "1");

    // The same view opened for altering. Only the comment is edited, so the preview must hold the
    // comment statement and nothing that would create the view again.
    admin_object_window* a = open_window("view", "Properties", "alt", "v1");
    type(a, "comment", "the view");
    a->preview();
    EXPECT_EQ(last_shown(), "comment on view adm_s.v1 is 'the view';\r\n");
    a->run();
    EXPECT_EQ(column(1, "select obj_description('adm_s.v1'::regclass)"), "the view");

    // The drop names itself and asks first, previewed or not: No keeps the view.
    admin_object_window* d = open_window("view", "Drop View", "oth", "v1");
    EXPECT_NE(d->windowTitle().toStdString().find("Drop View adm_s.v1"), std::string::npos)
        << d->windowTitle().toStdString();
    d->preview();
    EXPECT_NE(last_shown().find("drop view adm_s.v1"), std::string::npos) << last_shown();
    EXPECT_EQ(last_shown().find("create view"), std::string::npos) << last_shown();
    // Clearing the transcript makes the count of one below mean this question alone. The queued
    // answer is used up by it, so the second run needs an answer of its own.
    host_.transcript.clear();
    host_.answers.push_back(msg_answer::no);
    d->run();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Do you really want to drop view adm_s.v1?", 0), 0u)
        << messages()[0];
    // The catalog is counted instead of the view being selected from, so the same query works on
    // both sides of the drop: 1 after No, 0 after Yes.
    EXPECT_EQ(column(1, "select count(*) from pg_views where schemaname = 'adm_s'"), "1");
    host_.answers.push_back(msg_answer::yes);
    d->run();
    EXPECT_EQ(column(1, "select count(*) from pg_views where schemaname = 'adm_s'"), "0");
}

// Drop Table opened from the explorer: a window that names the drop, shows
// no column grid to fill, and runs only after Yes.
TEST_F(admin_object_window_pg, drop_table_names_itself_and_asks_first) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_object_window* d = open_window("table", "Drop Table", "oth", "items");
    // The title is compared whole: the connection's name, the action, then the table with its
    // schema. The connection name is read at run time because it depends on the sign-on.
    EXPECT_EQ(d->windowTitle().toStdString(), conns[1].conn_name + " - Drop Table adm_s.items");
    host_.transcript.clear();
    // No is answered first on purpose. The table is still there for the Yes that follows, so one
    // window shows both outcomes.
    host_.answers.push_back(msg_answer::no);
    d->run();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("drop table adm_s.items"), std::string::npos) << messages()[0];
    EXPECT_EQ(
        column(1,
               "select count(*) from pg_tables where schemaname = 'adm_s' and tablename = 'items'"),
        "1");
    host_.answers.push_back(msg_answer::yes);
    d->run();
    EXPECT_EQ(
        column(1,
               "select count(*) from pg_tables where schemaname = 'adm_s' and tablename = 'items'"),
        "0");
}

TEST_F(admin_object_window_pg, view_text_is_described_and_never_run) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_object_window* w = open_window("sql", "Create View", "new", "");
    // The cases go from blank text to statements that are not queries. The two hardest are a real
    // query with a second statement behind it, and an insert with returning, which yields columns
    // like a query does, so having result columns cannot be the test.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"   ", "Your View Text is blank"},
        {"delete from adm_s.items", "Your View SQL is invalid\r\nThe view text must be a query"},
        {"select id from adm_s.items; drop table adm_s.items",
         "Your View SQL is invalid\r\nThe view text must be a query"},
        {"insert into adm_s.dept values (7) returning dept_id",
         "Your View SQL is invalid\r\nThe view text must be a query"},
    };
    for (const auto& c : cases) {
        // Clearing before each case keeps the message of the case before from standing in for this
        // one.
        host_.transcript.clear();
        set_text(w, c.text);
        w->load_view_text();
        ASSERT_FALSE(messages().empty()) << c.text;
        EXPECT_EQ(messages().back(), c.message) << c.text;
    }
    // A query is described, not run: its side effect does not happen.
    run(1,
        "create function adm_s.bump() returns integer language sql as 'insert into adm_s.dept "
        "values (9) returning dept_id'");
    // bump() inserts 9 into dept when it is executed, so the row count of dept tells describing
    // from running. The text is a valid query and passes the check on its form.
    set_text(w, "select adm_s.bump() as bumped");
    w->load_view_text();
    ASSERT_EQ(w->available_grid()->model().row_count(), 1);
    EXPECT_EQ(w->available_grid()->model().cell(1, 1), "bumped");
    EXPECT_EQ(column(1, "select count(*) from adm_s.items"), "1");
    // dept started empty, so 0 covers both traps: neither the 7 of the refused insert nor the 9
    // from bump() got in.
    EXPECT_EQ(column(1, "select count(*) from adm_s.dept"), "0");
    set_text(w, "select nosuch from adm_s.items");
    w->load_view_text();
    // Only the start is compared, because the server's own error text follows it and varies with
    // the server's version and language.
    EXPECT_EQ(messages().back().rfind("Your View SQL is invalid\r\n", 0), 0u) << messages().back();
    // Generating refuses what is missing and generates nothing.
    set_text(w, "");
    host_.transcript.clear();
    w->preview();
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("Name"), std::string::npos) << messages().back();
    // No earlier step in this test made a preview, so an empty list proves that the refused call
    // displayed nothing.
    EXPECT_TRUE(shown.empty());
}

TEST_F(admin_object_window_pg, an_existing_object_gets_the_hint) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // The existing view and its replacement both have one integer column named "one". PostgreSQL
    // replaces a view only if its existing columns keep their names and types, so a different
    // column here would make the later replace fail.
    run(1, "create view adm_s.v2 as select 1 as one");
    admin_object_window* w = open_window("sql", "Create View", "new", "");
    type(w, "name", "v2");
    set_text(w, "select 2 as one");
    host_.answers.push_back(msg_answer::yes);  // run what was not previewed
    w->run();
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("This indicates that your object already exists. Select "
                                     "\"Replace if Exists\""),
              std::string::npos)
        << messages().back();
    // "Replace if exists": the view is created or replaced.
    ASSERT_TRUE(w->replace_box()->isVisible());
    // The box is ticked in the window whose run has just failed, so the name and the text typed
    // before are used again.
    w->replace_box()->setChecked(true);
    w->preview();
    EXPECT_NE(last_shown().find("Create or Replace view adm_s.v2 as select 2 as one"),
              std::string::npos)
        << last_shown();
    // The replacement must not be done by dropping first, which would fail or take along whatever
    // depends on the view.
    EXPECT_EQ(last_shown().find("drop view"), std::string::npos) << last_shown();
    w->run();
    EXPECT_EQ(column(1, "select one from adm_s.v2"), "2");
}

TEST_F(admin_object_window_pg, sequence_is_created_and_altered) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_object_window* w = open_window("sql", "Create Sequence", "new", "");
    type(w, "name", "s1");
    type(w, "start", "5");
    w->preview();
    w->run();
    // This call matters beyond its check: it uses up the 5, so after the increment becomes 3 the
    // next value is 5 + 3 = 8. Without it the sequence would still hand out its start value.
    EXPECT_EQ(column(1, "select nextval('adm_s.s1')"), "5");
    admin_object_window* a = open_window("sequence", "Alter Sequence", "alt", "s1");
    // A value that is not a number stops the preview with a message naming the field. The same
    // window then takes a good value, so a refusal does not spoil it.
    type(a, "increment", "x");
    host_.transcript.clear();
    a->preview();
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("Increment"), std::string::npos) << messages().back();
    type(a, "increment", "3");
    // The changed mark on the control goes with what the alter statement contains: only the
    // increment was touched, so only the increment is written.
    EXPECT_TRUE(a->control(parm(a->object(), "increment"))->property("changed").toBool());
    a->preview();
    EXPECT_EQ(last_shown(), "alter sequence adm_s.s1 increment by 3;\r\n");
    a->run();
    EXPECT_EQ(column(1, "select nextval('adm_s.s1')"), "8");
    // A successful run clears the mark, as the typed value is now what the server holds.
    EXPECT_FALSE(a->control(parm(a->object(), "increment"))->property("changed").toBool());
}

TEST_F(admin_object_window_pg, function_is_created) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_object_window* w = open_window("sql", "Create Function", "new", "");
    type(w, "name", "plus1");
    type(w, "args", "a integer");
    type(w, "result", "integer");
    // Only the body is typed. The name, the argument list and the result type come from their own
    // boxes, and the generated statement joins them; calling the function with 41 then proves the
    // parts fit together.
    set_text(w, "begin\n  return a + 1;\nend;");
    w->preview();
    w->run();
    EXPECT_EQ(column(1, "select adm_s.plus1(41)"), "42");
}

TEST_F(admin_object_window_pg, role_is_created_and_altered) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // Opened with a table selected in the explorer: the new role is not named after it.
    admin_object_window* w = open_window("DB", "Create Role", "new", "items");
    auto* name = dynamic_cast<QLineEdit*>(w->control(parm(w->object(), "name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "");
    std::vector<std::string> headings;
    // The labels are gathered by their beginning and compared whole, so a second "Member Of"
    // heading, or one with the selected table's name added, fails the test.
    for (auto* l : w->findChildren<QLabel*>())
        if (l->text().startsWith("Member Of")) headings.push_back(l->text().toStdString());
    EXPECT_EQ(headings, std::vector<std::string>{"Member Of"});
    type(w, "name", "adm_s_role");
    w->preview();
    EXPECT_NE(last_shown().find("create role adm_s_role nologin inherit connection limit -1"),
              std::string::npos)
        << last_shown();
    w->run();
    // PostgreSQL stores -1 for a role without a connection limit.
    EXPECT_EQ(column(1, "select rolconnlimit from pg_roles where rolname = 'adm_s_role'"), "-1");
    // The window is set up by hand here because open_window() would put adm_s in slot 0, and a
    // role has no schema.
    adm_pass_values pass;
    pass[1] = "adm_s_role";
    auto* a = new admin_object_window;
    windows.emplace_back(a);
    const int alter = action(1, "role", "Alter Role");
    ASSERT_TRUE(
        a->setvars(conns[1].profile_group, 1, alter, pass, "alt", "object", "sing", nullptr));
    type(a, "connlimit", "5");
    a->preview();
    EXPECT_EQ(last_shown(), "alter role adm_s_role connection limit 5;\r\n");
    a->run();
    EXPECT_EQ(column(1, "select rolconnlimit from pg_roles where rolname = 'adm_s_role'"), "5");
}

// The modal dialog the table window opened, once it shows.
admin_object_window* dialog_of() {
    // A closed window can still be among the top-level widgets, and other object windows may be
    // open without being dialogs, so both visibility and dialog use are asked for.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<admin_object_window*>(t); s && s->isVisible() && s->dialog_use())
            return s;
    // Null when no such dialog is up; the callers assert on it before they touch the result.
    return nullptr;
}

TEST_F(admin_object_window_pg, table_window_new_and_modify_index_through_the_dialog) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    auto* t = new admin_table_window;
    windows.emplace_back(t);
    adm_pass_values pass;
    pass[0] = "adm_s";
    pass[1] = "items";
    ASSERT_TRUE(t->setvars(conns[1].profile_group, 1, action(1, "table", "Alter Table"), pass,
                           "alt", "table"));
    // The index list is on the tab with index 4, the same number list_grid() takes. The table's
    // primary key has an index on the server, yet the list starts at 0 rows because that one is
    // not shown here.
    t->tabs()->setCurrentIndex(4);
    platform::grid_model& list = t->list_grid(4)->model();
    ASSERT_EQ(list.row_count(), 0);
    std::vector<std::string> offered;
    bool seen = false;
    // The click on New does not return until the modal dialog closes, so the work inside the
    // dialog is queued beforehand and runs in the dialog's own event loop. An ASSERT in the lambda
    // leaves only the lambda; the seen flag tells the test that the dialog really came up.
    QTimer::singleShot(0, [&] {
        admin_object_window* d = dialog_of();
        ASSERT_TRUE(d);
        seen = true;
        EXPECT_EQ(d->button("OK") != nullptr, true);
        EXPECT_EQ(d->button("Cancel") != nullptr, true);
        platform::grid_model& avail = d->available_grid()->model();
        for (int r = 1; r <= avail.row_count(); ++r)
            offered.push_back(std::string(avail.cell(r, 1)));
        type(d, "name", "items_xy");
        // x is row 3 of the five columns offered. Adding it hides that row and moves the current
        // row on to 4, so the second key_add() takes y without another selection.
        avail.set_current(3, 1);  // x
        d->key_add();
        d->key_add();  // y, now current
        platform::grid_model& key = d->key_grid()->model();
        ASSERT_EQ(key.row_count(), 2);
        // Column 2 of an index's key grid holds the sort order, so this makes y, the second key
        // column, descending.
        key.set_cell(2, 2, "DESC");
        EXPECT_TRUE(avail.row_hidden(3));
        // In dialog use this hands the index back to the table window and does not create it: the
        // row comes back tagged as added, and the server gets the statement only from the table
        // window's own run.
        d->run();
    });
    t->button("New")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(offered, (std::vector<std::string>{"id", "dept_id", "x", "y", "name"}));
    ASSERT_EQ(list.row_count(), 1);
    EXPECT_EQ(list.row_tag(1), adm_state::added);
    EXPECT_EQ(list.row_style(1), "new");
    // Modify opens the entry again in Redefine mode; Cancel keeps it.
    ASSERT_TRUE(t->button("Modify"));
    // The flag is still true from the first dialog and must be reset, or a Modify that opens
    // nothing would pass.
    seen = false;
    QTimer::singleShot(0, [&] {
        admin_object_window* d = dialog_of();
        ASSERT_TRUE(d);
        seen = true;
        EXPECT_EQ(d->mode(), "redef");
        platform::grid_model& key = d->key_grid()->model();
        ASSERT_EQ(key.row_count(), 2);
        EXPECT_EQ(key.cell(1, 1), "x");
        EXPECT_EQ(key.cell(2, 2), "DESC");
        EXPECT_TRUE(d->available_grid()->model().row_hidden(3));
        // Closing stands for Cancel: the entry must come through unchanged, which the create
        // statement in the next preview confirms.
        d->close();
    });
    t->button("Modify")->click();
    ASSERT_TRUE(seen);
    t->preview();
    EXPECT_NE(last_shown().find("create index items_xy on adm_s.items (x, y desc)"),
              std::string::npos)
        << last_shown();
    t->run();
    EXPECT_EQ(column(1, "select indexdef from pg_indexes where indexname = 'items_xy'"),
              "CREATE INDEX items_xy ON adm_s.items USING btree (x, y DESC)");
    // The tag turns from added to existing once the index has been made, so the window no longer
    // counts it as new.
    EXPECT_EQ(list.row_tag(1), adm_state::existing);
}

TEST_F(admin_object_window_pg, foreign_key_pairs_with_the_referenced_key) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    std::string picked = "pair";
    // The picker is replaced so that no selection window opens. It reads the picked name by
    // reference, so changing that string later in the test changes what the next pick returns.
    set_adm_object_picker([&picked](adm_pick& p) {
        p.schema = "adm_s";
        p.name = picked;
        return true;
    });
    admin_object_window* w = open_window("fk", "Create Foreign Key", "new", "items");
    ASSERT_TRUE(w->key_grid());
    type(w, "name", "items_pair");
    type(w, "refschema", "adm_s");
    platform::grid_model& avail = w->available_grid()->model();
    ASSERT_EQ(avail.row_count(), 5);  // the table's columns
    // Picking sets the referenced table and loads its primary key into the reference grid: a and b
    // for adm_s.pair, hence the two rows.
    w->pick_for_parm(parm(w->object(), "reftable"));
    ASSERT_TRUE(w->button("Specify Key"));
    platform::grid_model& ref = w->ref_grid()->model();
    ASSERT_EQ(ref.row_count(), 2);
    platform::grid_model& key = w->key_grid()->model();
    avail.set_current(3, 1);
    w->key_add();  // x
    // One key column for a key of two: refused.
    host_.transcript.clear();
    // The key has x alone against a and b. A foreign key needs as many columns on one side as on
    // the other, so the preview stops with a message.
    w->preview();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "You must have the same number of Key columns and PK columns");
    w->key_add();  // y
    // Pairing goes by position: x, added first, takes a, and y takes b.
    EXPECT_EQ(key.cell(1, 2), "a");
    EXPECT_EQ(key.cell(2, 2), "b");
    // A drag in the key grid pairs the rows by their new places.
    key.move_row(2, 1);
    // The row was moved in the model by code, so the signal a drag would send is emitted by hand,
    // and pending events are run before the pairs are read. The key columns swap while the
    // referenced ones stay in place: y now goes with a, and x with b.
    emit w->key_grid()->rows_moved(2, 1);
    QApplication::processEvents();
    EXPECT_EQ(key.cell(1, 1), "y");
    EXPECT_EQ(key.cell(1, 2), "a");
    EXPECT_EQ(key.cell(2, 2), "b");
    // Specify Key: the key the user chose, paired again.
    catalog_hooks().choose_key = [](int, const std::string& table, bool, bool, bool,
                                    primary_key& chosen) {
        EXPECT_EQ(table, "adm_s.pair");
        // The chosen order is the reverse of the primary key's, so the result can only come from
        // the choice: y pairs with b and x with a.
        chosen = key_from_cols("b,a");
        return true;
    };
    w->specify_key();
    EXPECT_EQ(key.cell(1, 2), "b");
    EXPECT_EQ(key.cell(2, 2), "a");
    w->preview();
    EXPECT_NE(last_shown().find("foreign key (y, x) references adm_s.pair (b, a)"),
              std::string::npos)
        << last_shown();
    // A table without a primary key says so.
    run(1, "create table adm_s.nokey (k integer)");
    picked = "nokey";
    host_.transcript.clear();
    w->pick_for_parm(parm(w->object(), "reftable"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), adm_no_pk_text("adm_s.nokey"));
    // The pairs of the table picked before must not stay behind, or the key would refer to columns
    // nokey does not have.
    EXPECT_EQ(key.cell(1, 2), "");
}

// A referenced table typed, not picked, is read as PostgreSQL reads it in a
// statement once the typing ends: a bare name in any case is the lower-case
// table, a quoted one keeps its case, a table typed without its schema is
// looked for beside the typed schema, else in the current schema. Its key fills
// the pane, the boxes then name the table as held, and psql finds the key
// made referring to it.
TEST_F(admin_object_window_pg, a_typed_referenced_table_loads_its_key) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // "Pair" differs from pair only in case and has one key column instead of two, so the columns
    // loaded show which of the two tables was found.
    run(1, "create table adm_s.\"Pair\" (c integer primary key)");
    // The sample row has 1 in x and y while pair is empty, so PostgreSQL would refuse to add a
    // foreign key that this row breaks.
    run(1, "delete from adm_s.items");
    const struct {
        const char *refschema, *reftable, *references;
    } typed[] = {
        {"adm_s", "pair", "adm_s.pair (a, b)"}, {"", "ADM_S.PAIR", "adm_s.pair (a, b)"},
        {"ADM_S", "Pair", "adm_s.pair (a, b)"}, {"", "Adm_S.\"Pair\"", "adm_s.\"Pair\" (c)"},
        {"", "PAIR", "adm_s.pair (a, b)"},  // in the current schema
    };
    const std::string pg = test::pg_connection_string();
    for (const auto& t : typed) {
        SCOPED_TRACE(std::string(t.refschema) + "/" + t.reftable);
        // The search path is changed for the last case alone, and it stays set for the session.
        // Placed earlier, it would let the other cases find the table through the current schema.
        if (std::string(t.reftable) == "PAIR") run(1, "set search_path to adm_s, public");
        admin_object_window* w = open_window("fk", "Create Foreign Key", "new", "items");
        ASSERT_TRUE(w->ref_grid());
        type(w, "name", "items_pair");
        // The schema is typed before the table because the table is looked up once its box is
        // finished. Real keys and Return are sent since setting the text would not end an edit; an
        // empty schema gets the Return alone.
        for (const auto& [id, text] :
             {std::pair{"refschema", t.refschema}, {"reftable", t.reftable}}) {
            auto* box = dynamic_cast<QLineEdit*>(w->control(parm(w->object(), id)));
            ASSERT_TRUE(box) << id;
            box->setFocus();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
        platform::grid_model& ref = w->ref_grid()->model();
        // The expected text decides how many key columns to look for and to add: "(a, b)" means
        // two, otherwise the single column c.
        const bool two = std::string(t.references).find("(a, b)") != std::string::npos;
        ASSERT_EQ(ref.row_count(), two ? 2 : 1);
        EXPECT_EQ(std::string(ref.cell(1, 1)), two ? "a" : "c");
        platform::grid_model& avail = w->available_grid()->model();
        avail.set_current(3, 1);
        w->key_add();           // x
        if (two) w->key_add();  // y
        host_.transcript.clear();
        w->preview();
        EXPECT_TRUE(messages().empty()) << messages().back();
        EXPECT_NE(last_shown().find(std::string(two ? "foreign key (x, y) references "
                                                    : "foreign key (x) references ") +
                                    t.references),
                  std::string::npos)
            << last_shown();
        w->run();
        // The run may be carried on in a run window; if there is one, it is brought to its end
        // before the messages and the catalog are read.
        if (run_window::instance(false)) test::finish_run();
        for (const std::string& m : messages()) ADD_FAILURE() << m;
        // The check below reads over a connection of its own, which sees the constraint only after
        // the commit.
        run(1, "commit");
        // The server prints the referenced table with the quotes it needs. The expected value is
        // cut before the bracket: "adm_s.pair (a, b)" becomes "adm_s.pair", plus the line end the
        // client adds.
        EXPECT_EQ(test::native_query(pg,
                                     "select confrelid::regclass from pg_constraint where "
                                     "conname = 'items_pair'"),
                  std::string(t.references).substr(0, std::string(t.references).find(" (")) + "\n");
        // Each round makes a constraint of the same name on the same table, so this one has to go
        // before the next round starts, and the window with it.
        run(1, "alter table adm_s.items drop constraint if exists items_pair");
        close_windows();
    }
}

// These tests fill the windows by typed keys and keep their objects in schema adm_g, apart from
// the other fixtures' schemas, so the cleanup of one does not touch the others.
class admin_pg_typed : public test::admin_typed_windows {
  protected:
    // The schema goes before the role: PostgreSQL will not drop a role while a table still carries
    // a privilege granted to it.
    void TearDown() override {
        if (conn_in_use(1)) {
            execute_direct(1, "drop schema if exists adm_g cascade", false, false, false);
            execute_direct(1, "drop role if exists adm_g_role", false, false, false);
        }
        admin_typed_windows::TearDown();
    }
};

// Create Table typed from the name box on: the length and the scale typed
// into their own cells reach the table, a later row is nullable unless
// asked, and Exit asks about the typed rows until they ran.
TEST_F(admin_pg_typed, create_table_typed_by_keys_makes_the_typed_columns) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    run(1, "create schema adm_g");
    // Only the cells named here are typed. Nulls is given for id alone, so name and price show
    // what an untouched cell means: YES in the result. Length 10 and scale 2 in separate cells
    // must come back as numeric(10,2).
    create_typed_table(
        {"adm_typed",
         {{"id", {{"Type", "integer"}, {"Nulls", "N"}}},
          {"name", {{"Type", "varchar"}, {"Length", "40"}}},
          {"price", {{"Type", "numeric"}, {"Length", "10"}, {"Scale", "2"}}}},
         "select string_agg(attname || ' ' || format_type(atttypid, atttypmod) || ' ' || case "
         "when attnotnull then 'NO' else 'YES' end, ',' order by attnum) from pg_attribute where "
         "attrelid = (select oid from pg_class where relname = 'adm_typed' and relkind = 'r') "
         "and attnum > 0 and not attisdropped",
         "id integer NO,name character varying(40) YES,price numeric(10,2) YES",
         "adm_g"});
}

// Create Table with its keys set on the Primary Key tab, a check on the
// Constraints tab, a unique index and a foreign key on theirs: a serial
// key, a composite key, a default and a comment typed in the grid, each
// read back from the server's catalog.
TEST_F(admin_pg_typed, create_table_makes_its_keys_and_constraints) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    run(1, "create schema adm_g");
    // concat_ws leaves out nulls, so a column without a default or comment adds no stray blanks:
    // "k1 integer YES" ends there, while the name column of adm_k1 goes on with its default and
    // then its comment.
    const auto columns_of = [](const char* table) {
        return std::string(
                   "select string_agg(concat_ws(' ', attname, format_type(atttypid, "
                   "atttypmod), case when attnotnull then 'NO' else 'YES' end, "
                   "pg_get_expr(adbin, adrelid), col_description(attrelid, attnum)), ',' "
                   "order by attnum) from pg_attribute left join pg_attrdef on adrelid = "
                   "attrelid and adnum = attnum where attrelid = 'adm_g.") +
               table + "'::regclass and attnum > 0 and not attisdropped";
    };
    // Constraints are sorted by name, so adm_k1_name comes before adm_k1_pk whatever order they
    // were made in.
    const auto constraints_of = [](const char* table) {
        return std::string(
                   "select string_agg(conname || ' ' || pg_get_constraintdef(oid), ',' "
                   "order by conname) from pg_constraint where conrelid = 'adm_g.") +
               table + "'::regclass";
    };
    // The numbers 3 to 6 pick the tab: primary key, index, foreign key, check. For adm_k1, id has
    // no Nulls typed and still reads NO, because serial columns and primary keys are not null.
    // adm_k2 is read from pg_index, since a unique index is not listed as a constraint; "true
    // false" there means unique but not primary.
    const keyed_table_case cases[] = {
        {{"adm_k1",
          {{"id", {{"Type", "serial"}}},
           {"name", {{"Type", "varchar(20)"}, {"Default", "'none'"}, {"Comment", "who"}}}},
          columns_of("adm_k1"),
          "id integer NO nextval('adm_g.adm_k1_id_seq'::regclass),name character varying(20) "
          "YES 'none'::character varying who",
          "adm_g"},
         {{3, {{"name", "adm_k1_pk"}}, {"id"}, ""},
          {6, {{"name", "adm_k1_name"}}, {}, "CHECK (name <> '')"}},
         constraints_of("adm_k1"),
         "adm_k1_name CHECK (((name)::text <> ''::text)),adm_k1_pk PRIMARY KEY (id)"},
        {{"adm_k2",
          {{"a", {{"Type", "integer"}, {"Nulls", "N"}}},
           {"b", {{"Type", "integer"}, {"Nulls", "N"}}},
           {"note", {{"Type", "varchar(10)"}}}},
          columns_of("adm_k2"),
          "a integer NO,b integer NO,note character varying(10) YES",
          "adm_g"},
         {{3, {{"name", "adm_k2_pk"}}, {"a", "b"}, ""},
          {4, {{"name", "adm_k2_note"}, {"uniq", "Y"}}, {"note"}, ""}},
         "select string_agg(indexrelid::regclass || ' ' || indisunique || ' ' || indisprimary, ',' "
         "order by indexrelid::regclass::text) from pg_index where indrelid = "
         "'adm_g.adm_k2'::regclass",
         "adm_g.adm_k2_note true false,adm_g.adm_k2_pk true true"},
        {{"adm_k3",
          {{"id", {{"Type", "integer"}, {"Nulls", "N"}}}, {"k1", {{"Type", "integer"}}}},
          columns_of("adm_k3"),
          "id integer NO,k1 integer YES",
          "adm_g"},
         {{3, {{"name", "adm_k3_pk"}}, {"id"}, ""},
          {5, {{"name", "adm_k3_k1"}, {"refschema", "adm_g"}, {"reftable", "adm_k1"}}, {"k1"}, ""}},
         constraints_of("adm_k3"),
         "adm_k3_k1 FOREIGN KEY (k1) REFERENCES adm_g.adm_k1(id),adm_k3_pk PRIMARY KEY (id)"},
    };
    // The order of the cases counts: adm_k3 refers to adm_k1, which must already exist with its
    // primary key.
    for (const keyed_table_case& c : cases) create_keyed_table(c);
}

// Y typed into the Select cell, then Tab: the Insert cell holds nothing,
// and the server grants SELECT alone.
TEST_F(admin_pg_typed, a_grant_typed_then_tab_grants_only_what_was_typed) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    // The role already holds UPDATE before the window opens, so the test also shows that granting
    // SELECT leaves an earlier privilege alone.
    for (const char* s : {"create schema adm_g", "create role adm_g_role",
                          "create table adm_g.t (id int)", "grant update on adm_g.t to adm_g_role"})
        run(1, s);
    adm_pass_values pass;
    pass[0] = "adm_g";
    pass[1] = "t";
    // The third slot carries the table's name together with its schema, beside the two parts in
    // slots 0 and 1.
    pass[2] = "adm_g.t";
    grant_select_by_keys(pass, "adm_g_role");
    // The filter on the grantee leaves out the owner's own privileges. With the names sorted, an
    // INSERT granted by mistake would show up in front of SELECT.
    EXPECT_EQ(native("select string_agg(privilege_type, ',' order by privilege_type) from "
                     "information_schema.role_table_grants where grantee = 'adm_g_role' and "
                     "table_schema = 'adm_g'"),
              "SELECT,UPDATE\n");
}

// The Type cell's drop-down shows each type name whole.
TEST_F(admin_pg_typed, the_type_list_shows_whole_names) {
    VYX_REQUIRE_PG(pg);
    sign_on_as_user(pg, "pgadmin");
    type_list_shows_whole_names();
}

}  // namespace
}  // namespace vyx
