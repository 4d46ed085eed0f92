// The query builder on PostgreSQL: column lists from the catalog of a
// schema other than the current one, lower-case and quoted mixed-case names
// alike; round trips that PostgreSQL runs; candidate joins from the
// declared foreign keys.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "qb_fixture.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_parser.h"

namespace vyx {
namespace {

class qb_pg : public test::qb_test {
  protected:
    // Works on connection 2 and builds the schema anew, so a test does not depend on what an
    // earlier run left. The order matters: dept comes before emp and emp before Odd Tab, because
    // the foreign keys and the inserted rows refer to the table before.
    void start(const std::string& pg) {
        connect_pg(2, pg);
        conns[2].udr_file = write("pg.udr", "");
        exec(2,
             "drop schema if exists qbshop cascade;"
             "create schema qbshop;"
             "create table qbshop.dept (dept_id integer primary key, dname varchar(30));"
             "create table qbshop.emp (emp_id integer primary key, dept_id integer "
             "references qbshop.dept (dept_id), ename varchar(40));"
             "create table qbshop.\"Odd Tab\" (\"Mixed Col\" integer, plain integer, "
             "emp_id integer references qbshop.emp (emp_id));"
             "insert into qbshop.dept values (1, 'x');"
             "insert into qbshop.emp values (1, 1, 'a');"
             "insert into qbshop.\"Odd Tab\" values (5, 6, 1)");
    }
};

TEST_F(qb_pg, columns_come_from_the_catalog_and_round_trips_run) {
    VYX_REQUIRE_PG(pg);
    start(pg);
    const std::string cases[] = {
        "select e.ename, o.\"Mixed Col\" from qbshop.emp e inner join qbshop.\"Odd Tab\" o "
        "on e.emp_id = o.emp_id where o.\"Mixed Col\" > 1 or o.plain is null order by o.\"Mixed "
        "Col\" desc",
        "select d.dname, count(e.emp_id) from qbshop.dept d left outer join qbshop.emp e on "
        "d.dept_id = e.dept_id group by d.dname having count(e.emp_id) > 0",
        "select * from qbshop.\"Odd Tab\"",
    };
    for (const std::string& sql : cases) {
        SCOPED_TRACE(sql);
        const std::string out = regen(sql, "", 2);
        // The tables here have two columns or more, so a lower count means that the catalog lookup
        // missed the table.
        for (int t = 1; t <= model->tabs_count; ++t) EXPECT_GT(model->tabs[t].col_count, 1);
        EXPECT_TRUE(model->parse_notes.empty());
        // Generated SQL must come out unchanged when it is parsed and generated again; a
        // difference would mean that a query shifts each time it is opened. The server then runs
        // it as the final check of the quoting.
        EXPECT_EQ(regen(out, "", 2), out);
        exec(2, out);
    }
    // The mixed-case columns listed one by one keep their quotes.
    EXPECT_EQ(regen("select * from qbshop.\"Odd Tab\"", "001001111110110011", 2),
              "SELECT   emp_id, \"Mixed Col\", plain \nFROM     qbshop.\"Odd Tab\"");
    EXPECT_EQ(regen("select o.\"Mixed Col\" from qbshop.\"Odd Tab\" o", "", 2),
              "SELECT   o.\"Mixed Col\" \nFROM     qbshop.\"Odd Tab\" o");
    // The model keeps the bare name; quotes are added when SQL is written.
    EXPECT_EQ(model->cols[1][1].col_name, "Mixed Col");
}

TEST_F(qb_pg, candidate_joins_from_foreign_keys_both_ways) {
    VYX_REQUIRE_PG(pg);
    start(pg);
    query_model& m = fresh("", 2);
    m.opt.optsql_newcols = false;
    ASSERT_TRUE(m.sql_addtable("qbshop.emp"));
    const std::vector<join_entry> found = get_all_joins_for_tab(m, 1, {}, nullptr);
    std::vector<std::string> got;
    for (const join_entry& e : found)
        got.push_back(e.related_table + " " + e.from_cols[1] + "=" + e.to_cols[1]);
    // One key leads from emp to dept, the other from Odd Tab to emp, and both are listed from
    // emp's side. Related tables are named without quotes.
    EXPECT_EQ(got, (std::vector<std::string>{"qbshop.Odd Tab emp_id=emp_id",
                                             "qbshop.dept dept_id=dept_id"}));
    ASSERT_TRUE(m.sql_addtable("qbshop.Odd Tab"));
    // Entry 0 is the Odd Tab join, so this step relies on the order checked above; new_tabnum is
    // the slot of the table just added.
    ASSERT_TRUE(sql_addjoin_fromlist(m, found.at(0), m.new_tabnum));
    // New tables bring no columns here, so one is chosen by hand: column 1 of table 2, Mixed Col.
    m.addto_colexpressions(2, 1);
    const std::string out = gensql_db(m);
    EXPECT_EQ(out,
              "SELECT   Odd.\"Mixed Col\" \nFROM     qbshop.emp emp, \n"
              "         qbshop.\"Odd Tab\" Odd \nWHERE    emp.emp_id=Odd.emp_id");
    exec(2, out);
}

}  // namespace
}  // namespace vyx
