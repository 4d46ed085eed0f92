// The Build Query window's edits of its model: ORDER BY and GROUP BY
// numbering by clicks, removal, row moves of the select list and of the
// conditions by row key, join column pairs with their ten-pair limit, Auto
// Join, related tables, the join line hit test and the Query Assistant's
// tip size.
#include <gtest/gtest.h>

#include <algorithm>

#include "exec/query_tables.h"
#include "qb_fixture.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_parser.h"

namespace vyx {
namespace {

// Builds a query model from SQL text, applies single edits to it, and checks the result either in
// the model's own lists and flags or in the SQL that gen() writes. fresh() replaces the model held
// by the fixture, so it comes first, and a reference from an earlier call no longer holds;
// order_by() and gen() read that same model. Lists, tables and columns are numbered from 1. The
// tests of join pairs, of the line hit and of the tip size need no model.
class qb_edit : public test::qb_test {
  protected:
    // "seq/asc" of each select-list entry ("0" when unsorted).
    std::vector<std::string> order_by() const {
        std::vector<std::string> out;
        for (int i = 1; i <= model->collist_count; ++i) {
            const col_expr_rec& x = model->collist[static_cast<std::size_t>(i)];
            out.push_back(
                x.order_seq == 0 ? "0" : std::to_string(x.order_seq) + (x.ascending ? "a" : "d"));
        }
        return out;
    }
    using v = std::vector<std::string>;
};

TEST_F(qb_edit, order_by_numbering_by_clicks_and_delete) {
    query_model& m = fresh();
    load_query(m, "select dept_id, dname, dept_id + 1 from dept");
    ASSERT_EQ(m.collist_count, 3);
    // A left click on an unsorted entry gives it the next free position: entry 2 becomes 1, entry
    // 1 becomes 2, entry 3 becomes 3.
    for (int n : {2, 1, 3}) EXPECT_TRUE(seq_click(m, n, seq_kind::order_by, true));
    EXPECT_EQ(order_by(), (v{"2a", "1a", "3a"}));
    EXPECT_FALSE(seq_click(m, 3, seq_kind::order_by, true)) << "no entry holds the next position";
    // Entry 2 holds position 1, so a left click moves it one place back and entry 1 takes its
    // position. Entry 3 was last, with nothing to change places with.
    EXPECT_TRUE(seq_click(m, 2, seq_kind::order_by, true)) << "swaps with position 2";
    EXPECT_EQ(order_by(), (v{"1a", "2a", "3a"}));
    EXPECT_TRUE(toggle_asc(m, 3));
    // The later positions close up: entry 2 goes from 2 to 1, and entry 3 from 3 to 2, keeping its
    // descending mark.
    EXPECT_TRUE(seq_click(m, 1, seq_kind::order_by, false)) << "right on 1 takes it out";
    EXPECT_EQ(order_by(), (v{"0", "1a", "2d"}));
    EXPECT_FALSE(toggle_asc(m, 1));
    EXPECT_TRUE(seq_delete(m, 2, seq_kind::order_by));
    EXPECT_EQ(order_by(), (v{"0", "0", "1d"}));
    // The 3 is the entry's place in the select list, not its sort position, which is 1 by now; the
    // entry is an expression without an alias.
    EXPECT_NE(gen().find("ORDER BY 3 DESC"), std::string::npos) << gen();

    struct typed {
        const char* text;
        int seq;
        bool asc;
    };
    for (const typed& t :
         {typed{"2_", 2, false}, typed{"3+", 3, true}, typed{"3", 3, true}, typed{"", 0, true}}) {
        // Starting at -1 shows that an empty text really sets the position to 0. A trailing
        // underscore means descending, a plus sign or none ascending.
        int seq = -1;
        bool asc = true;
        parse_order_text(t.text, seq, asc);
        EXPECT_EQ(seq, t.seq) << t.text;
        EXPECT_EQ(asc, t.asc) << t.text;
    }
}

TEST_F(qb_edit, removing_an_entry_closes_the_gap_and_clears_the_column_mark) {
    query_model& m = fresh();
    load_query(m, "select dept_id, dname from dept order by 2, 1");
    ASSERT_TRUE(qb_cell(m.cols, 1, 2).in_select);
    // dname is sorted first and dept_id second. With dname gone, dept_id has to move from position
    // 2 to 1.
    cols_remove(m, 2);
    m.sql_rebuild_collist();
    EXPECT_EQ(m.collist_count, 1);
    EXPECT_EQ(order_by(), (v{"1a"}));
    EXPECT_FALSE(qb_cell(m.cols, 1, 2).in_select);
    colselall(m, 1);
    EXPECT_EQ(m.collist_count, 2);
    sql_colselnone(m, 1);
    EXPECT_EQ(m.collist_count, 0);
}

TEST_F(qb_edit, a_row_move_reorders_the_select_list_by_row_key) {
    query_model& m = fresh();
    load_query(m, "select dept_id, dname, 1 as one, 2 as two from dept");
    // Each number is a row's old place, given in the new order: place 1 takes old row 2, place 3
    // takes old row 1.
    reorder_collist(m, {2, 3, 1, 4});  // the first of four rows dropped third
    EXPECT_EQ(gen().rfind("SELECT   dname, 1 AS one, dept_id, 2 AS two", 0), 0u) << gen();
}

TEST_F(qb_edit, a_where_row_move_moves_the_clause_of_its_row_key) {
    // HAVING before WHERE in the list: the grid shows the WHERE clauses first.
    query_model& m = fresh();
    load_query(m,
               "select dept_id, count(*) from emp where ename = 'a' and salary > 1 group by "
               "dept_id having count(*) > 1");
    ASSERT_EQ(m.wherelist_count, 3);
    // Puts the HAVING condition at index 1, ename at 2 and salary at 3. Both kinds share one list
    // and are told apart by the having flag.
    reorder_wherelist(m, {3, 1, 2});
    ASSERT_TRUE(m.wherelist[1].having);
    // The grid now lists 2 (ename), 3 (salary), 1 (having); the salary row
    // is dragged above the ename row.
    reorder_wherelist(m, {3, 2, 1});
    EXPECT_NE(gen().find("WHERE    salary > 1 \nAND      ename = 'a'"), std::string::npos) << gen();
    EXPECT_NE(gen().find("HAVING   count(*) > 1"), std::string::npos) << gen();
}

TEST_F(qb_edit, connectors_and_brackets_by_clicks) {
    query_model& m = fresh();
    load_query(m, "select ename from emp where ename = 'a' and salary > 1 and emp_id = 2");
    EXPECT_FALSE(toggle_andor(m, 1)) << "the first condition has no connector";
    EXPECT_TRUE(toggle_andor(m, 3));
    // The first flag picks the opening bracket (true) or the closing one (false); the second adds
    // (true) or takes away (false). The two calls below enclose conditions 2 and 3, so the OR on
    // condition 3 joins just those two.
    EXPECT_FALSE(change_brackets(m, 2, true, false)) << "no bracket to take away";
    EXPECT_TRUE(change_brackets(m, 2, true, true));
    EXPECT_TRUE(change_brackets(m, 3, false, true));
    EXPECT_NE(gen().find("AND      (salary > 1 \nOR       emp_id = 2)"), std::string::npos)
        << gen();
}

TEST_F(qb_edit, a_join_takes_at_most_ten_column_pairs) {
    qbjoin_rec j;
    std::vector<join_pair_row> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i), i, i, "", "", ""});
    rows.push_back({"half", "", 1, 0, "", "", ""});  // not complete: not counted
    EXPECT_EQ(set_join_pairs(j, rows), "");
    EXPECT_EQ(j.npairs, 10);
    EXPECT_EQ(j.ops[10], "=");
    rows.push_back({"a11", "b11", 11, 11, "<", "", ""});
    // The limit has to be checked before the join is written to, or a refusal would leave it with
    // some of the new pairs.
    EXPECT_EQ(set_join_pairs(j, rows), join_pair_limit_msg);
    EXPECT_EQ(j.npairs, 10) << "a refused eleventh pair leaves the join as it was";
    EXPECT_EQ(j.cols1[10], "a10");
    EXPECT_EQ(set_join_pairs(j, {{"x", "y", 1, 2, "", "", ""}}), "");
    EXPECT_EQ(j.npairs, 1);
    EXPECT_EQ(j.cols1[2], "") << "pairs past the count are emptied";
}

TEST_F(qb_edit, auto_join_pairs_equal_names_up_to_ten) {
    using p = std::vector<std::pair<int, int>>;
    // ID matches as columns 1 and 1, CUST_ID as 3 and 2. Names are compared with their case, so
    // the lower-case id finds no partner.
    EXPECT_EQ(auto_join_pairs({"ID", "NAME", "CUST_ID", "id"}, {"ID", "CUST_ID", "DATE"}),
              (p{{1, 1}, {3, 2}}));
    EXPECT_TRUE(auto_join_pairs({"a"}, {"A"}).empty());
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("c" + std::to_string(i));
    EXPECT_EQ(auto_join_pairs(twelve, twelve).size(), 10u);
}

TEST_F(qb_edit, related_tables_come_once_with_their_joins) {
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    EXPECT_TRUE(add_related_tables(m, 1, nullptr).empty());
    EXPECT_EQ(messages().back(),
              "Select a table first (this function will add all the tables related to the table "
              "you select)");
    ASSERT_TRUE(m.sql_addtable("emp"));
    // The sample schema links emp both ways: emp refers to dept, and proj refers to emp. Each
    // comes in with its join; the second call finds both already in the query and adds nothing.
    EXPECT_EQ(add_related_tables(m, 1, nullptr).size(), 2u);
    EXPECT_EQ(m.tabs_count_actual, 3);
    EXPECT_EQ(m.joinlist_count, 2);
    EXPECT_TRUE(add_related_tables(m, 1, nullptr).empty());
    EXPECT_EQ(messages().back(), "Did not find any tables related to emp");
}

TEST_F(qb_edit, primary_keys_are_marked_once) {
    query_model& m = fresh();
    load_query(m, "select * from emp");
    sql_getpks(m);
    EXPECT_TRUE(qb_cell(m.cols, 1, 1).is_pk);
    EXPECT_FALSE(qb_cell(m.cols, 1, 2).is_pk);
    EXPECT_TRUE(m.tabs[1].pks_fetched);
}

TEST_F(qb_edit, join_line_hit_test_is_the_distance_to_the_segment) {
    struct hit {
        double x, y;
        bool near;
    };
    // A horizontal line from (0,0) to (1000,0) and a sloped one to (1000,1000).
    for (const hit& h :
         {hit{500, 99, true}, hit{500, 100, false}, hit{1099, 0, true}, hit{1100, 0, false}}) {
        // A hit is a distance below 100: 99 counts, 100 does not. At x = 1099 the distance is
        // measured to the end point at 1000.
        EXPECT_EQ(near_segment(0, 0, 1000, 0, h.x, h.y), h.near) << h.x << "," << h.y;
    }
    EXPECT_TRUE(near_segment(0, 0, 1000, 1000, 500, 560));
    EXPECT_FALSE(near_segment(0, 0, 1000, 1000, 0, 500)) << "far above the start is no hit";
    // This point is on the endless line through both ends but about 707 units past the end, so a
    // distance to the line alone would wrongly hit.
    EXPECT_FALSE(near_segment(0, 0, 1000, 1000, 1500, 1500)) << "beyond the end";
}

TEST_F(qb_edit, the_tip_size_stays_within_what_a_window_takes) {
    struct size_case {
        int width, lines, w, h;
    };
    for (const size_case& c : {size_case{40, 3, 4000, 1100}, size_case{327, 161, 32700, 32700},
                               size_case{400, 1, 32767, 700}, size_case{10, 5000, 1000, 32767}}) {
        // The expected sizes follow width * 100 and lines * 200 + 500, each capped at 32767, the
        // largest signed 16-bit number: 161 lines give 32700, while 5000 lines would give 1000500
        // and are cut.
        const tip_size s = query_tip_size(c.width, c.lines);
        EXPECT_EQ(s.width, c.w) << c.width;
        EXPECT_EQ(s.height, c.h) << c.lines;
    }
}

TEST_F(qb_edit, diagram_advice_follows_the_joins) {
    query_model& m = fresh();
    EXPECT_EQ(diagram_tip(m).owner, "");
    load_query(m, "select * from emp, dept");
    EXPECT_EQ(diagram_tip(m).text.substr(0, 26), "You must join your tables.");
    load_query(m, "select * from emp e join dept d on e.dept_id = d.dept_id");
    EXPECT_EQ(diagram_tip(m).lines, 3);
}

TEST_F(qb_edit, a_table_expression_is_added_and_changed_only_when_it_gives_columns) {
    query_model& m = fresh();
    m.opt.optsql_newcols = false;
    load_query(m, "select d.dname from dept d");
    // An empty result means success, any other text is the message; here its beginning is
    // compared.
    EXPECT_EQ(add_table_expression(m, "select nothing from nowhere")
                  .rfind("Your SQL is not valid. Table Expression will not be added\r\n", 0),
              0u);
    EXPECT_EQ(m.tabs_count_actual, 1) << "a statement without columns adds nothing";
    EXPECT_EQ(add_table_expression(m, "select emp_id, dept_id, ename from emp"), "");
    const int t = m.new_tabnum;
    ASSERT_EQ(m.tabs[static_cast<std::size_t>(t)].col_count, 3);
    EXPECT_EQ(table_expression_text(m, t), "select emp_id, dept_id, ename from emp");
    ASSERT_TRUE(sql_addjoin_onecol(m, 1, m.sql_get_colnum(1, "dept_id"), t,
                                   m.sql_get_colnum(t, "dept_id"), "Inner", "qry", "=", "", ""));
    m.addto_colexpressions(t, m.sql_get_colnum(t, "ename"));
    m.addto_colexpressions(t, m.sql_get_colnum(t, "emp_id"));
    EXPECT_NE(gen().find("(select emp_id, dept_id, ename from emp)"), std::string::npos) << gen();

    // A change that gives no columns keeps the old statement.
    EXPECT_EQ(edit_table_expression(m, t, "select from")
                  .rfind("Warning: Expression not changed as is not valid\r\n", 0),
              0u);
    EXPECT_EQ(table_expression_text(m, t), "select emp_id, dept_id, ename from emp");
    // A valid change: the select list keeps the columns the new statement
    // still has, by name; the others leave it.
    EXPECT_EQ(edit_table_expression(m, t, "select dept_id, ename, salary from emp"), "");
    EXPECT_EQ(m.tabs[static_cast<std::size_t>(t)].col_count, 3);
    ASSERT_EQ(m.collist_count, 2);
    // Column numbers have to be found again by name: ename was column 3 of the old statement and
    // is 2 now, dept_id went from 2 to 1. With the old numbers the list would show salary and the
    // join would use ename.
    EXPECT_EQ(m.colname(t, m.collist[2].col_no), "ename");
    EXPECT_EQ(m.colname(t, m.joinlist[1].cnums2[1]), "dept_id");
    EXPECT_NE(gen().find("(select dept_id, ename, salary from emp)"), std::string::npos) << gen();
    EXPECT_EQ(gen().find("emp_id"), std::string::npos) << gen();
}

TEST_F(qb_edit, the_assistant_describes_a_column_and_checks_a_summary_query) {
    query_model& m = fresh();
    EXPECT_EQ(summary_tip(m).text, "") << "no table, no check";
    load_query(m,
               "select d.dname, e.ename, sum(e.salary) from dept d, emp e where d.dept_id = "
               "e.dept_id and e.salary > 5 group by d.dname order by 2 desc");
    m.summary = true;
    const diagram_tip_text bad = summary_tip(m);
    EXPECT_EQ(bad.lines, 4);
    EXPECT_EQ(bad.width, 70);
    // e.ename is the one column neither grouped by nor inside a function. The click below gives it
    // group position 2, after d.dname, which satisfies the rule.
    EXPECT_NE(bad.text.find("You have 1 columns which do not follow this rule."),
              std::string::npos);
    ASSERT_TRUE(seq_click(m, 2, seq_kind::group_by, true));
    EXPECT_EQ(summary_tip(m).text, "SUMMARY query syntax is OK");

    const int e = m.sql_tabnum("emp");
    qb_cell(m.cols, e, m.sql_get_colnum(e, "salary")).remarks =
        std::string(40, 'r') + "\r\n" + std::string(40, 's');
    const diagram_tip_text salary = column_helper(m, e, m.sql_get_colnum(e, "salary"));
    // The line break inside the remarks is dropped and the text is wrapped at 50 characters, so
    // the first row holds 40 r and 10 s.
    const std::string line50 = std::string(40, 'r') + std::string(10, 's');
    EXPECT_NE(salary.text.find("\n" + line50 + "\n"), std::string::npos) << salary.text;
    EXPECT_NE(salary.text.find("The column is included in the query at position 3"),
              std::string::npos);
    EXPECT_NE(salary.text.find("Column function: "), std::string::npos);
    EXPECT_NE(salary.text.find("Filter: e.salary > 5"), std::string::npos) << salary.text;
    const diagram_tip_text ename = column_helper(m, e, m.sql_get_colnum(e, "ename"));
    // The minus sign marks descending order; position 1 is the sort position, although ename is
    // second in the select list.
    EXPECT_NE(ename.text.find("Order Position: 1-"), std::string::npos) << ename.text;
    EXPECT_NE(ename.text.find("Group Position: 2"), std::string::npos) << ename.text;
    const diagram_tip_text id = column_helper(m, e, m.sql_get_colnum(e, "emp_id"));
    EXPECT_NE(id.text.find("The column is not included in the query"), std::string::npos);
    EXPECT_EQ(id.lines, static_cast<int>(std::count(id.text.begin(), id.text.end(), '\n')) + 1);
}

}  // namespace
}  // namespace vyx
