/*
 * Feeds texts to the value functions of the grid and compares what comes back: sums, number and
 * date parsing, display formats, and pattern and containment matching. Most tests walk a table of
 * inputs with their expected results and print the input when a row fails, so a new case is one
 * more row. They share no fixture or state, and each builds what it needs.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/grid_pattern.h"
#include "platform/grid_value.h"
#include "platform/number_sum.h"

namespace vyx::platform {
namespace {

// Exact texts are summed on their digits; the same texts as doubles lose
// what a double cannot hold.
TEST(grid_value, number_sums) {
    struct c {
        std::vector<const char*> texts;
        // With -1 the sum keeps the digits it needs and drops zeros at the end, so "5000.00" comes
        // out as "5000"; 8 rounds to eight places.
        int decimals;
        const char* exact;
        const char* floating;
    };
    for (const c& t : {
             c{{"12345678901234.123456", "0.000001"},
               -1,
               "12345678901234.123457",
               "12345678901234.1"},
             c{{"9007199254740993", "1"}, -1, "9007199254740994", "9.00719925474099e+15"},
             c{{"0.1", "0.2", "-0.3"}, -1, "0", "5.55111512312578e-17"},
             c{{"-1,234.50", "234.5"}, -1, "-1000", "-1000"},
             c{{"1.5e3", "2E-2", ".5"}, -1, "1500.52", "1500.52"},
             c{{"0.123456785", "1"}, 8, "1.12345679", "1.12345678"},
             c{{"-0.000000004"}, 8, "0", "-0"},
             c{{"x", "5000.00", ""}, -1, "5000", "5000"},
         }) {
        // Both sums take the same texts. 9007199254740993 is 2^53 + 1, which a double rounds to
        // 9007199254740992; adding 1 rounds back to the same value, so the floating text is
        // 9.00719925474099e+15 while the digits give 9007199254740994.
        number_sum exact, floating(true);
        for (const char* text : t.texts) {
            // The two modes must agree on which texts are numbers. A refused text adds nothing and
            // does not spoil the sum: "x", "5000.00" and "" give 5000.
            const bool number = exact.add(text);
            EXPECT_EQ(floating.add(text), number) << text;
        }
        EXPECT_EQ(exact.text(t.decimals), t.exact) << t.texts.front();
        // Rounding differs too: 1.123456785 at eight places ends in 79 on its digits but in 78 as
        // a double, and -0.000000004 keeps its sign only here, as "-0".
        EXPECT_EQ(floating.text(t.decimals), t.floating) << t.texts.front();
    }
}

TEST(grid_value, numbers) {
    struct c {
        const char* text;
        bool numeric;
        double value;
    };
    // A comma is skipped even where it parts no group of three, so "1,5" is 15 and not 1.5.
    for (const c& t :
         {c{"12", true, 12}, c{" -1.5 ", true, -1.5}, c{"1,234.5", true, 1234.5},
          c{"1,5", true, 15}, c{"1e3", true, 1000}, c{".5", true, 0.5}, c{"", false, 0},
          c{"12a", false, 0}, c{"(null)", false, 0}, c{"-", false, 0}}) {
        EXPECT_EQ(is_numeric_text(t.text), t.numeric) << t.text;
        // The result of parse_number is dereferenced below, so refused texts must stop here; the 0
        // in their rows is not compared.
        if (t.numeric) {
            EXPECT_DOUBLE_EQ(*parse_number(t.text), t.value) << t.text;
        }
    }
    // Reads the number at the front, after blanks, and ignores the rest. Without one the result is
    // 0, which a caller cannot tell from a real 0.
    EXPECT_EQ(leading_number("12abc"), 12);
    EXPECT_EQ(leading_number("  3.5x"), 3.5);
    EXPECT_EQ(leading_number("x1"), 0);
    EXPECT_EQ(number_text(3.5), "3.5");
    // The double sum is 0.30000000000000004; the text must not show that tail.
    EXPECT_EQ(number_text(0.1 + 0.2), "0.3");
    EXPECT_EQ(number_text(1e6), "1000000");
}

TEST(grid_value, dates_order_as_time) {
    EXPECT_LT(*parse_date("2023-12-31"), *parse_date("2024-01-01"));
    EXPECT_LT(*parse_date("2024-01-01 09:00:00"), *parse_date("2024-01-01 10:00"));
    // A date is a count of days with the time as the fraction. 1899-12-31 is day 1, and a time
    // alone has no day part, so noon is 0.5.
    EXPECT_DOUBLE_EQ(*parse_date("1899-12-31"), 1);
    EXPECT_DOUBLE_EQ(*parse_date("12:00:00"), 0.5);
    // A day-first date and a month 13 give no value instead of a guess.
    EXPECT_FALSE(parse_date("31/12/2024"));
    EXPECT_FALSE(parse_date("2024-13-01"));
}

// The texts PostgreSQL writes for what a date record cannot hold sort in
// the database's order among the ordinary dates; a zone is passed over.
TEST(grid_value, special_dates_sort_in_the_databases_order) {
    // Keep this list strictly ascending. BC years run backwards, but the months and times inside
    // them run forwards. Applying the zone of 00:00:01+00:53:28 would move that entry to the day
    // before and break the order against the midnight above it.
    const char* ascending[] = {"-infinity",
                               "4713-01-01 BC",
                               "4713-01-01 00:00:01+00:53:28 BC",
                               "0044-03-15 08:00:00 BC",
                               "0044-03-15 12:00:00+01 BC",
                               "0001-12-31 BC",
                               "0001-01-01",
                               "1999-12-31 23:59:59.5",
                               "2024-02-29",
                               "9999-12-31 23:59:59",
                               "10000-01-01",
                               "10000-01-01 00:00:01-03:30",
                               "294276-12-31 23:59:59.999999",
                               "infinity"};
    // Comparing neighbours is enough, since a strict order between each pair orders the whole
    // list; k starts at 1 because each step looks back one.
    for (std::size_t k = 1; k < std::size(ascending); ++k) {
        ASSERT_TRUE(parse_date_order(ascending[k - 1])) << ascending[k - 1];
        ASSERT_TRUE(parse_date_order(ascending[k])) << ascending[k];
        EXPECT_LT(*parse_date_order(ascending[k - 1]), *parse_date_order(ascending[k]))
            << ascending[k - 1] << " before " << ascending[k];
    }
    // For an ordinary date both parsers must give the same number.
    EXPECT_EQ(parse_date_order("2024-02-29 10:30:00"), parse_date("2024-02-29 10:30:00"));
    // Refused here are BC without a date, a year 0 BC, text after "infinity", a zone of one digit
    // and a year of ten digits.
    for (const char* no_date : {"", "(null)", "BC", "12:00 BC", "0000-01-01 BC", "infinityx",
                                "2024-02-29 10:30:00+1", "1234567890-01-01"})
        EXPECT_FALSE(parse_date_order(no_date)) << no_date;
    // Other views of a date read four-digit years only.
    EXPECT_FALSE(parse_date("10000-01-01"));
    EXPECT_FALSE(parse_date("infinity"));
}

TEST(grid_value, display_formats) {
    struct c {
        const char* value;
        const char* format;
        const char* shown;
    };
    // A text that does not fit its format comes back unchanged, as "abc" does in "##0.00", and so
    // does a value under an empty format or "General". Percent multiplies by 100 before it cuts to
    // two decimals: 0.256 becomes 25.60%.
    for (const c& t :
         {c{"1234.5", "########0.00", "1234.50"}, c{"0.5", "##0.00", "0.50"},
          c{"1234567.891", "#,###,###,##0.00", "1,234,567.89"}, c{"-3", "0.0", "-3.0"},
          c{"0.256", "Percent", "25.60%"}, c{"12", "Currency", "$12.00"}, c{"abc", "##0.00", "abc"},
          c{"5", "", "5"}, c{"5", "General", "5"}, c{"2024-03-05", "Short Date", "2024-03-05"},
          c{"2024-03-05 14:30:00", "Medium Date", "05-Mar-24"},
          c{"2024-03-05", "Long Date", "Tuesday, March 5, 2024"}, c{"1", "Yes/No", "Yes"},
          c{"0", "True/False", "False"}}) {
        EXPECT_EQ(format_value(t.value, t.format), t.shown) << t.value << " in " << t.format;
    }
}

// Number formats work on the digits of the text: a NUMERIC(38,20) value
// showed as 0.69999999999999995559, a 20-digit one lost its last digits.
TEST(grid_value, number_formats_keep_every_digit) {
    struct c {
        const char* value;
        const char* format;
        const char* shown;
    };
    // Halves round away from zero, and the carry may add a digit: 99.995 becomes 100.00 and
    // -…678.125 becomes -…678.13. A result that rounds to zero loses its sign, so -0.004 shows as
    // 0.00.
    for (const c& t :
         {c{"0.70000000000000000000", "##################0.00000000000000000000",
            "0.70000000000000000000"},
          c{"0.7", "0.00000000000000000000", "0.70000000000000000000"},
          c{"123456789012345678.12", "##########################0.00", "123456789012345678.12"},
          c{"-123456789012345678.125", "#,##0.00", "-123,456,789,012,345,678.13"},
          c{"0.995", "0.00", "1.00"}, c{"99.995", "#,##0.00", "100.00"},
          c{"-0.004", "0.00", "0.00"}, c{"9.5", "0", "10"}, c{".5", "#", "1"},
          c{"0.123456789012345678", "Percent", "12.35%"},
          c{"12345678901234567.891", "Standard", "12,345,678,901,234,567.89"},
          c{"1.5e3", "0.0", "1500.0"}}) {
        EXPECT_EQ(format_value(t.value, t.format), t.shown) << t.value << " in " << t.format;
    }
}

TEST(grid_pattern, dialect) {
    struct c {
        const char* pattern;
        const char* value;
        bool match;
    };
    // Without ^ a pattern may match anywhere, and letter case is ignored. A pattern that is not
    // well formed matches nothing, so "[" does not even match the text "[".
    for (const c& t :
         {c{"^ *ab.*", "abc", true}, c{"^ *ab.*", "   ABx", true}, c{"^ *ab.*", "xab", false},
          c{"^ *a\\*b.*", "a*bc", true}, c{"^ *a\\*b.*", "aab", false}, c{"b", "abc", true},
          c{"^[a-c]+$", "CAB", true}, c{"^[^a]", "abc", false}, c{"x?y$", "zy", true},
          c{"^.\u00e9", "a\u00e9", true}, c{"[", "[", false}}) {
        EXPECT_EQ(pattern_matches(t.pattern, t.value), t.match) << t.pattern << " ~ " << t.value;
    }
    EXPECT_TRUE(contains_text("xABCx", "abc"));
    EXPECT_FALSE(contains_text("ab", "abc"));
    // An empty search text counts as found.
    EXPECT_TRUE(contains_text("anything", ""));
}

}  // namespace
}  // namespace vyx::platform
