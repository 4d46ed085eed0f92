// Every type of SQLite, PostgreSQL and MariaDB through every way a value
// leaves one of them for another, on every ordered pair: LOAD from a table
// of the other connection (into a table the target's client made, and into
// one TABCREATE makes), EXPORT CSV read back by LOAD, the INSERT form run by
// the target's client, and DATACOMP with its resync script run by the
// target's client. One table per DBMS holds every type in its columns and a
// few rows of edge values; the source's client reads each value before, the
// target's client after, and each must arrive as the same value, or its row
// be refused with a reason the run counts. Values that cannot arrive are
// named below with the reason.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// How a column's values are written for each client and read back in one
// form: what counts as the same value.
enum class kind {
    integer,
    decimal,  // 1.5 and 1.50 are one value
    float8,   // the same double, bit for bit
    float4,   // the same single-precision float
    boolean,  // t, true and 1 are one truth value
    date,
    clock,       // a time of day or a timestamp: 12:00:00.5 and 12:00:00.500000 are one
    instant,     // a time-zoned timestamp: the instant, read as UTC wall time
    text,        // the bytes of a text
    fixed_text,  // the bytes of a CHAR(n)'s text without its trailing blanks
    uuid,        // a uuid in either case
    bytes,       // the bytes of a binary value
    bits,        // a bit string by its binary digits, the first bit first
};

// Marks the NUL character inside a value of the table below.
constexpr const char* nul_mark = "<NUL>";
const char* const null = nullptr;

// A column of the table on every DBMS: its type on each, how its values
// compare, and its value in each row (null: SQL NULL). Types a DBMS has
// not are held as texts there.
struct matrix_column {
    const char* name;
    const char *sqlite, *pg, *mariadb;
    kind how;
    const char* values[5];
};

// Rows: 1 the largest values, 2 the smallest, 3 NULL in every column, 4
// values that look like something else, 5 a text holding a NUL (only its
// column set: a DBMS that refuses it refuses that row alone).
const matrix_column matrix_columns[] = {
    {"i2", "SMALLINT", "smallint", "smallint", kind::integer, {"32767", "-32768", null, "0", null}},
    {"i4",
     "INTEGER",
     "integer",
     "int",
     kind::integer,
     {"2147483647", "-2147483648", null, "-1", null}},
    {"i8",
     "BIGINT",
     "bigint",
     "bigint",
     kind::integer,
     {"9223372036854775807", "-9223372036854775808", null, "0", null}},
    // MariaDB's unsigned integers at their limits and past the signed
    // ones; a SQLite INTEGER holds no number past 2^63 - 1, its TEXT keeps
    // the digits.
    {"u1",
     "INTEGER",
     "smallint",
     "tinyint unsigned",
     kind::integer,
     {"255", "0", null, "128", null}},
    {"u2",
     "INTEGER",
     "integer",
     "smallint unsigned",
     kind::integer,
     {"65535", "0", null, "32768", null}},
    {"u3",
     "INTEGER",
     "integer",
     "mediumint unsigned",
     kind::integer,
     {"16777215", "0", null, "8388608", null}},
    {"u4",
     "INTEGER",
     "bigint",
     "int unsigned",
     kind::integer,
     {"4294967295", "0", null, "3232235777", null}},
    {"u8",
     "TEXT",
     "numeric(20)",
     "bigint unsigned",
     kind::decimal,
     {"18446744073709551615", "0", null, "9223372036854775808", null}},
    {"dc",
     "NUMERIC(12,2)",
     "numeric(12,2)",
     "decimal(12,2)",
     kind::decimal,
     {"9999999999.99", "-9999999999.99", null, "1.5", null}},
    // PostgreSQL's money at its limits, past the digits a double keeps.
    {"mo",
     "TEXT",
     "money",
     "decimal(19,2)",
     kind::decimal,
     {"92233720368547758.07", "-92233720368547758.08", null, "1234567890123456.78", null}},
    {"nb",
     "TEXT",
     "numeric(38,10)",
     "decimal(38,10)",
     kind::decimal,
     {"1234567890123456789012345678.0123456789", "-0.0000000001", null, "0", null}},
    {"f8",
     "REAL",
     "double precision",
     "double",
     kind::float8,
     {"1.7976931348623157e308", "-2.2250738585072014e-308", null, "0.30000000000000004", null}},
    {"fz",
     "REAL",
     "double precision",
     "double",
     kind::float8,
     {"-85.83333333333333", "1e-310", null, "-0", null}},
    {"f4",
     "REAL",
     "real",
     "float",
     kind::float4,
     {"3.4028234e38", "-1.1754944e-38", null, "0.1", null}},
    {"bo", "BOOLEAN", "boolean", "boolean", kind::boolean, {"1", "0", null, "1", null}},
    {"dt",
     "DATE",
     "date",
     "date",
     kind::date,
     {"9999-12-31", "0001-01-01", null, "2024-02-29", null}},
    {"tm",
     "TIME",
     "time(6)",
     "time(6)",
     kind::clock,
     {"23:59:59.999999", "00:00:00", null, "12:34:56.5", null}},
    {"tz",
     "TEXT",
     "time(6) with time zone",
     "varchar(40)",
     kind::clock,
     {"23:59:59.999999-15:59", "00:00:00+12", null, "12:34:56.5+05:30", null}},
    {"ts",
     "TIMESTAMP",
     "timestamp(6)",
     "datetime(6)",
     kind::clock,
     {"9999-12-31 23:59:59.999999", "0001-01-01 00:00:00", null, "2024-02-29 13:45:56.5", null}},
    // The instants MariaDB's TIMESTAMP holds at its limits, given in UTC.
    {"tt",
     "TEXT",
     "timestamp(3) with time zone",
     "timestamp(3) null",
     kind::instant,
     {"2038-01-19 03:14:07.999", "1970-01-01 00:00:01", null, "2024-02-29 11:45:56.125", null}},
    {"iv",
     "INTERVAL",
     "interval",
     "varchar(60)",
     kind::text,
     {"1 year 2 mons 3 days 04:05:06.789", "-178000000 years", null, "00:00:00", null}},
    {"uu",
     "UUID",
     "uuid",
     "uuid",
     kind::uuid,
     {"ffffffff-ffff-ffff-ffff-ffffffffffff", "00000000-0000-0000-0000-000000000000", null,
      "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", null}},
    {"js",
     "JSON",
     "json",
     "json",
     kind::text,
     {"{\"a\": [1, 2.50, \"x\"], \"k\": \"v\xC3\xBC \xF0\x9F\x98\x80\"}", "[]", null, "null",
      null}},
    {"jb",
     "JSONB",
     "jsonb",
     "json",
     kind::text,
     {"{\"a\": [1, 2.50, \"x\"], \"k\": \"v\xC3\xBC\"}", "{}", null, "\"NULL\"", null}},
    {"bn",
     "BLOB",
     "bytea",
     "longblob",
     kind::bytes,
     {"00FF80DEADBEEF0D0A", "", null, "4E554C4C", null}},
    // Bit strings, which MariaDB's BIT(n) holds as a number of n bits; a
    // SQLite TEXT keeps the digits.
    {"b1", "TEXT", "bit(1)", "bit(1)", kind::bits, {"1", "0", null, "1", null}},
    {"b5", "TEXT", "bit(5)", "bit(5)", kind::bits, {"11111", "00000", null, "10101", null}},
    {"b64",
     "TEXT",
     "bit(64)",
     "bit(64)",
     kind::bits,
     {"1111111111111111111111111111111111111111111111111111111111111111",
      "0000000000000000000000000000000000000000000000000000000000000000", null,
      "1000000000000000000000000000000000000000000000000000000000000000", null}},
    {"tx", "TEXT", "text", "text", kind::text, {"line 1\r\nline 2\r\n", "", null, "NULL", null}},
    {"t4",
     "VARCHAR(40)",
     "varchar(40)",
     "varchar(40)",
     kind::text,
     {"\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E M\xC3\xBCller", "it's, \"q\"; a|b", null, "(null)", null}},
    {"tn", "TEXT", "text", "text", kind::text, {null, null, null, null, "a<NUL>b"}},
    // A CHAR(n), which PostgreSQL's driver pads to n and MariaDB's does not;
    // both DBMSs compare it without its trailing blanks.
    {"ch",
     "CHAR(5)",
     "char(5)",
     "char(5)",
     kind::fixed_text,
     {"\xC3\xA9t\xC3\xA9'\\", "", null, " x", null}},
    // SQLite columns declared with the names other DBMSs give their
    // types, as databases moved into SQLite are (TINYINT, YEAR, ENUM,
    // BINARY(4), XML, INET, and above INTERVAL, UUID, JSON): SQLite's
    // affinity rules read several of the names as numbers, and the columns
    // still hold texts and bytes. A YEAR column has numeric affinity, which
    // TABCREATE makes a decimal.
    {"i1", "TINYINT", "smallint", "tinyint", kind::integer, {"127", "-128", null, "-1", null}},
    {"i3",
     "MEDIUMINT",
     "integer",
     "mediumint",
     kind::integer,
     {"8388607", "-8388608", null, "0", null}},
    {"yr", "YEAR", "smallint", "year", kind::decimal, {"2155", "1901", null, "2000", null}},
    // Labels of an enumeration and members of a set; PostgreSQL's enum is
    // a type of the table's own.
    {"en",
     "ENUM",
     "mx_mood",
     "enum('a','it''s','M\xC3\xBCller')",
     kind::text,
     {"M\xC3\xBCller", "a", null, "it's", null}},
    {"st", "TEXT", "text", "set('x','y','z')", kind::text, {"x,y,z", "", null, "y", null}},
    // A fixed length of bytes, which MariaDB pads with zeros.
    {"bf",
     "BINARY(4)",
     "bytea",
     "binary(4)",
     kind::bytes,
     {"00FF8000", "00000000", null, "4E554C4C", null}},
    {"vy", "VARBINARY(20)", "bytea", "varbinary(20)", kind::bytes, {"00", "", null, "FF00", null}},
    {"vbt",
     "TEXT",
     "bit varying(64)",
     "varchar(64)",
     kind::text,
     {"1111111111111111111111111111111111111111111111111111111111111111", "", null, "0010", null}},
    // PostgreSQL's types of its own: the other DBMSs hold their texts.
    {"ip",
     "INET",
     "inet",
     "varchar(50)",
     kind::text,
     {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "0.0.0.0/0", null, "192.168.100.128/25", null}},
    {"cr",
     "TEXT",
     "cidr",
     "varchar(50)",
     kind::text,
     {"2001:db8::/32", "0.0.0.0/0", null, "10.1.2.3/32", null}},
    {"ma",
     "TEXT",
     "macaddr",
     "varchar(20)",
     kind::text,
     {"ff:ff:ff:ff:ff:ff", "00:00:00:00:00:00", null, "08:00:2b:01:02:03", null}},
    {"m8",
     "TEXT",
     "macaddr8",
     "varchar(30)",
     kind::text,
     {"ff:ff:ff:ff:ff:ff:ff:ff", "00:00:00:00:00:00:00:00", null, "08:00:2b:01:02:03:04:05", null}},
    {"xm",
     "XML",
     "xml",
     "longtext",
     kind::text,
     {"<a b=\"1 &amp; 2\">M\xC3\xBC &lt;x&gt;<c/></a>", "", null, "<!-- c -->text", null}},
    {"jp",
     "TEXT",
     "jsonpath",
     "varchar(100)",
     kind::text,
     {"$.\"a\"[*]?(@ > 1)", "$", null, "strict $.\"k\"", null}},
    {"lsn",
     "TEXT",
     "pg_lsn",
     "varchar(20)",
     kind::text,
     {"FFFFFFFF/FFFFFFFF", "0/0", null, "16/B374D848", null}},
    {"pt",
     "TEXT",
     "point",
     "varchar(100)",
     kind::text,
     {"(1.7976931348623157e+308,-1.7976931348623157e+308)", "(0,0)", null, "(1.5,-2)", null}},
    {"li",
     "TEXT",
     "line",
     "varchar(100)",
     kind::text,
     {"{1,-1,0}", "{0,1,-2.5}", null, "{1e+300,0,-1}", null}},
    {"ls",
     "TEXT",
     "lseg",
     "varchar(100)",
     kind::text,
     {"[(0,0),(1,1)]", "[(-1.5,2),(0,0)]", null, "[(1,1),(1,1)]", null}},
    {"bx",
     "TEXT",
     "box",
     "varchar(100)",
     kind::text,
     {"(1,1),(0,0)", "(0,0),(0,0)", null, "(2.5,1),(-1,-1)", null}},
    {"pa",
     "TEXT",
     "path",
     "longtext",
     kind::text,
     {"((0,0),(1,1),(2,0))", "[(0,0),(1,1)]", null, "[(0.5,0.5)]", null}},
    {"pg",
     "TEXT",
     "polygon",
     "longtext",
     kind::text,
     {"((0,0),(1,1),(2,0))", "((0,0))", null, "((-1.5,2),(3,4))", null}},
    {"ci",
     "TEXT",
     "circle",
     "varchar(100)",
     kind::text,
     {"<(0,0),1.5>", "<(1,-1),0>", null, "<(1e+300,0),1e+300>", null}},
    {"tv",
     "TEXT",
     "tsvector",
     "longtext",
     kind::text,
     {"'M\xC3\xBCller':1A 'a' 'b':2", "", null, "'it''s':3,5", null}},
    {"tq",
     "TEXT",
     "tsquery",
     "longtext",
     kind::text,
     {"'a' & !'b'", "'a'", null, "'x' <-> ( 'y' | 'z' )", null}},
    // Ranges and multiranges: their texts.
    {"r4",
     "TEXT",
     "int4range",
     "varchar(100)",
     kind::text,
     {"[-2147483648,2147483647)", "empty", null, "(,)", null}},
    {"r8",
     "TEXT",
     "int8range",
     "varchar(100)",
     kind::text,
     {"[-9223372036854775808,9223372036854775807)", "empty", null, "[1,2)", null}},
    {"rn",
     "TEXT",
     "numrange",
     "varchar(100)",
     kind::text,
     {"[-1234567890.0123456789,1000000000000000000000000000000]", "empty", null, "(,2.25]", null}},
    {"rd",
     "TEXT",
     "daterange",
     "varchar(100)",
     kind::text,
     {"[0001-01-01,9999-12-31)", "empty", null, "[2024-02-29,infinity)", null}},
    {"rs",
     "TEXT",
     "tsrange",
     "varchar(100)",
     kind::text,
     {"[\"2024-02-29 13:45:56.5\",infinity)", "empty", null, "(,)", null}},
    {"mr",
     "TEXT",
     "int4multirange",
     "varchar(100)",
     kind::text,
     {"{[1,3),[5,7)}", "{}", null, "{(,)}", null}},
    {"mn",
     "TEXT",
     "nummultirange",
     "varchar(100)",
     kind::text,
     {"{[1.5,2.25],(3,)}", "{}", null, "{[1,1]}", null}},
    // Ranges of instants, written in the offset of PostgreSQL's sessions
    // here (America/Caracas, -04 all year): its client writes them so.
    {"rz",
     "TEXT",
     "tstzrange",
     "varchar(100)",
     kind::text,
     {"[\"2024-02-29 13:45:56.5-04\",infinity)", "empty", null, "(,)", null}},
    {"mz",
     "TEXT",
     "tstzmultirange",
     "varchar(100)",
     kind::text,
     {"{[\"1970-01-01 00:00:00-04\",\"2038-01-19 03:14:07.999-04\")}", "{}", null, "{(,)}", null}},
    // Arrays: their texts.
    {"ar",
     "TEXT",
     "integer[]",
     "varchar(100)",
     kind::text,
     {"{1,NULL,-2147483648}", "{}", null, "{{1,2},{3,4}}", null}},
    {"ta",
     "TEXT",
     "text[]",
     "longtext",
     kind::text,
     {"{\"a b\",\"c,d\",\"q\\\"x\",NULL,\"\"}", "{}", null, "{M\xC3\xBCller}", null}},
    // MariaDB's own address types.
    {"i6",
     "TEXT",
     "inet",
     "inet6",
     kind::text,
     {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::", null, "::ffff:1.2.3.4", null}},
    {"v4",
     "TEXT",
     "inet",
     "inet4",
     kind::text,
     {"255.255.255.255", "0.0.0.0", null, "192.168.1.1", null}},
    // MariaDB's geometry, which its driver hands over as the bytes it
    // stores (an SRID and the WKB): the others hold the bytes.
    {"gm",
     "BLOB",
     "bytea",
     "geometry",
     kind::bytes,
     {"E61000000103000000010000000400000000000000000000000000000000000000000000000000F03F000000"
      "000000F03F000000000000F03F000000000000000000000000000000000000000000000000",
      "00000000010100000000000000000000000000000000000000", null,
      "000000000101000000000000000000F83F00000000000000C0", null}},
    {"m8r",
     "TEXT",
     "int8multirange",
     "varchar(100)",
     kind::text,
     {"{[-9223372036854775808,-1),[1,9223372036854775807)}", "{}", null, "{(,)}", null}},
    {"mdr",
     "TEXT",
     "datemultirange",
     "varchar(100)",
     kind::text,
     {"{[0001-01-01,0001-01-02),[9999-12-30,infinity)}", "{}", null, "{(,)}", null}},
    {"msr",
     "TEXT",
     "tsmultirange",
     "varchar(100)",
     kind::text,
     {"{[\"2024-02-29 13:45:56.5\",infinity)}", "{}", null, "{(,)}", null}},
};
constexpr int row_count = 5;

// The ways a value travels.
enum path : unsigned {
    load_table = 1,    // LOAD from a table of the other connection
    load_created = 2,  // the same, into a table TABCREATE makes
    csv_load = 4,      // EXPORT CSV, then LOAD of the file
    insert_form = 8,   // EXPORT in the INSERT form, run by the target's client
    compare = 16,      // DATACOMP's resync script, run by the target's client
    every_path = 31,
};

// The paths that LOAD a source's values into a table.
constexpr unsigned loads = load_table | load_created | csv_load;

// A value that does not arrive as the same value on a path between DBMSs
// ('S', 'P', 'M'), in a column and rows ("": every row); the case expects
// it changed, so that a mend shows up as a failing case to be flipped.
struct named_loss {
    const char* column;
    const char* rows;
    unsigned paths;
    const char *sources, *targets;
    const char* why;
};

const named_loss named_losses[] = {
    {"fz", "4", every_path, "P", "SM",
     "SQLite's REAL and MariaDB's DOUBLE store -0 as 0: the target holds no -0"},
    {"tx", "1", csv_load, "SPM", "SPM",
     "the export option remlf, on by default, makes line breaks blanks (the log says so)"},
    {"tt", "124", load_created, "P", "M",
     "TABCREATE makes a timestamptz a MariaDB text (a DATETIME holds no zone): the text keeps "
     "PostgreSQL's offset, which MariaDB's date functions do not read"},
};

// A row a path refuses, with the reason counted in the run's log (or, for
// a script, in the client's errors): the row is not written (a DATACOMP
// script leaves it as it was).
struct named_refusal {
    const char* rows;
    unsigned paths;
    const char *sources, *targets;
    const char* why;
};

const named_refusal named_refusals[] = {
    {"5", loads, "MS", "P", "PostgreSQL refuses a NUL in a text"},
    {"124", insert_form, "SM", "P",
     "the INSERT form writes a boolean as 1 or 0, which PostgreSQL refuses for a boolean"},
    {"124", insert_form, "P", "S",
     "the PostgreSQL INSERT form writes bytes as decode(), which SQLite has not"},
    {"124", insert_form, "M", "S",
     "the MariaDB INSERT form writes a bit string as B'..', which SQLite does not read"},
    {"15", insert_form, "S", "M",
     "the SQLite INSERT form writes a text holding a line break or a NUL, or ending in a "
     "backslash, as CAST(X'..' AS TEXT), which MariaDB does not read"},
    {"5", insert_form, "S", "P",
     "PostgreSQL holds no NUL in a text: the SQLite INSERT form writes one as "
     "CAST(X'..' AS TEXT) COLLATE BINARY, which psql refuses"},
    {"15", insert_form, "M", "SP",
     "the MariaDB INSERT form writes a text holding a line break or a NUL as its bytes, "
     "_utf8mb4 X'..', which the other clients do not read (its escapes they would keep as they "
     "stand)"},
    {"124", insert_form, "S", "M", "MariaDB's TIMESTAMP refuses a text with an offset"},
    {"124", insert_form, "P", "M",
     "MariaDB's TIMESTAMP refuses the offset a PostgreSQL timestamptz is written with"},
    {"1", csv_load | insert_form, "P", "M",
     "PostgreSQL writes its largest real as 3.4028235e+38, which MariaDB reads as a double "
     "past its largest FLOAT (a LOAD from the table binds the float's own value)"},
    {"2", compare, "SP", "M",
     "the script gives MariaDB's TIMESTAMP a value with an offset, which it refuses"},
    {"5", compare, "MS", "P", "PostgreSQL refuses a NUL in a text"},
};

// Values DATACOMP reports as differing between the copies the clients
// make of one table.
struct named_mismatch {
    const char* column;
    const char* rows;
    const char *sources, *targets;
    const char* why;
};

const named_mismatch named_mismatches[] = {
    {"fz", "4", "SM", "P", "SQLite and MariaDB store -0 as 0; PostgreSQL's copy holds -0"},
    {"tn", "5", "MS", "P", "PostgreSQL holds no NUL in a text: its copy holds NULL"},
};

bool in_rows(const char* rows, int row) {
    return !*rows || std::string(rows).find(static_cast<char>('0' + row)) != std::string::npos;
}

bool holds(const char* set, char c) {
    return std::string(set).find(c) != std::string::npos;
}

// One DBMS of a pair: its connection and the name the program knows it by.
struct matrix_db {
    char kind;
    std::string conn, name;
};

const char* type_on(const matrix_column& c, char dbms) {
    return dbms == 'S' ? c.sqlite : dbms == 'P' ? c.pg : c.mariadb;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// The value as a literal of the DBMS's client, for a copy of a table of the
// DBMS like (NULL for a text with a NUL where either holds none).
std::string literal(const matrix_column& c, int row, char dbms, char like) {
    const char* v = c.values[row - 1];
    if (!v) return "NULL";
    const std::string value = v;
    switch (c.how) {
        case kind::integer:
            return value;
        case kind::float8:
        case kind::float4:
            // PostgreSQL reads an unquoted -0 as the integer 0; SQLite keeps
            // a quoted number a text in a column of no numeric type.
            return dbms == 'P' ? "'" + value + "'" : value;
        case kind::boolean:
            return dbms == 'P' ? (value == "1" ? "true" : "false") : value;
        case kind::bytes:
            return dbms == 'P' ? "decode('" + value + "', 'hex')" : "X'" + value + "'";
        case kind::bits:
            return dbms == 'S' ? "'" + value + "'" : "B'" + value + "'";
        case kind::instant:
            // MariaDB's client reads it in UTC (the statement sets its zone).
            return "'" + value + (dbms == 'P' ? "+00" : dbms == 'S' ? "+00:00" : "") + "'";
        default:
            break;
    }
    std::string quoted = replaced(value, "'", "''");
    if (dbms == 'M') quoted = replaced(quoted, "\\", "\\\\");
    if (value.find(nul_mark) != std::string::npos) {
        if (dbms == 'P' || like == 'P') return "NULL";
        quoted = replaced(quoted, nul_mark, dbms == 'S' ? "' || char(0) || '" : "\\0");
    }
    return "'" + quoted + "'";
}

// How the DBMS's client shows a value of the column as text in one line.
std::string shown_expression(const matrix_column& c, char dbms) {
    const std::string col = c.name;
    std::string e;
    switch (c.how) {
        case kind::float8:
        case kind::float4:
            e = dbms == 'S'
                    ? "case when " + col + " is not null then printf('%!.20e', " + col + ") end"
                : dbms == 'P' ? col + "::text"
                              : "cast(" + col + " as double)";
            break;
        case kind::instant:
            // SQLite reads an offset only with its minutes.
            e = dbms == 'S'
                    ? "strftime('%Y-%m-%d %H:%M:%f', case when " + col +
                          " glob '*[+-][0-9][0-9]' then " + col + " || ':00' else " + col + " end)"
                : dbms == 'P' ? "to_char(" + col +
                                    "::timestamptz at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')"
                              : "date_format(" + col + ", '%Y-%m-%d %H:%i:%s.%f')";
            break;
        case kind::fixed_text:
            // PostgreSQL's text of a CHAR and MariaDB's CHAR come without
            // the pad.
            e = dbms == 'S'
                    ? "case when " + col + " is not null then hex(rtrim(" + col + ", ' ')) end"
                : dbms == 'P' ? "upper(encode(convert_to(" + col + "::text, 'UTF8'), 'hex'))"
                              : "hex(trim(trailing ' ' from cast(" + col + " as char)))";
            break;
        case kind::bytes:
        case kind::text:
            // Bytes as hex, a line break inside a value kept off the line;
            // a SQLite value's storage class shown when it is not the one
            // the column's kind holds.
            if (dbms == 'S') {
                const char* cls = c.how == kind::bytes ? "blob" : "text";
                e = "case typeof(" + col + ") when 'null' then null when '" + cls + "' then hex(" +
                    col + ") else typeof(" + col + ") || ':' || hex(" + col + ") end";
            } else if (dbms == 'P') {
                // A text as the type writes it (an inet's text cast adds
                // its mask).
                e = c.how == kind::bytes
                        ? "upper(encode(" + col + ", 'hex'))"
                        : "case when " + col +
                              " is not null then upper(encode(convert_to(format('%s', " + col +
                              "), 'UTF8'), 'hex')) end";
            } else {
                // A uuid's hex is its 16 bytes unless it is read as text.
                e = c.how == kind::bytes ? "hex(" + col + ")" : "hex(cast(" + col + " as char))";
            }
            break;
        case kind::uuid:
            // MariaDB's own type takes no text in coalesce.
            e = dbms == 'P' ? col + "::text" : dbms == 'M' ? "cast(" + col + " as char)" : col;
            break;
        case kind::bits: {
            // MariaDB's bin() leaves out the leading zeros of the number; a
            // text column (TABCREATE's copy from SQLite) holds the digits.
            const std::string type = c.mariadb;
            const std::string n = type.substr(4, type.size() - 5);
            e = dbms == 'S'   ? col
                : dbms == 'P' ? col + "::text"
                              : "if(length(" + col + ") = " + n + " and concat('', " + col +
                                    ") regexp '^[01]+$', " + col + ", lpad(bin(" + col + "), " + n +
                                    ", '0'))";
            break;
        }
        case kind::decimal:
            // PostgreSQL writes money with the locale's signs and separators.
            e = dbms == 'P' ? col + "::numeric::text" : col;
            break;
        default:
            e = dbms == 'P' ? col + "::text" : col;
    }
    return "coalesce(" + e + ", '<null>')";
}

// A number's text as the double (or float) it reads as, every bit shown.
std::string as_binary(const std::string& text, bool single) {
    char* end = nullptr;
    char buf[64];
    if (single) {
        const float f = std::strtof(text.c_str(), &end);
        std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
    } else {
        std::snprintf(buf, sizeof buf, "%a", std::strtod(text.c_str(), &end));
    }
    return text.empty() || end != text.c_str() + text.size() ? text : buf;
}

// A time's fraction without its trailing zeros, and the date and time
// joined by a blank.
std::string clock_form(std::string s) {
    if (s.size() > 10 && s[10] == 'T') s[10] = ' ';
    const std::size_t dot = s.find('.', s.size() > 10 && s[4] == '-' ? 11 : 0);
    if (dot == std::string::npos) return s;
    std::size_t end = dot + 1;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    std::size_t keep = end;
    while (keep > dot + 1 && s[keep - 1] == '0') --keep;
    if (keep == dot + 1) keep = dot;
    return s.substr(0, keep) + s.substr(end);
}

std::string decimal_form(std::string s) {
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.find('.') != std::string::npos && s.find_first_of("eE") == std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// The value the client showed, in the form two DBMSs' clients agree on for
// one value of the column's kind.
std::string same_value_form(const matrix_column& c, const std::string& shown) {
    if (shown == "<null>") return shown;
    switch (c.how) {
        case kind::decimal:
            return decimal_form(shown);
        case kind::float8:
            return as_binary(shown, false);
        case kind::float4:
            return as_binary(shown, true);
        case kind::boolean:
            return shown == "t" || shown == "true"    ? "1"
                   : shown == "f" || shown == "false" ? "0"
                                                      : shown;
        case kind::clock:
        case kind::instant:
            return clock_form(shown);
        case kind::uuid: {
            std::string lower = shown;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return lower;
        }
        default:
            return shown;
    }
}

// A table's rows by key: each column's value in its same-value form.
using shown_rows = std::map<int, std::vector<std::string>>;

shown_rows read_rows(const matrix_db& db, const std::string& table) {
    std::string query = "select id";
    for (const matrix_column& c : matrix_columns) query += ", " + shown_expression(c, db.kind);
    query += " from " + table + " order by id";
    if (db.kind == 'M') query = "set time_zone = '+00:00'; " + query;
    shown_rows out;
    for (const std::string& line : lines_of(native_query(db.conn, query))) {
        std::vector<std::string> cells;
        for (std::size_t from = 0;;) {
            const std::size_t bar = line.find('|', from);
            cells.push_back(line.substr(from, bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        std::vector<std::string> values;
        for (std::size_t i = 1; i < cells.size(); ++i)
            values.push_back(i <= std::size(matrix_columns)
                                 ? same_value_form(matrix_columns[i - 1], cells[i])
                                 : cells[i]);
        out[std::atoi(cells[0].c_str())] = values;
    }
    return out;
}

std::string create_statement(char dbms, const std::string& table) {
    std::string s = "create table " + table + " (id integer primary key";
    for (const matrix_column& c : matrix_columns)
        s += std::string(", ") + c.name + " " + type_on(c, dbms);
    return s + ")" + (dbms == 'M' ? " default charset=utf8mb4" : "");
}

// The statements of the DBMS's client that make the table anew, with the
// rows when filled (as a copy of the table on the DBMS like).
std::string made_table(char dbms, const std::string& table, bool filled, char like = 0) {
    std::string s = "drop table if exists " + table + "; " + create_statement(dbms, table) + ";";
    if (dbms == 'P')
        s = "do $$ begin create type mx_mood as enum ('a', 'it''s', 'M\xC3\xBCller'); exception "
            "when duplicate_object then null; end $$; " +
            s;
    if (!filled) return s;
    std::string values;
    for (int row = 1; row <= row_count; ++row) {
        values += std::string(row > 1 ? ", " : "") + "(" + std::to_string(row);
        for (const matrix_column& c : matrix_columns) values += ", " + literal(c, row, dbms, like);
        values += ")";
    }
    return (dbms == 'M' ? "set time_zone = '+00:00'; " : "") + s + " insert into " + table +
           " values " + values + ";";
}

struct matrix_case {
    int source, target;
    path way;
    friend void PrintTo(const matrix_case& c, std::ostream* os) {
        *os << c.source << c.target << c.way;
    }
};

class type_matrix_test : public cross_dbms_acceptance,
                         public ::testing::WithParamInterface<matrix_case> {
  protected:
    void SetUp() override {
        cross_dbms_acceptance::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        dbs = {{'S', conn, name}, {'P', pg, "PostgreSQL Unicode"}, {'M', my, "MariaDB Unicode"}};
        // Each server's sessions in a zone of its own, neither UTC: a
        // time-zoned value read as wall-clock time moves.
        native_query(pg,
                     "do $$ begin execute format('alter database %I set timezone to "
                     "''America/Caracas''', current_database()); end $$");
        native_query(my, "set global time_zone = '+05:30'");
        zones_set = true;
    }

    void TearDown() override {
        if (!zones_set) return;
        native_query(dbs[1].conn,
                     "do $$ begin execute format('alter database %I reset timezone', "
                     "current_database()); end $$");
        native_query(dbs[2].conn, "set global time_zone = 'SYSTEM'");
    }

    const matrix_db& source() const { return dbs[GetParam().source]; }
    const matrix_db& target() const { return dbs[GetParam().target]; }

    std::string connect(const matrix_db& db) const {
        return "--vyx connect,conn=" + db.conn + "\n";
    }

    bool applies(unsigned paths, const char* sources, const char* targets) const {
        return (paths & GetParam().way) && holds(sources, source().kind) &&
               holds(targets, target().kind);
    }

    const named_loss* loss_of(const std::string& column, int row) const {
        for (const named_loss& l : named_losses)
            if (column == l.column && in_rows(l.rows, row) &&
                applies(l.paths, l.sources, l.targets))
                return &l;
        return nullptr;
    }

    const named_refusal* refusal_of(int row) const {
        for (const named_refusal& r : named_refusals)
            if (in_rows(r.rows, row) && applies(r.paths, r.sources, r.targets)) return &r;
        return nullptr;
    }

    // The rows DATACOMP finds different between equal copies: those of the
    // named losses and mismatches.
    std::size_t compare_differences() const {
        std::set<int> rows;
        for (int row = 1; row <= row_count; ++row)
            for (const matrix_column& c : matrix_columns) {
                if (loss_of(c.name, row)) rows.insert(row);
                for (const named_mismatch& m : named_mismatches)
                    if (c.name == std::string(m.column) && in_rows(m.rows, row) &&
                        applies(compare, m.sources, m.targets))
                        rows.insert(row);
            }
        return rows.size();
    }

    // Expects the target's table to hold each of the source's values, save
    // the named losses and refusals; what the run said in failures.
    // A script's refused rows are left as they were (unchanged).
    void expect_arrived(const shown_rows& before, const std::string& table, const std::string& said,
                        const shown_rows* unchanged = nullptr) {
        const shown_rows after = read_rows(target(), table);
        for (const auto& [id, values] : before) {
            const auto found = after.find(id);
            if (const named_refusal* r = refusal_of(id)) {
                if (unchanged) {
                    const auto was = unchanged->find(id);
                    EXPECT_EQ(found == after.end() ? std::vector<std::string>{} : found->second,
                              was == unchanged->end() ? std::vector<std::string>{} : was->second)
                        << table << " row " << id << " (" << r->why << ")\n"
                        << said;
                } else {
                    EXPECT_EQ(found, after.end())
                        << table << " row " << id << " (" << r->why << ")";
                }
                continue;
            }
            if (found == after.end()) {
                ADD_FAILURE() << table << " row " << id << " is missing\n" << said;
                continue;
            }
            ASSERT_EQ(found->second.size(), values.size()) << said;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::string column = matrix_columns[i].name;
                if (const named_loss* l = loss_of(column, id))
                    EXPECT_NE(found->second[i], values[i])
                        << table << "." << column << " row " << id
                        << " arrives whole now: the named loss (" << l->why << ") is mended";
                else
                    EXPECT_EQ(found->second[i], values[i])
                        << table << "." << column << " row " << id << "\n"
                        << said;
            }
        }
        if (!unchanged) {
            EXPECT_EQ(after.size(), before.size() - refused_rows()) << said;
        }
    }

    std::size_t refused_rows() const {
        std::size_t n = 0;
        for (int row = 1; row <= row_count; ++row) n += refusal_of(row) != nullptr;
        return n;
    }

    // The log and the files a run wrote, for failure messages.
    std::string run_said(const std::vector<std::string>& files) const {
        std::string s = log_text();
        for (const std::string& f : files) s += "\n--- " + f + ":\n" + bytes(f);
        return s;
    }

    // A LOAD's counts line: every row loaded but the refused ones, each of
    // them counted.
    void expect_counted(const std::string& table) {
        const std::string counts =
            "Loaded OK=" + std::to_string(row_count - refused_rows()) +
            ". Dups rejected=0. Other error=" + std::to_string(refused_rows());
        bool seen = false;
        for (const std::string& line : script_log())
            seen = seen || line.find(counts) != std::string::npos;
        EXPECT_TRUE(seen) << "no line with \"" << counts << "\" for " << table << "\n"
                          << log_text();
    }

    std::string compare_line() {
        for (const std::string& l : script_log())
            if (l.rfind("Compare ", 0) == 0) return l.substr(0, l.find(" Elapsed="));
        return "no result: " + log_text();
    }

    std::vector<matrix_db> dbs;
    bool zones_set = false;
};

TEST_P(type_matrix_test, each_value_arrives_as_the_same_value) {
    const matrix_db& from = source();
    const matrix_db& to = target();
    native_query(from.conn, made_table(from.kind, "mx", true));
    native_query(to.conn, made_table(to.kind, "mx_to", false));
    const shown_rows before = read_rows(from, "mx");
    ASSERT_EQ(before.size(), static_cast<std::size_t>(row_count));
    const std::string both = connect(from) + connect(to);
    const std::string select = "select * from mx order by id;\n";

    switch (GetParam().way) {
        case load_table:
        case load_created: {
            const bool made = GetParam().way == load_created;
            const std::string table = made ? "mx_made" : "mx_to";
            native_query(to.conn, "drop table if exists mx_made");
            EXPECT_EQ(run(both + "--vyx load,dbs=" + to.name + ",tab=" + table + ",fromdbs=" +
                          from.name + ",source=table,fromtab=mx" + (made ? ",tabcreate=y" : "") +
                          ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
                      0)
                << run_said({"err.csv"});
            expect_counted(table);
            expect_arrived(before, table, run_said({"err.csv", "rep.csv"}));
            break;
        }
        case csv_load:
            ASSERT_EQ(run(connect(from) + "--vyx export,file={DIR}mx.csv\n" + select), 0)
                << log_text();
            EXPECT_EQ(run(connect(to) + "--vyx load,dbs=" + to.name +
                          ",tab=mx_to,filename={DIR}mx.csv,fileheader=y,errorfile={DIR}err.csv,"
                          "reportfile={DIR}rep.csv\n"),
                      0)
                << run_said({"err.csv"});
            expect_counted("mx_to");
            expect_arrived(before, "mx_to", run_said({"mx.csv", "err.csv", "rep.csv"}));
            break;
        case insert_form: {
            ASSERT_EQ(run(connect(from) +
                          "--vyx export,file={DIR}mx.sql,type=insert,insert_tab=mx_to\n" + select),
                      0)
                << log_text();
            const std::string errors = native_script(to.conn, file("mx.sql"));
            // The client says why each refused row is refused.
            if (refused_rows() > 0) {
                EXPECT_NE(errors, "");
            }
            expect_arrived(before, "mx_to", errors + "\n--- mx.sql:\n" + bytes("mx.sql"));
            break;
        }
        case compare: {
            // An equal copy made by the target's client: no difference save
            // the named losses, and a script that changes nothing else.
            native_query(to.conn, made_table(to.kind, "mx_to", true, from.kind));
            const std::size_t differences = compare_differences();
            const std::string datacomp = both + "--vyx datacomp,dbs1=" + from.name +
                                         ",tab1=mx,dbs2=" + to.name +
                                         ",tab2=mx_to,genscript=2,genfile={DIR}sync.sql,"
                                         "rptfile={DIR}report.txt\n";
            EXPECT_EQ(run(datacomp), 0) << log_text();
            EXPECT_EQ(compare_line(), "Compare completed. 5 rows compared. " +
                                          std::to_string(differences) +
                                          (differences == 1 ? " difference" : " differences") +
                                          " found. Rows read=(5,5).")
                << bytes("report.txt");
            if (differences == 0) {
                EXPECT_EQ(bytes("sync.sql"), "");
            }
            shown_rows copy = read_rows(to, "mx_to");
            std::string errors = native_script(to.conn, file("sync.sql"));
            expect_arrived(before, "mx_to", errors + "\n--- sync.sql:\n" + bytes("sync.sql"),
                           &copy);

            // A lost row, a changed one and one the source has not, and
            // amounts and unsigned numbers a double or a signed integer
            // would not tell apart: the script makes the copy equal.
            native_query(to.conn,
                         "delete from mx_to where id = 2; update mx_to set i4 = 7, tx = "
                         "'changed', bn = NULL where id = 1; insert into mx_to (id) "
                         "values (9); update mx_to set mo = '1234567890123456.79', u4 = "
                         "4294967294 where id = 4;");
            EXPECT_EQ(run(datacomp), 0) << log_text();
            copy = read_rows(to, "mx_to");
            errors = native_script(to.conn, file("sync.sql"));
            expect_arrived(before, "mx_to", errors + "\n--- sync.sql:\n" + bytes("sync.sql"),
                           &copy);
            break;
        }
        default:
            FAIL() << "no such path";
    }
}

std::vector<matrix_case> matrix_cases() {
    std::vector<matrix_case> out;
    for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t)
            if (s != t)
                for (path p : {load_table, load_created, csv_load, insert_form, compare})
                    out.push_back({s, t, p});
    return out;
}

std::string matrix_case_name(const ::testing::TestParamInfo<matrix_case>& info) {
    static const char* const labels[] = {"sqlite", "pg", "mariadb"};
    static const std::map<path, const char*> ways = {{load_table, "load_from_table"},
                                                     {load_created, "load_tabcreate"},
                                                     {csv_load, "csv_export_then_load"},
                                                     {insert_form, "insert_export_by_client"},
                                                     {compare, "datacomp_resync"}};
    return std::string(labels[info.param.source]) + "_to_" + labels[info.param.target] + "_" +
           ways.at(info.param.way);
}

INSTANTIATE_TEST_SUITE_P(every_pair_and_path, type_matrix_test, ::testing::ValuesIn(matrix_cases()),
                         matrix_case_name);

// Texts each DBMS's literal writes its own way, in the INSERT form of one
// DBMS run by another's client: a backslash (MariaDB reads it as an
// escape, its literal doubles it), a CR (the mariadb and sqlite3 clients
// drop one inside quotes), a LF, a quote and, from MariaDB and SQLite, a NUL. Each arrives with its
// every byte, or its row is refused with the client's error; a plain text arrives.
class script_text_test : public cross_dbms_acceptance,
                         public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(script_text_test, a_text_arrives_whole_or_its_row_is_refused) {
    const matrix_db dbs[] = {
        {'S', conn, name}, {'P', pg, "PostgreSQL Unicode"}, {'M', my, "MariaDB Unicode"}};
    const matrix_db& from = dbs[GetParam().first];
    const matrix_db& to = dbs[GetParam().second];
    std::vector<std::string> texts = {"plain", "C:\\dir\\x", "a\r\nb", "a\nb's", "\\"};
    // PostgreSQL holds no NUL in a text.
    if (from.kind != 'P') texts.push_back(std::string("a\0b", 3));
    // Each text made by the source's client from its bytes.
    auto text_of = [&](const std::string& t) {
        std::string hex;
        for (const unsigned char ch : t) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", ch);
            hex += two;
        }
        return from.kind == 'S'   ? "CAST(X'" + hex + "' AS TEXT)"
               : from.kind == 'P' ? "convert_from(decode('" + hex + "', 'hex'), 'UTF8')"
                                  : "_utf8mb4 X'" + hex + "'";
    };
    auto table = [](char dbms, const std::string& name) {
        return "drop table if exists " + name + "; create table " + name +
               " (id integer primary key, t " +
               (dbms == 'M' ? "longtext) default charset=utf8mb4;" : "text);");
    };
    std::string fill = table(from.kind, "st");
    for (std::size_t i = 0; i < texts.size(); ++i)
        fill +=
            " insert into st values (" + std::to_string(i + 1) + ", " + text_of(texts[i]) + ");";
    native_query(from.conn, fill);
    native_query(to.conn, table(to.kind, "st_to"));
    const matrix_column text_column = {"t", "TEXT", "text", "longtext", kind::text, {}};
    auto shown = [&](const matrix_db& db, const std::string& name) {
        std::map<int, std::string> out;
        for (const std::string& line :
             lines_of(native_query(db.conn, "select id, " + shown_expression(text_column, db.kind) +
                                                " from " + name + " order by id")))
            out[std::atoi(line.c_str())] = line.substr(line.find('|') + 1);
        return out;
    };
    const std::map<int, std::string> before = shown(from, "st");
    ASSERT_EQ(before.size(), texts.size());
    ASSERT_EQ(run("--vyx connect,conn=" + from.conn +
                  "\n--vyx export,file={DIR}st.sql,type=insert,insert_tab=st_to\n"
                  "select * from st order by id;\n"),
              0)
        << log_text();
    const std::string errors = native_script(to.conn, file("st.sql"));
    const std::map<int, std::string> after = shown(to, "st_to");
    const std::string said = errors + "\n--- st.sql:\n" + bytes("st.sql");
    EXPECT_EQ(after.count(1), 1u) << said;
    for (const auto& [id, value] : after) {
        EXPECT_EQ(value, before.at(id)) << "row " << id << "\n" << said;
    }
    // A refused row is refused by the client, which says why.
    if (after.size() < before.size()) {
        EXPECT_NE(errors, "");
    }
}

std::string text_pair_name(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    static const char* const labels[] = {"sqlite", "pg", "mariadb"};
    return std::string(labels[info.param.first]) + "_to_" + labels[info.param.second];
}

INSTANTIATE_TEST_SUITE_P(every_pair, script_text_test,
                         ::testing::Values(std::make_pair(0, 1), std::make_pair(0, 2),
                                           std::make_pair(1, 0), std::make_pair(1, 2),
                                           std::make_pair(2, 0), std::make_pair(2, 1)),
                         text_pair_name);

// Every type each server offers, by the name its own list gives it
// (PostgreSQL's catalog of base, range and multirange types; the
// SQLGetTypeInfo of MariaDB's and SQLite's drivers, which MariaDB's server
// has no catalog of types beside): the matrix column that holds one, or
// why the matrix holds none.
struct offered_type {
    char dbms;
    const char* name;    // as the list writes it, in lower case
    const char* column;  // the matrix column, or nullptr
    const char* why;     // without a column
};

constexpr const char* system_type = "a type of the server's own catalogs, not of user data";

const offered_type offered_types[] = {
    {'S', "bit", "bo", nullptr},
    {'S', "tinyint", "i2", nullptr},
    {'S', "bigint", "i8", nullptr},
    {'S', "longvarbinary", "bn", nullptr},
    {'S', "varbinary", "bn", nullptr},
    {'S', "text", "tx", nullptr},
    {'S', "longvarchar", "tx", nullptr},
    {'S', "char", "t4", nullptr},
    {'S', "integer", "i4", nullptr},
    {'S', "smallint", "i2", nullptr},
    {'S', "float", "f8", nullptr},
    {'S', "double", "f8", nullptr},
    {'S', "numeric", "dc", nullptr},
    {'S', "varchar", "t4", nullptr},
    {'S', "date", "dt", nullptr},
    {'S', "time", "tm", nullptr},
    {'S', "timestamp", "ts", nullptr},
    {'M', "bit", "b64", nullptr},
    {'M', "bool", "bo", nullptr},
    {'M', "tinyint", "i1", nullptr},
    {'M', "tinyint unsigned", "u1", nullptr},
    {'M', "bigint", "i8", nullptr},
    {'M', "bigint unsigned", "u8", nullptr},
    {'M', "long varbinary", "bn", nullptr},
    {'M', "mediumblob", "bn", nullptr},
    {'M', "longblob", "bn", nullptr},
    {'M', "blob", "bn", nullptr},
    {'M', "tinyblob", "bn", nullptr},
    {'M', "varbinary", "bn", nullptr},
    {'M', "binary", "bf", nullptr},
    {'M', "long varchar", "tx", nullptr},
    {'M', "mediumtext", "tx", nullptr},
    {'M', "longtext", "tx", nullptr},
    {'M', "text", "tx", nullptr},
    {'M', "tinytext", "tx", nullptr},
    {'M', "char", "ch", nullptr},
    {'M', "numeric", "dc", nullptr},
    {'M', "decimal", "dc", nullptr},
    {'M', "integer", "i4", nullptr},
    {'M', "integer unsigned", "u4", nullptr},
    {'M', "int", "i4", nullptr},
    {'M', "int unsigned", "u4", nullptr},
    {'M', "mediumint", "i3", nullptr},
    {'M', "mediumint unsigned", "u3", nullptr},
    {'M', "smallint", "i2", nullptr},
    {'M', "smallint unsigned", "u2", nullptr},
    {'M', "float", "f4", nullptr},
    {'M', "double", "f8", nullptr},
    {'M', "double precision", "f8", nullptr},
    {'M', "real", "f8", nullptr},
    {'M', "varchar", "t4", nullptr},
    {'M', "enum", "en", nullptr},
    {'M', "set", "st", nullptr},
    {'M', "date", "dt", nullptr},
    {'M', "time", "tm", nullptr},
    {'M', "datetime", "ts", nullptr},
    {'M', "timestamp", "tt", nullptr},
    {'P', "bool", "bo", nullptr},
    {'P', "int2", "i2", nullptr},
    {'P', "int4", "i4", nullptr},
    {'P', "int8", "i8", nullptr},
    {'P', "numeric", "nb", nullptr},
    {'P', "float4", "f4", nullptr},
    {'P', "float8", "f8", nullptr},
    {'P', "money", "mo", nullptr},
    {'P', "date", "dt", nullptr},
    {'P', "time", "tm", nullptr},
    {'P', "timetz", "tz", nullptr},
    {'P', "timestamp", "ts", nullptr},
    {'P', "timestamptz", "tt", nullptr},
    {'P', "interval", "iv", nullptr},
    {'P', "uuid", "uu", nullptr},
    {'P', "json", "js", nullptr},
    {'P', "jsonb", "jb", nullptr},
    {'P', "bytea", "bn", nullptr},
    {'P', "text", "tx", nullptr},
    {'P', "varchar", "t4", nullptr},
    {'P', "bit", "b5", nullptr},
    {'P', "bpchar", "ch", nullptr},
    {'P', "varbit", "vbt", nullptr},
    {'P', "xml", "xm", nullptr},
    {'P', "jsonpath", "jp", nullptr},
    {'P', "inet", "ip", nullptr},
    {'P', "cidr", "cr", nullptr},
    {'P', "macaddr", "ma", nullptr},
    {'P', "macaddr8", "m8", nullptr},
    {'P', "point", "pt", nullptr},
    {'P', "line", "li", nullptr},
    {'P', "lseg", "ls", nullptr},
    {'P', "box", "bx", nullptr},
    {'P', "path", "pa", nullptr},
    {'P', "polygon", "pg", nullptr},
    {'P', "circle", "ci", nullptr},
    {'P', "tsvector", "tv", nullptr},
    {'P', "tsquery", "tq", nullptr},
    {'P', "pg_lsn", "lsn", nullptr},
    {'P', "int4range", "r4", nullptr},
    {'P', "int8range", "r8", nullptr},
    {'P', "numrange", "rn", nullptr},
    {'P', "daterange", "rd", nullptr},
    {'P', "tsrange", "rs", nullptr},
    {'P', "tstzrange", "rz", nullptr},
    {'P', "int4multirange", "mr", nullptr},
    {'P', "int8multirange", "m8r", nullptr},
    {'P', "nummultirange", "mn", nullptr},
    {'P', "datemultirange", "mdr", nullptr},
    {'P', "tsmultirange", "msr", nullptr},
    {'P', "tstzmultirange", "mz", nullptr},
    {'P', "char", nullptr, system_type},
    {'P', "name", nullptr, system_type},
    {'P', "oid", nullptr, system_type},
    {'P', "tid", nullptr, system_type},
    {'P', "xid", nullptr, system_type},
    {'P', "xid8", nullptr, system_type},
    {'P', "cid", nullptr, system_type},
    {'P', "aclitem", nullptr, system_type},
    {'P', "refcursor", nullptr, system_type},
    {'P', "gtsvector", nullptr, system_type},
    {'P', "txid_snapshot", nullptr, system_type},
    {'P', "pg_snapshot", nullptr, system_type},
    {'P', "pg_node_tree", nullptr, system_type},
    {'P', "pg_ndistinct", nullptr, system_type},
    {'P', "pg_dependencies", nullptr, system_type},
    {'P', "pg_mcv_list", nullptr, system_type},
    {'P', "pg_brin_bloom_summary", nullptr, system_type},
    {'P', "pg_brin_minmax_multi_summary", nullptr, system_type},
    {'P', "regclass", nullptr, system_type},
    {'P', "regcollation", nullptr, system_type},
    {'P', "regconfig", nullptr, system_type},
    {'P', "regdictionary", nullptr, system_type},
    {'P', "regnamespace", nullptr, system_type},
    {'P', "regoper", nullptr, system_type},
    {'P', "regoperator", nullptr, system_type},
    {'P', "regproc", nullptr, system_type},
    {'P', "regprocedure", nullptr, system_type},
    {'P', "regrole", nullptr, system_type},
    {'P', "regtype", nullptr, system_type},
};

std::string lower_case(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

TEST_F(cross_dbms_acceptance, every_type_a_server_offers_has_a_column_or_a_reason) {
    const std::map<char, std::vector<std::string>> offered = {
        {'S', raw_connection(conn).type_names()},
        {'M', raw_connection(my).type_names()},
        {'P', lines_of(native_query(pg,
                                    "select typname from pg_type where typnamespace = "
                                    "'pg_catalog'::regnamespace and typtype in ('b', 'r', 'm') "
                                    "and typcategory <> 'A' and typisdefined order by typname"))}};
    for (const auto& [dbms, names] : offered) {
        ASSERT_FALSE(names.empty()) << dbms;
        for (const std::string& listed : names) {
            const std::string name = lower_case(listed);
            const offered_type* known = nullptr;
            for (const offered_type& t : offered_types)
                if (t.dbms == dbms && name == t.name) known = &t;
            if (!known) {
                ADD_FAILURE() << dbms << ": the server offers the type " << name
                              << ", which the matrix neither holds nor names a reason for";
                continue;
            }
            if (!known->column) continue;
            bool held = false;
            for (const matrix_column& c : matrix_columns)
                held = held || known->column == std::string(c.name);
            EXPECT_TRUE(held) << dbms << ": " << name << " names no matrix column "
                              << known->column;
        }
    }
}

// MariaDB answers a time of day given to a decimal column with a warning
// and stores no row: the row is refused and counted, the others stored.
TEST_F(acceptance, a_row_mariadb_stores_nothing_of_is_refused_and_counted) {
    VYX_REQUIRE_MARIADB(my);
    exec({drop("st"), "create table st (id integer primary key, tm TIME, x text)",
          "insert into st values (1, '23:59:59.999999', 'a'), (2, NULL, 'b'), "
          "(3, '12:34:56.5', 'c')"});
    native_query(my,
                 "drop table if exists st_to; create table st_to (id bigint, "
                 "tm decimal(65,30), x longtext)");
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn=" + my +
                  "\n--vyx load,dbs=MariaDB Unicode,tab=st_to,fromdbs={NAME},source=table,"
                  "fromtab=st,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    EXPECT_NE(log_text().find("Loaded OK=1. Dups rejected=0. Other error=2"), std::string::npos)
        << log_text();
    EXPECT_NE(log_text().find("Row=1  error. The database did not store the row"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(native_query(my, "select id, x from st_to order by id"), "2|b\n");
    EXPECT_EQ(lines_of(bytes("err.csv")).size(), 2u) << bytes("err.csv");
}

}  // namespace
}  // namespace vyx::test
