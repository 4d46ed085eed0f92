// The SQL formatter: exact layouts, and text never lost.
#include <string>
#include <vector>

#include "sqltext/sql_format.h"
#include "sqltext_fixture.h"

namespace vyx::test {
namespace {

// Joins the lines with CR LF and puts none after the last one. A layout that ends in a line break
// therefore needs an empty last entry: {"a", ""} gives "a\r\n".
std::string lines(const std::vector<std::string>& l) {
    std::string out;
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? "\r\n" : "") + l[i];
    return out;
}

// The count must not be negative: the cast to an unsigned size would turn it into a huge length.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class format_test : public sqltext_test {};

TEST_F(format_test, exact_layouts) {
    struct row {
        const char* name;
        std::string sql;
        std::string expected;
    };
    // Clause keywords are padded to nine characters, so "SELECT" takes three blanks and "ORDER BY"
    // one, and continued items start after nine blanks. In a CASE that is a later item, "when"
    // stands at 9 + 5 = 14 blanks; in a first item it stands at 5. The column names after INSERT
    // values start after 60 characters: "         1," has 11 and takes 49 blanks, "         'x')"
    // has 13 and takes 47.
    const row rows[] = {
        {"clauses and nested conditions", "select a,b from t where x=1 and (y=2 or z=3) order by a",
         lines({"SELECT   a,", "         b", "FROM     t", "WHERE    x=1", "AND      (y=2",
                "     OR  z=3)", "ORDER BY a"})},
        {"CASE as the first item", "select case when a=1 then 'x' else 'y' end c from t",
         lines({"SELECT   case ", "     when a=1 then 'x' ", "     else 'y' ", "end c",
                "FROM     t"})},
        {"CASE as a later item", "select a, case when a=1 then 'x' else 'y' end c from t",
         lines({"SELECT   a,", "         case ", blanks(14) + "when a=1 then 'x' ",
                blanks(14) + "else 'y' ", blanks(9) + "end c", "FROM     t"})},
        {"INSERT with its columns", "insert into t (a, b) values (1, 'x')",
         lines({"insert into t (", "         a,", "         b)", "Values(",
                "         1," + blanks(49) + "-- a", "         'x')" + blanks(47) + "-- b", ""})},
        {"INSERT of a query", "insert into t (a) select b from u",
         lines({"insert into t (", "         a)", "SELECT   b", "FROM     u"})},
        {"view with check option",
         "create or replace view v (c1, c2) as select a, b from t with check option",
         lines({"create or replace view v (", "         c1,", "         c2) as ", "SELECT   a,",
                "         b", "FROM     t", "with check option"})},
        {"UNION ALL", "select a from t union all select b from u",
         lines({"SELECT   a", "FROM     t", "UNION all ", "SELECT   b", "FROM     u"})},
        {"DISTINCT, INTO, GROUP BY, HAVING",
         "select distinct a into t2 from t group by a having count(*) > 1 and max(b) < 2",
         lines({"SELECT   Distinct a", "INTO     t2", "FROM     t", "GROUP BY a",
                "HAVING   count(*) > 1", "AND      max(b) < 2"})},
        {"joins on lines of their own", "select * from a left join b on a.k = b.k, c where 1=1",
         lines({"SELECT   *", "FROM     a ", "         left join b on a.k = b.k,", "         c",
                "WHERE    1=1"})},
        {"closing semicolon kept", "select a from t;", lines({"SELECT   a", "FROM     t;"})},
    };
    for (const row& r : rows) {
        // Starts out non-empty so that the check for "" below proves that a successful call clears
        // an old message.
        std::string msg = "x";
        EXPECT_EQ(format_sql(pg, r.sql, msg), r.expected) << r.name;
        EXPECT_EQ(msg, "") << r.name;
    }
}

TEST_F(format_test, group_by_lists_wrap) {
    std::string items;
    // The std::string around "column_" is needed, as two plain character pointers cannot be added.
    for (int i = 1; i <= 12; ++i)
        items += (i > 1 ? ", " : "") + std::string("column_") + std::to_string(i);
    std::string msg;
    std::string out = format_sql(pg, "select a from t group by " + items, msg);
    // "GROUP BY " and seven items of ten characters, comma and blank included, make 79 characters;
    // the eighth would bring the line to 89, so it opens the next one under the first item.
    EXPECT_EQ(
        out,
        lines({"SELECT   a", "FROM     t",
               "GROUP BY column_1, column_2, column_3, column_4, column_5, column_6, column_7, ",
               "         column_8, column_9, column_10, column_11, column_12"}));
    // With the nine characters of "ORDER BY " this item already passes 80, yet it must stay in one
    // piece, and the break comes after its comma.
    std::string long_item(75, 'x');
    out = format_sql(pg, "select a from t order by " + long_item + ", b", msg);
    EXPECT_EQ(out, lines({"SELECT   a", "FROM     t", "ORDER BY " + blanks(9) + long_item + ", ",
                          blanks(9) + "b"}));
}

TEST_F(format_test, conditions_split_at_and_and_or) {
    // The "and" that belongs to BETWEEN does not split, and a later part keeps the word that
    // joined it to the one before.
    EXPECT_EQ(split_conditions("x between 1 and 5 and y = 2", 1000),
              (std::vector<std::string>{"x between 1 and 5", "and y = 2"}));
    EXPECT_EQ(split_conditions("a = 'b and c' or d = 1", 1000),
              (std::vector<std::string>{"a = 'b and c'", "or d = 1"}));
    // Three conditions against a limit of 2: two parts come back and the flag reports that
    // something was left over. It starts as true so that false can come from nowhere but the call.
    bool complete = true;
    EXPECT_EQ(split_conditions("a=1 and b=2 and c=3", 2, &complete).size(), 2u);
    EXPECT_FALSE(complete);
}

TEST_F(format_test, other_statements_come_back_unchanged) {
    std::string msg;
    EXPECT_EQ(format_sql(pg, "update t set a = 1", msg), "update t set a = 1");
    EXPECT_EQ(msg, "SQL not formatted, as not a SELECT, INSERT or CREATE VIEW statement");
    // An INSERT without a VALUES list or a query also comes back as it was, but counts as handled:
    // the message left by the UPDATE above is cleared.
    EXPECT_EQ(format_sql(pg, "insert into t default values", msg), "insert into t default values");
    EXPECT_EQ(msg, "");
}

TEST_F(format_test, formatter_never_drops_text) {
    std::string from;
    // Builds "t1, t2, ... t21", one piece more than the 20 that the FROM clause may have.
    for (int i = 1; i <= 21; ++i) from += (i > 1 ? ", t" : "t") + std::to_string(i);
    struct row {
        const char* name;
        std::string sql;
        std::string reason;
    };
    // The two length rows test separate limits. The INSERT has 10025 characters, far below the
    // 32000 of the general limit, so its own limit of 10000 must be what stops it.
    const row rows[] = {
        {"more than 20 FROM pieces", "select * from " + from,
         "the FROM clause has more than 20 parts"},
        {"VALUES rows after the first", "insert into t (a) values (1), (2)",
         "only the first row of VALUES can be laid out"},
        {"text after a -- comment", "select a -- note\nfrom t",
         "it holds a \"--\" comment, which would take the rest of the statement with it once "
         "the statement is on one line"},
        {"past the length limit", "select '" + std::string(32000, 'x') + "' from t",
         "it is longer than 32000 characters"},
        {"INSERT past its length limit", "insert into t values ('" + std::string(10000, 'x') + "')",
         "it is longer than 10000 characters"},
        {"text the layout has no place for", "insert into t (a) values /* one */ (1)",
         "the layout would not keep all of its text"},
    };
    for (const row& r : rows) {
        std::string msg;
        // The statement must come back byte for byte, so a caller that puts the result in place of
        // the input loses nothing even when the layout is refused.
        EXPECT_EQ(format_sql(pg, r.sql, msg), r.sql) << r.name;
        EXPECT_EQ(msg, "SQL not formatted, as " + r.reason) << r.name;
    }
}

TEST_F(format_test, condition_quotes_are_kept) {
    std::string msg;
    EXPECT_EQ(format_sql(pg, "select a from t where x = 1 and \"a\" = \"b\"", msg),
              lines({"SELECT   a", "FROM     t", "WHERE    x = 1", "AND      \"a\" = \"b\""}));
}

// "legend" ends in "end" and "showcase" in "case". A search for the bare letters would close the
// CASE inside the first name or open another inside the second.
TEST_F(format_test, case_keywords_need_word_boundaries) {
    std::string msg;
    EXPECT_EQ(
        format_sql(pg, "select case when legend = 1 then showcase end c from t", msg),
        lines({"SELECT   case ", "     when legend = 1 then showcase ", "end c", "FROM     t"}));
}

TEST_F(format_test, connection_quotes_stay_as_written) {
    std::string msg;
    // The blank inside `a b` must not split the name, and the double quotes around s and x must
    // not turn into another kind of quote.
    EXPECT_EQ(format_sql(mysql, "select `a b`, \"s\" from `t` where `c` = \"x\"", msg),
              lines({"SELECT   `a b`,", "         \"s\"", "FROM     `t`", "WHERE    `c` = \"x\""}));
    // The bytes C2 A0 are a no-break space in UTF-8. It has to separate words like a plain blank,
    // or "t" and "where" would run together and the WHERE clause would not be found.
    EXPECT_EQ(format_sql(mssql, "select [a] from t\xC2\xA0where x = 1", msg),
              lines({"SELECT   [a]", "FROM     t", "WHERE    x = 1"}));
}

TEST_F(format_test, vyxfile_names) {
    EXPECT_EQ(get_vyxfile_name("<VYXFILE>/tmp/a.bin"), "/tmp/a.bin");
    // A text without the tag gives an empty name rather than the text itself, so the result also
    // tells whether the value names a file.
    EXPECT_EQ(get_vyxfile_name("plain"), "");
}

}  // namespace
}  // namespace vyx::test
