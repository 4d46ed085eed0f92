/*
 * Checks the text work around statements with no connection open: literals with wide characters
 * rewritten for a DBMS, UTF-16 buffers, messages built from diagnostics, and transaction texts.
 * Diagnostic records are passed in as lists, so the handle arguments are null. The transaction
 * tests write the state they need straight into conns[2] and read it back through the message
 * functions.
 */
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/state.h"
#include "odbc/diag.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "odbc/unicode_literals.h"
#include "support/test_env.h"

namespace vyx {
namespace {

const std::string omega = "\xCE\xA9";  // U+03A9

class unicode_diag : public test::settings_test {};

// An accented e (U+00E9) does not count as wide, the euro sign (U+20AC) does. has_unicode_literal
// looks inside quotes alone: an omega in a column name gives false.
TEST_F(unicode_diag, wide_literals_are_rewritten_per_dbms) {
    EXPECT_FALSE(has_wide_chars("caf\xC3\xA9"));
    EXPECT_TRUE(has_wide_chars("\xE2\x82\xAC"));  // euro sign
    EXPECT_TRUE(has_unicode_literal("x = '" + omega + "'"));
    EXPECT_FALSE(has_unicode_literal("'a', " + omega + "col"));

    struct row {
        std::string in, dbms, out;
    };
    // Just the literal holding a wide character changes; plain literals, column names and a
    // literal without its closing quote stay as written. For "E" a literal becomes one to_unichar
    // per character joined by ||, so a and omega give 97 and 937.
    const row rows[] = {
        {"select 'abc', '" + omega + "mega' from t", "O",
         "select 'abc', unistr('\\03A9mega') from t"},
        {"select 'it''s " + omega + "' from t", "O", "select unistr('it''s \\03A9') from t"},
        {"select 'a', \xD0\x96"
         "col, 'b' from t",
         "O",
         "select 'a', \xD0\x96"
         "col, 'b' from t"},
        {"select '" + omega + " from t", "O", "select '" + omega + " from t"},
        {"select '\xEA\x80\x80' from t", "E", "select to_unichar(40960) from t"},
        {"select 'a" + omega + "' from t", "E", "select to_unichar(97) || to_unichar(937) from t"},
    };
    for (const row& r : rows) EXPECT_EQ(convert_unicode_literals(r.in, r.dbms), r.out) << r.in;
    EXPECT_EQ(unistr_literal("A\xC3\xA9" + omega), "unistr('A\xC3\xA9\\03A9')");

    EXPECT_EQ(add_n_to_unicode_literals("where name = '" + omega + "'"),
              "where name = N'" + omega + "'");
    // A literal that already has its N must not get a second one.
    EXPECT_EQ(add_n_to_unicode_literals("where name = N'" + omega + "'"),
              "where name = N'" + omega + "'");
    EXPECT_EQ(add_n_to_unicode_literals("where name = 'abc'"), "where name = 'abc'");
}

TEST_F(unicode_diag, sybase_anywhere_literals_become_parameters) {
    std::vector<std::string> values;
    bool given = false;
    EXPECT_EQ(
        unicode_literals_to_parms("insert into t values ('" + omega + "', 'x')", given, values),
        "insert into t values (?, 'x')");
    EXPECT_TRUE(given);
    ASSERT_GE(values.size(), 2u);
    // The collected values count from 1, like the markers they belong to.
    EXPECT_EQ(values[1], omega);

    // A statement that already has a marker is left alone and given stays false, so the caller's
    // own parameters keep their numbering.
    std::string sql = "insert into t values (?, '" + omega + "')";
    given = false;
    EXPECT_EQ(unicode_literals_to_parms(sql, given, values), sql);
    EXPECT_FALSE(given);

    std::string many = "select ";
    for (int i = 0; i < 3; ++i) many += "'" + omega + "',";
    literals_to_markers(many, values);
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[3], omega);
}

TEST_F(unicode_diag, wide_buffers_entities_and_hex) {
    std::vector<char> buf;
    // The size counts bytes: 4 holds a and b at two bytes each and c is dropped. With 11, the six
    // bytes of abc are followed by zeros.
    wide_text_to_buffer("abc", 4, buf);
    EXPECT_EQ(std::string(buf.data(), 5), std::string("a\0b\0\0", 5));
    buf.clear();
    wide_text_to_buffer("abc", 11, buf);
    EXPECT_EQ(std::string(buf.data(), 12), std::string("a\0b\0c\0\0\0\0\0\0\0", 12));
    // One wide character turns the whole text into entities, the plain a included; without one the
    // text comes back unchanged.
    EXPECT_EQ(to_html_entities("a" + omega), "&#97;&#937;");
    EXPECT_EQ(to_html_entities("abc"), "abc");
    EXPECT_EQ(hex_dump_text("a" + omega), "61 3A9 \r\na " + omega + " ");
}

TEST_F(unicode_diag, error_texts_from_diagnostic_records) {
    diag_list none;
    diag_answer recorded;
    EXPECT_EQ(SqlErrMsg(0, nullptr, "SQLExecute", true, &none, &recorded),
              "Statement has failed, however your database does not return any error information");
    EXPECT_EQ(recorded.error.rfind("Error during SQLExecute\r\n", 0), 0u);

    // The first record gives the SQLSTATE. The native code skips its 0 and takes the 7 of the
    // second record, not the later 9.
    diag_list two = {{"42000", 0, "first"}, {"HY000", 7, "second"}, {"01000", 9, "third"}};
    diag_answer said;
    const std::string text = SqlErrMsg(0, nullptr, "SQLPrepare", false, &two, &said);
    EXPECT_EQ(text, " 42000(0)first\r\nHY000(7)second\r\n01000(9)third");
    EXPECT_EQ(said.sqlstate, "42000");
    EXPECT_EQ(said.native_err, "7");
    EXPECT_EQ(first_sqlstate_in(text), "42000");
    EXPECT_EQ(first_sqlstate_in("Error during SQLPrepare\r\n" + text), "42000");
    EXPECT_EQ(first_sqlstate_in("Query failed with:  S1000(0)no objects"), "S1000");
    EXPECT_EQ(first_sqlstate_in("Query returned no data"), "");
    // A state is five characters directly before a parenthesis: f is too short and ABCDEFG too
    // long.
    EXPECT_EQ(first_sqlstate_in("see f(x) and ABCDEFG(1)"), "");

    diag_answer collected;
    collected.warnings = "Earlier";
    // Five equal warnings become one line without the bracketed prefixes, added after the text
    // already collected. The truncation warning is left out.
    diag_list warnings(5, {"01000", 0, "[Vendor][Driver] Changed database context"});
    warnings.push_back({"01004", 0, "String data, right TRUNCATED"});
    collect_statement_warnings(0, nullptr, "SQLExec2", collected, &warnings);
    EXPECT_EQ(collected.warnings, "Earlier\r\nChanged database context");
    EXPECT_EQ(collected.sqlstate, "01000");

    struct row {
        diag_record rec;
        bool abort_seen, cancelled;
    };
    // HY000 counts as a cancel with native code 9 but not with 1. HY010 and S1010 are sequence
    // errors that count when an abort was seen.
    const row rows[] = {
        {{"HY008", 0, ""}, false, true},  {{"S1008", 0, ""}, false, true},
        {{"57014", 1, ""}, false, true},  {{"HY000", 9, ""}, false, true},
        {{"HY000", 1, ""}, false, false}, {{"HY010", 0, ""}, false, false},
        {{"HY010", 0, ""}, true, true},   {{"S1010", 0, ""}, true, true},
    };
    for (const row& r : rows)
        EXPECT_EQ(is_cancel_diag({r.rec}, r.abort_seen), r.cancelled) << r.rec.state;
    // HYC00 and S1C00 are the ODBC 3 and ODBC 2 names of one state, so they match. Likewise type
    // code 93 becomes the older 11, while -10 stays.
    EXPECT_TRUE(sqlstate_is("HYC00", "S1C00"));
    EXPECT_FALSE(sqlstate_is("01004", "22001"));
    EXPECT_EQ(normalize_sql_type(93), 11);
    EXPECT_EQ(normalize_sql_type(-10), -10);
}

TEST_F(unicode_diag, transaction_texts_and_modes) {
    conns[2].conn_name = "sales";
    conns[2].txn_stmts = 2;
    conns[2].txn_rows = 15;
    EXPECT_EQ(tran_message(2, 2), "2 database updates (involving 15 rows) Committed");
    // Zero counts are worded as "No" and "no" instead of being shown as digits.
    conns[2].txn_stmts = conns[2].txn_rows = 0;
    EXPECT_EQ(tran_message(6, 2),
              "You have No database updates (involving no rows)\r\nDo you want to Commit before "
              "disconnecting from the database?");
    EXPECT_EQ(
        tran_message(5, 2),
        "You are in Transaction mode.\r\nYou cannot disconnnect from database sales until you "
        "select Commit or Rollback (do this from the Run SQL window)");
    // Slot 0 and an unknown message number both give an empty text.
    EXPECT_EQ(tran_message(5, 0), "");
    EXPECT_EQ(tran_message(9, 2), "");
    EXPECT_EQ(db_isolation(2, 3), "");
}

// An unknown mode text used to do nothing and report success.
TEST_F(unicode_diag, unknown_transaction_mode_is_an_error) {
    // An unaccepted mode has to return an error text and leave the slot's transaction mode off;
    // the case of the letters matters for "Off".
    for (const char* mode : {"on", "Off", ""}) {
        EXPECT_NE(set_tran_mode(2, mode, false), "") << mode;
        EXPECT_FALSE(conns[2].txn_mode);
    }
}

}  // namespace
}  // namespace vyx
