// The shipped SQLite profile against a real SQLite file: every node, list
// and detail it offers runs and shows what the database holds.
#include <gtest/gtest.h>

#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "odbc/prepare.h"
#include "profile_walk.h"
#include "support/native_client.h"

namespace vyx {
namespace {

// Runs the SQLite profile against a small database on connection 2, holding two tables, a foreign
// key, an index, a view and a trigger. walk_profile visits what the profile offers and returns its
// results by path, lists in listed and details in shown, and the expectations read from those. The
// last part drops emp, builds it again from the DDL text the walk collected, and compares SQLite's
// own description of the table before and after.
class sqlite_profile : public test::catalog_test {};

TEST_F(sqlite_profile, every_list_and_detail_runs) {
    // Signed on with the profile, not the ODBC catalog.
    ASSERT_EQ(test::sign_on_with_profile(2, test::sqlite_conn_str(dir_.file("shop.db")), "shop"),
              "");
    ASSERT_FALSE(conns[2].use_odbc_catalog);
    ASSERT_EQ(prof_hdr[group(2)].cfg_file.substr(prof_hdr[group(2)].cfg_file.size() - 10),
              "sqlite.cfg");
    exec(2,
         "create table dept (dept_id integer primary key, dname text not null);"
         "create table emp (dept_id integer references dept (dept_id) on delete cascade, "
         "emp_no integer, ename text, primary key (dept_id, emp_no));"
         "create unique index emp_name on emp (ename);"
         "create view emp_v as select ename from emp;"
         "insert into dept values (1, 'Sales');"
         "insert into emp values (1, 7, 'Ann')");
    // The trigger body holds a semicolon that does not end the statement, so the trigger goes
    // alone and not in the batch above.
    ASSERT_EQ(
        execute_direct(2,
                       "create trigger emp_t after insert on emp begin update dept set dname = "
                       "dname; end",
                       false, false, false),
        "");
    const test::profile_walk w = test::walk_profile(2, "", {"emp"});
    for (const std::string& f : w.failures) ADD_FAILURE() << f;
    EXPECT_TRUE(messages().empty());
    const auto& tables = w.listed.at("Tables and Views/Tables and Views");
    EXPECT_TRUE(test::has(tables, "dept"));
    EXPECT_TRUE(test::has(tables, "emp_v"));
    EXPECT_EQ(w.listed.at("Tables and Views/Views only"), std::vector<std::string>{"emp_v"});
    EXPECT_TRUE(test::has(w.listed.at("Indexes/Indexes"), "emp_name"));
    EXPECT_TRUE(test::has(w.listed.at("Triggers/Triggers"), "emp_t"));
    EXPECT_EQ(w.shown.at("dept/Contents (first 30 rows)"), "Sample contents of dept");
    EXPECT_EQ(w.shown.at("dept/Primary Key"), "dept_id|1");
    EXPECT_EQ(w.shown.at("dept/Dependent Tables"), "|NO ACTION");
    // The key of emp has two columns, dept_id and emp_no, yet the expected text is the row of the
    // first one only.
    EXPECT_EQ(w.shown.at("emp/Primary Key"), "dept_id|1");
    EXPECT_EQ(w.shown.at("emp/Referenced Tables (foreign keys)"), "|NO ACTION");
    EXPECT_EQ(w.shown.at("emp/Indexes"), "emp_name|ename");
    EXPECT_EQ(w.shown.at("emp/Triggers"),
              "emp_t|CREATE TRIGGER emp_t after insert on emp begin "
              "update dept set dname = dname; end");
    EXPECT_EQ(w.shown.at("emp_name/Index Columns"), "1|ename");
    EXPECT_EQ(w.shown.at("emp_v/View Definition"), "CREATE VIEW emp_v as select ename from emp");
    EXPECT_NE(w.shown.at("dept/DDL").find("CREATE TABLE dept"), std::string::npos);
    // The DDL makes the same table again, keys included, as sqlite3 sees it.
    const std::string db = test::sqlite_conn_str(dir_.file("shop.db"));
    // Column rows (c) and foreign key rows (f) both have six fields so that the union fits. The pk
    // field gives 1 for dept_id and 2 for emp_no, so a lost or reordered key shows up, and
    // on_delete shows whether the cascade survived.
    const char* const catalog =
        "select 'c', name, type, \"notnull\", dflt_value, pk from pragma_table_info('emp') union "
        "all select 'f', \"table\", \"from\", \"to\", on_delete, seq from "
        "pragma_foreign_key_list('emp') order by 1, 2";
    // Must be read while the original emp still exists.
    const std::string before = test::native_query(db, catalog);
    exec(2, "drop table emp");
    ASSERT_EQ(execute_direct(2, w.shown.at("emp/DDL"), false, false, false), "");
    EXPECT_EQ(test::native_query(db, catalog), before);
}

}  // namespace
}  // namespace vyx
