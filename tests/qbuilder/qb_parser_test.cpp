// What the parser puts into the model: tables, joins from JOIN ... ON and
// from WHERE, conditions with their connectors, brackets and operators,
// ORDER BY and GROUP BY items, CREATE VIEW, and the limits.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "qb_fixture.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_parser.h"

namespace vyx {
namespace {

// Tests feed a statement to parse and compare the model's where rows as short strings, so a failed
// comparison shows a whole row at once.
class qb_parser : public test::qb_test {
  protected:
    // Starts from a fresh model, so nothing of an earlier statement is left in it; the result can
    // be read through the reference or through model.
    query_model& parse(const std::string& sql) {
        splitsql(fresh(), sql);
        return *model;
    }
    // The parts are connector, opening and closing brackets, table.column, function, operator,
    // both values and the negation. Column 2 of table 2 equal to 'x' reads AND|0|0|2.2||=|'x'||.
    static std::string cond(const where_rec& w) {
        return w.andor + "|" + std::to_string(w.lbrackets) + "|" + std::to_string(w.rbrackets) +
               "|" + std::to_string(w.tnum) + "." + std::to_string(w.cnum) + "|" + w.cfunc + "|" +
               w.op + "|" + w.colval + "|" + w.colval2 + "|" + (w.opnot ? "not" : "");
    }
    std::vector<std::string> conds() const {
        std::vector<std::string> out;
        // Rows count from 1; slot 0 is not used.
        for (int i = 1; i <= model->wherelist_count; ++i) out.push_back(cond(model->wherelist[i]));
        return out;
    }
    using v = std::vector<std::string>;
};

TEST_F(qb_parser, comma_join_with_a_condition) {
    query_model& m =
        parse("select a.ename from emp a, dept b where a.dept_id = b.dept_id and b.dname = 'x'");
    ASSERT_EQ(m.tabs_count, 2);
    EXPECT_EQ(m.tabs[1].corr_name, "a");
    EXPECT_EQ(m.tabs[2].table_name, "dept");
    ASSERT_EQ(m.joinlist_count, 1);
    const qbjoin_rec& j = m.joinlist[1];
    EXPECT_EQ(j.tnum1, 1);
    EXPECT_EQ(j.tnum2, 2);
    EXPECT_EQ(j.jtype, "Inner");
    EXPECT_EQ(j.jsource, "qry");
    EXPECT_EQ(j.ops[1], "=");
    EXPECT_EQ(j.cols1[1], "dept_id");
    // The comparison of two columns went into the join, so the literal condition is the first and
    // only where row.
    EXPECT_EQ(conds(), v{"AND|0|0|2.2||=|'x'||"});
}

TEST_F(qb_parser, ansi_joins_take_the_direction_of_the_tables_around_join) {
    // The first ON names dept before emp, yet emp stays table 1 of the join because it stands left
    // of JOIN. That order decides what Left means. The second ON ties proj to emp, so that join
    // runs from 1 to 3 and passes over dept.
    query_model& m = parse(
        "select a.ename from emp a left outer join dept b on b.dept_id = a.dept_id "
        "inner join proj c on c.emp_id = a.emp_id");
    ASSERT_EQ(m.joinlist_count, 2);
    EXPECT_EQ(m.joinlist[1].tnum1, 1);
    EXPECT_EQ(m.joinlist[1].tnum2, 2);
    EXPECT_EQ(m.joinlist[1].jtype, "Left");
    // Joins written with JOIN are marked dbs, those found in WHERE are marked qry.
    EXPECT_EQ(m.joinlist[1].jsource, "dbs");
    EXPECT_EQ(m.joinlist[2].tnum1, 1);
    EXPECT_EQ(m.joinlist[2].tnum2, 3);
    EXPECT_EQ(m.joinlist[2].jtype, "Inner");
    EXPECT_EQ(m.opt.optsql_outerjoin, 0);
    EXPECT_EQ(m.opt.optsql_innerjoin, 1);
}

TEST_F(qb_parser, reads_each_kind_of_condition) {
    struct where_case {
        const char* where;
        v expected;
    };
    // A condition that becomes a join leaves the where list, but its bracket must not get lost: an
    // opening one moves to the next row and a closing one to the row before, so both bracketed
    // cases end as 1|1. LIKE turns into CONTAINS or STARTS WITH, its value losing quotes and
    // percent signs, unless the pattern has another wildcard. What cannot be split, such as 5 =
    // d.dept_id, is kept whole as the value of a row with table 0.
    const where_case cases[] = {
        {"(e.ename = 'a' or e.salary = 2) and e.mgr_id = 3",
         {"AND|1|0|1.3||=|'a'||", "OR|0|1|1.4||=|2||", "AND|0|0|1.5||=|3||"}},
        {"(e.mgr_id = d.dept_id and e.mgr_id = 1)", {"AND|1|1|1.5||=|1||"}},
        {"(e.mgr_id = 1 and e.mgr_id = d.dept_id)", {"AND|1|1|1.5||=|1||"}},
        {"e.salary between 1 and 5 and e.mgr_id = 2",
         {"AND|0|0|1.4||BETWEEN|1|5|", "AND|0|0|1.5||=|2||"}},
        {"e.ename like '%SM%' and e.ename like 'SM%' and e.ename like 'S_M'",
         {"AND|0|0|1.3||CONTAINS|SM||", "AND|0|0|1.3||STARTS WITH|SM||",
          "AND|0|0|1.3||LIKE|'S_M'||"}},
        {"e.ename is not null and e.mgr_id not in (1,2)",
         {"AND|0|0|1.3||IS|null||not", "AND|0|0|1.5||IN|1,2||not"}},
        {"upper(e.ename) = 'X'", {"AND|0|0|1.3|upper(:)|=|'X'||"}},
        {"exists (select 1 from proj)", {"AND|0|0|0.0|||exists (select 1 from proj)||"}},
        {"5 = d.dept_id", {"AND|0|0|0.0|||5 = d.dept_id||"}},
    };
    for (const where_case& c : cases) {
        SCOPED_TRACE(c.where);
        // The condition in front already joins e and d, so a case that compares their columns
        // again adds to that join and the count stays 1.
        parse(std::string("select e.ename from emp e, dept d where e.dept_id = d.dept_id and ") +
              c.where);
        EXPECT_EQ(conds(), c.expected);
        EXPECT_EQ(model->joinlist_count, 1);
    }
}

TEST_F(qb_parser, order_and_group_items) {
    query_model& m =
        parse("select e.ename, e.salary, e.mgr_id from emp e order by 2 desc, e.ename, e.dept_id");
    ASSERT_EQ(m.collist_count, 4);
    EXPECT_EQ(m.collist[2].order_seq, 1);
    EXPECT_FALSE(m.collist[2].ascending);
    EXPECT_EQ(m.collist[1].order_seq, 2);
    EXPECT_TRUE(m.collist[1].ascending);
    EXPECT_EQ(m.collist[4].order_seq, 3);
    EXPECT_FALSE(m.collist[4].show);
    EXPECT_EQ(m.opt.optsql_ordname, 0);
    // Grouping by position is remembered in optsql_groupname, so that the SQL can be written the
    // same way again.
    parse("select d.dname as n, count(*) from dept d group by 1");
    EXPECT_EQ(model->collist[1].group_seq, 1);
    EXPECT_EQ(model->opt.optsql_groupname, 1);
    EXPECT_TRUE(model->summary);
}

TEST_F(qb_parser, create_view_names_the_columns) {
    // The name and the bracket may stand together or apart; either way the bracket must not become
    // part of the view name.
    for (const char* sql : {"create view v (c1, c2) as select e.ename, e.salary from emp e",
                            "create view v(c1,c2) as select e.ename, e.salary from emp e"}) {
        SCOPED_TRACE(sql);
        query_model& m = parse(sql);
        EXPECT_EQ(m.stmt_type, "V");
        EXPECT_EQ(m.view_name, "v");
        EXPECT_TRUE(m.view_collist);
        ASSERT_EQ(m.collist_count, 2);
        EXPECT_EQ(m.collist[1].aux_text, "c1");
        EXPECT_EQ(m.collist[2].aux_text, "c2");
    }
}

TEST_F(qb_parser, a_union_keeps_its_first_select_with_the_warning) {
    query_model& m = parse("select e.ename from emp e union select d.dname from dept d");
    EXPECT_EQ(messages(), v{"Your SQL consists of multiple Select statements Unioned together. VYX "
                            "will only process the first Select statement"});
    EXPECT_EQ(m.tabs_count, 1);
    EXPECT_EQ(gensql_db(m), "SELECT   e.ename \nFROM     emp e");
}

TEST_F(qb_parser, a_derived_table_is_a_table_expression) {
    query_model& m = parse("select x.a from (select ename a from emp) x");
    ASSERT_EQ(m.tabs_count, 1);
    // The outer brackets are taken off the text, and the single column comes from the select list
    // inside it.
    EXPECT_EQ(m.tabs[1].expr_text, "select ename a from emp");
    EXPECT_EQ(m.tabs[1].corr_name, "x");
    EXPECT_EQ(m.tabs[1].col_count, 1);
}

TEST_F(qb_parser, limits_leave_the_model_as_it_was) {
    // The 31st table of a FROM list is left out and named.
    std::string sql = "select t1.emp_id from emp t1";
    // Together with t1 this makes 31 tables, one more than fits.
    for (int i = 2; i <= 31; ++i) sql += ", emp t" + std::to_string(i);
    query_model& m = parse(sql);
    EXPECT_EQ(m.tabs_count, 30);
    ASSERT_EQ(m.parse_notes.size(), 1u);
    EXPECT_EQ(m.parse_notes[0], "Limit of 30 tables reached: 1 table(s) of the FROM list left out");
    // A 31st table added by hand.
    EXPECT_FALSE(m.sql_addtable("dept"));
    EXPECT_EQ(messages().back(), "Limit of 30 tables reached, table ignored");
    EXPECT_EQ(m.tabs_count_actual, 30);
    // The 201st condition.
    sql = "select e.ename from emp e where e.emp_id = 0";
    // With the condition on 0 there are 201, so the last one, for 200, is the one left out and
    // named in the notes.
    for (int i = 1; i <= 200; ++i) sql += " and e.emp_id = " + std::to_string(i);
    parse(sql);
    EXPECT_EQ(messages().back(), "Limit of 200 Where clauses hit");
    EXPECT_EQ(model->wherelist_count, 200);
    ASSERT_EQ(model->parse_notes.size(), 1u);
    EXPECT_EQ(model->parse_notes[0], "Limit of 200 Where clauses hit: left out e.emp_id = 200");
}

TEST_F(qb_parser, join_limits_refuse_cleanly) {
    // The limit is lowered so that the join limit is reached at 20. Seven tables give 7 * 6 / 2 =
    // 21 pairs, just one too many. The variable is shared and is set back to 30 at the end.
    max_query_tables = 10;
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m.sql_addtable("emp"));
    int made = 0;
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b)
            if (sql_addjoin_onecol(m, a, 1, b, 1, "Inner", "qry", "LIKE", "", "")) ++made;
    EXPECT_EQ(made, 20);
    EXPECT_EQ(m.joinlist_count, 20);
    EXPECT_EQ(messages().back(), "Limit of 20 joins reached");
    // Ten pairs at most in one join.
    for (int c = 2; c <= 5; ++c)
        for (int d = 1; d <= 5; ++d) sql_addjoin_onecol(m, 1, c, 2, d, "Inner", "qry", "=", "", "");
    EXPECT_EQ(m.joinlist[1].npairs, 10);
    EXPECT_EQ(messages().back(), "Limit of 10 column pairs in one join reached, pair ignored");
    max_query_tables = 30;
}

TEST_F(qb_parser, a_pair_drawn_twice_or_reversed) {
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    ASSERT_TRUE(m.sql_addtable("emp"));
    ASSERT_TRUE(m.sql_addtable("dept"));
    EXPECT_TRUE(sql_addjoin_onecol(m, 1, 2, 2, 1, "Inner", "def", "=", "", ""));
    // A repeated pair still returns true, since the relationship is there; the message and the
    // unchanged pair count show that nothing was added.
    EXPECT_TRUE(sql_addjoin_onecol(m, 1, 2, 2, 1, "Inner", "def", "=", "", ""));
    EXPECT_EQ(messages().back(), "Relationship not added - already exists in the join");
    EXPECT_EQ(m.joinlist[1].npairs, 1);
    // b.y < a.x joins as a.x > b.y in the existing join.
    EXPECT_TRUE(sql_addjoin_onecol(m, 2, 2, 1, 3, "Inner", "def", "<", "", ""));
    EXPECT_EQ(messages().back(), "This relationship has been added to the existing join");
    EXPECT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(m.joinlist[1].ops[2], ">");
    EXPECT_EQ(m.joinlist[1].cnums1[2], 3);
    // An operator without a mirror makes a join of its own.
    EXPECT_TRUE(sql_addjoin_onecol(m, 2, 2, 1, 3, "Inner", "qry", "LIKE", "", ""));
    EXPECT_EQ(m.joinlist_count, 2);
}

}  // namespace
}  // namespace vyx
