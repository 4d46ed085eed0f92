/*
 * Checks the handling of SQL text line by line: finding the statement delimiter, removing
 * comments, wrapping long text, quoting literals and writing --vyx parms lines. The results depend
 * on shared state: the delimiter options sql_delim, delim_go and delim_slash, and the dbms_type of
 * the connection whose number is passed. The fixture sets a ";" delimiter and two connections
 * before each test, and single tests change these as they go. Delimiter positions count from 1,
 * and 0 means that none was found.
 */
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

class sql_lines : public test::helpers_test {
  protected:
    // The base SetUp runs first, so that the values set here are the ones the tests see.
    void SetUp() override {
        helpers_test::SetUp();
        sql_delim = ";";
        conns[1].conn_name = "my";
        conns[1].dbms_type = "Y";
        conns[2].conn_name = "inf";
        conns[2].dbms_type = "I";
    }
    struct scan {
        std::size_t pos, len;
        bool in_double, in_single, in_comment;
    };
    // Starts at the first character going forward and at the last going backward. in_comment goes
    // in as well as out, which lets a test continue a block comment from the line before.
    scan find(int dbnum, std::string line, bool forward = true, bool in_comment = false) {
        scan s{0, 0, false, false, in_comment};
        s.pos = get_sql_line(dbnum, line, forward ? 1 : line.size(), forward, s.in_double,
                             s.in_single, s.in_comment, s.len);
        return s;
    }
};

TEST_F(sql_lines, statement_delimiter_in_a_line) {
    scan s = find(0, "select 'a;b' from t;");
    EXPECT_EQ(s.pos, 20u);
    EXPECT_EQ(s.len, 1u);
    EXPECT_EQ(find(0, "select 1 -- x;").pos, 0u);
    EXPECT_EQ(find(0, "-- x;").pos, 0u);
    // On connection 1 a backslash escapes the quote, so the string runs on past the ";" in column
    // 28 and the delimiter is the one in column 32. On connection 0 the same quote closes the
    // string and column 28 is found.
    EXPECT_EQ(find(1, "insert into t values ('it\\';x');").pos, 32u);
    EXPECT_EQ(find(0, "insert into t values ('it\\';x');").pos, 28u);
    EXPECT_EQ(find(0, "select \"a;b\";").pos, 13u);

    // A block comment opened on one line carries over to the next.
    s = find(0, "select /* ;");
    EXPECT_EQ(s.pos, 0u);
    EXPECT_TRUE(s.in_comment);
    EXPECT_EQ(find(0, "still ; */ x;", true, true).pos, 13u);

    // Backward, the line's own "--" comment goes first.
    EXPECT_EQ(find(0, "select 1; -- a;b", false).pos, 9u);

    // A single blank as the delimiter means none: neither the blank nor the ";" in the line is
    // reported.
    sql_delim = " ";
    EXPECT_EQ(find(0, "select 1;").pos, 0u);
}

TEST_F(sql_lines, go_and_slash_lines) {
    delim_go = true;
    scan s = find(0, "GO");
    EXPECT_EQ(s.pos, 1u);
    EXPECT_EQ(s.len, 2u);
    // Going backward the position is that of the word's last character, 2 for "go", and not of its
    // first.
    EXPECT_EQ(find(0, "go", false).pos, 2u);
    // While delim_go is set, a ";" no longer ends a statement.
    EXPECT_EQ(find(0, "select 1;").pos, 0u);
    delim_go = false;
    delim_slash = true;
    EXPECT_EQ(find(0, "/").pos, 1u);
    EXPECT_EQ(find(0, "/* note").pos, 0u);
    EXPECT_EQ(get_stmt_delim(), "\r\n/");
    delim_slash = false;
    EXPECT_EQ(get_stmt_delim(), ";");
}

TEST_F(sql_lines, comments) {
    bool is_comment = false, is_directive = false;
    // Only the comment goes; the blank before it stays. Dashes inside quotes or a block comment
    // are left alone, and a --vyx line is returned whole.
    EXPECT_EQ(sql_remove_comment(0, "select 1 -- note", is_comment, is_directive), "select 1 ");
    EXPECT_EQ(sql_remove_comment(0, "select '--' x", is_comment, is_directive), "select '--' x");
    EXPECT_EQ(sql_remove_comment(0, "a /* -- */ b", is_comment, is_directive), "a /* -- */ b");
    EXPECT_EQ(sql_remove_comment(0, "-- all", is_comment, is_directive), "");
    EXPECT_TRUE(is_comment);
    EXPECT_EQ(sql_remove_comment(0, "--vyx parms,parmno=1", is_comment, is_directive),
              "--vyx parms,parmno=1");
    EXPECT_TRUE(is_directive);

    // Comments and empty lines go only up to the first statement line, and the line breaks of the
    // rest become "\r\n". With nothing to remove, the second text keeps its "\n".
    EXPECT_EQ(remove_comments_from_start_of_sql("-- head\r\n\r\nselect 1\n-- in\nfrom t"),
              "select 1\r\n-- in\r\nfrom t");
    EXPECT_EQ(remove_comments_from_start_of_sql("select 1\n-- x"), "select 1\n-- x");
    EXPECT_EQ(strip_dash_comments("a -- x\nb '--' -- y"), "a b '--' ");

    EXPECT_EQ(compact_sql("select  a,\r\n\tb  from t", 0, false), "select a, b from t");
    EXPECT_EQ(compact_sql("select /* c */ a -- d\r\nfrom t", 0, true), "select a from t");
    EXPECT_EQ(compact_sql("  'a  b'  c", 0, false), "'a  b' c");
    // The number is the greatest length, with 0 for no limit: 8 characters of "select abc" are
    // "select a".
    EXPECT_EQ(compact_sql("select abc", 8, false), "select a");
}

TEST_F(sql_lines, explain_text_long_lines_and_lists) {
    // The [n] marks go, an empty line is put before FROM TABLE, and the empty line of the input is
    // dropped.
    EXPECT_EQ(clean_explain_text("[1] a\r\n[2]FROM TABLE\r\n\r\nb"),
              " a\r\n\r\nFROM TABLE\r\nb\r\n");
    EXPECT_EQ(split_to_len("0123456789", 20), "0123456789");
    EXPECT_EQ(split_to_len("aaaaaaaaaa", 4), "aaaa\r\naaaa\r\naa");
    // A line is preferably broken behind a comma or blank: "ab cd," fills the 6 characters
    // exactly. A text with neither is cut hard at the length.
    EXPECT_EQ(split_to_len("ab cd,ef gh\r\n", 6), "ab cd,\r\nef gh\r\n");
    EXPECT_EQ(split_to_len("éééééé", 4), "éééé\r\néé");  // characters, not bytes

    const std::vector<std::string> items = {"", "alpha", "beta", "gamma", "delta"};
    // Slot 0 is skipped, as in the lists of split_simple, and the 7 gives six blanks before gamma.
    EXPECT_EQ(wrap_list(items, 4, 20, 7), "alpha, beta, \r\n      gamma, delta");
    EXPECT_EQ(wrap_list(items, 2, 80, 0), "alpha, beta");
}

TEST_F(sql_lines, literals_and_exists_errors) {
    EXPECT_EQ(quote_literal(0, "it's"), "'it''s'");
    EXPECT_EQ(quote_literal(1, "a\\b'c"), "'a\\\\b''c'");
    // Connection 2 changes to double quotes when the text holds a single quote, and then doubles
    // the double quotes inside.
    EXPECT_EQ(quote_literal(2, "it's \"x\""), "\"it's \"\"x\"\"\"");
    EXPECT_EQ(quote_literal(2, "abc"), "'abc'");

    EXPECT_TRUE(is_exists_error(0, "table already there"));
    conns[3].conn_name = "ora";
    conns[3].dbms_type = "O";
    EXPECT_TRUE(is_exists_error(3, "ORA-00955: name is used"));
    EXPECT_FALSE(is_exists_error(1, "ORA-00955: name is used"));
}

// The value went into the directive line raw: a "," or a line break cut it
// or injected further parameters.
TEST_F(sql_lines, gen_parms_line_escapes_values_the_directive_reader_would_cut) {
    EXPECT_EQ(gen_parms_line(1, "abc", "C", ""), "--vyx parms,parmno=1,value=abc");
    EXPECT_EQ(gen_parms_line(2, "<vyxfile>/tmp/a.txt", "C", ""),
              "--vyx parms,parmno=2,value=<vyxfile>/tmp/a.txt");
    // The type is written only for kind E, in quotes because of its parentheses; kind C leaves it
    // out even when one is given.
    EXPECT_EQ(gen_parms_line(3, "x", "E", "VARCHAR(20)"),
              "--vyx parms,parmno=3,value=x,dtype=\"VARCHAR(20)\"");
    EXPECT_EQ(gen_parms_line(3, "x", "C", "VARCHAR(20)"), "--vyx parms,parmno=3,value=x");

    // Each value would be changed if written raw: cut at a comma, trimmed of its outer blanks, or,
    // with <VYXESC> in front, taken for an escaped one.
    const std::string hostile[] = {"a,ptype=4", "line1\r\nline2", " padded ",    "it's \"q\"",
                                   "f(x",       "50% off;",       "<VYXESC>%41", "tab\there"};
    for (const std::string& v : hostile) {
        SCOPED_TRACE(v);
        const std::string line = gen_parms_line(7, v, "C", "");
        // The prefix "--vyx parms,parmno=7,value=" is 27 characters long, so the search covers the
        // value alone.
        EXPECT_EQ(line.find_first_of("\r\n,;'\"()\t", 27), std::string::npos);
        // Read back as the directive interpreter reads its pairs.
        std::vector<std::string> pairs;
        // Dropping the 12 characters of "--vyx parms," leaves two pairs, and the value is item 2.
        const int n = split_simple(line.substr(12), ",", 25, pairs, true, false, true, true);
        ASSERT_EQ(n, 2);
        const std::string& pair = pairs[2];
        EXPECT_EQ(decode_parms_value(pair.substr(pair.find('=') + 1)), v);
    }
    // Without the <VYXESC> mark a "%41" is plain text and must not be decoded.
    EXPECT_EQ(decode_parms_value("plain%41"), "plain%41");
}

}  // namespace
}  // namespace vyx
