// The shipped MariaDB profile against the test server: every node, list and
// detail it offers runs and shows what the database holds, and the database
// list switches the connection to another database.
#include <gtest/gtest.h>

#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "explorer/explorer_session.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "profile_walk.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class mariadb_profile : public test::catalog_test {};

TEST_F(mariadb_profile, every_list_and_detail_runs_and_the_database_list_switches) {
    VYX_REQUIRE_MARIADB(test_server);
    // A database of its own: the lists are compared whole, and other tests
    // leave their tables in the test server's first database.
    const std::string server = replace_all(test_server, "Database=vyxtest;", "Database=vyxexpl;");
    // Signed on with the profile, not the ODBC catalog.
    ASSERT_EQ(test::sign_on_with_profile(2, server, "mariadbprofile"), "");
    ASSERT_FALSE(conns[2].use_odbc_catalog);
    EXPECT_EQ(conns[2].dbms_type, "Y");
    const std::string& cfg = prof_hdr[group(2)].cfg_file;
    ASSERT_GE(cfg.size(), 9u);
    EXPECT_EQ(cfg.substr(cfg.size() - 9), "mysql.cfg");
    exec(2,
         "drop table if exists emp;"
         "drop table if exists dept;"
         "drop view if exists emp_v;"
         "drop function if exists emp_count;"
         "create table dept (dept_id integer primary key, dname varchar(30) not null);"
         "create table emp (dept_id integer, emp_no integer, ename varchar(40) default 'n/a', "
         "primary key (dept_id, emp_no), unique index emp_name (ename), "
         "constraint emp_dept foreign key (dept_id) references dept (dept_id) "
         "on delete cascade, constraint emp_no_pos check (emp_no > 0));"
         "create view emp_v as select ename from emp;"
         "insert into dept values (1, 'Sales')");
    ASSERT_EQ(execute_direct(2, "create trigger emp_t before insert on emp for each row set @n = 1",
                             false, false, false),
              "");
    ASSERT_EQ(execute_direct(2,
                             "create function emp_count(d integer) returns integer reads sql data "
                             "return (select count(*) from emp where dept_id = d)",
                             false, false, false),
              "");
    exec(2, "drop table if exists vyxexpl2.item; create table vyxexpl2.item (id integer)");

    const test::profile_walk w = test::walk_profile(2, "", {"emp"});
    for (const std::string& f : w.failures) ADD_FAILURE() << f;
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w.listed.at("Tables and Views/Tables and Views"),
              (std::vector<std::string>{"dept", "emp", "emp_v"}));
    EXPECT_EQ(w.listed.at("Tables and Views/Views only"), std::vector<std::string>{"emp_v"});
    EXPECT_EQ(w.listed.at("Functions and Procedures/Functions and Procedures"),
              std::vector<std::string>{"emp_count"});
    EXPECT_EQ(w.listed.at("Triggers/Triggers"), std::vector<std::string>{"emp_t"});
    EXPECT_EQ(w.listed.at("Indexes/Indexes"), std::vector<std::string>{"emp_name"});
    EXPECT_TRUE(test::has(w.listed.at("Databases/Databases"), "vyxexpl2"));
    // A view's Desc is empty: its comment, not its kind.
    EXPECT_EQ(test::native_query(server, prof_queries[group(2)][1].sql),
              "dept|TABLE|\nemp|TABLE|\nemp_v|VIEW|\n");
    EXPECT_TRUE(test::has(w.listed.at("Users/Users"), "vyx"));
    EXPECT_EQ(w.shown.at("dept/Contents (first 30 rows)"), "Sample contents of dept");
    EXPECT_EQ(w.shown.at("emp/Primary Key"), "dept_id|dept_id");
    EXPECT_EQ(w.shown.at("emp/Referenced Tables (foreign keys)"), "vyxexpl|RESTRICT");
    EXPECT_EQ(w.shown.at("dept/Dependent Tables"), "vyxexpl|RESTRICT");
    EXPECT_EQ(w.shown.at("emp/Indexes"), "emp_name|ename");
    EXPECT_EQ(w.shown.at("emp/DDL"),
              "CREATE TABLE `emp` (`dept_id` int(11) NOT NULL, `emp_no` int(11) NOT NULL, "
              "`ename` varchar(40) DEFAULT 'n/a', PRIMARY KEY (`dept_id`, `emp_no`), CONSTRAINT "
              "`emp_name` UNIQUE (`ename`), CONSTRAINT `emp_dept` FOREIGN KEY (`dept_id`) "
              "REFERENCES `dept` (`dept_id`) ON DELETE CASCADE ON UPDATE RESTRICT, CONSTRAINT "
              "`emp_no_pos` CHECK (`emp_no` > 0))");
    // The DDL makes the same table again, as the server's own client sees it.
    const std::string before = test::native_query(server, "show create table emp");
    exec(2, "drop table emp");
    ASSERT_EQ(execute_direct(2, w.shown.at("emp/DDL"), false, false, false), "");
    EXPECT_EQ(test::native_query(server, "show create table emp"), before);
    EXPECT_NE(w.shown.at("emp_t/Trigger Definition").find("set @n = 1"), std::string::npos);
    EXPECT_NE(w.shown.at("emp_v/View Definition").find("`vyxexpl`.`emp`"), std::string::npos);
    // A routine's source is whole: its CREATE line, then the body; run, it
    // makes the same routine again.
    const std::string source = w.shown.at("emp_count/Source");
    EXPECT_EQ(source.rfind("CREATE FUNCTION `emp_count`(`d` int(11)) RETURNS int(11) READS SQL "
                           "DATA",
                           0),
              0u)
        << source;
    EXPECT_NE(source.find("count(*)"), std::string::npos);
    const char* const routine =
        "select routine_type, dtd_identifier, sql_data_access, routine_definition, (select "
        "group_concat(concat(parameter_name, ' ', dtd_identifier)) from "
        "information_schema.parameters where specific_schema = 'vyxexpl' and specific_name = "
        "'emp_count') from information_schema.routines where routine_schema = 'vyxexpl' and "
        "routine_name = 'emp_count'";
    const std::string made = test::native_query(server, routine);
    exec(2, "drop function emp_count");
    ASSERT_EQ(execute_direct(2, source, false, false, false), "");
    EXPECT_EQ(test::native_query(server, routine), made);

    // The database list holds the server's databases, the current one named;
    // a switch runs "use" and the connection shows the database it is on.
    explorer_session s(2);
    ASSERT_TRUE(s.has_database_list());
    std::string current;
    const std::vector<std::string> names = s.database_list(current, {});
    EXPECT_EQ(current, "vyxexpl");
    EXPECT_TRUE(test::has(names, "vyxexpl2"));
    const std::string base = conns[2].conn_uname;
    EXPECT_EQ(s.switch_database("vyxexpl2"), "");
    EXPECT_EQ(conns[2].conn_name, base + " (vyxexpl2)");
    const test::profile_walk w2 = test::walk_profile(2, "");
    EXPECT_EQ(w2.listed.at("Tables and Views/Tables and Views"), std::vector<std::string>{"item"});
    // A database that is not there is refused and changes nothing.
    EXPECT_NE(s.switch_database("no_such_db"), "");
    EXPECT_EQ(conns[2].conn_name, base + " (vyxexpl2)");
    exec(2,
         "drop table vyxexpl2.item; drop table vyxexpl.emp; drop table vyxexpl.dept;"
         "drop view vyxexpl.emp_v; drop function vyxexpl.emp_count");
}

// A table's Columns list shows each column's nullability and default as the
// catalog holds them: MariaDB's driver calls an AUTO_INCREMENT key nullable,
// and its defaults were dropped.
TEST_F(mariadb_profile, the_column_list_shows_the_catalog_nulls_and_defaults) {
    VYX_REQUIRE_MARIADB(test_server);
    const std::string server = replace_all(test_server, "Database=vyxtest;", "Database=vyxexpl;");
    ASSERT_EQ(test::sign_on_with_profile(2, server, "mariadbprofile"), "");
    exec(2,
         "drop table if exists adm_cols;"
         "create table adm_cols (id int not null auto_increment primary key, amount "
         "decimal(8,2) not null default 100.00, since date default '2024-01-01', note "
         "varchar(10), `Mixed Case` int default null)");
    const int columns_query = 3;
    ASSERT_EQ(prof_queries[group(2)][columns_query].title, "Column List for");
    platform::grid_model grid;
    setup_system_grid(grid, columns_query, group(2));
    sysinfo_request r;
    r.grid = &grid;
    r.mode = sysq_mode::right_grid;
    r.queryno = columns_query;
    r.dbnum = 2;
    r.dbgroup = group(2);
    r.name = "adm_cols";
    std::string status;
    GetSystemInfo(r, status);
    EXPECT_FALSE(test::failed(status)) << status;
    int nulls = 0, dflt = 0;
    for (int c = 1; c <= grid.col_count(); ++c) {
        if (grid.column(c).caption == "Nulls") nulls = c;
        if (grid.column(c).caption == "Default") dflt = c;
    }
    ASSERT_TRUE(nulls && dflt);
    std::string shown;
    for (std::int32_t row = 1; row <= grid.row_count(); ++row)
        shown += std::string(grid.cell(row, 1)) + " " + std::string(grid.cell(row, nulls)) + " " +
                 std::string(grid.cell(row, dflt)) + "\n";
    // The server's own client: NOT NULL as N, and each default as it is written.
    EXPECT_EQ(test::native_query(
                  server,
                  "select concat_ws(' ', column_name, if(is_nullable = 'NO', 'N', 'Y'), "
                  "if(column_default is null or column_default = 'NULL', '', column_default)) "
                  "from information_schema.columns where table_schema = 'vyxexpl' and "
                  "table_name = 'adm_cols' order by ordinal_position"),
              "id N \namount N 100.00\nsince Y '2024-01-01'\nnote Y \nMixed Case Y \n");
    EXPECT_EQ(shown, "id N \namount N 100.00\nsince Y '2024-01-01'\nnote Y \nMixed Case Y \n");
    exec(2, "drop table adm_cols");
}

// A privileges display names the account as the server writes it: a user at
// a host, not a schema and an object ("Privileges of mariadb.sys.localhost").
TEST_F(mariadb_profile, an_accounts_privileges_name_the_account) {
    VYX_REQUIRE_MARIADB(test_server);
    ASSERT_EQ(test::sign_on_with_profile(2, test_server, "mariadbprofile"), "");
    const std::string account = test::native_query(test_server,
                                                   "select concat(user, '|', host) from mysql.user "
                                                   "where user like '%.%' or user = current_user() "
                                                   "order by user like '%.%' desc, 1 limit 1");
    const std::size_t bar = account.find('|');
    ASSERT_NE(bar, std::string::npos) << account;
    const std::string user = account.substr(0, bar);
    std::string host = account.substr(bar + 1);
    while (!host.empty() && (host.back() == '\n' || host.back() == '\r')) host.pop_back();
    const int privileges_query = 29;
    ASSERT_EQ(prof_queries[group(2)][privileges_query].title, "Privileges of");
    platform::grid_model grid;
    setup_system_grid(grid, privileges_query, group(2));
    sysinfo_request r;
    r.grid = &grid;
    r.mode = sysq_mode::detail_window;
    r.queryno = privileges_query;
    r.dbnum = 2;
    r.dbgroup = group(2);
    r.creator = user;
    r.name = host;
    r.show_prefix = !conns[2].schema_term.empty();
    r.objtype = "U";
    std::string status;
    EXPECT_EQ(GetSystemInfo(r, status), "Privileges of '" + user + "'@'" + host + "'");
    EXPECT_FALSE(test::failed(status)) << status;
}

}  // namespace
}  // namespace vyx
