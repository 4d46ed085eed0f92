/*
 * Sets up and drives the catalog tests: SetUp prepares the globals, a connect helper signs a slot
 * on, and exec then sends SQL through that slot. The settings and connection table are global, so
 * each test starts by setting them again. A slot must be connected before exec, make_sqlite_schema
 * or group is used on it.
 */
#include "catalog_fixture.h"

#include "catalog/catalog_hooks.h"
#include "catalog/services.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "odbc/prepare.h"

namespace vyx::test {

void catalog_test::SetUp() {
    connect_test::SetUp();
    install_catalog_services();
    init_globals();
    // Assigned after init_globals, so tests see these values whatever it sets.
    cache_size = 500;
    max_query_tables = 20;
    use_parms = "N";
}

void catalog_test::TearDown() {
    catalog_hooks() = catalog_services{};
    connect_test::TearDown();
}

std::string catalog_test::ddl_statement(const std::string& ddl) {
    std::string out;
    for (size_t pos = 0; pos < ddl.size();) {
        size_t end = ddl.find("\r\n", pos);
        // On the last line end is npos; the huge count is clamped by substr to the rest of the
        // text.
        std::string line = ddl.substr(pos, end - pos);
        // Only a "--" in the first column drops a line: "--x\r\n --y\r\nz" gives " --y\nz\n".
        if (line.rfind("--", 0) != 0) out += line + "\n";
        pos = end == std::string::npos ? ddl.size() : end + 2;
    }
    return out;
}

void catalog_test::connect_sqlite(int dbnum, const std::string& name) {
    catalog_via_odbc = "Y";
    do_conn_args a;
    a.dbnum = dbnum;
    a.conn_str = sqlite_conn_str(dir_.file(name + ".db"));
    // Tests see this name as the connection's label, such as "lite" in titles and column answers.
    a.dsn = name;
    ASSERT_EQ(do_conn(a).message(), "");
}

void catalog_test::connect_pg(int dbnum, const std::string& conn_str) {
    catalog_via_odbc = "Y";
    do_conn_args a;
    a.dbnum = dbnum;
    a.conn_str = conn_str;
    a.dsn = "pgtest";
    ASSERT_EQ(do_conn(a).message(), "");
}

void catalog_test::exec(int dbnum, const std::string& sql) {
    std::vector<std::string> parts;
    int n = split_simple(sql, ";", 1000, parts, true);
    // Pieces count from 1.
    for (int i = 1; i <= n; ++i) {
        if (trim(parts[static_cast<size_t>(i)]).empty()) continue;
        // A failed assertion leaves only exec; the calling test carries on unless it checks for
        // fatal failures.
        ASSERT_EQ(execute_direct(dbnum, parts[static_cast<size_t>(i)], false, false, false), "")
            << parts[static_cast<size_t>(i)];
    }
}

void catalog_test::make_sqlite_schema(int dbnum) {
    // Ann's salary of 100 passes the view's limit of 10, so emp_v holds one row, (1, 'Sales').
    exec(dbnum,
         "create table dept (dept_id integer primary key, dname varchar(30) not null, "
         "\"odd name\" text);"
         "create table emp (emp_id integer not null, dept_id integer, boss_id integer, "
         "ename varchar(40) default 'x', salary numeric(10,2), primary key (emp_id), "
         "foreign key (dept_id) references dept (dept_id) on delete cascade, "
         "foreign key (boss_id) references emp (emp_id));"
         "create unique index emp_name on emp (ename desc, dept_id);"
         "create view emp_v as select e.emp_id, d.dname from emp e join dept d "
         "on d.dept_id = e.dept_id where e.salary > 10;"
         "create table my_tab (a integer);"
         "create table myXtab (b integer);"
         "create table \"it's\" (x integer);"
         "insert into dept values (1, 'Sales', null);"
         "insert into emp values (1, 1, null, 'Ann', 100)");
}

int catalog_test::group(int dbnum) const {
    return conns[dbnum].profile_group;
}

std::vector<std::string> catalog_test::row(const platform::grid_model& grid, std::int32_t r) {
    std::vector<std::string> out;
    // Grid columns count from 1 but the result from 0: column 7 is at index 6.
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) out.emplace_back(grid.cell(r, c));
    return out;
}

}  // namespace vyx::test
