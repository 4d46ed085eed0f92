// Generated SQL from the column store on SQLite: table DDL that recreates
// the table, query DDL, contents SELECTs, statement parts with star
// expansion, and the view definition display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/query_ddl.h"
#include "catalog/select_columns.h"
#include "catalog/sysq_run.h"
#include "catalog/table_contents.h"
#include "catalog/viewdef.h"
#include "catalog_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "sqltext/query_info.h"
#include "support/scoped_change.h"

namespace vyx {
namespace {

// Turns column data read from SQLite back into SQL text and checks that text, by exact comparison
// and in several tests by running it. Most tests take columns from get_colinfo, directly or
// through slot_of, and hand them to a generator; others start from a SELECT or a view's text.
// Connection 1 holds the tables that the tests read and extend; a second connection is opened only
// where generated DDL has to build its table from nothing. Column arrays count from 1, as do grid
// rows and columns.
class catalog_text : public test::sqlite_schema_test {
  protected:
    table_columns slot_of(int dbnum, const std::string& table) {
        std::string cat;
        return get_colinfo(dbnum, table, "", "", cat, "", "", {}, true, false, false, "test");
    }
};

TEST_F(catalog_text, table_ddl_recreates_the_table_on_an_empty_database) {
    // The first two names contain blanks, so the DDL runs only if it quotes them. The first is 40
    // characters long, 42 with its quotes, which tests the alignment of the type behind it.
    exec(1,
         "create table wide (\"a column with a long name of forty chars\" integer not null, "
         "\"odd name\" varchar(20) default 'n', amount numeric(10,2))");
    table_columns slot = slot_of(1, "wide");
    std::string ddl =
        gen_tab_ddl(user_naming_rules(), 1, 1, slot.cols, "wide", "Table ", true, false);
    const std::string rule(60, '-');
    // rfind with position 0 can match only at the start, so this is a prefix test. The Drop line
    // is expected behind "--", so running the text never tries to drop a table that is not there.
    EXPECT_EQ(ddl.rfind(rule + "\r\n-- DDL statements for table wide\r\n" + rule +
                            "\r\n--Drop Table wide;\r\nCreate Table wide(\r\n",
                        0),
              0u)
        << ddl;
    // The type one blank after a long name; NOT NULL from column 61 on.
    EXPECT_NE(ddl.find("\"a column with a long name of forty chars\" INTEGER"), std::string::npos)
        << ddl;
    EXPECT_NE(ddl.find("\"odd name\""), std::string::npos);
    // The driver's COLUMN_SIZE of NUMERIC(10,2) reads 2: the declared type holds.
    EXPECT_EQ(slot.cols[3].col_len, 10);
    EXPECT_EQ(slot.cols[3].col_scale, 2);

    connect_sqlite(2, "empty");
    // Connection 2 has no table wide yet, so the columns read back from it can come only from the
    // generated text.
    exec(2, ddl_statement(ddl));
    const table_columns copy = slot_of(2, "wide");
    ASSERT_EQ(copy.count(), 3);
    slot = slot_of(1, "wide");
    // Name, type and nullability must survive the round trip; length and scale are not compared
    // here.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(slot.cols[i].col_name);
        EXPECT_EQ(copy.cols[i].col_name, slot.cols[i].col_name);
        EXPECT_EQ(copy.cols[i].col_type, slot.cols[i].col_type);
        EXPECT_EQ(copy.cols[i].col_nulls, slot.cols[i].col_nulls);
    }
    // An empty column list gives empty text, not a Create statement without columns.
    EXPECT_EQ(gen_tab_ddl(user_naming_rules(), 1, 1, {}, "wide", "Table ", true, false), "");

    // A view lists its column names only.
    std::string view = gen_tab_ddl(user_naming_rules(), 1, 1, slot.cols, "v", "View ", true, false);
    EXPECT_NE(view.find("Create View v(\r\n\"a column with a long name of forty chars\",\r\n"),
              std::string::npos)
        << view;
    // The last nine characters are the closing bracket, a line end, " AS " and another line end:
    // the text stops where the view's SELECT has to follow.
    EXPECT_EQ(view.substr(view.size() - 9), ")\r\n AS \r\n");
}

TEST_F(catalog_text, column_comments_double_their_quotes) {
    table_columns slot = slot_of(1, "dept");
    // The remark is set only in the copy held in memory, so nothing has to be stored in the
    // database. Comparing the whole text also shows that columns without a remark produce no
    // statement.
    slot.cols[3].col_remarks = "It's odd";
    EXPECT_EQ(gen_ddl_comm(user_naming_rules(), 1, slot.cols, "dept"),
              "Comment on Column dept.\"odd name\" is 'It''s odd';\r\n");
    slot.cols[3].col_remarks.clear();
    EXPECT_EQ(gen_ddl_comm(user_naming_rules(), 1, slot.cols, "dept"), "");
}

TEST_F(catalog_text, query_ddl_makes_repeated_names_unique) {
    std::string ddl =
        gen_create("select dept_id, dept_id, dname as dept_id1 from dept", "copy", "", 1, 1, {});
    // The repeated dept_id gets a 1 appended, which collides with the alias dept_id1, so one of
    // the two has to become dept_id11. The blank at the end of the search text keeps dept_id11
    // from passing as dept_id1.
    EXPECT_NE(ddl.find("\r\n\tdept_id1 "), std::string::npos) << ddl;
    EXPECT_NE(ddl.find("\r\n\tdept_id11 "), std::string::npos) << ddl;
    // Running the DDL proves the names distinct, since SQLite refuses a table with a duplicate
    // column name.
    exec(1, ddl);
    // A query that cannot be described reports its failure in the returned text, so a caller has
    // to look for the "Error:" prefix before using the result as DDL.
    std::string bad = gen_create("select from where", "copy2", "", 1, 1, {});
    EXPECT_EQ(bad.rfind("Error: unable to obtain information on query columns\r\n", 0), 0u);
}

TEST_F(catalog_text, statement_parts_expand_stars_into_columns) {
    // Splits the statement first and then takes it apart: head, from and tail come back through
    // the references, the select items as the result. The item count is dropped because the vector
    // already carries it.
    auto parts = [](const std::string& sql, std::string& head, std::string& from,
                    std::string& tail) {
        query_info qi;
        splitsql_queryinfo(1, sql, qi, false);
        int count = 0;
        std::vector<std::string> items;
        sql_splitup_into_parts(1, qi, {}, head, from, tail, count, items);
        return items;
    };
    std::string head, from, tail;
    // The WHERE condition shows up in none of the three texts: from ends after the table and tail
    // starts at ORDER BY.
    auto items = parts("SELECT a, b FROM t WHERE x = 1 ORDER BY a", head, from, tail);
    EXPECT_EQ(head, "SELECT ");
    EXPECT_EQ(from, "FROM t");
    EXPECT_EQ(tail, "ORDER BY a");
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));

    // e.* becomes the five emp columns in table order, each with the alias in front, while the
    // explicit d.dname passes through unchanged.
    items = parts("select e.*, d.dname from emp e, dept d", head, from, tail);
    EXPECT_EQ(items, (std::vector<std::string>{"e.emp_id", "e.dept_id", "e.boss_id", "e.ename",
                                               "e.salary", "d.dname"}));
    // A bare star is qualified with the alias as well, and a name containing a blank is quoted
    // after the prefix.
    items = parts("select * from dept d", head, from, tail);
    EXPECT_EQ(items, (std::vector<std::string>{"d.dept_id", "d.dname", "d.\"odd name\""}));
    // No table in the FROM clause is called x, so the star cannot be expanded and stays as
    // written.
    items = parts("select x.* from dept", head, from, tail);
    EXPECT_EQ(items, (std::vector<std::string>{"x.*"}));
}

TEST_F(catalog_text, contents_selects_and_captions) {
    platform::grid_model grid;
    std::string out;
    EXPECT_EQ(get_tab_cont(&grid, 1, "S", {"", "", "emp"}, "", out, 30, {}, "", ""),
              "Sample contents of emp");
    ASSERT_EQ(grid.row_count(), 1);
    EXPECT_EQ(grid.column(4).caption, "ename");
    EXPECT_EQ(grid.cell(1, 4), "Ann");
    // The table and its data are the same as in the call above; only the limit went from 30 to
    // 500, and the caption loses "Sample".
    EXPECT_EQ(get_tab_cont(&grid, 1, "S", {"", "", "emp"}, "", out, 500, {}, "", ""),
              "Contents of emp");
    // Without an object name there is nothing to select, and the caption comes back empty.
    EXPECT_EQ(get_tab_cont(&grid, 1, "S", {}, "", out, 30, {}, "", ""), "");
    // No display expressions on this connection: no column list.
    EXPECT_EQ(get_tabsql(1, {"", "", "emp"}, "", "", "", {}), "Select * from emp");
}

// A table's columns are remembered from one lookup to the next, its
// contents SELECT is not: each lookup writes it by Exclude LOBs as the
// option stands, whichever way it was turned since the columns were read.
TEST_F(catalog_text, each_lookup_writes_the_contents_select_by_the_options_as_they_stand) {
    exec(1, "create table doc (id integer, body clob); insert into doc values (1, 'inside')");
    const test::scoped_change<bool> kept(exclude_lobs, false);
    // One sequence begins with the option on and the other with it off, so the columns are first
    // read under either setting and then looked up after a change.
    for (const std::vector<bool>& turns : {std::vector<bool>{true, false, true}, {false, true}}) {
        // Forgets the remembered columns, so the first turn of each sequence reads them afresh and
        // the later turns do not.
        reset_colinfo();
        for (const bool exclude : turns) {
            SCOPED_TRACE(exclude ? "Exclude LOBs on" : "Exclude LOBs off");
            exclude_lobs = exclude;
            std::string cat;
            const table_columns doc =
                get_colinfo(1, "doc", "", "", cat, "", "", {}, false, false, false, "test");
            platform::grid_model grid;
            // The SELECT is run, not just compared as text, so the cell shows what a user would
            // see in the body column.
            ASSERT_EQ(sysq_to_grid(1, doc.selsql, 10, grid, {}), "");
            EXPECT_EQ(grid.cell(1, 2), exclude ? "(LOB value, not displayed)" : "inside")
                << doc.selsql;
        }
    }
}

TEST_F(catalog_text, a_view_shows_each_column_beside_its_expression) {
    exec(1,
         "create table t (x integer, y integer);"
         "create view v (a, b) as select x, y from t where x > 1 and y < 2;"
         "create view v2 as select x, y from t");
    // The first entry holds the headings, and index 0 of the rows and of each row is a filler, so
    // data starts at 1. The definition is cut in two within its WHERE clause, so the pieces must
    // be joined before parsing. Its condition differs from the stored view's, which shows that the
    // display follows the text passed in.
    sysq_rows text{{"", "text"},
                   {{},
                    {"", "CREATE VIEW v (a, b) AS SELECT x, y FROM t WHERE x > 1 AND"},
                    {"", " (y < 2 OR 'a AND b' = '') WITH CHECK OPTION;"}}};
    platform::grid_model grid;
    get_viewdef(1, grid, 3, "V", "", "v", "", "", false, {}, nullptr, text);
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) rows.push_back(row(grid, r));
    // Each top-level condition gets a row of its own. The AND inside the quoted literal does not
    // split its row, and the brackets keep the OR together with it.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"CREATE VIEW v (", "AS SELECT"},
                                                           {"a", "x"},
                                                           {"b", "y"},
                                                           {"", "FROM t"},
                                                           {"", "x > 1"},
                                                           {"", "AND (y < 2 OR 'a AND b' = '')"},
                                                           {"", "WITH CHECK OPTION"}}));

    std::string opened;
    // Stands in for the query builder and records the SQL it would have been given.
    catalog_hooks().open_query_builder = [&](int, const std::string& sql, const std::string&) {
        opened = sql;
    };
    test::memory_viewer viewer;
    sysq_rows v2{{"", "text"}, {{}, {"", "CREATE VIEW v2 AS SELECT x, y FROM t"}}};
    // With "Q" the whole statement goes into one cell instead of being laid out in rows. The text
    // names no columns, so (x, y) is inserted after the view name, and grid, builder and viewer
    // must all receive that same completed text.
    get_viewdef(1, grid, 3, "Q", "", "v2", "", "", false, {}, &viewer, v2);
    EXPECT_EQ(grid.cell(1, 1), "CREATE VIEW v2 (x, y) AS SELECT x, y FROM t");
    EXPECT_EQ(opened, "CREATE VIEW v2 (x, y) AS SELECT x, y FROM t");
    EXPECT_EQ(viewer.text, "CREATE VIEW v2 (x, y) AS SELECT x, y FROM t");

    sysq_rows none{{"", "text"}, {{}, {"", "drop table t"}}};
    // Text that is not a view definition leaves a single message row; the grid is reused, so the
    // row count also shows that nothing from the earlier displays remains.
    get_viewdef(1, grid, 3, "V", "", "t", "", "", false, {}, nullptr, none);
    ASSERT_EQ(grid.row_count(), 1);
    EXPECT_EQ(grid.cell(1, 1), "(not a view)");
}

}  // namespace
}  // namespace vyx
