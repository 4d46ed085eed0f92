// Values copied by LOAD from a table into PostgreSQL and MariaDB, row by
// row (the default commitrows) and in batches, which on MariaDB go as
// arrays of the INSERT's values in one execution. Numbers go bound as the
// numbers they are into a column of their kind: every integer and
// floating-point type of each DBMS at its limits, the negative zero, the
// smallest subnormal, NaN and the infinities where the DBMS holds them,
// NULL (and rows of NULL that make the batches whole); every other kind of
// MariaDB column takes its values in a batch as it does row by row. The
// source's client reads each value before, the target's client after: an
// integer by its digits, a floating-point value as the same double bit for
// bit (a float widened to one), bytes and bits by their hexadecimal digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

struct number_case {
    const char* name;
    char source;  // 'S' the fixture's SQLite database, 'P', 'Y'
    const char* source_type;
    const char* rows;  // the values of nbs (id, a), in the source's SQL
    char target;       // 'P', 'Y'
    const char* target_type;
    bool floating;  // read as doubles, else as the clients' texts
    // How both clients show a value (a the column): "" for the value.
    const char* shown = "";
    friend void PrintTo(const number_case& c, std::ostream* os) { *os << c.name; }
};

// The query that reads table's values as the client of DBMS dbms prints
// them exactly: a float or double by all the digits of its double.
std::string shown_sql(char dbms, const std::string& table, bool floating, const char* shown) {
    std::string value = *shown ? shown : "a";
    if (floating)
        value = dbms == 'S'   ? "case when a is not null then printf('%!.17g', a) end"
                : dbms == 'P' ? "cast(a as double precision)"
                              : "cast(a as double)";
    return "select id, coalesce(cast(" + value + " as " + (dbms == 'P' ? "text" : "char") +
           "), 'NULL') from " + table + " order by id";
}

// The rows the client printed, a floating-point value as its double's
// bits (every NaN as one), so that "1e+308" and "1e308", "-0" and "-0.0"
// compare as the numbers they are.
std::vector<std::string> read_values(const std::string& printed, bool floating) {
    std::vector<std::string> out;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        if (!floating || line.find('|') == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string id = line.substr(0, line.find('|'));
        const std::string value = line.substr(line.find('|') + 1);
        if (value == "NULL") {
            out.push_back(line);
            continue;
        }
        char* end = nullptr;
        const double d = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end != '\0') {
            out.push_back(line + " (not a number)");
            continue;
        }
        unsigned long long bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        out.push_back(id + "|" + (std::isnan(d) ? std::string("NaN") : std::to_string(bits)));
    }
    return out;
}

class load_bind_test : public cross_dbms_acceptance,
                       public ::testing::WithParamInterface<number_case> {};

TEST_P(load_bind_test, every_value_arrives_as_the_source_holds_it) {
    const number_case& c = GetParam();
    const auto conn_of = [&](char dbms) { return dbms == 'S' ? conn : dbms == 'P' ? pg : my; };
    const auto name_of = [&](char dbms) {
        return dbms == 'S'   ? name
               : dbms == 'P' ? std::string("PostgreSQL Unicode")
                             : std::string("MariaDB Unicode");
    };
    const std::string source = conn_of(c.source), target = conn_of(c.target);
    native_query(source, "drop table if exists nbs");
    native_query(source,
                 "create table nbs (id integer primary key, a " + std::string(c.source_type) + ")");
    native_query(source, std::string("insert into nbs values ") + c.rows);
    // Rows of NULL after them, up to a whole number of tens: a batch goes
    // as one statement only in tens of rows (the rest goes row by row).
    const int count = std::atoi(native_query(source, "select count(*) from nbs").c_str());
    std::string nulls;
    for (int k = 0; k < 20 - count % 10; ++k)
        nulls += (k > 0 ? ", (" : "(") + std::to_string(1001 + k) + ")";
    native_query(source, "insert into nbs (id) values " + nulls);
    std::string connects = connect_line();
    for (const char dbms : {'P', 'Y'})
        if (c.source == dbms || c.target == dbms)
            connects += "--vyx connect,conn=" + conn_of(dbms) + "\n";
    const std::string expected =
        native_query(source, shown_sql(c.source, "nbs", c.floating, c.shown));
    for (const char* commit : {"", ",commitrows=1000"}) {
        SCOPED_TRACE(*commit ? "in batches" : "row by row");
        native_query(target, "drop table if exists nbt");
        native_query(target, "create table nbt (id integer primary key, a " +
                                 std::string(c.target_type) + ")");
        ASSERT_EQ(run(connects + "--vyx load,dbs=" + name_of(c.target) +
                      ",tab=nbt,source=table,fromdbs=" + name_of(c.source) +
                      ",fromtab=nbs,errorfile={DIR}err.csv" + commit + "\n"),
                  0)
            << log_text();
        EXPECT_EQ(read_values(native_query(target, shown_sql(c.target, "nbt", c.floating, c.shown)),
                              c.floating),
                  read_values(expected, c.floating))
            << log_text();
    }
    native_query(source, "drop table nbs");
    native_query(target, "drop table nbt");
}

const char* const pg_doubles =
    "(1, 1.7976931348623157e308), (2, -2.2250738585072014e-308), (3, '-0'), (4, 0.1), "
    "(5, 0.3333333333333333), (6, 4.9e-324), (7, 'NaN'), (8, 'Infinity'), (9, '-Infinity'), "
    "(10, NULL), (11, -85.83333333333333)";
const char* const my_doubles =
    "(1, 1.7976931348623157e308), (2, -2.2250738585072014e-308), (3, -0e0), (4, 0.1), "
    "(5, 0.3333333333333333), (6, 1e-310), (7, NULL), (8, -85.83333333333333)";
const char* const floats =
    "(1, 3.4028234e38), (2, -1.1754944e-38), (3, -0e0), (4, 0.1), (5, NULL), (6, 16777217)";
// The largest integers, and integers that no double holds (a double would
// give 9007199254740992 and -9223372036854775808).
const char* const bigints =
    "(1, 9223372036854775807), (2, -9223372036854775808), (3, NULL), (4, 0), (5, -1), "
    "(6, 9007199254740993), (7, -9223372036854775807)";
// Integers, reals and a NULL in one SQLite column of no declared type.
const char* const sqlite_numbers =
    "(1, 3), (2, 2.5), (3, -85.83333333333333), (4, NULL), (5, 1e308), (6, -9007199254740992)";

const number_case number_cases[] = {
    {"pg_bigint", 'P', "bigint", bigints, 'P', "bigint", false},
    {"pg_integer", 'P', "integer", "(1, 2147483647), (2, -2147483648), (3, NULL)", 'P', "integer",
     false},
    {"pg_smallint", 'P', "smallint", "(1, 32767), (2, -32768), (3, NULL)", 'P', "smallint", false},
    {"pg_double", 'P', "double precision", pg_doubles, 'P', "double precision", true},
    {"pg_real", 'P', "real",
     "(1, 3.4028235e38), (2, -1.1754944e-38), (3, '-0'), (4, 0.1), (5, 'NaN'), (6, '-Infinity'), "
     "(7, NULL), (8, 1e-45)",
     'P', "real", true},
    {"pg_double_into_mariadb", 'P', "double precision", my_doubles, 'Y', "double", true},
    {"pg_bigint_into_mariadb", 'P', "bigint", bigints, 'Y', "bigint", false},
    {"mariadb_bigint", 'Y', "bigint", bigints, 'Y', "bigint", false},
    {"mariadb_int", 'Y', "int", "(1, 2147483647), (2, -2147483648), (3, NULL)", 'Y', "int", false},
    {"mariadb_mediumint", 'Y', "mediumint", "(1, 8388607), (2, -8388608), (3, NULL)", 'Y',
     "mediumint", false},
    {"mariadb_smallint", 'Y', "smallint", "(1, 32767), (2, -32768), (3, NULL)", 'Y', "smallint",
     false},
    {"mariadb_tinyint", 'Y', "tinyint", "(1, 127), (2, -128), (3, NULL)", 'Y', "tinyint", false},
    {"mariadb_double", 'Y', "double", my_doubles, 'Y', "double", true},
    {"mariadb_float", 'Y', "float", floats, 'Y', "float", true},
    {"mariadb_double_into_postgresql", 'Y', "double", my_doubles, 'P', "double precision", true},
    {"mariadb_float_into_postgresql", 'Y', "float", floats, 'P', "real", true},
    {"mariadb_bigint_into_postgresql", 'Y', "bigint", bigints, 'P', "bigint", false},
    {"sqlite_numbers_into_mariadb", 'S', "", sqlite_numbers, 'Y', "double", true},
    {"sqlite_numbers_into_postgresql", 'S', "", sqlite_numbers, 'P', "double precision", true},
    {"sqlite_integers_into_mariadb", 'S', "integer", bigints, 'Y', "bigint", false},
    {"mariadb_varbinary", 'Y', "varbinary(20)",
     "(1, x'00ff'), (2, x''), (3, NULL), (4, x'5c27220a00')", 'Y', "varbinary(20)", false,
     "hex(a)"},
    {"mariadb_bit", 'Y', "bit(1)", "(1, b'1'), (2, b'0'), (3, NULL)", 'Y', "bit(1)", false,
     "a + 0"},
    {"mariadb_bits", 'Y', "bit(5)", "(1, b'10101'), (2, b'0'), (3, NULL)", 'Y', "bit(5)", false,
     "a + 0"},
    {"mariadb_text", 'Y', "text",
     "(1, 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80'), (2, ''), (3, NULL), "
     "(4, 'a\\\\b \\' \" end\\\\')",
     'Y', "text", false, "hex(a)"},
    {"mariadb_decimal", 'Y', "decimal(20,2)", "(1, 999999999999999999.99), (2, -0.01), (3, NULL)",
     'Y', "decimal(20,2)", false},
    {"mariadb_unsigned", 'Y', "bigint unsigned", "(1, 18446744073709551615), (2, 0), (3, NULL)",
     'Y', "bigint unsigned", false},
    {"mariadb_year", 'Y', "year", "(1, 1901), (2, 2155), (3, 0), (4, NULL)", 'Y', "year", false},
    {"mariadb_datetime", 'Y', "datetime(6)",
     "(1, '9999-12-31 23:59:59.999999'), (2, '1000-01-01 00:00:00'), (3, NULL)", 'Y', "datetime(6)",
     false},
    {"mariadb_json", 'Y', "json", "(1, '{\"a\": [1, \"\xC3\xA9\"]}'), (2, NULL)", 'Y', "json",
     false},
    {"mariadb_enum", 'Y', "enum('a','b c')", "(1, 'b c'), (2, 'a'), (3, NULL)", 'Y',
     "enum('a','b c')", false},
};

INSTANTIATE_TEST_SUITE_P(types, load_bind_test, ::testing::ValuesIn(number_cases),
                         case_name<number_case>);

}  // namespace
}  // namespace vyx::test
