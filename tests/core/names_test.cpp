/*
 * Checks how names are cased, quoted, split into catalog, owner and object, and put into system
 * queries for another database. Most tests describe connection 1 through the fixture's slot helper
 * and then call the functions with that number, so the expected results follow from the type
 * letter, the quote marks and whether there are schemas. Connection 0 shows what happens without a
 * connection. Letter case needs no connection at all.
 */
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/names.h"
#include "core/options.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

class names : public test::helpers_test {
  protected:
    // Connection 1 of the given kind, with schemas unless said otherwise.
    void slot(const std::string& type, const std::string& open = "\"",
              const std::string& close = "\"", bool schemas = true) {
        conn_info& c = conns[1];
        // Clears the whole entry first, as one test calls this several times and nothing of the
        // previous kind may carry over.
        c = conn_info{};
        c.conn_name = "db";
        c.dbms_type = type;
        c.quote_open = open;
        c.quote_close = close;
        // An empty schema term is how a connection says it has no schemas.
        c.schema_term = schemas ? "schema" : "";
        // These flags have to agree with the type letter, so they are worked out from it here.
        c.is_mssyb = type == "M" || type == "E";
        c.is_db2 = type == "D" || type == "3" || type == "4";
    }
    struct parts {
        // The catalog starts as "kept" so that a test can tell a catalog left alone from one that
        // was written or cleared.
        std::string catalog = "kept", owner, object;
    };
    // With keep set, unquoted parts are not folded to the letter case of the database.
    parts split(const std::string& name, bool keep = false) {
        parts p;
        split_qualified_name(rules, 1, name, p.owner, p.object, keep, p.catalog);
        return p;
    }
    naming_rules rules;
};

TEST_F(names, letter_case_modes) {
    struct row {
        std::string text;
        int mode;
        std::string expected;
    };
    // Mode 4 puts an underscore where a small letter meets a capital or a digit, so col1 gives
    // COL_1, while the run of capitals in ABC stays whole. Modes 5 and 6 join or space the same
    // words. An unknown mode gives an empty text.
    const row rows[] = {
        {"Mixed Text", 0, "Mixed Text"},
        {"Mixed Text", 1, "mixed text"},
        {"Mixed Ä", 2, "MIXED Ä"},
        {"my_sql table(x)", 3, "My_SQL Table(X)"},
        {"Order Date", 4, "ORDER_DATE"},
        {"col1", 4, "COL_1"},
        {"customerId", 4, "CUSTOMER_ID"},
        {"ABC", 4, "ABC"},
        {"ORDER_DATE", 5, "OrderDate"},
        {"OrderDate", 5, "OrderDate"},
        {"customer_id", 5, "CustomerId"},
        {"CUSTOMER ID", 5, "CustomerId"},
        {"customer_id", 6, "Customer Id"},
        {"CustomerID", 6, "Customer Id"},
        {"x", 7, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(change_case(r.text, r.mode), r.expected) << r.text << " mode " << r.mode;
    // Digits have no case: "a1" is not mixed, and "A1" still counts as upper case.
    EXPECT_TRUE(is_mixed_case("aB"));
    EXPECT_FALSE(is_mixed_case("a1"));
    EXPECT_TRUE(is_ucase_text("A1"));
    // The space, the "&" and the second space become one underscore each, with no merging, hence
    // three.
    EXPECT_EQ(make_page_name("Tables & Views"), "tables___views");
}

TEST_F(names, identifier_quotes) {
    slot("M", "[", "]");
    EXPECT_EQ(strip_ident_quotes(1, "[a b]"), "a b");
    EXPECT_EQ(strip_ident_quotes(1, "\"a\""), "a");
    // Stripping works on each end by itself, so an opening bracket goes even without its partner.
    EXPECT_EQ(strip_ident_quotes(1, "[a"), "a");
    EXPECT_EQ(unquote_ident(1, "[a]"), "a");
    // Unquoting needs a pair: one lone mark is left as it is. Connection 0 knows double quotes but
    // not brackets.
    EXPECT_EQ(unquote_ident(0, "\""), "\"");
    EXPECT_EQ(unquote_ident(0, "\"x\""), "x");
    EXPECT_EQ(unquote_ident(0, "[x]"), "[x]");
    // A doubled closing quote inside is one quote of the name.
    EXPECT_EQ(unquote_ident(0, "\"x\"\"y\""), "x\"y");
    EXPECT_EQ(unquote_ident(1, "[a]]b]"), "a]b");
    // Positions count from 1 so that 0 can mean no dot. In [ab].c the dot is the fifth character.
    EXPECT_EQ(find_name_dot(1, "[ab].c"), 5u);
    // A "." inside quotes is a character of the name.
    EXPECT_EQ(find_name_dot(1, "[a.b].c"), 6u);
    EXPECT_EQ(find_name_dot(1, "\"a.b\""), 0u);
    EXPECT_EQ(find_name_dot(1, "abc"), 0u);
    // Quotes that open and close alike, a doubled one inside.
    slot("Y", "`", "`", false);
    EXPECT_EQ(find_name_dot(1, "`a.b`.`c`"), 6u);
    EXPECT_EQ(find_name_dot(1, "`a``.b`"), 0u);
    // Double quotes are honoured even though this connection quotes with backquotes. The doubled
    // quote does not end the name, so the first dot is skipped and the one at position 8 is found.
    EXPECT_EQ(find_name_dot(1, "\"a\"\".b\".c"), 8u);
}

TEST_F(names, qualified_names_per_dbms) {
    // For this type unquoted parts are folded to upper case, while a quoted part such as "Mixed"
    // keeps its letters.
    slot("O");
    parts p = split("scott.emp");
    EXPECT_EQ(p.owner, "SCOTT");
    EXPECT_EQ(p.object, "EMP");
    EXPECT_EQ(p.catalog, "kept");
    p = split("scott.emp", true);
    EXPECT_EQ(p.owner, "scott");
    EXPECT_EQ(p.object, "emp");
    p = split("\"Mixed\".tab");
    EXPECT_EQ(p.owner, "Mixed");
    EXPECT_EQ(p.object, "TAB");

    slot("M", "[", "]");
    // A missing owner is filled with dbo for this type, and the letter case is kept.
    p = split("mytable");
    EXPECT_EQ(p.owner, "dbo");
    EXPECT_EQ(p.object, "mytable");
    p = split("[my.db].[dbo].[t]");
    // The catalog keeps its brackets, unlike the owner and the object.
    EXPECT_EQ(p.catalog, "[my.db]");
    EXPECT_EQ(p.owner, "dbo");
    EXPECT_EQ(p.object, "t");

    slot("I");
    p = split("stores:informix.customer");
    EXPECT_EQ(p.catalog, "stores");
    EXPECT_EQ(p.owner, "informix");
    EXPECT_EQ(p.object, "customer");

    slot("4");
    rules.iseries_sys_naming = true;
    p = split("LIB/FILE");
    EXPECT_EQ(p.owner, "LIB");
    EXPECT_EQ(p.object, "FILE");
    // The rules belong to the fixture and serve the splits below too, so the "/" naming is
    // switched off again.
    rules.iseries_sys_naming = false;

    slot("?", "\"", "\"", false);
    p = split("main.\"t 1\"");
    // Without schemas the part before the dot is the catalog, and the owner stays empty.
    EXPECT_EQ(p.owner, "");
    EXPECT_EQ(p.catalog, "main");
    EXPECT_EQ(p.object, "t 1");
    // A doubled quote inside a quoted part is one quote of the name.
    slot("P");
    p = split("\"Odd S\".\"My \"\"Q\"\" T\"");
    EXPECT_EQ(p.owner, "Odd S");
    EXPECT_EQ(p.object, "My \"Q\" T");
    slot("?", "\"", "\"", false);
    // Without schemas a quoted name's own dot stays in it (MariaDB's
    // quotes or double quotes, a doubled quote inside).
    slot("Y", "`", "`", false);
    for (const char* name : {"`v1.2 Sales`", "\"v1.2 Sales\""}) {
        p = split(name);
        EXPECT_EQ(p.catalog, "kept") << name;
        EXPECT_EQ(p.object, "v1.2 Sales") << name;
    }
    p = split("shop.`a``.b`");
    EXPECT_EQ(p.catalog, "shop");
    EXPECT_EQ(p.object, "a`.b");
    slot("T", "\"", "\"", false);
    p = split("data.csv");
    // For this type the dot is part of the name, so nothing is split off.
    EXPECT_EQ(p.object, "data.csv");
    EXPECT_EQ(p.catalog, "kept");

    // Emptied first, as the object of the previous split would otherwise still stand there. With
    // connection 0 nothing is filled in.
    p = parts{};
    split_qualified_name(rules, 0, "a.b", p.owner, p.object, false, p.catalog);
    EXPECT_EQ(p.object, "");
}

TEST_F(names, system_queries_for_another_database) {
    slot("M", "[", "]");
    EXPECT_EQ(qualify_system_query(1, "select name from sys.tables", "sales"),
              "select name from sales.sys.tables");
    hooks().quote_name = [](int, const std::string& n) { return "[" + n + "]"; };
    // The database is itself called sys, so the prefix added before a name must not be taken for
    // one more sys reference. Each name ends up with one prefix, quoted by the hook.
    EXPECT_EQ(qualify_system_query(1, "select * from dbo.x, sys.y", "sys"),
              "select * from [sys].dbo.x, [sys].sys.y");
    slot("I");
    // The owner is found in either letter case and written in lower case. A name that already has
    // a database in front, as below, is left alone.
    EXPECT_EQ(qualify_system_query(1, "select * from INFORMIX.systables", "stores"),
              "select * from stores:informix.systables");
    EXPECT_EQ(qualify_system_query(1, "select * from x:informix.t", "stores"),
              "select * from x:informix.t");
    slot("Y", "`", "`");
    // Here the name goes in as a text literal, so its quote is doubled.
    EXPECT_EQ(qualify_system_query(1, "where table_schema = database()", "o'db"),
              "where table_schema = 'o''db'");
    slot("P");
    EXPECT_EQ(qualify_system_query(1, "select 1", "x"), "select 1");
}

}  // namespace
}  // namespace vyx
