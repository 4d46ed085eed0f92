// The literals of SQLite REALs, read by sqlite3 itself: over a sweep of
// random doubles, each literal the program writes for a REAL of a SQLite
// connection gives back the same 8 bytes. SQLite (3.40) reads some doubles
// between 4e-308 and 8e-292 from no decimal text (it scales the digits in
// long double and rounds twice): those doubles were stored as a neighbour.
#include <gtest/gtest.h>
#include <sql.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "odbc/value_text.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sqlite_reals.h"
#include "sqltext_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

std::uint64_t bits_of(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double double_of(std::uint64_t b) {
    double d = 0;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

std::string hex_of(double d) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(bits_of(d)));
    return buf;
}

// Random finite doubles of both signs over the whole range, as many again
// between the smallest normal double and 1e-290, where SQLite misreads,
// and the edges: the smallest normal and denormals.
std::vector<double> swept_doubles() {
    std::mt19937_64 random(20261221);
    std::vector<double> out = {2.2250738585072014e-308,
                               -2.2250738585072014e-308,
                               2.225073858507201e-308,
                               5e-324,
                               -4.94e-322,
                               1.23456789e-315};
    while (out.size() < 3000) {
        const double d = double_of(random());
        if (std::isfinite(d)) out.push_back(d);
    }
    const std::uint64_t low = bits_of(2.2250738585072014e-308), high = bits_of(1e-290);
    std::uniform_int_distribution<std::uint64_t> in_range(low, high);
    for (int i = 0; i < 3000; ++i) out.push_back(double_of(in_range(random)) * (i % 2 ? -1 : 1));
    return out;
}

// A factor of a product literal read as a reader that rounds to the
// nearest double reads it.
double nearest(const std::string& text) {
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

class sqlite_real_literals : public sqltext_test {};

TEST_F(sqlite_real_literals, sqlite3_reads_each_real_literal_as_the_same_8_bytes) {
    temp_dir dir;
    const std::string conn = "Driver=SQLite3;Database=" + dir.file("reals.db");
    const std::vector<double> doubles = swept_doubles();
    std::vector<std::string> literals;
    std::string sql, expected;
    std::size_t products = 0;
    for (const double d : doubles) {
        std::string text;
        real_literal_text(text, d);
        const std::string literal = get_sql_literal(sqlite, text, SQL_DOUBLE, 0, false, false);
        literals.push_back(literal);
        sql += "select hex(ieee754_to_blob(" + literal + "));\n";
        expected += hex_of(d) + "\n";
        if (literal == text) continue;
        // Only a double SQLite reads from no decimal text takes another
        // form: a product that a reader rounding to the nearest double
        // also reads as the double.
        ++products;
        ASSERT_EQ(literal.front(), '(') << text;
        const std::size_t times = literal.find('*');
        ASSERT_NE(times, std::string::npos) << literal;
        EXPECT_EQ(hex_of(nearest(literal.substr(1, times - 1)) *
                         nearest(literal.substr(times + 1, literal.size() - times - 2))),
                  hex_of(d))
            << literal;
    }
    // About one double in twelve of the range SQLite misreads.
    EXPECT_GT(products, 100u);
    EXPECT_LT(products, 600u);
    const std::string script = dir.file("reals.sql");
    write_file_bytes(script, sql);
    const std::string read = native_apply(conn, script);
    if (read == expected) return;
    std::size_t at = 0, line = 0;
    for (std::size_t k = 0; k < doubles.size(); ++k, at = line + 1) {
        line = read.find('\n', at);
        const std::string got = read.substr(at, line - at);
        EXPECT_EQ(got, hex_of(doubles[k])) << literals[k];
        if (line == std::string::npos) break;
    }
}

// The shortest text of a double that SQLite reads back is to_chars' own,
// in both forms, for amounts of up to seven decimals on both sides of the
// limits of the short decimals (whole numbers, those ending in 0, 2^53),
// and for the random doubles of the sweep.
TEST(sqlite_decimal_text, the_shortest_text_is_to_chars_own_where_sqlite_reads_it_back) {
    std::mt19937_64 random(20261221);
    std::vector<double> doubles = swept_doubles();
    for (const double d : {1.0, -1.0, 10.0, 100.5, 0.5, 1e15, 123456789012345.6, 9007199254740991.0,
                           9007199254740992.0, 4503599627370495.5, 0.1 * 3, 1.0 / 3, 2.675, 1e-5})
        doubles.push_back(d);
    for (int i = 0; i < 200000; ++i) {
        const auto digits = static_cast<double>(random() % 100000000000000000ULL);
        doubles.push_back((i % 2 ? -1 : 1) * digits / std::pow(10.0, static_cast<int>(i % 8)));
        doubles.push_back(static_cast<double>(random() % 100000) / 8 + static_cast<double>(i % 3));
    }
    for (const double d : doubles)
        for (const bool general : {false, true}) {
            char expected[64], got[64];
            const auto want = general ? std::to_chars(expected, expected + sizeof expected, d,
                                                      std::chars_format::general)
                                      : std::to_chars(expected, expected + sizeof expected, d);
            const std::string wanted(expected, want.ptr);
            if (!sqlite_reads_back(wanted, d)) continue;
            std::to_chars_result res;
            ASSERT_TRUE(sqlite_decimal_text(got, sizeof got, d, general, res)) << wanted;
            ASSERT_EQ(std::string(got, res.ptr), wanted)
                << hex_of(d) << (general ? " general" : "");
        }
}

}  // namespace
}  // namespace vyx::test
