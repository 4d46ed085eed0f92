// Key order, canonical values, row comparison and the difference-file key
// field of the data compare.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "compare/datacomp_outputs.h"
#include "compare/datacomp_values.h"
#include "support/test_env.h"

namespace vyx {
namespace {

dc_value text(const std::string& t) {
    return dc_value(t);
}
dc_value null_of() {
    dc_value v;
    v.null = true;
    return v;
}
const dc_value null_value = null_of();

TEST(datacomp_values, keys_order_exactly) {
    struct row {
        dc_value a, b;
        char cls;
        int mode, expected;
    };
    const row rows[] = {
        {text("9"), text("10"), 'N', 1, -1},
        {text("9"), text("10"), 'C', 1, 1},
        // Above 2^53 a double cannot tell these apart.
        {text("9007199254740993"), text("9007199254740992"), 'N', 1, 1},
        {text("-12345678901234567890.5"), text("-12345678901234567890.25"), 'N', 1, -1},
        {text("1.50"), text("1.5"), 'N', 1, 0},
        {text("-0"), text("0.000"), 'N', 1, 0},
        // NULL is no number: never 0, and before every value.
        {null_value, text("0"), 'N', 1, -1},
        {null_value, null_value, 'N', 1, 0},
        {text(""), text("0"), 'N', 1, 1},
        {text(" 1.50"), text("1.5 "), 'N', 1, 0},
        {text("+007"), text("7"), 'N', 1, 0},
        {text("-0.0"), text("0"), 'N', 1, 0},
        {text("1e3"), text("999.5"), 'N', 1, 1},
        // Exponents exactly, never through a floating-point value.
        {text("1.5E-7"), text("0.00000015"), 'N', 1, 0},
        {text("9007199254740993e0"), text("9007199254740992"), 'N', 1, 1},
        {text("1e400"), text("1e399"), 'N', 1, 1},
        {text("-2e-400"), text("-1e-400"), 'N', 1, -1},
        {text("abc"), text("ABC"), 'C', 1, 0},
        {text("abc"), text("ABC"), 'C', 0, 1},
        {text("abd"), text("ABC"), 'C', 1, 1},
        {text("ab"), text("ABC"), 'C', 1, -1},
        {text("Zeta"), text("alpha"), 'C', 1, 1},
        {text("\xc3\xa9"), text("e"), 'C', 1, 1},
        // Case beyond ASCII: Müller and MÜLLER, É and é.
        {text("M\xc3\xbcller"), text("M\xc3\x9cLLER"), 'C', 1, 0},
        {text("M\xc3\xbcller"), text("M\xc3\x9cLLER"), 'C', 0, 1},
        {text("\xc3\x89"
              "a"),
         text("\xc3\xa9"
              "b"),
         'C', 1, -1},
        // Dates and times by their value, in time order, however a driver
        // writes them.
        {text("2024-01-01"), text("2024-01-01 00:00:00"), 'S', 1, 0},
        {text("2024-02-29 13:45:00.5"), text("2024-02-29T13:45:00.500000"), 'S', 1, 0},
        {text("2024-02-29 13:45:00.25"), text("2024-02-29 13:45:00.5"), 'S', 1, -1},
        {text("2024-01-01"), text("2024-01-01 00:00:00.5"), 'S', 1, -1},
        {text("00:00:00.000000"), text("00:00:00"), 'S', 1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.a.text() + " / " + r.b.text());
        EXPECT_EQ(compare_keys(r.a, r.b, r.cls, r.mode), r.expected);
        EXPECT_EQ(compare_keys(r.b, r.a, r.cls, r.mode), -r.expected);
    }
}

TEST(datacomp_values, canonical_forms) {
    struct row {
        std::string value, type, expected;
        int length;
    };
    const row rows[] = {
        {"1.500", "DECIMAL(10,2)", "1.5", 0},
        {"10.000", "numeric", "10", 0},
        {".5", "NUMBER", "0.5", 0},
        {"-.25", "decimal", "-0.25", 0},
        {"1.500", "FLOAT", "1.500", 0},
        {"2004-01-01 00:00:00", "date", "2004-01-01", 10},
        {"2004-01-01", "DATE", "2004-01-01", 10},
        {"2004-01-01.", "date", "2004-01-01", 10},
        {"12.340", "unsigned numeric(9,3)", "12.34", 0},
        {"2004-01-01 00:00:00.000000", "timestamp", "2004-01-01", 10},
        {"2004-01-01-12.30.00", "TIMESTAMP", "2004-01-01 12.30.00", 19},
        {"2004-01-01 12:30:00.123", "datetime", "2004-01-01 12.30.00.123", 23},
        // A fraction's trailing zeros are no part of the time.
        {"2004-01-01 12:30:00.500000", "datetime", "2004-01-01 12.30.00.5", 21},
        {"2004-01-01T12:30:00.000", "timestamp", "2004-01-01 12.30.00", 19},
        {"+05 00:00:00.000000", "INTERVAL DAY TO SECOND", "5", 0},
        {"(null)", "varchar", "(null)", 0},
    };
    for (const row& r : rows) {
        int len = -1;
        EXPECT_EQ(normalise_value(r.value, r.type, len), r.expected) << r.value << " " << r.type;
        EXPECT_EQ(len, r.length) << r.value;
    }
}

TEST(datacomp_values, rows_compare_null_as_null) {
    const std::vector<dc_column> cols{
        {}, {"id", "integer"}, {"v", "varchar(10)"}, {"t", "timestamp"}};
    const std::vector<dc_position> pos{{1, 1}, {2, 2}, {3, 3}};
    auto row = [](dc_value v, dc_value t) { return dc_row{{}, text("1"), v, t}; };
    std::vector<char> differs;
    dc_row_rules rules;
    const dc_value ts1 = text("2004-01-01 12:30:00.123"), ts2 = text("2004-01-01 12:30:00.1234");
    // A real "(null)" is a value; NULL against the empty text only with nulls.
    auto r = compare_rows(true, true, row(text("(null)"), ts1), row(null_value, ts1), pos, cols,
                          cols, rules, differs);
    EXPECT_EQ(r.code, "notok");
    EXPECT_EQ(differs, (std::vector<char>{0, 1, 0}));
    EXPECT_EQ(r.detail, "\r\ncolumn=v,value1='(null)',value2='(null)'");
    EXPECT_EQ(compare_rows(true, true, row(text(""), ts1), row(null_value, ts1), pos, cols, cols,
                           rules, differs)
                  .code,
              "notok");
    rules.nulls = true;
    EXPECT_EQ(compare_rows(true, true, row(text(""), ts1), row(null_value, ts1), pos, cols, cols,
                           rules, differs)
                  .code,
              "ok");
    EXPECT_EQ(compare_rows(true, true, row(null_value, ts1), row(null_value, ts2), pos, cols, cols,
                           rules, differs)
                  .code,
              "notok");
    rules.ignore_tstamp_scale = true;
    EXPECT_EQ(compare_rows(true, true, row(null_value, ts1), row(null_value, ts2), pos, cols, cols,
                           rules, differs)
                  .code,
              "ok");
    rules.genscript = 2;
    r = compare_rows(true, false, row(null_value, ts1), {}, pos, cols, cols, rules, differs);
    EXPECT_EQ(r.code, "tab1");
    EXPECT_TRUE(r.insert);
    r = compare_rows(false, true, {}, row(null_value, ts1), pos, cols, cols, rules, differs);
    EXPECT_EQ(r.status_text, "Row not in table 1");
    EXPECT_TRUE(r.remove);
}

// Values of two DBMSs, each written the way its driver writes it, compared
// as what they are: the result column's type code and the type name of
// each side.
TEST(datacomp_values, values_of_two_dbms_compare_by_their_types) {
    struct row {
        const char *type1, *value1;
        int code1;
        const char *type2, *value2;
        int code2;
        bool same;
    };
    const row rows[] = {
        // SQLite's FLOAT as its driver writes it, PostgreSQL's double.
        {"FLOAT", "-90.0", 8, "float8", "-90", 6, true},
        {"FLOAT", "1e10", 8, "float8", "10000000000", 6, true},
        {"FLOAT", "0.1", 8, "float8", "0.1000000000000001", 6, false},
        {"double", "-0", 8, "float8", "0", 6, false},
        {"double", "-0", 8, "float8", "-0.0", 6, true},
        {"double", "NaN", 8, "float8", "nan", 6, true},
        {"float4", "0.1", 7, "float8", "0.10000000149011612", 6, true},
        // SQLite's BOOLEAN (a bit), PostgreSQL's and MariaDB's.
        {"BOOLEAN", "False", -7, "bool", "0", 12, true},
        {"BOOLEAN", "True", -7, "bool", "t", 12, true},
        {"BOOLEAN", "True", -7, "tinyint", "0", -6, false},
        {"tinyint", "1", -6, "bool", "true", 12, true},
        // Decimals exactly.
        {"numeric", "12.500", 2, "decimal", "12.5", 3, true},
        {"numeric", "12345678901234567.1", 2, "decimal", "12345678901234567.10", 3, true},
        {"numeric", "12345678901234567.1", 2, "decimal", "12345678901234567.2", 3, false},
        {"NUMERIC(12,3)", "12.5", 8, "numeric", "12.500", 2, true},
        // A number and a text match as texts.
        {"INTEGER_OR_TEXT", "9", 4, "text", "9", -10, true},
        {"INTEGER_OR_TEXT", "9", 4, "text", "09", -10, false},
        // Dates and times in one form.
        {"TIMESTAMP", "2024-02-29 13:45:00.500", 93, "timestamp", "2024-02-29 13:45:00.5", 93,
         true},
        {"TEXT", "2024-02-29T13:45:00", -1, "datetime", "2024-02-29 13:45:00.000000", 93, true},
        {"DATE", "2024-02-29", 91, "date", "2024-02-28", 91, false},
        // A timestamp with its zone is its instant; one without is in UTC
        // (MariaDB's TIMESTAMP is read so).
        {"timestamptz", "2024-02-29 08:45:56.125-04", 93, "timestamp", "2024-02-29 12:45:56.125",
         93, true},
        {"timestamptz", "2024-02-29 08:45:56-04", 93, "TEXT", "2024-02-29 12:45:56+00", -1, true},
        {"timestamptz", "2024-02-29 08:45:56-04", 93, "timestamp", "2024-02-29 08:45:56", 93,
         false},
        // An interval against its text kept by a DBMS without intervals.
        {"interval", "00:00:00", 12, "varchar(60)", "00:00:00", 12, true},
        {"interval", "1 year 2 mons 3 days 04:05:06.789", 12, "TEXT",
         "1 year 2 mons 3 days 04:05:06.789", -1, true},
        {"interval", "1 day", 12, "TEXT", "2 days", -1, false},
        // Texts stay texts: a number-like text is not a number.
        {"text", "1.0", -10, "varchar", "1", 12, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.value1) + " / " + r.value2);
        const std::vector<dc_column> cols1{{}, {"v", r.type1, 'C', r.code1}};
        const std::vector<dc_column> cols2{{}, {"v", r.type2, 'C', r.code2}};
        std::vector<char> differs;
        dc_row_rules rules;
        rules.genscript = 2;
        const dc_row_result res =
            compare_rows(true, true, {{}, text(r.value1)}, {{}, text(r.value2)}, {{1, 1}}, cols1,
                         cols2, rules, differs);
        EXPECT_EQ(res.code, r.same ? "ok" : "notok");
        // Equal values written differently need no statement.
        EXPECT_EQ(res.update, !r.same);
    }
}

// A number its driver gave travels with its text and is compared as it
// is: every verdict and key order is the one its text gives, -0, NaN and
// the infinities, integers past 2^53 and a float against a double included.
TEST(datacomp_values, numbers_as_the_drivers_give_them_compare_as_their_texts) {
    using kind = native_value::kind;
    auto integer = [](const char* t, std::int64_t n) { return dc_value(t, {kind::integer, n, 0}); };
    auto real = [](const char* t, double d, kind k = kind::real) { return dc_value(t, {k, 0, d}); };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        dc_value a;
        int code1;
        dc_value b;
        int code2;
        bool same;
        int order;  // the keys' order, a before b
    };
    const row rows[] = {
        {integer("9", 9), 4, integer("10", 10), 4, false, -1},
        {integer("9007199254740993", 9007199254740993), -5,
         integer("9007199254740992", 9007199254740992), -5, false, 1},
        {integer("-7", -7), 4, integer("-7", -7), -5, true, 0},
        {real("0.1", 0.1), 8, real("0.1000000000000001", 0.1000000000000001), 8, false, -1},
        {real("-2.5", -2.5), 8, real("1E+300", 1e300), 8, false, -1},
        {real("-0", -0.0), 8, real("0", 0.0), 8, false, 0},
        {real("nan", nan), 8, real("nan", nan), 8, true, 0},
        {real("inf", inf), 8, real("-inf", -inf), 8, false, 1},
        {real("0.1", 0.1f, kind::single), 7, real("0.1", 0.1f, kind::single), 7, true, 0},
        {real("0.1", 0.1f, kind::single), 7, real("0.10000000149011612", 0.1f), 8, true, -1},
        {integer("3", 3), 4, real("3.0", 3.0), 8, true, 0},
        {integer("3", 3), 4, text("3.5"), 2, false, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.a.text() + " / " + r.b.text());
        const std::vector<dc_column> cols1{{}, {"v", "", 'N', r.code1}};
        const std::vector<dc_column> cols2{{}, {"v", "", 'N', r.code2}};
        for (bool with_numbers : {true, false}) {
            dc_value a = r.a, b = r.b;
            if (!with_numbers) a.number = b.number = native_value{};
            std::vector<char> differs;
            const dc_row_result res = compare_rows(true, true, {{}, a}, {{}, b}, {{1, 1}}, cols1,
                                                   cols2, dc_row_rules{}, differs);
            EXPECT_EQ(res.code, r.same ? "ok" : "notok") << with_numbers;
            EXPECT_EQ(compare_keys(a, b, 'N', dc_text), r.order) << with_numbers;
            EXPECT_EQ(compare_keys(b, a, 'N', dc_text), -r.order) << with_numbers;
        }
        // The numbers fetched with their texts left for later compare as
        // they do with the texts the fetch gives them at once, and show
        // those texts where they differ.
        for (const later_text form : {later_text::bound, later_text::sqlite_real}) {
            auto at_once = [form](const dc_value& v) {
                std::string t = v.text();
                if (v.number.what != kind::none) later_number_text(t, v.number, form);
                return dc_value(t, v.number);
            };
            auto later = [form](const dc_value& v) {
                if (v.number.what == kind::none) return v;
                dc_value l(std::string(), v.number);
                std::string none;
                l.take_fetched(none, true, form);
                return l;
            };
            const dc_value a = at_once(r.a), b = at_once(r.b), la = later(r.a), lb = later(r.b);
            std::vector<char> differs;
            const dc_row_result res = compare_rows(true, true, {{}, a}, {{}, b}, {{1, 1}}, cols1,
                                                   cols2, dc_row_rules{}, differs);
            const dc_row_result lres = compare_rows(true, true, {{}, la}, {{}, lb}, {{1, 1}}, cols1,
                                                    cols2, dc_row_rules{}, differs);
            EXPECT_EQ(lres.code, r.same ? "ok" : "notok");
            EXPECT_EQ(lres.detail, res.detail);
            EXPECT_EQ(compare_keys(la, lb, 'N', dc_text), r.order);
            EXPECT_EQ(compare_keys(lb, la, 'N', dc_text), -r.order);
            EXPECT_EQ(la.text(), a.text());
            EXPECT_EQ(lb.text(), b.text());
        }
    }
}

// Keys of two DBMSs are ordered and matched by one class: numbers only when
// both sides' key columns are numbers.
TEST(datacomp_values, keys_of_a_number_and_a_text_column_match_as_texts) {
    EXPECT_EQ(merge_key_class('N', 'N'), 'N');
    EXPECT_EQ(merge_key_class('N', 'C'), 'C');
    EXPECT_EQ(merge_key_class('C', 'N'), 'C');
    EXPECT_EQ(compare_keys(text("9"), text("10"), merge_key_class('N', 'C'), dc_text), 1);
}

// A case-blind compare holds 'y' and 'Y' the same; a script that is asked
// for must still set them, or it leaves the tables different. Differences
// in form only (1.50 against 1.5, NULL against '' with nulls) need no
// statement.
TEST(datacomp_values, texts_differing_only_in_case_are_scripted_not_reported) {
    const std::vector<dc_column> cols{
        {}, {"id", "integer"}, {"v", "varchar(10)"}, {"n", "decimal(10,2)"}, {"w", "varchar(10)"}};
    const std::vector<dc_position> pos{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    auto row = [](const std::string& v, const std::string& n, const dc_value& w) {
        return dc_row{{}, text("1"), text(v), text(n), w};
    };
    std::vector<char> differs;
    dc_row_rules rules;
    rules.nulls = true;
    auto r = compare_rows(true, true, row("y", "1.50", text("")), row("Y", "1.5", null_value), pos,
                          cols, cols, rules, differs);
    EXPECT_EQ(r.code, "ok");
    EXPECT_FALSE(r.update);
    EXPECT_TRUE(r.case_only.empty());
    rules.genscript = 2;
    r = compare_rows(true, true, row("y", "1.50", text("")), row("Y", "1.5", null_value), pos, cols,
                     cols, rules, differs);
    EXPECT_EQ(r.code, "ok");
    EXPECT_EQ(r.status_text, "");
    EXPECT_EQ(differs, (std::vector<char>{0, 0, 0, 0}));
    EXPECT_TRUE(r.update);
    EXPECT_EQ(r.case_only, (std::vector<char>{0, 1, 0, 0}));
    rules.mode = dc_binary;
    r = compare_rows(true, true, row("y", "1.50", text("")), row("Y", "1.5", null_value), pos, cols,
                     cols, rules, differs);
    EXPECT_EQ(r.code, "notok");
    EXPECT_TRUE(r.case_only.empty());
}

TEST(datacomp_values, long_values_and_first_difference) {
    test::temp_dir dir;
    const std::string a = dir.file("a"), b = dir.file("b");
    std::string bytes(250000, 'x');
    test::write_file_bytes(a, bytes);
    bytes[200000] = 'y';
    test::write_file_bytes(b, bytes);
    std::int64_t size = 0;
    EXPECT_EQ(lob_compare(a, b, size), "Files are different at byte 200001");
    EXPECT_EQ(lob_compare(a, a, size), "");
    EXPECT_EQ(size, 250000);
    test::write_file_bytes(b, "short");
    EXPECT_EQ(lob_compare(a, b, size), "Files are different size (250000,5)");
    EXPECT_EQ(first_diff_pos("abc", "abd", true), 3);
    EXPECT_EQ(first_diff_pos("abc", "abcd", true), 4);
    EXPECT_EQ(first_diff_pos("ABC", "abc", false), 0);
    EXPECT_EQ(first_diff_pos("ABC", "abc", true), 1);
    // Characters, not bytes: é and è share their first UTF-8 byte.
    EXPECT_EQ(first_diff_pos("x\u00E9z", "x\u00E8z", true), 2);
    EXPECT_EQ(first_diff_pos("\u00E9\u00E9", "\u00E9", true), 2);
    EXPECT_EQ(first_diff_pos("\u00C9T\u00C9", "\u00E9t\u00E9", false), 0);
}

TEST(datacomp_values, difference_file_keys_come_back_raw) {
    const std::vector<dc_value> key{text("A,B;C\r\nD\"E"),
                                    text("2004-01-01 00:00:00"),
                                    null_value,
                                    text("x\ny"),
                                    text("<c><lt>"),
                                    text("<null>")};
    const std::string line = diff_line(key, 4, 4, "Rows are different");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const std::string field = line.substr(0, line.find(';'));
    const std::vector<dc_value> back = read_diff_key_field(field);
    ASSERT_EQ(back.size(), key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        EXPECT_EQ(back[i].text(), key[i].text());
        EXPECT_EQ(back[i].null, key[i].null);
    }
}

TEST(datacomp_values, script_literals_take_null_from_the_fetch_and_numbers_only_when_valid) {
    auto col = [](const std::string& type, int code) { return dc_column{"c", type, 'C', code}; };
    EXPECT_EQ(compare_literal(0, null_value, col("varchar(10)", 12)), "NULL");
    EXPECT_EQ(compare_literal(0, text("(null)"), col("varchar(10)", 12)), "'(null)'");
    EXPECT_EQ(compare_literal(0, text("(blank)"), col("varchar(10)", 12)), "'(blank)'");
    EXPECT_EQ(compare_literal(0, text(""), col("integer", 4)), "''");
    EXPECT_EQ(compare_literal(0, text("12.50"), col("decimal(10,2)", 3)), "12.50");
    // A floating -0 stays -0: a bare -0 is the integer 0 there.
    EXPECT_EQ(compare_literal(0, text("-0"), col("double", 8)), "-0");
    EXPECT_EQ(compare_literal(0, text("-0"), col("decimal(10,2)", 3)), "-0");
    // A character source value for a numeric target stays a quoted text.
    EXPECT_EQ(compare_literal(0, text("12; drop table t"), col("integer", 4)),
              "'12; drop table t'");
}

}  // namespace
}  // namespace vyx
