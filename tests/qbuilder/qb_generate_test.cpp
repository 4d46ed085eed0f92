// SQL in, model, SQL out: the generator's layout under the builder's
// options, and round trips (generating what was generated and read back
// gives the same text), on the SQLite sample schema.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "qb_fixture.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_parser.h"

namespace vyx {
namespace {

// Compares the SQL written from a parsed model with expected text, blanks and line breaks
// included. A test either uses regen(), which parses into a fresh model and generates at once, or
// calls splitsql on a fresh model, changes its fields and then calls gen(). Each regen() replaces
// the fixture's model, so fields checked afterwards belong to the latest parse. The layout follows
// the option string, and native outer join syntax also the DBMS code of connection 1.
class qb_generate : public test::qb_test {};

// gui strings: the defaults, and each with one option changed.
const std::string defaults = "001001111110110010";
const std::string no_breaks = "001000001010110010";    // no line breaks at all
const std::string sentence = "002101111110110010";     // sentence keywords, INNER JOIN
const std::string lower_inner = "000101111110110010";  // lower keywords, INNER JOIN
const std::string every_col = "001001111210110010";    // a line per column
const std::string by_alias = "001001111112210010";     // ORDER BY and GROUP BY aliases
// With this string a whole table is not shortened to a star: select * from dept is written as
// SELECT dept_id, dname.
const std::string sort_cols = "001001111110110011";    // columns in alphabetic order

// An input, its option string and the exact output. Blanks in expected count: where keywords start
// a line they are padded to nine characters, as SELECT plus three blanks, so that the text after
// them lines up. The name just labels a failure.
struct gen_case {
    const char* name;
    std::string gui;
    std::string sql;
    std::string expected;
};

// Each case also holds as a round trip: the expected text read back gives
// itself.
const gen_case gen_cases[] = {
    {"one table, no correlation name", defaults, "select ename from emp",
     "SELECT   ename \nFROM     emp"},
    {"no keyword breaks: one blank after each keyword", no_breaks,
     "select e.ename from emp e where e.salary > 1 order by e.ename",
     "SELECT e.ename FROM emp e WHERE e.salary > 1 ORDER BY e.ename"},
    {"whole table as star", defaults,
     "select e.emp_id, e.dept_id, e.ename, e.salary, e.mgr_id from emp e",
     "SELECT   e.* \nFROM     emp e"},
    {"star for one table without correlation name", defaults, "select * from emp",
     "SELECT   * \nFROM     emp"},
    {"sorted columns are listed", sort_cols, "select * from dept",
     "SELECT   dept_id, dname \nFROM     dept"},
    {"a free expression first keeps the columns", defaults,
     "select 1 as one, d.dept_id, d.dname from dept d",
     "SELECT   1 AS one, d.dept_id, d.dname \nFROM     dept d"},
    {"select lines of at most 60 characters", defaults,
     "select e.ename as employee_name, e.salary as monthly_salary, e.mgr_id as manager_number, "
     "e.dept_id as department from emp e",
     "SELECT   e.ename AS employee_name, e.salary AS monthly_salary, \n"
     "         e.mgr_id AS manager_number, e.dept_id AS department \nFROM     emp e"},
    {"a line per column", every_col, "select e.ename, e.salary from emp e",
     "SELECT   e.ename, \n         e.salary \nFROM     emp e"},
    {"comma join with a further condition", defaults,
     "select a.ename, b.dname from emp a, dept b where a.dept_id = b.dept_id and b.dname = 'x'",
     "SELECT   a.ename, b.dname \nFROM     emp a, \n         dept b \n"
     "WHERE    a.dept_id=b.dept_id \nAND      b.dname = 'x'"},
    {"inner join keywords in sentence case", sentence,
     "select a.ename from emp a, dept b where a.dept_id = b.dept_id order by a.ename desc",
     "Select   a.ename \nFrom     emp a\n         Inner Join dept b On a.dept_id=b.dept_id \n"
     "Order By a.ename Desc"},
    {"inner join in lower case without breaks on tables", lower_inner,
     "select a.ename from emp a inner join dept b on a.dept_id = b.dept_id",
     "select   a.ename \nfrom     emp a\n         inner join dept b on a.dept_id=b.dept_id"},
    {"left outer join", defaults,
     "select a.ename from emp a left outer join dept b on a.dept_id = b.dept_id",
     "SELECT   a.ename \nFROM     emp a\n         LEFT OUTER JOIN dept b ON a.dept_id=b.dept_id"},
    {"right outer join", defaults,
     "select a.ename from emp a right join dept b on a.dept_id = b.dept_id",
     "SELECT   a.ename \nFROM     emp a\n         RIGHT OUTER JOIN dept b ON a.dept_id=b.dept_id"},
    {"full outer join", defaults,
     "select a.ename from emp a full outer join dept b on a.dept_id = b.dept_id",
     "SELECT   a.ename \nFROM     emp a\n         FULL OUTER JOIN dept b ON a.dept_id=b.dept_id"},
    {"a chain of joins", defaults,
     "select a.ename from emp a left outer join dept b on a.dept_id = b.dept_id "
     "inner join proj c on c.emp_id = a.emp_id",
     "SELECT   a.ename \nFROM     emp a\n         LEFT OUTER JOIN dept b ON a.dept_id=b.dept_id\n"
     "         INNER JOIN proj c ON a.emp_id=c.emp_id"},
    {"two pairs in one join", defaults,
     "select a.ename from emp a inner join emp b on a.mgr_id = b.emp_id and a.dept_id = b.dept_id",
     "SELECT   a.ename \nFROM     emp a\n         INNER JOIN emp b ON a.mgr_id=b.emp_id AND "
     "a.dept_id=b.dept_id"},
    {"ORDER BY by number and name", defaults,
     "select e.ename, e.salary from emp e order by 2 desc, 1",
     "SELECT   e.ename, e.salary \nFROM     emp e \nORDER BY 2 DESC, 1"},
    {"ORDER BY by name", defaults,
     "select e.ename, e.salary from emp e order by e.salary desc, e.ename",
     "SELECT   e.ename, e.salary \nFROM     emp e \nORDER BY e.salary DESC, e.ename"},
    {"ORDER BY a column not selected", defaults, "select e.ename from emp e order by e.mgr_id",
     "SELECT   e.ename \nFROM     emp e \nORDER BY e.mgr_id"},
    {"ORDER BY an expression, descending", defaults,
     "select e.ename from emp e order by e.salary + 1 desc",
     "SELECT   e.ename \nFROM     emp e \nORDER BY e.salary + 1 DESC"},
    {"GROUP BY and ORDER BY by alias", by_alias,
     "select d.dname as dep, sum(d.dept_id) as total from dept d group by dep order by total desc",
     "SELECT   d.dname AS dep, sum(d.dept_id) AS total \nFROM     dept d \nGROUP BY dep \n"
     "ORDER BY total DESC"},
    {"summary with HAVING", defaults,
     "select d.dname, count(d.dept_id) from dept d group by d.dname having count(d.dept_id) > 1",
     "SELECT   d.dname, count(d.dept_id) \nFROM     dept d \nGROUP BY d.dname \n"
     "HAVING   count(d.dept_id) > 1"},
    {"DISTINCT and conditions of every kind", defaults,
     "select distinct e.ename from emp e where (e.salary between 1 and 5 or e.mgr_id in (1,2)) "
     "and not (e.ename is null) and e.ename like '%SM%' and e.ename not like 'A%' "
     "and e.dept_id is not null",
     "SELECT   DISTINCT e.ename \nFROM     emp e \nWHERE    (e.salary BETWEEN 1 AND 5 \n"
     "OR       e.mgr_id IN (1,2)) \nAND      not (e.ename is null) \nAND      e.ename LIKE '%SM%' "
     "\n"
     "AND      e.ename NOT LIKE 'A%' \nAND      e.dept_id IS NOT null"},
    {"nested brackets", defaults,
     "select e.ename from emp e where ((e.salary > 1 or e.salary < 0) and e.mgr_id = 2) or "
     "e.emp_id = 3",
     "SELECT   e.ename \nFROM     emp e \nWHERE    ((e.salary > 1 \nOR       e.salary < 0) \n"
     "AND      e.mgr_id = 2) \nOR       e.emp_id = 3"},
    {"SELECT INTO", defaults, "select e.ename into tmp1 from emp e",
     "SELECT   e.ename \nINTO     tmp1 \nFROM     emp e"},
    {"a statement around the SELECT", defaults, "insert into x select e.ename from emp e",
     "insert into x SELECT   e.ename \nFROM     emp e"},
    {"CREATE VIEW with its column list", defaults,
     "create view v (c1, c2) as select e.ename, e.salary from emp e",
     "CREATE VIEW v \n         (c1, c2) \nAS \nSELECT   e.ename, e.salary \nFROM     emp e"},
    {"a derived table", defaults, "select x.a, x.b from (select ename a, salary b from emp) x",
     "SELECT   x.* \nFROM     (select ename a, salary b from emp) x"},
};

TEST_F(qb_generate, writes_each_case_and_reads_it_back_unchanged) {
    // The output can differ from the input and still be right: join pairs are written without
    // blanks and with the earlier table first, so c.emp_id = a.emp_id turns into
    // a.emp_id=c.emp_id, while a plain comparison such as e.salary > 1 keeps its blanks.
    for (const gen_case& c : gen_cases) {
        SCOPED_TRACE(c.name);
        const std::string out = regen(c.sql, c.gui);
        EXPECT_EQ(out, c.expected);
        // This has to come before the next regen(), which throws the model away and would leave
        // the notes of the second parse to be checked.
        EXPECT_TRUE(model->parse_notes.empty());
        // The second pass gets nothing but the text and the options. If reader and writer
        // disagreed on a form, such as a join read back as a plain condition, the texts would
        // differ here.
        EXPECT_EQ(regen(out, c.gui), out) << "round trip";
    }
}

TEST_F(qb_generate, native_outer_joins_follow_the_dbms) {
    struct native_case {
        const char* code;
        const char* jtype;
        std::string expected;
    };
    const native_case cases[] = {
        {"O", "Left", "FROM     emp a, \n         dept b \nWHERE    a.dept_id=b.dept_id(+)"},
        {"O", "Right", "FROM     emp a, \n         dept b \nWHERE    a.dept_id(+)=b.dept_id"},
        {"M", "Left", "FROM     emp a, \n         dept b \nWHERE    a.dept_id*=b.dept_id"},
        {"M", "Right", "FROM     emp a, \n         dept b \nWHERE    a.dept_id=*b.dept_id"},
        {"I", "Left", "FROM     emp a, \n         OUTER dept b \nWHERE    a.dept_id=b.dept_id"},
        {"O", "Full", "FROM     emp a, \n         dept b \nWHERE    a.dept_id=b.dept_id(+)"},
        {"I", "Right", "FROM     emp a, \n         dept b \nWHERE    a.dept_id=b.dept_id"},
    };
    for (const native_case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.jtype);
        // The statement is read before the DBMS code is switched, as an inner join; kind of join,
        // option and code are then set by hand. The code goes back to L at the end of each round
        // for the next parse.
        splitsql(fresh(), "select a.ename from emp a, dept b where a.dept_id = b.dept_id");
        ASSERT_EQ(model->joinlist_count, 1);
        model->joinlist[1].jtype = c.jtype;
        model->opt.optsql_outerjoin = 1;
        conns[1].dbms_type = c.code;
        const std::string out = gen();
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        const bool noted = std::string(c.jtype) == "Full" ||
                           (std::string(c.code) == "I" && std::string(c.jtype) == "Right");
        EXPECT_EQ(out.rfind("--Note: ", 0) == 0, noted) << out;
        conns[1].dbms_type = "L";
    }
    // Native markers read back give the same join.
    conns[1].dbms_type = "O";
    // The (+) stands on a.dept_id, so emp is the side that may be missing and the join is read as
    // Right.
    splitsql(fresh(), "select a.ename from emp a, dept b where a.dept_id(+) = b.dept_id");
    ASSERT_EQ(model->joinlist_count, 1);
    EXPECT_EQ(model->joinlist[1].jtype, "Right");
    // Reading the marker also switches the option to native syntax; otherwise gen() would write
    // JOIN keywords in place of the marker it has just read.
    EXPECT_EQ(model->opt.optsql_outerjoin, 1);
    const std::string out = gen();
    EXPECT_EQ(regen(out), out);
}

TEST_F(qb_generate, type_o_replaces_the_first_sql_marker_only) {
    splitsql(fresh(), "select ename from emp");
    // Here O is a statement type that takes its surrounding text from wrapper; it is unrelated to
    // the DBMS code O in the test above.
    model->stmt_type = "O";
    model->wrapper = "insert into t $sql -- $sql";
    EXPECT_EQ(gen(), "insert into t SELECT   ename \nFROM     emp -- $sql");
    // Without the marker there is no place for the SELECT, and the result is an empty text rather
    // than the bare wrapper.
    model->wrapper = "no marker";
    EXPECT_EQ(gen(), "");
}

TEST_F(qb_generate, view_column_list_names_an_unnamed_expression) {
    splitsql(fresh(), "create view v as select e.ename, 2 * 3 from emp e");
    // The text read has no column list, so the generator makes one: the first name comes from the
    // column, while 2 * 3 has neither a column name nor an alias.
    model->view_collist = true;
    EXPECT_EQ(gen(),
              "CREATE VIEW v \n         (ename, unnamed) \nAS \n"
              "SELECT   e.ename, 2 * 3 \nFROM     emp e");
}

TEST_F(qb_generate, notes_for_tables_without_joins_and_summary_columns) {
    // emp and dept are joined, but nothing links proj. It stays in FROM all the same, and the note
    // goes in front of the statement.
    EXPECT_EQ(regen("select a.ename from emp a, dept b, proj c where a.dept_id = b.dept_id"),
              "--Note: your SQL is not valid as some tables are not joined\n"
              "SELECT   a.ename \nFROM     emp a, \n         dept b, \n         proj c \n"
              "WHERE    a.dept_id=b.dept_id");
    // d.dept_id is neither grouped by nor inside a summary function, hence the count of 1. Each
    // note line starts with two dashes, which makes it an SQL comment.
    splitsql(fresh(), "select d.dname, d.dept_id from dept d group by d.dname");
    EXPECT_EQ(gen(),
              "--Note: your SUMMARY query is not correct. ALL columns must be EITHER:\n"
              "--1) a column you are SUMMARISING BY (select this by clicking in GROUP BY)\n"
              "--2) a column you are SUMMARISING (for these you must specify a summary FUNCTION)\n"
              "--You have 1 columns which do not follow this rule.\n"
              "SELECT   d.dname, d.dept_id \nFROM     dept d \nGROUP BY d.dname");
}

// Faults mended: each case was written differently from what was read.
TEST_F(qb_generate, keeps_the_meaning_of_what_it_reads) {
    // The user's OR conditions behind comma-join conditions get brackets.
    EXPECT_EQ(regen("select a.ename from emp a join dept b on a.dept_id = b.dept_id "
                    "where b.dname = 'x' or a.salary > 1"),
              "SELECT   a.ename \nFROM     emp a, \n         dept b \n"
              "WHERE    a.dept_id=b.dept_id \nAND      (b.dname = 'x' \nOR       a.salary > 1)");
    // The outer side follows the tables around JOIN, not the ON condition.
    EXPECT_EQ(regen("select a.ename from emp a left join dept b on b.dept_id = a.dept_id"),
              "SELECT   a.ename \nFROM     emp a\n         LEFT OUTER JOIN dept b ON "
              "a.dept_id=b.dept_id");
    // A column comparison under OR stays a condition, and its table stays listed.
    const std::string or_text =
        "SELECT   a.ename \nFROM     emp a, \n         dept b \nWHERE    a.dept_id = b.dept_id \n"
        "OR       a.salary > 1";
    // Under OR the comparison cannot become a join: a join must hold for every row, which would
    // drop rows where only a.salary > 1 is true. The blanks round its equals sign show that it was
    // kept as a condition, and with no join between the tables the note appears.
    EXPECT_EQ(
        regen("select a.ename from emp a, dept b where a.dept_id = b.dept_id or a.salary > 1"),
        "--Note: your SQL is not valid as some tables are not joined\n" + or_text);
    // An ORDER BY expression keeps its whole text.
    EXPECT_EQ(regen("select e.ename from emp e order by upper(e.ename) || 'x' desc"),
              "SELECT   e.ename \nFROM     emp e \nORDER BY upper(e.ename) || 'x' DESC");
}

TEST_F(qb_generate, text_it_cannot_read_is_kept_whole_with_a_note) {
    // None of the three fits the model: the first is no SELECT, in the second the doubled quote is
    // an escaped one, so the literal never ends, and the third leaves a bracket open.
    for (const std::string sql :
         {"delete from emp where emp_id = 1", "select e.ename from emp e where e.ename = 'it''s",
          "select e.ename from emp e where (e.salary > 1"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(regen(sql), sql);
        ASSERT_EQ(model->parse_notes.size(), 1u);
    }
    // The ON clause holds a column pair and a comparison with a constant. The pair makes the join;
    // the constant has no second column to pair with and is left out, which the note has to
    // report.
    splitsql(
        fresh(),
        "select a.ename from emp a left join dept b on a.dept_id = b.dept_id and b.dname = 'x'");
    ASSERT_EQ(model->parse_notes.size(), 1u);
    EXPECT_EQ(model->parse_notes[0],
              "Left out: the ON condition b.dname = 'x' of the Left join to dept");
}

}  // namespace
}  // namespace vyx
