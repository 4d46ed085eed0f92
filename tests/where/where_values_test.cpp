// How the Where Clause dialog turns typed and picked values into SQL, and
// stored values back into editable text (on the test's connection).
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "search_db.h"
#include "where/where_values.h"

namespace vyx::test {

namespace {

// Rules for connection slot 1; a test that needs constants switches them on afterwards.
where_value_rules rules(const std::string& type, bool quotes) {
    where_value_rules r;
    r.dbnum = 1;
    r.type_name = type;
    r.quotes = quotes;
    return r;
}

}  // namespace

using where_values_test = search_db;

// The operator counts as well as the type: an IN list and a CONTAINS text pass through as typed,
// even with quotes on. With quotes off, "1; drop table x" is no number and so becomes one literal.
TEST_F(where_values_test, typed_values_become_literals_of_the_column_type) {
    const struct {
        const char* type;
        bool quotes;
        const char* op;
        const char* text;
        const char* sql;
    } cases[] = {
        {"VARCHAR", true, "=", "it's", "'it''s'"},
        // Without Quotes only a number goes bare: a text is still a literal.
        {"VARCHAR", false, "=", "it's", "'it''s'"},
        {"VARCHAR", false, "=", "12", "12"},
        {"INTEGER", false, "=", "12", "12"},
        {"INTEGER", false, "=", "NULL", "NULL"},
        {"INTEGER", false, "=", "1; drop table x", "'1; drop table x'"},
        {"INTEGER", false, "=", "(blank)", "''"},
        {"BIT", false, "=", "TRUE", "1"},
        {"VARCHAR", true, "IN", "'a','b'", "'a','b'"},
        {"VARCHAR", true, "CONTAINS", "SM", "SM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(where_value_sql(rules(c.type, c.quotes), c.op, c.text), c.sql) << c.text;
    // With constants on, CURRENT_DATE stays bare although it is not a number.
    where_value_rules consts = rules("DATE", false);
    consts.constants = true;
    EXPECT_EQ(where_value_sql(consts, "=", "CURRENT_DATE"), "CURRENT_DATE");
    // Picked values are quoted one by one, with inner quotes doubled and "(blank)" turned into an
    // empty literal.
    EXPECT_EQ(where_in_list(rules("VARCHAR", true), {"RED", "BLUE", "(blank)", "O'Neil"}),
              "'RED','BLUE','','O''Neil'");
    EXPECT_EQ(where_in_list(rules("INTEGER", false), {"1", "2"}), "1,2");
}

// Loading reverses where_value_sql: 'it''s' becomes it's with quotes set, which is what is needed
// to build the same literal again.
TEST_F(where_values_test, stored_values_load_back_without_their_quotes) {
    where_values_loaded l = load_where_values(1, "VARCHAR", "=", "'it''s'", "");
    EXPECT_EQ(l.value, "it's");
    EXPECT_TRUE(l.quotes);
    l = load_where_values(1, "INTEGER", "BETWEEN", "1", "5");
    EXPECT_EQ(l.value, "1");
    EXPECT_FALSE(l.quotes);
    // An IN list keeps its quotes because they belong to the single items, so the quotes flag is
    // not checked here.
    l = load_where_values(1, "VARCHAR", "IN", "'a','b'", "");
    EXPECT_EQ(l.value, "'a','b'");
    EXPECT_FALSE(l.to_date_shown);
    EXPECT_TRUE(quotes_for_type(1, "VARCHAR"));
    EXPECT_FALSE(quotes_for_type(1, "INTEGER"));

    // Changes the type of the connection in place, so the checks that rely on the signed-on type
    // have to come before this line.
    conns[1].dbms_type = "O";
    EXPECT_TRUE(to_date_offered(1, "DATE"));
    EXPECT_FALSE(to_date_offered(1, "TIMESTAMP"));
    // The TO_DATE call and its format are taken off, leaving the bare date; the two flags record
    // what was removed.
    l = load_where_values(1, "DATE", "=", "TO_DATE('2004-06-20','yyyy-mm-dd')", "");
    EXPECT_TRUE(l.to_date_shown);
    EXPECT_TRUE(l.to_date);
    EXPECT_EQ(l.value, "2004-06-20");
    EXPECT_TRUE(l.quotes);
}

TEST_F(where_values_test, operators_follow_the_type_class) {
    EXPECT_EQ(where_clause_operators('N'),
              (std::vector<std::string>{"=", "BETWEEN", "IN", ">", "<", ">=", "<=", "<>", "!="}));
    // The nine numeric operators and three for text; LIKE comes straight after IN, so the order is
    // tested too.
    EXPECT_EQ(where_clause_operators('C').size(), 12U);
    EXPECT_EQ(where_clause_operators('C')[3], "LIKE");
    // NOT goes with these four operators, but not with a comparison such as ">" or with CONTAINS.
    for (const char* op : {"=", "BETWEEN", "IN", "LIKE"}) EXPECT_TRUE(where_not_allowed(op));
    for (const char* op : {">", "CONTAINS", "!="}) EXPECT_FALSE(where_not_allowed(op));
}

}  // namespace vyx::test
