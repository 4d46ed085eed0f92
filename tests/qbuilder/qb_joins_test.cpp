// Known relationships of a query's tables (declared foreign keys both ways
// and ".udr" relationships, each once), joins made from them, and Remember
// Join.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/startup.h"
#include "exec/query_tables.h"
#include "qb_fixture.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_parser.h"

namespace vyx {
namespace {

class qb_joins : public test::qb_test {
  protected:
    void SetUp() override {
        qb_test::SetUp();
        udr_only = false;
        qb_join_list_count = 0;
    }
    void TearDown() override {
        udr_only = false;
        qb_test::TearDown();
    }
    // "table -> related (from cols = to cols) source" for each known relationship.
    static std::vector<std::string> known() {
        std::vector<std::string> out;
        for (int i = 1; i <= qb_join_list_count; ++i) {
            const join_entry& e = qb_join_list[static_cast<std::size_t>(i)];
            out.push_back(std::to_string(e.table_no) + " -> " + e.related_table + " (" +
                          e.from_cols[1] + "=" + e.to_cols[1] + ") " + e.source);
        }
        return out;
    }
    using v = std::vector<std::string>;
};

TEST_F(qb_joins, remember_join_then_find_it_with_the_foreign_keys) {
    query_model& m = fresh();
    load_query(m, "select e.ename from emp e, dept d where e.ename = d.dname");
    ASSERT_EQ(m.joinlist_count, 1);
    sql_save_join(m, m.joinlist[1]);
    EXPECT_EQ(messages().back(), "Join details saved");
    sql_save_join(m, m.joinlist[1]);
    EXPECT_EQ(messages().back(), "Join details not saved as already defined");
    // The same relationship from the other table's side.
    qbjoin_rec reversed = m.joinlist[1];
    std::swap(reversed.tnum1, reversed.tnum2);
    std::swap(reversed.cols1, reversed.cols2);
    sql_save_join(m, reversed);
    EXPECT_EQ(messages().back(), "Join details not saved as already defined");

    query_model& q = fresh();
    q.opt.optsql_newcols = false;
    ASSERT_TRUE(q.sql_addtable("emp"));
    get_all_joins_for_tab(q, 1, nullptr);
    EXPECT_EQ(known(), (v{"1 -> proj (emp_id=emp_id) dbs", "1 -> dept (dept_id=dept_id) dbs",
                          "1 -> dept (ename=dname) udr"}));
    // Seen from dept, in a query that holds emp too, nothing is listed twice.
    ASSERT_TRUE(q.sql_addtable("dept"));
    get_all_joins_for_tab(q, 2, nullptr);
    EXPECT_EQ(qb_join_list_count, 3);
    // Only the remembered relationships when asked.
    udr_only = true;
    qb_join_list_count = 0;
    query_model& u = fresh();
    ASSERT_TRUE(u.sql_addtable("emp"));
    get_all_joins_for_tab(u, 1, nullptr);
    EXPECT_EQ(known(), v{"1 -> dept (ename=dname) udr"});
}

TEST_F(qb_joins, a_known_relationship_becomes_a_join_only_when_its_columns_exist) {
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    ASSERT_TRUE(m.sql_addtable("emp"));
    get_all_joins_for_tab(m, 1, nullptr);
    ASSERT_EQ(qb_join_list_count, 2);
    ASSERT_TRUE(m.sql_addtable("dept"));
    ASSERT_TRUE(sql_addjoin_fromlist(m, 2, m.new_tabnum));
    ASSERT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(m.joinlist[1].cnums1[1], 2);
    EXPECT_EQ(m.joinlist[1].cnums2[1], 1);
    EXPECT_EQ(m.joinlist[1].jsource, "dbs");
    m.addto_colexpressions(1, 3);
    EXPECT_EQ(gensql_db(m),
              "SELECT   emp.ename \nFROM     emp emp, \n         dept dep \n"
              "WHERE    emp.dept_id=dep.dept_id");
    // A column the new table lacks: no join, and a warning (not column 1).
    qb_join_list[2].to_cols[1] = "no_such_col";
    EXPECT_FALSE(sql_addjoin_fromlist(m, 2, 2));
    EXPECT_EQ(messages().back(), "Join not made: table dept has no column no_such_col");
    EXPECT_EQ(m.joinlist_count, 1);
}

}  // namespace
}  // namespace vyx
