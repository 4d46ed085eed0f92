/*
 * SQL text is built here for tables that hold each DBMS's types at their extremes, along with the
 * query that shows their contents and the comparison of two such showings. A type_table goes
 * through type_table_statements to be created and filled, then through shown_values_query to be
 * read as one '|'-joined text per row, which expect_same_values splits and pairs by id. Rows are
 * plain value lists matched to the columns by position, with the id first, so a column added or
 * moved must be matched in every row. In a shown expression each % stands for the quoted column
 * name.
 */
#include "support/type_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace vyx::test {
namespace {

// This comes to 20000 * 5 + 3 = 100003 characters, and a value cut short loses its "end". It is
// filled at program start, so the tables that use it must not be built from another source file's
// static initialisers.
const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "long ";
    return s + "end";
}();

type_table pg_table() {
    type_table t;
    // PostgreSQL's create type has no "if not exists", so the block swallows the duplicate error
    // and the statements can be run again. A tf_mood that already exists is kept as it is.
    t.before = {
        "do $$ begin create type tf_mood as enum ('sad', 'happy'); "
        "exception when duplicate_object then null; end $$"};
    // quote_nullable turns NULL into the bare word NULL and puts other values in quotes, so a null
    // and the text 'NULL' differ. It also keeps the cells in place: concat_ws leaves out null
    // arguments, which would shift the later cells to the left.
    t.shown = "quote_nullable(%::text)";
    t.columns = {{"b", "boolean"},
                 {"i2", "smallint"},
                 {"i4", "integer"},
                 {"i8", "bigint"},
                 {"n", "numeric"},
                 {"n30", "numeric(30,10)"},
                 {"r", "real"},
                 {"d", "double precision"},
                 {"dt", "date"},
                 {"t", "time(6)"},
                 {"tt", "time with time zone"},
                 {"ts", "timestamp(6)"},
                 {"tstz", "timestamp with time zone"},
                 {"iv", "interval"},
                 {"u", "uuid"},
                 {"j", "json"},
                 {"jb", "jsonb"},
                 {"arr", "integer[]"},
                 {"tarr", "text[]"},
                 {"by", "bytea"},
                 {"bt", "bit(3)"},
                 {"vb", "bit varying(8)"},
                 {"e", "tf_mood"},
                 {"m", "money"},
                 {"c", "char(5)"},
                 {"vc", "varchar(20)"},
                 {"tx", "text"}};
    // Each row gives the id and then 27 values in the order of the columns. The string literal is
    // broken before the "d" that follows \x93 because a hex escape takes in every hex digit after
    // it, and d is one.
    t.rows = {
        "1, true, -32768, -2147483648, -9223372036854775808, "
        "123456789012345678901234567890.123456789, 12345678901234567890.0123456789, 3.4e38, "
        "1.7976931348623157e308, '0001-01-01', '23:59:59.999999', '12:34:56.5+05:30', "
        "'2024-02-29 13:45:56.123456', '2024-02-29 13:45:56.123456+02', "
        "'1 year 2 mons 3 days 04:05:06.789', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', "
        "'{\"a\": [1, 2.50, \"x\"]}', '{\"k\": \"v\xC3\xBC\", \"n\": 1.50}', '{1,2,NULL,-3}', "
        "'{\"a b\",\"c,d\",\"q\\\"x\",NULL}', '\\x00ff80deadbeef', B'101', B'1', 'happy', 12.34, "
        "'ab', 'it''s', 'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC \\ back'",
        "2, false, 32767, 2147483647, 9223372036854775807, -0.000000000000000000000000000001, "
        "-99999999999999999999.9999999999, 'NaN', 'Infinity', '9999-12-31', '00:00:00', "
        "'00:00:00-12', '1999-12-31 23:59:59', '1970-01-01 00:00:00+00', '-3 days -00:00:01.5', "
        "'00000000-0000-0000-0000-000000000000', '[]', '{}', '{}', '{}', '\\x', B'000', B'', "
        "'sad', -0.01, '', '', ''",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, NULL, 0, 0, 0, 0, 0, '-Infinity', 2.2250738585072014e-308, '2000-02-29', "
        "'24:00:00', '23:59:59.999999-15:59', '0001-01-01 00:00:00', "
        "'9999-12-31 23:59:59.999999+00', '00:00:00', NULL, 'null', '[1, {\"a\": null}]', "
        "'{{1,2},{3,4}}', '{\"\"}', '\\x616263005c78ff00', NULL, NULL, NULL, 0, ' x', "
        "'\xC5\x81\xC3\x93"
        "d\xC5\xBA \"q\"', '" +
            long_text + "'",
        // A float's negative zero, which a bare -0 would make 0.
        "5, NULL, NULL, NULL, NULL, NULL, NULL, '-0', '-0', NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"};
    return t;
}

// Types of one DBMS's own, as columns added to its table: their values in
// each of its rows (the largest, the smallest or empty, NULL, odd ones,
// NULL), as its literals.
struct own_type {
    const char* name;
    const char* type;
    // The index is the row's position: values[0] goes to the first row and values[4] to the fifth.
    const char* values[5];
    // When empty, the table's own shown expression is used.
    const char* shown = "";  // as typed_column's
};

// Quotes are doubled once for the type's own syntax and again for the SQL literal:
// '''it''''s'':3,5' reaches the server as 'it''s':3,5, the word it's at positions 3 and 5.
const own_type pg_own_types[] = {
    {"ip",
     "inet",
     {"'ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff'", "'0.0.0.0/0'", "NULL", "'192.168.100.128/25'",
      "NULL"}},
    {"cr", "cidr", {"'2001:db8::/32'", "'0.0.0.0/0'", "NULL", "'10.1.2.3/32'", "NULL"}},
    {"ma",
     "macaddr",
     {"'ff:ff:ff:ff:ff:ff'", "'00:00:00:00:00:00'", "NULL", "'08:00:2b:01:02:03'", "NULL"}},
    {"m8",
     "macaddr8",
     {"'ff:ff:ff:ff:ff:ff:ff:ff'", "'00:00:00:00:00:00:00:00'", "NULL", "'08:00:2b:01:02:03:04:05'",
      "NULL"}},
    {"xm",
     "xml",
     {"'<a b=\"1 &amp; 2\">M\xC3\xBC &lt;x&gt;<c/></a>'", "''", "NULL", "'<!-- c -->text'",
      "NULL"}},
    {"jp", "jsonpath", {"'$.\"a\"[*]?(@ > 1)'", "'$'", "NULL", "'strict $.\"k\"'", "NULL"}},
    {"lsn", "pg_lsn", {"'FFFFFFFF/FFFFFFFF'", "'0/0'", "NULL", "'16/B374D848'", "NULL"}},
    {"pt",
     "point",
     {"'(1.7976931348623157e+308,-1.7976931348623157e+308)'", "'(0,0)'", "NULL", "'(1.5,-2)'",
      "NULL"}},
    {"li", "line", {"'{1,-1,0}'", "'{0,1,-2.5}'", "NULL", "'{1e+300,0,-1}'", "NULL"}},
    {"ls", "lseg", {"'[(0,0),(1,1)]'", "'[(-1.5,2),(0,0)]'", "NULL", "'[(1,1),(1,1)]'", "NULL"}},
    {"bx", "box", {"'(1,1),(0,0)'", "'(0,0),(0,0)'", "NULL", "'(2.5,1),(-1,-1)'", "NULL"}},
    {"pa", "path", {"'((0,0),(1,1),(2,0))'", "'[(0,0),(1,1)]'", "NULL", "'[(0.5,0.5)]'", "NULL"}},
    {"pg", "polygon", {"'((0,0),(1,1),(2,0))'", "'((0,0))'", "NULL", "'((-1.5,2),(3,4))'", "NULL"}},
    {"ci", "circle", {"'<(0,0),1.5>'", "'<(1,-1),0>'", "NULL", "'<(1e+300,0),1e+300>'", "NULL"}},
    {"tv",
     "tsvector",
     {"'''M\xC3\xBCller'':1A ''a'' ''b'':2'", "''", "NULL", "'''it''''s'':3,5'", "NULL"}},
    {"tq",
     "tsquery",
     {"'''a'' & !''b'''", "'''a'''", "NULL", "'''x'' <-> ( ''y'' | ''z'' )'", "NULL"}},
    {"r4", "int4range", {"'[-2147483648,2147483647)'", "'empty'", "NULL", "'(,)'", "NULL"}},
    {"rn", "numrange", {"'[-1234567890.0123456789,1e30]'", "'empty'", "NULL", "'(,2.25]'", "NULL"}},
    {"rd",
     "daterange",
     {"'[0001-01-01,9999-12-31)'", "'empty'", "NULL", "'[2024-02-29,infinity)'", "NULL"}},
    {"rz",
     "tstzrange",
     {"'[\"2024-02-29 13:45:56.5+02\",infinity)'", "'empty'", "NULL", "'(,)'", "NULL"}},
    {"mr", "int4multirange", {"'{[1,3),[5,7)}'", "'{}'", "NULL", "'{(,)}'", "NULL"}},
};

// MariaDB's address types, its unsigned int past the signed one's range
// and its geometry, whose values are the bytes it stores (an SRID and the
// WKB).
const own_type mariadb_own_types[] = {
    {"i4a", "inet4", {"'255.255.255.255'", "'0.0.0.0'", "NULL", "'192.168.1.1'", "NULL"}},
    {"ui", "int unsigned", {"4294967295", "0", "NULL", "3232235777", "NULL"}},
    {"gm",
     "geometry",
     {"x'000000000101000000000000000000F83F00000000000000C0'", "ST_GeomFromText('POINT(0 0)')",
      "NULL", "ST_GeomFromText('POLYGON((0 0,1 1,1 0,0 0))', 4326)", "NULL"},
     "quote(hex(%))"},
};

// The table with the types of own added as its last columns: after the
// long text of the table's last column, so that a long value stands
// between short ones.
template <std::size_t n>
type_table with_own_types(type_table t, const own_type (&own)[n]) {
    for (const own_type& o : own) {
        // The column and its values are added in the same pass, so the columns and the rows keep
        // the same order and count.
        t.columns.push_back({o.name, o.type, o.shown});
        // Both bounds are needed: MariaDB's table has four rows, so the fifth value is left unused
        // there, while PostgreSQL's five rows take all five. A sixth row would get no value and no
        // longer fit the columns.
        for (std::size_t r = 0; r < t.rows.size() && r < std::size(o.values); ++r)
            t.rows[r] += std::string(", ") + o.values[r];
    }
    return t;
}

}  // namespace

// The list is SQL literals, not plain values: 42 and '42' are an integer and a text, and x'41' is
// a blob. The value at index r is the one in the row with id r + 1 of sqlite_affinity_table.
const std::vector<std::string>& sqlite_affinity_values() {
    static const std::vector<std::string> values = {"42",   "1.5",          "'abc'", "x'00ff41'",
                                                    "'42'", "'2024-01-02'", "0",     "x'41'"};
    return values;
}

// Each row puts one value into every typed column, so a row shows what the declared types do to
// it. The fifth row holds '42': the INTEGER column turns it into an integer, while the TEXT and
// BLOB columns keep the text.
type_table sqlite_affinity_table() {
    type_table t;
    const char* const columns[][2] = {
        {"b", "BLOB"},    {"bo", "BOOLEAN"},       {"d", "DATE"},    {"dt", "DATETIME"},
        {"n", "NUMERIC"}, {"de", "DECIMAL(10,2)"}, {"i", "INTEGER"}, {"r", "REAL"},
        {"tx", "TEXT"},   {"ch", "CHAR(5)"}};
    for (const auto& c : columns) t.columns.push_back({c[0], c[1]});
    const std::vector<std::string>& values = sqlite_affinity_values();
    for (std::size_t r = 0; r < values.size(); ++r) {
        std::string row = std::to_string(r + 1);
        // The value is repeated once for each column present at this point, which is ten.
        for (std::size_t c = 0; c < t.columns.size(); ++c) row += ", " + values[r];
        t.rows.push_back(row + ", 'r" + std::to_string(r + 1) + "'");
    }
    // This column must come after the row loop, or each row would repeat the value once more and
    // have one value too many. Its bare % shows the label as it is, such as r1.
    t.columns.push_back({"name", "text", "%"});
    // The '|' inside makes two cells of each typed column, the quoted value and then its storage
    // class: an integer 42 shows as 42|integer.
    t.shown = "quote(%) || '|' || typeof(%)";
    return t;
}

const std::vector<std::string>& sqlite_edge_reals() {
    // Each text is one SQLite reads as the double it stands for. SQLite
    // reads the doubles of the products from no decimal text (a sweep of
    // random bit patterns found about 8% of those between 4e-308 and
    // 8e-292 so, and none elsewhere): they are a double SQLite reads
    // exactly times 2^-64 (4.0003366234219403e-308, -3.3065029793676625e-307,
    // 2.105519423941951e-305, 1.2283018115435821e-293, 7.9231319111552985e-292).
    static const std::string half_64 = "5.42101086242752217003726400434970855712890625e-20";
    // The position decides the id in sqlite_table, which numbers these from 13, so 5e-324 is row
    // 17. New values at the end leave the earlier ids alone. The products are in parentheses so
    // that each stays one expression wherever it is placed.
    static const std::vector<std::string> reals = {"-1.23456789012345676e-300",
                                                   "7.0180727306000006e+02",
                                                   "-5.6750114825705954e+215",
                                                   "1.5533999999999999e-07",
                                                   "5e-324",
                                                   "-5e-324",
                                                   "2.2250738585072014e-308",
                                                   "1.7976931348623157e+308",
                                                   "-1.7976931348623157e+308",
                                                   "9007199254740993",
                                                   "-0.0",
                                                   "1e-308",
                                                   "1e308",
                                                   "0.30000000000000004",
                                                   "-2.2250738585072014e-308",
                                                   "2.225073858507201e-308",
                                                   "-4.94e-322",
                                                   "1.23456789e-315",
                                                   "(7.3793185900951955e-289*" + half_64 + ")",
                                                   "(-6.0994214239353404e-288*" + half_64 + ")",
                                                   "(3.883997795568153e-286*" + half_64 + ")",
                                                   "(2.265816916281828e-274*" + half_64 + ")",
                                                   "(1.4615598662732304e-272*" + half_64 + ")"};
    return reals;
}

namespace {

type_table sqlite_table() {
    type_table t;
    // quote also returns the word NULL for a null. This matters because the cells are joined with
    // ||, where a single null would make the whole row null.
    t.shown = "quote(%)";
    t.columns = {{"i", "integer"},    {"r", "real"},  {"n", "numeric"},  {"dc", "decimal(18,4)"},
                 {"t", "text"},       {"b", "blob"},  {"d", "date"},     {"ts", "timestamp"},
                 {"dtm", "datetime"}, {"tm", "time"}, {"bo", "boolean"}, {"vc", "varchar(20)"},
                 {"c", "char(5)"}};
    // The ids are given explicitly, so the gap between 6 and 11 does no harm. 9e999 is beyond the
    // range of a double, and SQLite reads it as infinity, so rows 4 and 5 hold plus and minus
    // infinity in column r.
    t.rows = {
        "1, -9223372036854775808, 3.0, 123456789012345678, 12345.6789, "
        "'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC it''s', x'00ff80deadbeef', '2024-02-29', "
        "'2024-02-29 13:45:56.123', '2024-02-29T13:45:56.123456+05:30', '13:45:56.789', 1, "
        "'a,b', 'ab'",
        "2, 9223372036854775807, 0.1, -1.5, -0.5, '', x'', '0001-01-01', '1999-12-31 23:59:59', "
        "'2024-01-01 00:00:00', '00:00:00', 0, '', ''",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, 0, 9e999, 0, 0, '" + long_text +
            "', x'00', '9999-12-31', '2000-02-29 00:00:00.000001', '2024-02-29 13:45:56Z', "
            "'24:00:00', NULL, '\xC5\x81\xC3\x93"
            "d\xC5\xBA \"q\"', ' x'",
        "5, 1, -9e999, 1e18, 99999999999999.9999, 'line 1' || char(10) || 'line 2' || char(9), "
        "x'ff', NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "6, NULL, 1e308, NULL, NULL, 'NULL', x'4e554c4c', NULL, NULL, NULL, NULL, NULL, "
        "'(null)', '(blank)'",
        // REALs past the 15 digits SQLite's driver gives of them, in a REAL
        // column and in NUMERIC and DECIMAL ones, which keep them as REALs.
        "11, NULL, 0.1 + 0.2, 0.1 + 0.2, 1.2345678901234567, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL",
        "12, NULL, -1.2345678901234567, -1.2345678901234567, 0.1 + 0.2, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL"};
    // REALs whose shortest text SQLite reads as a neighbouring double, the
    // smallest and largest ones, a denormal, -0 and 2^53 + 1 made a REAL.
    const std::vector<std::string>& reals = sqlite_edge_reals();
    // The ids go on from 13 because the fixed rows end at 12; a fixed row added above with a
    // higher id would clash with these. The 23 values take ids 13 to 35. The integer
    // 9007199254740993 is row 22, and column r stores it as 9007199254740992, the nearest double.
    for (std::size_t k = 0; k < reals.size(); ++k)
        t.rows.push_back(std::to_string(13 + k) + ", NULL, " + reals[k] +
                         ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
    return t;
}

type_table mariadb_table() {
    type_table t;
    t.shown = "quote(%)";
    // The character set is named on the table so that the Polish and East Asian letters can be
    // stored whatever the server's default is.
    t.options = " default charset=utf8mb4";
    // Binary columns are shown in hex and BIT ones in binary digits, so that no raw bytes reach
    // the output: b'101' shows as '101'. The timestamp column says null outright because MariaDB
    // can otherwise make it NOT NULL and store the current time for the NULL of row 3.
    t.columns = {{"b", "boolean"},
                 {"ti", "tinyint"},
                 {"si", "smallint"},
                 {"mi", "mediumint"},
                 {"i", "int"},
                 {"bi", "bigint"},
                 {"ubi", "bigint unsigned"},
                 {"n", "decimal(30,10)"},
                 {"f", "float"},
                 {"d", "double"},
                 {"dt", "date"},
                 {"t", "time(6)"},
                 {"dtm", "datetime(6)"},
                 {"ts", "timestamp(6) null default null"},
                 {"y", "year"},
                 {"bn", "binary(4)", "quote(hex(%))"},
                 {"vb", "varbinary(20)", "quote(hex(%))"},
                 {"bl", "blob", "quote(hex(%))"},
                 {"bt", "bit(3)", "quote(bin(%))"},
                 {"b1", "bit(1)", "quote(bin(%))"},
                 {"e", "enum('a','b')"},
                 {"st", "set('x','y')"},
                 {"j", "json"},
                 {"u", "uuid"},
                 {"ip", "inet6"},
                 {"c", "char(5)"},
                 {"vc", "varchar(20)"},
                 {"tx", "text"},
                 {"lt", "longtext"}};
    // MariaDB reads backslash escapes in strings by default, so the four backslashes here are two
    // in the SQL and one in the stored text. The empty value for binary(4) in row 2 is padded to
    // four zero bytes and shows as '00000000'.
    t.rows = {
        "1, true, -128, -32768, -8388608, -2147483648, -9223372036854775808, "
        "18446744073709551615, 12345678901234567890.0123456789, 3.40282e38, "
        "1.7976931348623157e308, '1000-01-01', '-838:59:59.999999', "
        "'2024-02-29 13:45:56.123456', '2024-02-29 13:45:56.123456', 2155, x'00ff8000', "
        "x'00ff80deadbeef', x'00ff80', b'101', b'1', 'b', 'x,y', '{\"a\": [1, 2.50, \"x\"]}', "
        "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '::1', 'ab', 'it''s', "
        "'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC \\\\ back', 'x'",
        "2, false, 127, 32767, 8388607, 2147483647, 9223372036854775807, 0, -0.0000000001, -1.5, "
        "0.1, '9999-12-31', '838:59:59', '1000-01-01 00:00:00', '1970-01-01 00:00:01', 1901, "
        "x'', x'', x'', b'000', b'0', 'a', '', '[]', '00000000-0000-0000-0000-000000000000', "
        "'2001:db8::ff00:42:8329', '', '', '', ''",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL",
        "4, NULL, 0, 0, 0, 0, 0, 1, 99999999999999999999.9999999999, -1.17549e-38, "
        "2.2250738585072014e-308, '2000-02-29', '00:00:00.000001', '9999-12-31 23:59:59.999999', "
        "'2038-01-18 00:00:00.999999', 2000, x'ffffffff', x'00', x'ff', b'111', NULL, NULL, 'y', "
        "'null', NULL, NULL, ' x', '\xC5\x81\xC3\x93"
        "d\xC5\xBA \"q\"', '(null)', '" +
            long_text + "'"};
    return t;
}

// The values table's rows: the largest, smallest and a denormal double
// (and their negatives), texts with non-ASCII letters, an empty one, a lone
// blank, CR LF and one that reads like SQLite's text of a blob, blobs of 0,
// 1 and 3 bytes in every binary column; then the large blob (column bl)
// and, where the DBMS holds one, a text with a NUL (row 5, column t).
type_table value_table(dbms d, const std::vector<std::string>& blobs, const std::string& large,
                       const std::string& nul_text) {
    const bool pg = d == dbms::pg;
    type_table t;
    const std::string dbl = pg ? "double precision" : d == dbms::sqlite ? "real" : "double";
    const std::string txt = d == dbms::mariadb ? "longtext" : "text";
    // Texts and bytes shown by their digits, on SQLite with their storage
    // class: a text and a blob of the same bytes differ, and a line break
    // inside a value does not end the client's row.
    const std::string text_shown = d == dbms::sqlite ? "typeof(%) || ':' || hex(%)"
                                   : pg              ? "quote_nullable(encode(convert_to(%, "
                                                       "'UTF8'), 'hex'))"
                                                     : "quote(hex(%))";
    // PostgreSQL's encode takes bytea directly, whereas a text must first go through convert_to;
    // the other two use the same expression for both kinds.
    const std::string blob_shown = d == dbms::sqlite ? text_shown
                                   : pg              ? "quote_nullable(encode(%, 'hex'))"
                                                     : text_shown;
    // The large blob by its length and digest once it is past 64 KiB: the
    // client's hex of megabytes, written, read and compared twice a case,
    // was most of each case's time, and the digest tells the same bytes.
    const std::string large_shown =
        d == dbms::sqlite ? "typeof(%) || ':' || case when length(%) > 65536 then 'sha3 ' || "
                            "hex(sha3(%)) || ', ' || length(%) || ' bytes' else hex(%) end"
        : pg ? "quote_nullable(case when octet_length(%) > 65536 then 'md5 ' || md5(%) || ', ' "
               "|| octet_length(%) || ' bytes' else encode(%, 'hex') end)"
             : "quote(if(length(%) > 65536, concat('md5 ', md5(%), ', ', length(%), ' bytes'), "
               "hex(%)))";
    // Only the two double columns fall back on this, as every other column below brings its own
    // expression.
    t.shown = pg ? "quote_nullable(%::text)" : "quote(%)";
    if (d == dbms::mariadb) t.options = " default charset=utf8mb4";
    // Two of the names are not ASCII, so the quoting and encoding of column names are exercised
    // along with the values.
    t.columns = {{"\xC3\xA9", dbl},
                 {"dn", dbl},
                 {"\xE6\x9D\xB1\xE4\xBA\xAC", txt, text_shown},
                 {"t", txt, text_shown}};
    // One column is made for each type in blobs, named b1, b2 and so on; the row builder below
    // counts on the same number.
    for (std::size_t k = 0; k < blobs.size(); ++k)
        t.columns.push_back({"b" + std::to_string(k + 1), blobs[k], blob_shown});
    // The large value goes into a column of the last type in blobs, so the list must not be empty
    // and must end with a type that can hold it. MariaDB's list ends in longblob, since a tinyblob
    // takes no more than 255 bytes.
    t.columns.push_back({"bl", blobs.back(), large_shown});
    // Each DBMS has its own way to write control characters in SQL; all three forms give the four
    // bytes a, CR, LF, b.
    const std::string cr_lf = d == dbms::mariadb ? "concat('a', char(13), char(10), 'b')"
                              : pg               ? "E'a\\r\\nb'"
                                                 : "'a' || char(13, 10) || 'b'";
    // The hex 00ff41 becomes '\x00ff41' for PostgreSQL and x'00ff41' for the others.
    auto bytes = [&](const std::string& hex) { return pg ? "'\\x" + hex + "'" : "x'" + hex + "'"; };
    // The same blob goes into every b column and NULL into bl. The values passed in must already
    // hold the id and the four leading columns.
    auto row = [&](const std::string& values, const std::string& blob) {
        std::string r = values;
        for (std::size_t k = 0; k < blobs.size(); ++k) r += ", " + blob;
        return r + ", NULL";
    };
    // The smallest is the least normal double, and the denormal is the least positive one of all.
    const std::string largest = "1.7976931348623157e308", smallest = "2.2250738585072014e-308",
                      denormal = "4.9406564584124654e-324";
    t.rows = {row("1, " + largest + ", " + smallest + ", '\xC3\xA9t\xC3\xA9', ' '", bytes("")),
              row("2, -" + largest + ", " + denormal + ", '', " + cr_lf, bytes("00")),
              row("3, 0.1, -" + denormal + ", NULL, 'X''00FF41'''", bytes("00ff41"))};
    // Row 4 is NULL everywhere but in bl, so the large value stands alone. The four NULLs here are
    // for the leading columns, and the loop adds one for each b column.
    std::string big = "4, NULL, NULL, NULL, NULL";
    for (std::size_t k = 0; k < blobs.size(); ++k) big += ", NULL";
    t.rows.push_back(big + ", " + large);
    // Row 5 exists only when there is a text with a NUL to store; otherwise the table ends at row
    // 4.
    if (!nul_text.empty()) t.rows.push_back(row("5, 1e-300, 1e300, ' ', " + nul_text, "NULL"));
    return t;
}

}  // namespace

// That is 7340032 bytes for MariaDB and 16777216 for the others.
std::size_t large_bytes(dbms d) {
    return d == dbms::mariadb ? std::size_t{7} << 20 : std::size_t{16} << 20;
}

type_table value_table_for(dbms d, std::size_t large) {
    // Zero asks for the DBMS's default size.
    if (large == 0) large = large_bytes(d);
    // Outside SQLite, the blob is this many three-byte patterns and one closing zero byte. The
    // default sizes come out exact, as they leave 1 when divided by 3: 16777216 / 3 = 5592405, and
    // 5592405 * 3 + 1 = 16777216. Other sizes can be one byte off: 9 gives 10. SQLite's zeroblob
    // has exactly the size asked for.
    const std::string thirds = std::to_string(large / 3);
    switch (d) {
        case dbms::sqlite:
            // SQLite holds a text with a NUL, but its driver ends the text
            // there: no row of it here.
            return value_table(d, {"blob", "bytea", "varbinary(20)", "longblob"},
                               "zeroblob(" + std::to_string(large) + ")", "");
        case dbms::pg:
            // The repetition is of hex text, so the server builds a string twice the blob's size
            // before decode halves it.
            return value_table(d, {"bytea"},
                               "decode(repeat('00ff41', " + thirds + ") || '00', 'hex')", "");
        // This is the MariaDB case, and the only one that passes a text with a NUL.
        default:
            return value_table(d, {"blob", "varbinary(20)", "tinyblob", "longblob"},
                               "concat(repeat(x'00ff41', " + thirds + "), x'00')",
                               "concat('a', char(0), 'b')");
    }
}

// The DBMS's own types are appended here, so pg_table and mariadb_table alone lack them; SQLite
// has none to add.
type_table type_table_for(dbms d) {
    return d == dbms::pg       ? with_own_types(pg_table(), pg_own_types)
           : d == dbms::sqlite ? sqlite_table()
                               : with_own_types(mariadb_table(), mariadb_own_types);
}

// MariaDB by default reads double quotes as a string, hence the backticks. The name is put in
// unchanged, so it must not contain the quote character.
std::string quoted_name(dbms d, const std::string& name) {
    return d == dbms::mariadb ? "`" + name + "`" : "\"" + name + "\"";
}

std::vector<std::string> type_table_statements(const type_table& t, dbms d, const std::string& name,
                                               bool filled) {
    // The statements must run in this order: the types the columns refer to, the drop of an
    // earlier table, the create, and then the rows.
    std::vector<std::string> out = t.before;
    out.push_back("drop table if exists " + quoted_name(d, name));
    // The key is not among t.columns, yet each row begins with its value. The inserts name no
    // columns, so this position is what matches them.
    std::string cols = "id integer primary key";
    for (const typed_column& col : t.columns)
        cols += ", " + quoted_name(d, col.name) + " " + col.type;
    out.push_back("create table " + quoted_name(d, name) + " (" + cols + ")" + t.options);
    // With filled false the list ends at the create, which leaves an empty table.
    if (filled)
        for (const std::string& r : t.rows)
            out.push_back("insert into " + quoted_name(d, name) + " values (" + r + ")");
    return out;
}

std::string shown_values_query(const type_table& t, dbms d, const std::string& name,
                               const std::vector<std::string>& skipped) {
    // SQLite joins the cells with ||, but MariaDB by default reads || as a logical or, so the
    // others use concat_ws. With one column i, SQLite's query on table x is: select id || '|' ||
    // quote("i") from "x" order by id.
    std::string list = d == dbms::sqlite ? "id" : "concat_ws('|', id";
    for (const typed_column& col : t.columns) {
        // A skipped column gives no cell at all, so expect_same_values must be given the same list
        // or its names will not match the cells.
        if (std::find(skipped.begin(), skipped.end(), col.name) != skipped.end()) continue;
        std::string shown = col.shown.empty() ? t.shown : col.shown;
        // Every % is replaced, as some expressions name the column several times. The search
        // resumes at the start of the inserted name, so a column name must not contain a % itself,
        // or the loop would not end.
        for (std::size_t at = shown.find('%'); at != std::string::npos; at = shown.find('%', at))
            shown.replace(at, 1, quoted_name(d, col.name));
        list += d == dbms::sqlite ? " || '|' || " + shown : ", " + shown;
    }
    if (d != dbms::sqlite) list += ")";
    return "select " + list + " from " + quoted_name(d, name) + " order by id";
}

// Empty cells are kept: "1||x" gives three cells, and an empty row gives one empty cell, so the
// first cell can be read without a check.
std::vector<std::string> shown_cells(const std::string& row) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t bar = row.find('|', start);
        // At the last cell bar is npos, and the huge length that results makes substr take the
        // rest of the row.
        out.push_back(row.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

void expect_same_values(const type_table& t, const std::vector<std::string>& copy,
                        const std::vector<std::string>& source,
                        const std::vector<std::string>& skipped) {
    // The names are built as shown_values_query builds its cells, id first and skipped columns
    // left out, so names[c] belongs to cell c.
    std::vector<std::string> names = {"id"};
    for (const typed_column& col : t.columns)
        if (std::find(skipped.begin(), skipped.end(), col.name) == skipped.end())
            names.push_back(col.name);
    // Rows pair by their key: a row missing from the copy is named once,
    // not as a difference in every row after it.
    std::map<std::string, std::vector<std::string>> copied;
    for (const std::string& row : copy) {
        std::vector<std::string> a = shown_cells(row);
        // std::move is only a cast, so a[0] is still read as the key before the assignment empties
        // a. If two rows have the same id, the later one is kept.
        copied[a[0]] = std::move(a);
    }
    // The loop below goes through the source's rows alone, so this count is what reveals an extra
    // or repeated row in the copy.
    EXPECT_EQ(copy.size(), source.size()) << "rows";
    for (const std::string& row : source) {
        const std::vector<std::string> b = shown_cells(row);
        const auto found = copied.find(b[0]);
        if (found == copied.end()) {
            ADD_FAILURE() << "row " << b[0] << " is not in the copy";
            continue;
        }
        const std::vector<std::string>& a = found->second;
        // Cell 0 is the key that paired the rows, so the comparison starts at 1. It stops at the
        // shortest of the three lists, and the size check after it reports cells missing on either
        // side. Values are compared as a condition and cut to 200 characters in the message, so a
        // long text is not printed whole.
        for (std::size_t c = 1; c < a.size() && c < b.size() && c < names.size(); ++c)
            EXPECT_TRUE(a[c] == b[c])
                << "row " << b[0] << ", column " << names[c] << ": the copy holds "
                << a[c].substr(0, 200) << " where the source holds " << b[c].substr(0, 200);
        EXPECT_EQ(a.size(), b.size()) << "row " << b[0];
    }
}

}  // namespace vyx::test
