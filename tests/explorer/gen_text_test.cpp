// Generate Text's template language: functions, the two item sources, the
// delimiters and the line-by-line mode.
#include <gtest/gtest.h>

#include "explorer/gen_text.h"

namespace vyx {
namespace {

// Names and comparisons are case-sensitive: ifeq of y against Y takes the missing else value and
// gives nothing, and MAX is no known function, so like foo it yields its first argument. A bad
// argument puts **err** in place of that one call, and the text around it is still expanded.
TEST(gen_text, functions) {
    struct row {
        const char* text;
        const char* value;
    };
    // Values beyond the ones ifeq reads are ignored: a equals a, so the result is the next value,
    // 1.
    const std::string parts25 =
        "$fn(ifeq,a,a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)";
    // Quotes keep a comma inside one argument but stay part of it, so repl looks for ',' with its
    // quotes, finds none in 'a,b' and changes nothing.
    for (const row r : {
             row{"$fn(max,10,20)", "20"},
             row{"$fn(min,10,20)", "10"},
             row{"$fn(max,2.5,1)", "2"},
             row{"$fn(ifeq,Y,Y,:NULL)", ":NULL"},
             row{"$fn(ifeq,y,Y,:NULL)", ""},
             row{"$fn(decode,B,A,1,B,2,0)", "2"},
             row{"$fn(decode,C,A,1,B,2,0)", "0"},
             row{"$fn(decode,C,A,1)", ""},
             row{"$fn(ucase,$fn(repl,a_b,_,-))", "A-B"},
             row{"$fn(ucase,abc", "ABC"},
             row{"$fn(left,abc,-1)", "**err**"},
             row{"$fn(mid,abcdef,0,2)", "**err**"},
             row{"$fn(mid,abcdef,2,3)", "bcd"},
             row{"$fn(mid,abcdef,2,)", ""},
             row{"$fn(right,abcdef,2)", "ef"},
             row{"x $fn(left,abc,-1) y $fn(lcase,ABC)", "x **err** y abc"},
             row{"$fn(foo,keep,b)", "keep"},
             row{"$fn(MAX,10,20)", "10"},
             row{"$fn(scase,order_sql line)", "Order_SQL Line"},
             row{"$fn(trim,  a  )", "a"},
             row{"$fn(ifblank,  ,empty,full)", "empty"},
             row{"$fn(instr,abc,b,yes,no)", "yes"},
             row{"$fn(repl,'a,b',',',;)", "'a,b'"},
             row{"$fn(ifnum,integer,n,q)", "n"},
             row{"$fn(ifnum,varchar,n,q)", "q"},
             row{"$fn(ucase,été)", "ÉTÉ"},
         }) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(expand_functions(r.text, 0), r.value);
    }
    EXPECT_EQ(expand_functions(parts25, 0), "1");
    // A value that holds a call again is expanded again.
    EXPECT_EQ(expand_functions("$fn(repl,#fn(ucase,#fn(lcase,Y)),#,$)", 0), "Y");
}

// src_ points at the two grids held here, so a row hidden between two runs is seen by the next
// one.
class gen_text_grids : public ::testing::Test {
  protected:
    void SetUp() override {
        objects_.set_col_count(1);
        // The leading blanks of dept must not reach the output; the tests expect the bare name.
        for (const char* n : {"  dept", "emp", "item"}) objects_.set_cell(objects_.add_row(), 1, n);
        details_.set_col_count(3);
        for (const char* c : {"id|integer|N", "full_name|text|Y"}) {
            const std::int32_t r = details_.add_row();
            const std::string s = c;
            // The first and last bars bound the middle field: in "id|integer|N" they are at 2 and
            // 10, which leaves the 7 characters of integer.
            const auto a = s.find('|'), b = s.rfind('|');
            details_.set_cell(r, 1, s.substr(0, a));
            details_.set_cell(r, 2, s.substr(a + 1, b - a - 1));
            details_.set_cell(r, 3, s.substr(b + 1));
        }
        src_.schema = "main";
        src_.object = "emp";
        src_.objects = &objects_;
        src_.details = &details_;
    }
    std::string run(const std::string& tmpl, const std::string& delim = "newline",
                    bool line_only = true) {
        // A fresh generator for each run, because a <delim> line in a template changes the
        // delimiter member.
        text_generator g;
        g.delimiter = gen_delimiter_text(delim);
        g.line_only = line_only;
        return g.generate(tmpl, src_);
    }
    platform::grid_model objects_, details_;
    gen_source src_;
};

TEST_F(gen_text_grids, object_mode_repeats_per_visible_object) {
    EXPECT_EQ(run("$1.$2"), "main.dept\r\nmain.emp\r\nmain.item");
    EXPECT_EQ(run("select count(*) from $2;", "none"),
              "select count(*) from dept;select count(*) from emp;select count(*) from item;");
    // $0 alone names no item, so the line comes out once.
    EXPECT_EQ(run("$0 tables"), "3 tables");
    objects_.set_row_hidden(2, true);
    EXPECT_EQ(run("$2"), "dept\r\nitem");
    EXPECT_EQ(run("$0"), "2");
    objects_.set_row_hidden(2, false);
    objects_.set_row_hidden(3, true);
    EXPECT_EQ(run("$2", "comma"), "dept, emp,");  // only the last row goes without one
}

TEST_F(gen_text_grids, column_mode_repeats_per_detail_row) {
    // $3 and above read the detail columns, so the line repeats per detail row while $2 stays the
    // selected object, emp.
    EXPECT_EQ(run("$2.$3 $4", "comma"), "emp.id integer, emp.full_name text");
    // $-3 writes the underscores of $3 as dashes, and the blank before null survives as part of
    // the argument.
    EXPECT_EQ(run("$n:$-3$fn(ifeq,$5,Y, null,)", "comma"), "1:id, 2:full-name null");
    EXPECT_EQ(run("$fn(ifeq,$5,Y,$3,)", "comma"), "full_name");  // an empty row adds nothing
    // The count is of the three objects, even though the details have two rows.
    EXPECT_EQ(run("$0 $1", "comma"), "3 main");
}

TEST_F(gen_text_grids, lines_and_delimiter_lines) {
    EXPECT_EQ(run("-- $1\r\n$2\r\n"), "-- main\r\ndept\r\nemp\r\nitem\r\n");
    // A <delim> line prints nothing and holds for the lines after it; a bare one empties the
    // delimiter, so the names run together.
    EXPECT_EQ(run("<delim>,<b>\n$2\n<delim>\n$2"), "dept, emp, item\r\ndeptempitem");
    text_generator g;
    g.generate("<delim><tab>", src_);
    EXPECT_EQ(g.delimiter, "\t");
    // Entire Text: one expansion, "<delim>" lines kept as text.
    EXPECT_EQ(run("a $2\nb", "comma", false), "a dept\nb, a emp\nb, a item\nb");
}

}  // namespace
}  // namespace vyx
