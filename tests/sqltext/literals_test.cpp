// Type classes, type texts, SQL literals and the profile type-list lookups.
#include <string>
#include <vector>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"
#include "sqltext_fixture.h"

namespace vyx::test {
namespace {

// A value, its ODBC type code and the literal it must give.
struct code_case {
    int dbnum;
    std::string value;
    int code;
    std::string expected;
};

void expect_code_literals(const std::vector<code_case>& rows) {
    for (const code_case& r : rows) {
        EXPECT_EQ(get_sql_literal(r.dbnum, r.value, r.code, 0, false, false), r.expected)
            << r.value << " code " << r.code;
    }
}

class literals_test : public sqltext_test {
  protected:
    // Appends an entry to a group's type list.
    void add_type(int group, const std::string& name, const std::string& ddl, int code, bool len,
                  bool scale, const std::string& prefix = "", bool two = false) {
        int n = ++prof_type_count[group];
        prof_types[group][n] =
            prof_type{name, ddl, static_cast<std::int16_t>(code), len, scale, prefix, false, two};
    }
    void TearDown() override {
        for (int g = 1; g <= max_profile_groups; ++g) prof_type_count[g] = 0;
        sqltext_test::TearDown();
    }
};

TEST_F(literals_test, type_classes_and_texts) {
    EXPECT_EQ(get_type_class(93), 'C');
    EXPECT_EQ(get_type_class(-99), 'C');
    EXPECT_EQ(get_type_class(-98), 'B');
    EXPECT_EQ(get_type_class(6), 'N');
    EXPECT_EQ(get_type_class(-7), 'Y');
    EXPECT_EQ(get_type_class(11), 'S');
    struct row {
        std::string name;
        int length;
        int scale;
        std::string expected;
    };
    const row rows[] = {
        {"decimal", 10, 2, "DECIMAL(10,2)"},
        {"decimal", 0, 2, "DECIMAL"},
        {"varchar", 0, 0, "VARCHAR(0)"},
        {"text", 16, 0, "TEXT(16)"},
        {"text", 0, 0, "TEXT"},
        {"timestamp", 26, 6, "TIMESTAMP"},
        {"VARCHAR() FOR BIT DATA", 20, 0, "VARCHAR(20) FOR BIT DATA"},
        {"interval day", 2, 0, "INTERVAL DAY"},
        {"bit", 1, 0, "BIT"},
        {"", 5, 0, ""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(get_type_text(r.name, r.length, static_cast<std::int16_t>(r.scale)), r.expected)
            << r.name;
    }
    for (const char* lob : {"CLOB", "LONG VARCHAR", "image", "XMLTYPE"}) {
        EXPECT_TRUE(is_lob_type(pg, lob)) << lob;
    }
    EXPECT_TRUE(is_lob_type(oracle, "long"));
    EXPECT_FALSE(is_lob_type(pg, "long"));
    EXPECT_FALSE(is_lob_type(pg, "varchar"));
}

TEST_F(literals_test, literals_by_type_code) {
    null_text = "(null)";
    expect_code_literals({
        {pg, "", 4, "Null"},
        {pg, "NULL", 12, "Null"},
        {pg, "(blank)", 4, "''"},
        {pg, "it's", 12, "'it''s'"},
        {pg, " 42 ", 4, "42"},
        {pg, "-1.5e3", 8, "-1.5e3"},
        {access, "2001-01-23", 9, "#2001-01-23#"},
        {pg, "2001-01-23", 9, "'2001-01-23'"},
        {pg, "CURRENT_DATE", 9, "CURRENT_DATE"},
        {pg, "now()", 11, "now()"},
        {sqlmx, "2001-01-23", 9, "DATE '2001-01-23'"},
        {oracle, "", -3, ""},
        {oracle, "0xABCD", -3, "HEXTORAW('ABCD')"},
        {oracle, "abc", -3, "HEXTORAW('616263')"},
        {mssql, "0x1F2e", -4, "0x1F2e"},
        {db2, "x'AB'", -2, "x'AB'"},
        {mssql, "  true ", -7, "1"},
        {mssql, "False", -7, "0"},
        {mssql, "2", -7, "2"},
        {maxdb, "true", -7, "true"},
        {pg, "2001-01-23", 93, "'2001-01-23'"},
    });
    EXPECT_EQ(get_sql_literal(pg, "NULL", 12, 0, false, true), "'NULL'");
    EXPECT_EQ(get_sql_literal(pg, "(null)", 12, 0, false, true), "Null");
    EXPECT_EQ(get_sql_literal(pg, "a+b", 12, 1, false, false), "a+b");
    EXPECT_EQ(get_sql_literal(oracle, "2001-01-23", 9, 0, true, false),
              "TO_DATE('2001-01-23','yyyy-mm-dd')");
    EXPECT_EQ(get_sql_literal(oracle, "sysdate", 9, 0, true, false), "sysdate");
}

TEST_F(literals_test, unchecked_values_are_quoted) {
    expect_code_literals({
        {pg, "1; drop table t", 4, "'1; drop table t'"},
        {pg, "1.5", 4, "'1.5'"},
        {pg, "12abc", 3, "'12abc'"},
        {pg, "1 or 1=1", -7, "'1 or 1=1'"},
        {maxdb, "x) or (1=1", -7, "'x) or (1=1'"},
        {access, "2001-01-01# or 1=1 or #", 9, "'2001-01-01# or 1=1 or #'"},
        {pg, "2001-01-01' or '1'='1", 9, "'2001-01-01'' or ''1''=''1'"},
        {pg, "x'); drop table t; --", 11, "'x''); drop table t; --'"},
        {mssql, "ab'c", -3, "'ab''c'"},
        {mssql, "0x12'; drop", -3, "'0x12''; drop'"},
        {oracle, "2001-01-01') from dual --", 9, "'2001-01-01'') from dual --'"},
    });
    EXPECT_EQ(get_sql_literal(oracle, "01-01') from dual --", 9, 0, true, false),
              "TO_DATE('01-01'') from dual --','yyyy-mm-dd hh24:mi:ss')");
}

TEST_F(literals_test, literals_by_type_name) {
    struct row {
        int dbnum;
        std::string value;
        std::string type;
        std::string expected;
    };
    const row rows[] = {
        {pg, "", "INTEGER", ""},
        {pg, "12", "int4", "12"},
        {pg, "12x", "numeric", "'12x'"},
        {pg, "NULL", "varchar", "NULL"},
        {pg, "(blank)", "varchar", "''"},
        {mysql, "true", "bool", "1"},
        {sqlmx, "2001-01-23", "TIMESTAMP", "TIMESTAMP '2001-01-23 00:00:00'"},
        {sqlmx, "12:00:00", "TIME", "TIME '12:00:00'"},
        {sqlmx, "1 02:00:00", "INTERVAL DAY TO SECOND", "INTERVAL '1 02:00:00' DAY TO SECOND"},
        {sqlmx, "2001-01-23", "DATE", "DATE '2001-01-23'"},
        {access, "1/23/2001", "DATETIME", "#1/23/2001#"},
        {access, "1/23/2001#", "DATETIME", "'1/23/2001#'"},
        {oracle, "10", "LONG", "'10'"},
        {pg, "10", "LONG", "10"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(get_sql_literal_tname(r.dbnum, r.value, r.type, false, false), r.expected)
            << r.value << " " << r.type;
    }
}

// A resync script and an INSERT export wrote a bytea as '00FF80' (psql
// stores the six characters), PostgreSQL booleans as 1 and 0 (refused: "is
// of type boolean but expression is of type integer"), and SQLite's
// infinity as the text 'Inf'. Each value takes the target's own literal.
TEST_F(literals_test, fetched_values_take_the_targets_own_literals) {
    struct row {
        int dbnum;
        std::string value;
        int code;
        std::string type;  // the database's name of the type, or ""
        std::string expected;
    };
    const row rows[] = {
        // binary values, fetched as hexadecimal digits
        {pg, "00FF80", -4, "bytea", "decode('00FF80', 'hex')"},
        {pg, "", -4, "", "decode('', 'hex')"},
        {sqlite, "00FF80", -2, "", "X'00FF80'"},
        {mysql, "00FF80", -3, "varbinary", "X'00FF80'"},
        {mysql, "05", -2, "bit", "X'05'"},
        {mssql, "00FF", -3, "", "0x00FF"},
        {db2, "00FF", -3, "", "x'00FF'"},
        {oracle, "00FF", -3, "", "HEXTORAW('00FF')"},
        {pg, "6162", 0, "bytea", "decode('6162', 'hex')"},
        {sqlite, "NULL", -2, "", "X'4E554C4C'"},
        // booleans: PostgreSQL's driver describes them as VARCHAR(5)
        {pg, "1", 12, "bool", "TRUE"},
        {pg, "0", 12, "bool", "FALSE"},
        {pg, "True", -7, "", "TRUE"},
        {pg, "maybe", 12, "bool", "'maybe'"},
        {sqlite, "True", -7, "boolean", "1"},
        {mysql, "False", -7, "bit", "0"},
        {mysql, "1", -6, "tinyint", "1"},
        // bit strings take no number: their own literal, which PostgreSQL
        // and MariaDB both read
        {pg, "101", 12, "bit", "B'101'"},
        {pg, "1", 12, "varbit", "B'1'"},
        {mysql, "101", 12, "bit", "B'101'"},
        // numbers and the floating-point specials
        {pg, "123456789012345678901234567890.123456789", 2, "numeric",
         "123456789012345678901234567890.123456789"},
        {pg, "1.7976931348623157E+308", 8, "float8", "1.7976931348623157E+308"},
        {pg, "nan", 8, "float8", "'nan'"},
        {pg, "-inf", 8, "", "'-inf'"},
        {sqlite, "Inf", 8, "REAL", "9e999"},
        {sqlite, "-Inf", 8, "", "-9e999"},
        {sqlite, "3.0", 8, "", "3.0"},
        {pg, "12abc", 4, "int4", "'12abc'"},
        // texts, dates and times stay quoted, whatever they read like
        {pg, "NULL", 12, "varchar", "'NULL'"},
        {pg, "(blank)", 12, "", "'(blank)'"},
        {pg, "", 12, "text", "''"},
        {pg, "2024-02-29 13:45:56.123456", 11, "timestamp", "'2024-02-29 13:45:56.123456'"},
        {pg, "infinity", 9, "date", "'infinity'"},
        {pg, "4713-01-01 00:00:00 BC", 11, "timestamp", "'4713-01-01 00:00:00 BC'"},
        {mysql, "-838:59:59.999999", 10, "time", "'-838:59:59.999999'"},
        {sqlite, "2024-02-29T13:45:56.123456Z", 11, "datetime", "'2024-02-29T13:45:56.123456Z'"},
        {pg, "1 year 2 mons", 12, "interval", "'1 year 2 mons'"},
        {pg, "{\"a\": 1}", 12, "json", "'{\"a\": 1}'"},
        {mysql, "a\\b", 12, "text", "'a\\\\b'"},
        {mysql, std::string("a\0b", 3), 12, "longtext", "'a\\0b'"},
        {sqlite, std::string("a\0b", 3), 12, "text", "CAST(X'610062' AS TEXT)"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(fetched_literal(r.dbnum, r.value, r.code, r.type, false), r.expected)
            << r.value << " code " << r.code << " " << r.type;
    }
    EXPECT_EQ(fetched_literal(oracle, "2001-01-23", 11, "", true),
              "TO_DATE('2001-01-23','yyyy-mm-dd')");
}

// An INSERT script run by another DBMS's client: sqlite3 read a MariaDB
// decimal as a double, kept a MariaDB midnight timestamp as its date alone
// and kept MariaDB's escapes (\r\n, \0) as they stood; psql read the
// bytes SQLite's script casts to text as bits; sqlite3 and mariadb dropped
// the CR of a PostgreSQL text, and mariadb read a backslash of a PostgreSQL
// or SQLite text as an escape. Each value is either read back whole by
// every client or refused by the ones that would change it.
TEST_F(literals_test, script_values_are_read_whole_or_refused_by_other_clients) {
    struct row {
        int dbnum;
        std::string value;
        int code;
        std::string expected;
    };
    const row rows[] = {
        // exact decimals keep their digits as a quoted text
        {mysql, "1234567890123456789012345678.0123456789", 3,
         "'1234567890123456789012345678.0123456789'"},
        {pg, "-0.0000000001", 2, "'-0.0000000001'"},
        {pg, "NaN", 2, "'NaN'"},
        {sqlite, "1.5", 2, "1.5"},
        {mysql, "1.5", 8, "1.5"},
        {mysql, "7", 4, "7"},
        // a midnight keeps its time
        {mysql, "0001-01-01", 11, "'0001-01-01 00:00:00'"},
        {pg, "2001-01-01", 11, "'2001-01-01 00:00:00'"},
        {mysql, "2001-01-01", 9, "'2001-01-01'"},
        {pg, "2001-01-01 12:00:00", 11, "'2001-01-01 12:00:00'"},
        // MariaDB texts its escapes would write as the bytes
        {mysql, "line 1\r\nline 2", -1, "_utf8mb4 X'6C696E6520310D0A6C696E652032'"},
        {mysql, std::string("a\0b", 3), 12, "_utf8mb4 X'610062'"},
        {mysql, "a\\b", -9, "_utf8mb4 X'615C62'"},
        {mysql, "a\nb", 12, "_utf8mb4 X'610A62'"},
        {mysql, "it's \xF0\x9F\x98\x80", 12, "'it''s \xF0\x9F\x98\x80'"},
        {mysql, "0A0D", -3, "X'0A0D'"},
        // SQLite's bytes cast to text, which only SQLite may read
        {sqlite, "a\r\nb", -1, "CAST(X'610D0A62' AS TEXT) COLLATE BINARY"},
        {sqlite, std::string("a\0b", 3), 12, "CAST(X'610062' AS TEXT) COLLATE BINARY"},
        {sqlite, "C:\\dir's", 12, "CAST('C:\\dir''s' AS TEXT)"},
        {sqlite, "C:\\dir\\", 12, "CAST(X'433A5C6469725C' AS TEXT) COLLATE BINARY"},
        {sqlite, "it\\'s", 12, "CAST(X'69745C2773' AS TEXT) COLLATE BINARY"},
        {sqlite, "a\nb", 12, "'a\nb'"},
        // a PostgreSQL CR or backslash as an escape
        {pg, "a\r\nb\\c'd", -1, "E'a\\r\\nb\\\\c''d'"},
        {pg, "C:\\dir", -1, "E'C:\\\\dir'"},
        {pg, "a\nb", -1, "'a\nb'"},
        {pg, std::string("a\0\rb", 4), 12, "convert_from(decode('61000D62', 'hex'), 'UTF8')"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(script_literal(r.dbnum, r.value, r.code, false), r.expected)
            << r.value << " code " << r.code;
    }
}

// Values the user typed into a grid or a dialog: the same rules where the
// value says what it is.
TEST_F(literals_test, typed_booleans_bits_and_binary_take_the_targets_own_literals) {
    expect_code_literals({
        {pg, " true ", -7, "TRUE"},
        {pg, "f", -7, "FALSE"},
        {pg, "2", -7, "'2'"},
        {sqlite, "0x00FF", -2, "X'00FF'"},
        // characters shown for bytes: those bytes, never a text
        {sqlite, "abc", -2, "X'616263'"},
        {pg, "a\\b", -4, "decode('615C62', 'hex')"},
        {sqlite, "", -3, "X''"},
        {mysql, "0x00FF", -3, "X'00FF'"},
        {sqlite, "-Inf", 8, "-9e999"},
    });
    conns[pg].hex_prefix = "0x";
    EXPECT_EQ(get_sql_literal(pg, "0x00ff", -4, 0, false, false), "decode('00ff', 'hex')");
    EXPECT_EQ(get_sql_literal_tname(pg, "false", "bool", false, false), "FALSE");
    EXPECT_EQ(get_sql_literal_tname(pg, "101", "bit", false, false), "'101'");
    EXPECT_EQ(get_sql_literal_tname(mysql, "1", "bit", false, false), "1");
}

TEST_F(literals_test, quote_by_type_uses_the_literal_prefix) {
    add_type(1, "varchar", "varchar", 12, true, false, "'");
    add_type(1, "int4", "int4", 4, false, false);
    add_type(1, "datetime", "datetime", 11, false, false, "#");
    EXPECT_EQ(quote_by_type(1, pg, "it's", "VARCHAR"), "'it''s'");
    EXPECT_EQ(quote_by_type(1, pg, "'already'", "varchar"), "'already'");
    EXPECT_EQ(quote_by_type(1, pg, "'a' or '1'='1'", "varchar"), "'''a'' or ''1''=''1'''");
    EXPECT_EQ(quote_by_type(1, pg, "(blank)", "varchar"), "''");
    EXPECT_EQ(quote_by_type(1, pg, "(blank)", "int4"), "(blank)");
    EXPECT_EQ(quote_by_type(1, pg, "5", "unknown"), "5");
    EXPECT_EQ(quote_by_type(1, access, "1/23/2001", "datetime"), "#1/23/2001#");
}

TEST_F(literals_test, export_values) {
    null_text = "(null)";
    EXPECT_EQ(format_export_value("x", 12, -1, false, true, 10, false, "\""), "(null)");
    EXPECT_EQ(format_export_value("abcdef", 1, 6, false, true, 3, false, "\""), "\"abc\"");
    EXPECT_EQ(format_export_value("ab  ", 1, 4, false, true, 10, true, "'"), "'ab'");
    EXPECT_EQ(format_export_value("1", -7, 1, false, false, 10, false, "\""), "True");
    EXPECT_EQ(format_export_value("12.50", 3, 5, false, true, 2, false, "\""), "12.50");
    show_lengths = true;
    EXPECT_EQ(format_export_value("abcdef", 12, 6, true, true, 3, false, "\""), "(6)abc");
}

TEST_F(literals_test, type_list_lookups) {
    add_type(1, "VARCHAR", "varchar", 12, true, false, "'");
    add_type(1, "CHAR() FOR BIT DATA", "character for bit data", -2, true, false, "x'");
    add_type(1, "MONEY", "money", 3, false, false, "$");
    add_type(1, "SERIAL", "serial", 0, false, false);
    EXPECT_EQ(find_type_index(1, "VARCHAR(20)"), 1);
    EXPECT_EQ(find_type_index(1, "character for bit data"), 2);
    EXPECT_EQ(find_type_index(1, "char for bit data"), 0);
    EXPECT_EQ(col_type_rev(1, "timestamp_x", false), 11);
    EXPECT_EQ(col_type_rev(1, "nothing", false), 1);
    EXPECT_EQ(col_type_rev(1, "serial", false), 1);
    EXPECT_EQ(col_type_rev(1, "serial", true), 0);
    bool has_prefix = false;
    EXPECT_EQ(col_type_name(1, 0, has_prefix), "");
    EXPECT_EQ(col_type_name(1, 12, has_prefix), "varchar");
    EXPECT_TRUE(has_prefix);
    EXPECT_EQ(col_type_name(1, -5, has_prefix), "-5");
    EXPECT_TRUE(type_needs_no_quotes(1, "money"));
    EXPECT_FALSE(type_needs_no_quotes(1, "varchar"));
    EXPECT_FALSE(type_needs_no_quotes(1, "unknown"));
}

// A profile may write a date type's code in either ODBC version's form; a
// lookup by either form finds it, an entry of the very code first.
TEST_F(literals_test, date_types_are_found_by_either_form_of_their_code) {
    add_type(1, "DATETIME", "datetime", 93, false, false);
    add_type(1, "DATE", "date", 91, false, false);
    add_type(1, "TIME", "time", 10, false, false);
    add_type(1, "TIMESTAMP", "timestamp", 11, false, false);
    const struct {
        int code;
        const char* name;
    } cases[] = {{11, "timestamp"}, {93, "datetime"}, {9, "date"}, {91, "date"},
                 {10, "time"},      {92, "time"},     {12, "12"}};
    for (const auto& c : cases) {
        bool has_prefix = false;
        EXPECT_EQ(col_type_name(1, c.code, has_prefix), c.name) << c.code;
    }
}

TEST_F(literals_test, converting_types_between_groups) {
    add_type(3, "BIGINT", "bigint", -5, false, false);
    add_type(3, "NVARCHAR", "nvarchar", -9, true, false);
    add_type(4, "INTEGER", "integer", 4, false, false);
    add_type(5, "VARCHAR", "varchar", 12, true, false);
    add_type(5, "NUMERIC", "numeric", 2, true, true);
    EXPECT_EQ(convert_datatype(3, 3, "bigint"), "bigint");
    EXPECT_EQ(convert_datatype(3, 0, "bigint"), "bigint");
    EXPECT_EQ(convert_datatype(3, 4, "BIGINT"), "/*Unknown datatype*/BIGINT");
    EXPECT_EQ(convert_datatype(3, 4, "NVARCHAR"), "CHARACTER");
    EXPECT_EQ(convert_datatype(3, 5, "NVARCHAR"), "varchar");
    EXPECT_EQ(convert_datatype(3, 5, "BIGINT"), "numeric");
}

// A type as an admin definition reads it, with its length, is found by its
// base name and keeps the length and scale the target's type takes; a type
// the source's list or the target's lacks keeps its name rather than
// becoming CHAR.
TEST_F(literals_test, converting_types_keeps_their_parameters) {
    add_type(3, "varchar(n)", "varchar", 12, true, false);
    add_type(3, "numeric(p,s)", "numeric", 2, true, true);
    add_type(3, "bytea", "bytea", -4, false, false);
    add_type(5, "VARCHAR", "varchar", 12, true, false);
    add_type(5, "DECIMAL(p,s)", "decimal", 3, true, true);
    add_type(5, "CHAR", "char", 1, false, false);
    add_type(6, "NUMERIC", "numeric", 2, false, false);
    const struct {
        int target;
        const char* type;
        const char* converted;
    } cases[] = {
        {5, "varchar(20)", "varchar(20)"},
        {5, "character varying(20)", "varchar(20)"},
        {5, "VARCHAR", "varchar"},
        {5, "numeric(8,2)", "decimal(8,2)"},
        {5, "numeric(8, 2)", "decimal(8,2)"},
        {6, "numeric(8,2)", "numeric"},
        {5, "bytea", "bytea"},
        {5, "geometry(point)", "geometry(point)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert_datatype(3, c.target, c.type), c.converted) << c.type;
}

TEST_F(literals_test, ddl_type_texts) {
    const int group = conns[pg].profile_group;
    add_type(group, "VARCHAR", "varchar", 12, true, false);
    add_type(group, "DECIMAL", "decimal", 3, true, true);
    add_type(group, "INTERVAL DAY() TO SECOND()", "interval day to second", 0, true, true, "",
             true);
    EXPECT_EQ(gen_ddl_type(pg, "VARCHAR", 0, 0), "VARCHAR");
    EXPECT_EQ(gen_ddl_type(pg, "DECIMAL", 0, 2), "DECIMAL");
    EXPECT_EQ(gen_ddl_type(pg, "VARCHAR", 30, 0), "VARCHAR(30)");
    EXPECT_EQ(gen_ddl_type(pg, "DECIMAL", 10, 2), "DECIMAL(10,2)");
    EXPECT_EQ(gen_ddl_type(pg, "INTERVAL DAY TO SECOND", 2, 6), "INTERVAL DAY(2) TO SECOND(6)");
    EXPECT_EQ(gen_ddl_type(pg, "mytype", 5, 0), "mytype(5)");
    // Templates as the shipped profiles write them: placeholders between
    // the parentheses give way to the length and scale.
    add_type(group, "nvarchar(n)", "nvarchar", -9, true, false);
    add_type(group, "numeric(p,s)", "numeric", 2, true, true);
    EXPECT_EQ(gen_ddl_type(pg, "nvarchar", 20, 0), "nvarchar(20)");
    EXPECT_EQ(gen_ddl_type(pg, "numeric", 10, 2), "numeric(10,2)");
    EXPECT_EQ(gen_ddl_type(pg, "numeric", 10, 0), "numeric(10)");
    // A name outside the list that carries its own parameters stands.
    EXPECT_EQ(gen_ddl_type(pg, "VARCHAR2(10)", 10, 0), "VARCHAR2(10)");
    decimal_comma = true;
    EXPECT_EQ(gen_ddl_type(pg, "DECIMAL", 10, 2), "DECIMAL(10, 2)");
    const int ogroup = conns[oracle].profile_group;
    add_type(ogroup, "TIMESTAMP", "timestamp", 93, false, true);
    EXPECT_EQ(gen_ddl_type(oracle, "TIMESTAMP", 0, 6), "TIMESTAMP(6)");
}

}  // namespace
}  // namespace vyx::test
