// The query runners and Get Values against a real database.
#include <algorithm>

#include "core/state.h"
#include "exec/get_vals.h"
#include "exec/query_runners.h"
#include "exec_db.h"
#include "odbc/odbc_state.h"

namespace vyx::test {
namespace {

// Stands in for a drop-down list. The runners see only the two callbacks from target(), one to
// clear and one to add, and the test then reads what the list would show. clears goes on counting
// over several runs, while items holds only what was added since the last clear.
struct list_recorder {
    std::vector<std::string> items;
    int clears = 0;
    list_target target() {
        // Both callbacks keep a pointer to this object, so it must outlive the target and must not
        // be moved meanwhile.
        return {[this] {
                    ++clears;
                    items.clear();
                },
                [this](const std::string& s) { items.push_back(s); }};
    }
};

TEST_F(exec_db, colinfo_array_keeps_500_rows_and_real_nulls_only) {
    // 600 rows are more than the 500 an answer keeps, so the cut shows.
    make_rows("big", 600);
    const query_answer big =
        disp_colinfo_array(1, "select id, name from big order by id", nullptr, nullptr, true);
    EXPECT_EQ(big.error, "");
    EXPECT_EQ(big.cols, 2);
    EXPECT_EQ(big.rows, 500);
    // names counts from 0, while cell takes column and row counted from 1.
    EXPECT_EQ(big.names[1], "name");
    EXPECT_EQ(big.cell(1, 500), "500");
    // A cell past the last row reads as empty text and is not an error.
    EXPECT_EQ(big.cell(1, 501), "");
    // The flag must be down again once the runner returns.
    EXPECT_FALSE(query_running);

    // A fetched text "NULL" used to be stored as an empty text.
    run("drop table if exists n1");
    run("create table n1 (id integer, v varchar(10))");
    run("insert into n1 values (1, null)");
    run("insert into n1 values (2, 'NULL')");
    run("insert into n1 values (3, '(null)')");
    const query_answer nulls =
        disp_colinfo_array(1, "select id, v from n1 order by id", nullptr, nullptr, true);
    EXPECT_EQ(nulls.rows, 3);
    // A real null reads as empty text, while the stored words "NULL" and "(null)" come back as
    // they are.
    EXPECT_EQ(nulls.cell(2, 1), "");
    EXPECT_EQ(nulls.cell(2, 2), "NULL");
    EXPECT_EQ(nulls.cell(2, 3), "(null)");

    // Each answer holds its own query's cells only, none of an earlier one's.
    const query_answer one =
        disp_colinfo_array(1, "select id, v from n1 where id = 2", nullptr, nullptr, true);
    EXPECT_EQ(one.rows, 1);
    EXPECT_EQ(one.cell(2, 1), "NULL");
    EXPECT_EQ(one.cell(2, 3), "");
    EXPECT_EQ(nulls.cell(2, 3), "(null)");

    // An update gives no result set, which is reported through the error text, here with no row
    // touched either.
    const query_answer none =
        disp_colinfo_array(1, "update n1 set id = id where id < 0", nullptr, nullptr, true);
    EXPECT_EQ(none.error, "Query returned no data");
    EXPECT_EQ(none.rows, 0);
    EXPECT_FALSE(none.has_first());
    const query_answer failed =
        disp_colinfo_array(1, "select nothing from nowhere", nullptr, nullptr, true);
    // Compares only the start of the text, since the rest comes from the database.
    EXPECT_EQ(failed.error.rfind("Query failed with: ", 0), 0u);
    EXPECT_FALSE(failed.has_first());
    // Without a connection nothing runs and nothing is answered.
    EXPECT_FALSE(disp_colinfo_array(0, "select 1", nullptr, nullptr, true).has_first());
}

TEST_F(exec_db, colinfo_array_joins_listed_columns) {
    run("drop table if exists src");
    run("create table src (seq integer, text varchar(20))");
    run("insert into src values (1, 'abc'), (2, 'defghijklm'), (3, 'x')");
    // The column to join is matched in any letter case, and "10" is the width of a piece: "abc" is
    // padded with seven blanks before the next piece, while the last one, "x", is not padded.
    const query_answer pieces = disp_colinfo_array(1, "select seq, text from src order by seq",
                                                   nullptr, nullptr, true, "TEXT", "", "10");
    // The joined text counts as one row, yet the column that is not joined still has its value in
    // row 3.
    EXPECT_EQ(pieces.rows, 1);
    EXPECT_EQ(pieces.cell(2, 1), "abc       defghijklmx");
    EXPECT_EQ(pieces.cell(1, 3), "3");
    run("delete from src");
    run("insert into src values (1, 'SELECT A-'), (2, 'B FROM T')");
    // In this mode a hyphen at the end of a piece means that the text goes straight on: "A-" and
    // "B" give "AB". A piece without one is followed by a blank, hence the blank at the end.
    const query_answer view = disp_colinfo_array(1, "select seq, text from src order by seq",
                                                 nullptr, nullptr, true, "text", "", "sqlbaseview");
    EXPECT_EQ(view.cell(2, 1), "SELECT AB FROM T ");
}

TEST_F(exec_db, colinfo_string_and_basic_array) {
    run("drop table if exists s2");
    run("create table s2 (a varchar(5), b varchar(5))");
    run("insert into s2 values ('a', 'b'), ('c', 'd')");
    std::int32_t rows = 0;
    int cols = 0;
    bool ok = false;
    std::string text = disp_colinfo_string(1, "select a, b from s2 order by a", nullptr, nullptr,
                                           rows, cols, ok, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    // A \x01 follows each cell and a zero byte each row. The literals are split because \x01b
    // would be read as one hex escape, and the zero bytes are added as characters because a C
    // string would end at them.
    EXPECT_EQ(text, std::string("a\x01"
                                "b\x01",
                                4) +
                        '\0' +
                        "c\x01"
                        "d\x01" +
                        '\0');

    make_rows("big", 50);
    // Asks for more than the ten columns and ten rows this runner keeps; cells beyond either limit
    // read as empty.
    const query_answer basic = disp_colinfo_array_basic(
        1, "select id, id, id, id, id, id, id, id, id, id, id, name from big order by id", nullptr,
        nullptr, true);
    EXPECT_EQ(basic.cols, 10);
    EXPECT_EQ(basic.rows, 10);
    EXPECT_EQ(basic.cell(10, 10), "10");
    EXPECT_EQ(basic.cell(11, 1), "");
    EXPECT_EQ(basic.cell(1, 11), "");
}

TEST_F(exec_db, drop_down_lists_and_their_errors) {
    make_rows("big", 3);
    list_recorder list;
    get_data_cmb(1, list.target(), "select name from big order by id", nullptr, &status_, true);
    EXPECT_EQ(list.items, (std::vector<std::string>{"name 1", "name 2", "name 3"}));
    EXPECT_EQ(status_.text(), "");
    get_data_cmb(1, list.target(), "select nothing from nowhere", nullptr, &status_, true);
    EXPECT_TRUE(list.items.empty());
    // The failed load clears the list too, so entries of the earlier query do not stay on display.
    EXPECT_EQ(list.clears, 2);
    EXPECT_EQ(status_.text().rfind("Error loading drop-down list \r\n", 0), 0u);
}

TEST_F(exec_db, get_values_lists_distinct_values) {
    run("drop table if exists gv");
    run("create table gv (v varchar(10))");
    // Five rows but four distinct values. Blanks and null get their own labels, so they can be
    // told apart in the list.
    run("insert into gv values ('A'), ('  '), (null), ('A'), ('O''B')");
    list_recorder list;
    get_vals(1, "v", list.target(), &status_, nullptr, "gv", "", 500, "varchar");
    std::vector<std::string> got = list.items;
    // Sorted here because databases differ in where they place nulls and blanks.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"(blank)", "(null)", "A", "O'B"}));
    EXPECT_EQ(status_.text(), "4 values retrieved for column v");
    get_vals(1, "v", list.target(), &status_, nullptr, "gv", "", 2, "varchar");
    EXPECT_EQ(list.items.size(), 2u);
    // "First" tells the user that the limit of 2 cut the list short.
    EXPECT_EQ(status_.text(), "First 2 values retrieved for column v");

    // Typed values go into the condition as literals, quotes doubled.
    std::string where = get_vals_where(1, "v", "varchar", 1, "O'", "", false);
    EXPECT_EQ(where, "WHERE v LIKE 'O''%'");
    get_vals(1, "v", list.target(), &status_, nullptr, "gv", where, 500, "varchar");
    EXPECT_EQ(list.items, (std::vector<std::string>{"O'B"}));
    // A select in parentheses can take the place of the table name.
    get_vals(1, "v", list.target(), &status_, nullptr, "(select v from gv where v = 'A')", "", 500,
             "varchar");
    EXPECT_EQ(list.items, (std::vector<std::string>{"A"}));
    EXPECT_EQ(status_.text(), "1 value retrieved for column v");
    get_vals(1, "v", list.target(), &status_, nullptr, "nowhere", "", 500, "varchar");
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(status_.text().rfind("Get Values failed with: ", 0), 0u);
    // The two blanks before ORDER BY are where the empty condition stands.
    EXPECT_EQ(get_vals_sql(1, "v", "t", "", "varchar"), "SELECT DISTINCT v FROM t  ORDER BY 1");
}

}  // namespace
}  // namespace vyx::test
