// Known relationships of a query's tables (declared foreign keys both ways
// and ".udr" relationships, each once), joins made from them, and Remember
// Join.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/startup.h"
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
    }
    void TearDown() override {
        udr_only = false;
        qb_test::TearDown();
    }
    // Appends the relationships found for table slot t to list_, as the
    // picker's related-tables tab does for each table; how many it found.
    std::size_t find(query_model& m, int t) {
        const std::vector<join_entry> more = get_all_joins_for_tab(m, t, list_, nullptr);
        list_.insert(list_.end(), more.begin(), more.end());
        return more.size();
    }
    // "table -> related (from cols = to cols) source" for each known relationship.
    std::vector<std::string> known() const {
        std::vector<std::string> out;
        for (const join_entry& e : list_) {
            out.push_back(std::to_string(e.table_no) + " -> " + e.related_table + " (" +
                          e.from_cols[1] + "=" + e.to_cols[1] + ") " + e.source);
        }
        return out;
    }
    using v = std::vector<std::string>;
    std::vector<join_entry> list_;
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
    find(q, 1);
    EXPECT_EQ(known(), (v{"1 -> proj (emp_id=emp_id) dbs", "1 -> dept (dept_id=dept_id) dbs",
                          "1 -> dept (ename=dname) udr"}));
    // Seen from dept, in a query that holds emp too, nothing is listed twice.
    ASSERT_TRUE(q.sql_addtable("dept"));
    EXPECT_EQ(find(q, 2), 0u);
    EXPECT_EQ(list_.size(), 3u);
    // Only the remembered relationships when asked.
    udr_only = true;
    list_.clear();
    query_model& u = fresh();
    ASSERT_TRUE(u.sql_addtable("emp"));
    find(u, 1);
    EXPECT_EQ(known(), v{"1 -> dept (ename=dname) udr"});
}

TEST_F(qb_joins, a_known_relationship_becomes_a_join_only_when_its_columns_exist) {
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    ASSERT_TRUE(m.sql_addtable("emp"));
    ASSERT_EQ(find(m, 1), 2u);
    ASSERT_TRUE(m.sql_addtable("dept"));
    ASSERT_TRUE(sql_addjoin_fromlist(m, list_[1], m.new_tabnum));
    ASSERT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(m.joinlist[1].cnums1[1], 2);
    EXPECT_EQ(m.joinlist[1].cnums2[1], 1);
    EXPECT_EQ(m.joinlist[1].jsource, "dbs");
    m.addto_colexpressions(1, 3);
    EXPECT_EQ(gensql_db(m),
              "SELECT   emp.ename \nFROM     emp emp, \n         dept dep \n"
              "WHERE    emp.dept_id=dep.dept_id");
    // A column the new table lacks: no join, and a warning (not column 1).
    list_[1].to_cols[1] = "no_such_col";
    EXPECT_FALSE(sql_addjoin_fromlist(m, list_[1], 2));
    EXPECT_EQ(messages().back(), "Join not made: table dept has no column no_such_col");
    EXPECT_EQ(m.joinlist_count, 1);
}

}  // namespace
}  // namespace vyx
