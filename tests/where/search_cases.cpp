// The search language on a real database: each case's condition is checked
// as text and then run over a small fixture table, which must return the
// expected rows.
#include <gtest/gtest.h>

#include "core/general.h"
#include "core/text_basics.h"
#include "search_db.h"
#include "where/search_sql.h"

namespace vyx::test {

// Each case's ids list is worked out by hand from these ten rows, so a changed or added row means
// going through those lists again. The NULLs matter most: a NULL satisfies neither a comparison
// nor its opposite, so row 7 is missing from both name='ABC' and name<>'ABC'. Row 6 holds an empty
// name, which keeps blank and null apart.
void search_db::make_fixture() {
    run("drop table if exists srch");
    run(std::string("create table srch (id integer, name varchar(40), qty integer, d date, ") +
        "ts timestamp, \"big qty\" integer)");
    // The hex escape in row 8 ends at the m because m is no hex digit; a letter from a to f there
    // would be read as part of it.
    run("insert into srch values "
        "(1, 'ABC', 0, '2004-06-20', '2004-06-20 10:00:00', 10), "
        "(2, 'ABD', 6, '2004-06-21', '2004-06-21 11:00:00', 20), "
        "(3, 'XYZ', 25, '2004-07-01', '2004-07-01 12:00:00', 30), "
        "(4, 'it''s', 7, NULL, NULL, NULL), "
        "(5, '50%off', NULL, '2004-06-19', '2004-06-19 09:00:00', 1), "
        "(6, '', 3, '2004-06-20', NULL, 2), "
        "(7, NULL, 20, '2004-06-22', NULL, 3), "
        "(8, '\xCE\xA9mega', 5, '2004-06-20', NULL, 4), "
        "(9, 'a,b', 1, '2004-06-20', NULL, 5), "
        "(10, '50Xoff', 2, '2004-06-20', NULL, 6)");
}

namespace {

// The fixture's columns as the Search Table window describes them.
std::vector<search_row> fixture_rows() {
    // search_case::row and the tests index this list, so its order is fixed. The type letter
    // decides the form of a literal: 'N' values go bare, the others in quotes. The id column is
    // left out, as the cases only select it.
    return {{"name", 'C', 12, {}},
            {"qty", 'N', 4, {}},
            {"d", 'D', 9, {}},
            {"ts", 'S', 11, {}},
            {"big qty", 'N', 4, {}}};
}

struct search_case {
    int row;  // 0-based row of fixture_rows
    const char* text;
    const char* sql;  // the whole condition; {date}, {now}: the current date, date and time
    // Ids of the rows found, ascending and joined by commas as ids_where builds them; "" when no
    // row matches.
    const char* ids;
};

// Several cases come in pairs that mark a border. In "50%*" only the star is a wildcard and the
// typed % is escaped, so row 5 is found but not row 10, '50Xoff'. "X to Y" is a range, while "A TO
// D" in capitals is plain text. The ids for ">=X" count on byte order, where the lower-case 'it's'
// and 'a,b' sort after X.
const search_case cases[] = {
    {0, "ABC", "name='ABC'", "1"},
    {0, "ABC*", "name like 'ABC%'", "1"},
    {0, "*Y*", "name like '%Y%'", "3"},
    {0, "ABC,*Z", "(name='ABC' or name like '%Z')", "1,3"},
    {0, "'A*B'", "name='A*B'", ""},
    {0, "not ABC", "name<>'ABC'", "2,3,4,5,6,8,9,10"},
    {0, "not X*", "name not like 'X%'", "1,2,4,5,6,8,9,10"},
    {0, "X to Y", "(name between 'X' and 'Y')", "3"},
    {0, "not A to W", "(name not  between 'A' and 'W')", "3,4,5,6,8,9,10"},
    {0, ">=X", "name>='X'", "3,4,8,9"},
    {0, "null", "name is null", "7"},
    {0, "not null", "name is not null", "1,2,3,4,5,6,8,9,10"},
    {0, "blank", "name=''", "6"},
    {0, "not blank", "name<>''", "1,2,3,4,5,8,9,10"},
    {0, "in ('ABC','XYZ')", "name in ('ABC','XYZ')", "1,3"},
    {0, "not in (ABC, XYZ)", "name not in ('ABC','XYZ')", "2,4,5,6,8,9,10"},
    {0, "'it''s'", "name='it''s'", "4"},
    {0, "'a,b'", "name='a,b'", "9"},
    {0, "50%*", "name like '50!%%' escape '!'", "5"},
    {0, "50_off", "name='50_off'", ""},
    {0, "\xCE\xA9mega", "name='\xCE\xA9mega'", "8"},
    {0, "A,,blank", "(name='A' or name='' or name='')", "6"},
    {0, "A TO D", "name='A TO D'", ""},
    {0, "<>null", "name is null", "7"},
    // Only "not" followed by a blank negates.
    {0, "nothing", "name='nothing'", ""},
    // A negated comparison is NOT around the comparison.
    {0, "not >=X", "NOT (name>='X')", "1,2,5,6,10"},
    {1, "0", "qty=0", "1"},
    {1, "=6,>20", "(qty=6 or qty>20)", "2,3"},
    {1, "0 to 6", "(qty between 0 and 6)", "1,2,6,8,9,10"},
    {1, "not 7", "qty<>7", "1,2,3,6,7,8,9,10"},
    {1, "blank", "qty is Null", "5"},
    {1, "not blank", "qty is not Null", "1,2,3,4,6,7,8,9,10"},
    {1, "in (1,2)", "qty in (1,2)", "9,10"},
    {1, "not >5", "NOT (qty>5)", "1,6,8,9,10"},
    {1, "==3", "qty=3", "6"},
    {1, "=<1", "qty<=1", "1,9"},
    {2, "2004-06-20", "d='2004-06-20'", "1,6,8,9,10"},
    {2, ">2004-06-21", "d>'2004-06-21'", "3,7"},
    {2, "2004-06-19 to 2004-06-20", "(d between '2004-06-19' and '2004-06-20')", "1,5,6,8,9,10"},
    {2, "<date", "d<'{date}'", "1,2,3,5,6,7,8,9,10"},
    {2, "date", "d='{date}'", ""},
    {3, "<now", "ts<'{now}'", "1,2,3,5"},
    {3, ">=2004-06-21 00:00:00", "ts>='2004-06-21 00:00:00'", "2,3"},
    {4, ">5", "\"big qty\">5", "1,2,3,10"},
};

// Puts the current values into an expected condition when the case runs, since they can't be
// written into the table. A condition without placeholders comes back unchanged.
std::string with_today(std::string sql) {
    sql = replace_all(sql, "{date}", get_current_datetime(1, "d"));
    return replace_all(sql, "{now}", get_current_datetime(1, "s"));
}

}  // namespace

class search_sql_test : public search_db {
  protected:
    // The condition goes in bare after "where", so it must not be empty. The order by makes the
    // result comparable as one string, such as "1,3".
    std::string ids_where(const std::string& cond) {
        std::string out;
        for (const auto& r : select_rows("select id from srch where " + cond + " order by id"))
            out += (out.empty() ? "" : ",") + r.at(0);
        // Without this check a refused statement could pass for a search without matches, which is
        // what the cases with empty ids expect.
        EXPECT_TRUE(last_call.msg.empty() || last_call.ok) << cond << ": " << last_call.msg;
        return out;
    }
};

TEST_F(search_sql_test, each_search_text_gives_its_condition_and_finds_its_rows) {
    make_fixture();
    for (const search_case& c : cases) {
        std::vector<search_row> rows = fixture_rows();
        // Only Search1 of one column is filled, so the result is that cell's condition alone, with
        // nothing joined to it.
        rows[static_cast<std::size_t>(c.row)].texts[0] = c.text;
        const search_condition got = gen_sql(user_naming_rules(), 1, rows);
        ASSERT_TRUE(got.ok()) << c.text << ": " << got.error;
        EXPECT_EQ(got.sql, with_today(c.sql)) << c.text;
        // Runs the generated condition rather than the expected one, so the database also has to
        // accept its syntax.
        EXPECT_EQ(ids_where(got.sql), c.ids) << c.text << " -> " << got.sql;
    }
}

TEST_F(search_sql_test, cells_of_one_search_join_with_and_searches_with_or) {
    make_fixture();
    std::vector<search_row> rows = fixture_rows();
    rows[0].texts[0] = "AB*";
    rows[1].texts[0] = ">0";
    // Rows 1 and 2 match AB%, but row 1 has qty 0, which leaves row 2.
    EXPECT_EQ(gen_sql(user_naming_rules(), 1, rows).sql, "(name like 'AB%' and qty>0)");
    EXPECT_EQ(ids_where(gen_sql(user_naming_rules(), 1, rows).sql), "2");
    rows = fixture_rows();
    rows[0].texts[0] = "ABC";
    rows[0].texts[1] = "XYZ";
    // Index 4 is Search5. The empty searches between add no stray "or", and a search with a single
    // cell gets no parentheses of its own.
    rows[1].texts[4] = "in (1,2)";
    EXPECT_EQ(gen_sql(user_naming_rules(), 1, rows).sql,
              "name='ABC' or name='XYZ' or qty in (1,2)");
    EXPECT_EQ(ids_where(gen_sql(user_naming_rules(), 1, rows).sql), "1,3,9,10");
    rows = fixture_rows();
    rows[0].texts[2] = "X to Y";
    EXPECT_EQ(gen_sql(user_naming_rules(), 1, rows).sql, "(name between 'X' and 'Y')");
    // With nothing typed there is no condition at all, and that is not an error.
    EXPECT_EQ(gen_sql(user_naming_rules(), 1, fixture_rows()).sql, "");
}

TEST_F(search_sql_test, bad_texts_name_the_cell_and_give_no_condition) {
    const struct {
        // row counts from 0 and col from 1, as the message does: col 2 is texts[1] and reads
        // "Search2".
        int row, col;
        const char* text;
        const char* error;
    } bad[] = {
        {0, 1, "'abc", "Search1 of name, \"'abc\": a ' quote is not closed"},
        {0, 2, "it's", "Search2 of name, \"it's\": a ' quote is not closed"},
        {1, 1, "in (1,2", "Search1 of qty, \"in (1,2\": a \"(\" is not closed"},
        {1, 1, "5)", "Search1 of qty, \"5)\": a \")\" has no \"(\""},
        {0, 1, "A to", "Search1 of name, \"A to\": a range needs a value before and after \"to\""},
        {1, 1, "to 5", "Search1 of qty, \"to 5\": a range needs a value before and after \"to\""},
        {1, 3, "abc", "Search3 of qty, \"abc\": \"abc\" is not a number"},
        {1, 1, "1,1.5", "Search1 of qty, \"1,1.5\": \"1.5\" is not a number"},
        {1, 1, "in (1,x)", "Search1 of qty, \"in (1,x)\": \"x\" is not a number"},
        {1, 1, "in ()", "Search1 of qty, \"in ()\": the IN list is empty"},
        {1, 1, ">>5", "Search1 of qty, \">>5\": \">>\" is not an operator"},
        {2, 1, "2004-13-45", "Search1 of d, \"2004-13-45\": \"2004-13-45\" is not a date"},
        {2, 1, "x'; drop", "Search1 of d, \"x'; drop\": a ' quote is not closed"},
        {2, 1, "next week", "Search1 of d, \"next week\": \"next week\" is not a date"},
        {3, 5, ">2004-06-2x",
         "Search5 of ts, \">2004-06-2x\": \"2004-06-2x\" is not a date and time"},
    };
    for (const auto& b : bad) {
        std::vector<search_row> rows = fixture_rows();
        // One bad cell must void the whole condition, this good cell included. The cases for row
        // 0, col 1 overwrite it.
        rows[0].texts[0] = "ABC";  // a good cell before the bad one
        rows[static_cast<std::size_t>(b.row)].texts[static_cast<std::size_t>(b.col - 1)] = b.text;
        const search_condition got = gen_sql(user_naming_rules(), 1, rows);
        EXPECT_EQ(got.error, b.error) << b.text;
        // A partial condition would select other rows than the user asked for.
        EXPECT_EQ(got.sql, "") << b.text;
    }
}

TEST_F(search_sql_test, a_cell_takes_at_most_one_hundred_alternatives) {
    std::string text;
    for (int i = 1; i <= 101; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    search_row qty = fixture_rows()[1];
    // The text is now "1,2,...,101,", one value over the limit and with a comma at the end.
    qty.texts[0] = text + ",";
    const std::string sql = gen_sql_one(user_naming_rules(), 1, qty, 1).sql;
    // The closing parenthesis shows that 100 is the last alternative; the 101st is dropped.
    EXPECT_NE(sql.find("qty=100)"), std::string::npos);
    EXPECT_EQ(sql.find("qty=101"), std::string::npos);
    search_row name = fixture_rows()[0];
    name.texts[0] = "A,";
    // A comma at the end adds no empty alternative, whereas the empty piece inside "A,,blank"
    // becomes name=''.
    EXPECT_EQ(gen_sql_one(user_naming_rules(), 1, name, 1).sql, "name='A'");
    name.texts[0] = "   ";
    EXPECT_EQ(gen_sql_one(user_naming_rules(), 1, name, 1).sql, "");
}

}  // namespace vyx::test
