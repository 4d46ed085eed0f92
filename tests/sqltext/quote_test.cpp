// Identifier quoting and qualification, per kind of connection.
#include <string>

#include "core/conn_words.h"
#include "core/options.h"
#include "sqltext/ident_quote.h"
#include "sqltext_fixture.h"

namespace vyx::test {
namespace {

class quote_test : public sqltext_test {
  protected:
    // GoogleTest builds a new fixture object for each test, so an option changed in one test is
    // back at its default in the next.
    naming_rules names;  // the default options
};

// The quote marks follow the slot: brackets for mssql and excel, backticks for mysql and access,
// double quotes for pg and oracle. A name that needs no quotes, is empty, or is already properly
// quoted comes back as it is.
TEST_F(quote_test, quote_name_cases) {
    struct row {
        int dbnum;
        std::string name;
        // This removes mixed case as a reason to quote, and nothing more: on the oracle slot
        // MyTable is left bare when it is true, while Default on db2 and Int on sqlmx are quoted
        // all the same.
        bool ignore_case;
        std::string expected;
    };
    // The same name can need quotes on one slot and not on another. a#b is quoted for mssql but
    // not for sybase, and MyTable for pg but not for mssql. The noquote slot leaves "my table"
    // bare yet quotes 1abc, which starts with a digit.
    const row rows[] = {
        {excel, "Sheet1$", false, "[Sheet1$]"},
        {excel, "Sheet1", false, "Sheet1"},
        {pg, "", false, ""},
        {noquote, "1abc", false, "\"1abc\""},
        {noquote, "my table", false, "my table"},
        {mssql, "ORDER", false, "ORDER"},
        {mssql, "Count", false, "[Count]"},
        {mssql, "count", false, "[count]"},
        {sybase, "COUNT", false, "\"COUNT\""},
        {db2, "Default", true, "\"Default\""},
        {access, "Date", false, "`Date`"},
        {sqlmx, "Int", true, "\"Int\""},
        {oracle, "MyTable", false, "\"MyTable\""},
        {oracle, "MyTable", true, "MyTable"},
        {mssql, "MyTable", false, "MyTable"},
        {pg, "MyTable", false, "\"MyTable\""},
        {mssql, "a#b", false, "[a#b]"},
        {sybase, "a#b", false, "a#b"},
        {mssql, "@v", false, "[@v]"},
        {mssql, "a.b", false, "[a.b]"},
        {0, "plain", false, "plain"},
        {0, "my table", false, "\"my table\""},
        {0, "MixedCase", false, "MixedCase"},
        {mssql, "[done]", false, "[done]"},
        {pg, "\"done\"", false, "\"done\""},
        {pg, "a;b", false, "\"a;b\""},
        {pg, "x+y", false, "\"x+y\""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(quote_name(names, r.dbnum, r.name, r.ignore_case), r.expected)
            << "dbnum " << r.dbnum << " name " << r.name;
    }
}

// Only the closing mark is doubled inside a name. For mssql, a]b c becomes [a]]b c], while the
// opening bracket in [abc is kept single.
TEST_F(quote_test, quote_name_doubles_embedded_quotes) {
    EXPECT_EQ(quote_name(names, pg, "a\"b c"), "\"a\"\"b c\"");
    EXPECT_EQ(quote_name(names, mssql, "a]b c"), "[a]]b c]");
    EXPECT_EQ(quote_name(names, mysql, "a`b c"), "`a``b c`");
    // A name that only starts with a quote is not taken as quoted.
    EXPECT_EQ(quote_name(names, mssql, "[abc"), "[[abc]");
    EXPECT_EQ(quote_name(names, pg, "\"abc"), "\"\"\"abc\"");
    // The quote in the middle is not doubled, so the text does not count as a quoted name. All
    // three of its quotes are then part of the name and doubled. The next case has the inner quote
    // doubled already and stays unchanged.
    EXPECT_EQ(quote_name(names, pg, "\"a\"b\""), "\"\"\"a\"\"b\"\"\"");
    EXPECT_EQ(quote_name(names, pg, "\"a\"\"b\""), "\"a\"\"b\"");
    // The last argument asks for double quotes in place of the slot's own brackets.
    EXPECT_EQ(quote_name(names, mssql, "my table", false, true), "\"my table\"");
    // Where names have quotes of their own, a name in double quotes (a
    // string to MariaDB) goes into those.
    EXPECT_EQ(quote_name(names, mysql, "\"id\""), "`id`");
    // The outer quotes are taken off, the doubled quote inside becomes a single one, and the
    // result goes between backticks. The backslash is an ordinary character that escapes nothing,
    // so the semicolons stay inside the identifier.
    EXPECT_EQ(quote_name(names, mysql, "\"a\\\"\"; drop table victim; --\""),
              "`a\\\"; drop table victim; --`");
}

// The lists hold upper-case words, and names match them in any letter case but only as a whole:
// users is not USER. Each slot has its own list, so user is quoted for pg and left bare for mysql.
TEST_F(quote_test, the_reserved_words_of_the_connection_are_quoted) {
    conn_reserved_words[pg] = {"ORDER", "SELECT", "USER"};
    conn_reserved_words[mysql] = {"ORDER"};
    EXPECT_EQ(quote_name(names, pg, "select"), "\"select\"");
    // Ignoring case does not turn off the quotes for reserved words.
    EXPECT_EQ(quote_name(names, pg, "order", true), "\"order\"");
    EXPECT_EQ(quote_name(names, pg, "users"), "users");
    EXPECT_EQ(quote_name(names, mysql, "Order"), "`Order`");
    EXPECT_EQ(quote_name(names, mysql, "user"), "user");
    EXPECT_EQ(qualify_name(names, pg, "user", "order", true), "\"user\".\"order\"");
    EXPECT_EQ(quote_name(names, 0, "select"), "select");
    // The lists belong to the slots and not to the fixture's naming rules, so they are emptied
    // here to keep later tests from seeing these words.
    conn_reserved_words[pg].clear();
    conn_reserved_words[mysql].clear();
}

// The typed text is split at the dots outside quotes, and each part is quoted only if it needs it,
// so sales.order becomes sales."order". Unlike in quote_name with its default arguments, mixed
// case is no reason to quote here: Employees stays as typed.
TEST_F(quote_test, a_typed_table_name_is_quoted_where_it_needs_it) {
    conn_reserved_words[pg] = {"ORDER", "USER"};
    conn_reserved_words[mysql] = {"ORDER"};
    struct row {
        int dbnum;
        std::string typed, expected;
    };
    // Blanks around a name are dropped before it is checked, so " user " is found to be reserved.
    // A dot between quotes does not split: "a""b"."c.d" has two parts. A quote mark typed in the
    // middle of an unquoted name is removed, so the text after it cannot leave the identifier.
    const row rows[] = {
        {pg, "order", "\"order\""},
        {pg, "Employees", "Employees"},
        {pg, "\"Employees\"", "\"Employees\""},
        {pg, "Price List", "\"Price List\""},
        {pg, " user ", "\"user\""},
        {pg, "sales.order", "sales.\"order\""},
        {pg, "\"my schema\".\"Price List\"", "\"my schema\".\"Price List\""},
        {mysql, "order", "`order`"},
        {mysql, "Price List", "`Price List`"},
        {mysql, "shop.order", "shop.`order`"},
        {mysql, "`order`", "`order`"},
        {pg, "", ""},
        {0, "order", "order"},
        // Whatever a name holds, it comes back as identifiers and dots.
        {pg, "ok_t;drop table victim", "\"ok_t;drop table victim\""},
        {pg, "ok_t/*c*/;drop table victim", "\"ok_t/*c*/;drop table victim\""},
        {pg, "public.ok_u;drop table victim", "public.\"ok_u;drop table victim\""},
        {pg, "(select 1);drop table victim", "\"(select 1);drop table victim\""},
        {pg, "a\nb;--", "\"a\nb;--\""},
        {pg, "ok_t\";drop table victim;--", "\"ok_t;drop table victim;--\""},
        {pg, "\"ok_t\";drop table victim;--\"", "\"ok_t;droptablevictim;--\""},
        {pg, "\"a\"\"b\".\"c.d\"", "\"a\"\"b\".\"c.d\""},
        {pg, "\"My Schema\".items", "\"My Schema\".items"},
        {pg, "\"\"\"x\"\"\"", "\"\"\"x\"\"\""},
        {mysql, "ok_t`;drop table victim", "`ok_t;drop table victim`"},
        {mysql, "ok_t\\';drop table victim", "`ok_t\\';drop table victim`"},
        {mysql, "\"Price List\"", "`Price List`"},
    };
    for (const row& r : rows)
        EXPECT_EQ(quote_typed_table(names, r.dbnum, r.typed), r.expected) << r.typed;
    conn_reserved_words[pg].clear();
    conn_reserved_words[mysql].clear();
}

// The limit applies to each part by itself and does not count the quotes: 63 letters in quotes
// followed by .t make 67 characters and still fit, while 64 letters after "public." do not.
TEST_F(quote_test, a_typed_name_longer_than_the_dbms_takes_does_not_fit) {
    conn_max_name_len[pg] = 63;
    EXPECT_TRUE(typed_name_fits(pg, std::string(63, 'a')));
    EXPECT_FALSE(typed_name_fits(pg, std::string(64, 'a')));
    EXPECT_FALSE(typed_name_fits(pg, "public." + std::string(64, 'a')));
    EXPECT_TRUE(typed_name_fits(pg, "\"" + std::string(63, 'a') + "\".t"));
    // A limit of 0 means that no length is refused, and it also clears the value set above.
    conn_max_name_len[pg] = 0;
    EXPECT_TRUE(typed_name_fits(pg, std::string(300, 'a')));
}

TEST_F(quote_test, quote_name_options) {
    names.always_quote = true;
    EXPECT_EQ(quote_name(names, pg, "plain"), "\"plain\"");
    // The noquote slot leaves a plain name bare even when quoting is asked for everywhere.
    EXPECT_EQ(quote_name(names, noquote, "plain"), "plain");
    names.always_quote = false;
    EXPECT_EQ(quote_name(names, pg, "caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(quote_name(names, mssql, "\xCE\xB1\xCE\xB2"), "\xCE\xB1\xCE\xB2");
    // Letters beyond ASCII are no reason to quote until this option is on. The same two Greek
    // letters were left bare just above.
    names.unicode_names = true;
    EXPECT_EQ(quote_name(names, mssql, "\xCE\xB1\xCE\xB2"), "[\xCE\xB1\xCE\xB2]");
}

TEST_F(quote_test, qualify_name_cases) {
    // Without a table name the result is empty, even though a schema and a catalog are given.
    EXPECT_EQ(qualify_name(names, pg, "s", "", true, "c"), "");
    EXPECT_EQ(qualify_name(names, pg, "s", "t", false), "s.t");
    EXPECT_EQ(qualify_name(names, iseries, "S", "T", false), "S.T");
    // The option stays on for the rest of the test, and the oracle and mssql checks below still
    // get dots, so it does not affect those slots.
    names.iseries_sys_naming = true;
    EXPECT_EQ(qualify_name(names, iseries, "S", "T", false), "S/T");
    EXPECT_EQ(qualify_name(names, oracle, "PUBLIC", "T", false), "T");
    // The seventh argument keeps the PUBLIC schema, which is otherwise left out for oracle.
    EXPECT_EQ(qualify_name(names, oracle, "PUBLIC", "T", false, "", true), "PUBLIC.T");
    // With a catalog but no schema, mssql keeps the empty place between two dots, while mysql has
    // no schema level and uses one dot. Informix puts a colon after the catalog.
    EXPECT_EQ(qualify_name(names, mssql, "", "T", false, "C"), "C..T");
    EXPECT_EQ(qualify_name(names, mysql, "", "T", false, "C"), "C.T");
    EXPECT_EQ(qualify_name(names, informix, "s", "t", false, "C"), "C:s.t");
    // With quoting on, the parts are judged one by one, so dbo stays bare between two quoted
    // names.
    EXPECT_EQ(qualify_name(names, mssql, "dbo", "my table", true, "my db"),
              "[my db].dbo.[my table]");
    EXPECT_EQ(qualify_name(names, oracle, "Scott", "Emp", true, "", false, true), "Scott.Emp");
    // Blanks around the table name are trimmed even when quoting is off.
    EXPECT_EQ(qualify_name(names, pg, "s", "  t  ", false), "s.t");
}

}  // namespace
}  // namespace vyx::test
