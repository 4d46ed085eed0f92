// What a column keeps of an exact number: the values at the edges of a
// decimal's scale and precision and of SQLite's 64-bit integers and
// doubles, each kept or refused with the words of the error file.
#include "core/exact_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace vyx {
namespace {

struct kept_case {
    const char* value;
    exact_room::kind what;
    long precision, scale;
    const char* type;
    const char* why;  // "" when kept
};

constexpr auto decimal = exact_room::kind::decimal;
constexpr auto sqlite = exact_room::kind::sqlite_number;

const kept_case kept_cases[] = {
    {"1.2500", decimal, 5, 2, "decimal(5,2)", ""},
    {"-999.99", decimal, 5, 2, "decimal(5,2)", ""},
    {"1.005", decimal, 5, 2, "decimal(5,2)",
     "is 1.005, which has more decimals than the 2 of its type decimal(5,2)"},
    {"1000", decimal, 5, 2, "decimal(5,2)",
     "is 1000, which has more digits before the point than the 3 of its type decimal(5,2)"},
    {"1.5e2", decimal, 5, 2, "decimal(5,2)", ""},
    // Whole numbers: their leading zeros and sign count for nothing.
    {"-00999", decimal, 5, 2, "decimal(5,2)", ""},
    {"+0001000", decimal, 5, 2, "decimal(5,2)",
     "is +0001000, which has more digits before the point than the 3 of its type decimal(5,2)"},
    {"0", decimal, 2, 2, "decimal(2,2)", ""},
    {"1", decimal, 2, 2, "decimal(2,2)",
     "is 1, which has more digits before the point than the 0 of its type decimal(2,2)"},
    {" 12", decimal, 2, 0, "decimal(2,0)", ""},
    {"12 ", decimal, 1, 0, "decimal(1,0)",
     "is 12, which has more digits before the point than the 1 of its type decimal(1,0)"},
    {"1e-3", decimal, 5, 2, "decimal(5,2)",
     "is 1e-3, which has more decimals than the 2 of its type decimal(5,2)"},
    {"2.5", decimal, 0, 0, "int", "is 2.5, which has more decimals than the 0 of its type int"},
    {"99999999999999999999", decimal, 0, 0, "bigint", ""},
    {"NaN", decimal, 5, 2, "decimal(5,2)", ""},
    {"-999999999999999999", sqlite, 0, 0, "INTEGER", ""},
    {"9223372036854775807", sqlite, 0, 0, "NUMERIC", ""},
    {"-9223372036854775808", sqlite, 0, 0, "NUMERIC", ""},
    // 2^63 is a double; the integer after it is not.
    {"9223372036854775808", sqlite, 0, 0, "NUMERIC", ""},
    {"9223372036854775809", sqlite, 0, 0, "NUMERIC",
     "is 9223372036854775809, which SQLite would store in a column of type NUMERIC as the "
     "floating-point number 9223372036854775808"},
    {"1.0000000000000002", sqlite, 0, 0, "NUMERIC", ""},
    {"0.1", sqlite, 0, 0, "NUMERIC", ""},
    // SQLite reads a number that has a point or an exponent as a double,
    // and the column makes a whole one an integer.
    {"1.0000000000000000000000000000001", sqlite, 0, 0, "NUMERIC",
     "is 1.0000000000000000000000000000001, which SQLite would store in a column of type "
     "NUMERIC as the integer 1"},
    {"1e-400", sqlite, 0, 0, "INTEGER",
     "is 1e-400, which SQLite would store in a column of type INTEGER as the integer 0"},
    {"12345678901234567.0", sqlite, 0, 0, "NUMERIC",
     "is 12345678901234567.0, which SQLite would store in a column of type NUMERIC as the "
     "integer 12345678901234568"},
    {"4503599627370497.5", sqlite, 0, 0, "INTEGER",
     "is 4503599627370497.5, which SQLite would store in a column of type INTEGER as the "
     "integer 4503599627370498"},
    {"-9223372036854775809", sqlite, 0, 0, "NUMERIC",
     "is -9223372036854775809, which SQLite would store in a column of type NUMERIC as the "
     "floating-point number -9223372036854775808"},
    {"1.2345678901234567890123456789", sqlite, 0, 0, "NUMERIC",
     "is 1.2345678901234567890123456789, which SQLite would store in a column of type NUMERIC "
     "as the floating-point number 1.2345678901234567"},
    // A text of more digits than the shortest of its double is that double
    // to as many digits as it has: the 17 digits that SQLite reads back as
    // the double 701.80727306 is nearest to, the double 0.1 + 0.2 to 19
    // and to 32 digits. SQLite reads 701.80727306 itself as a neighbour,
    // which is that number to its 8 decimals.
    {"7.0180727306000006e+02", sqlite, 0, 0, "NUMERIC", ""},
    {"701.80727306", sqlite, 0, 0, "NUMERIC", ""},
    {"0.3000000000000000444", sqlite, 0, 0, "NUMERIC", ""},
    {"0.30000000000000004440892098500626", sqlite, 0, 0, "INTEGER", ""},
    {"0.30000000000000004442", sqlite, 0, 0, "NUMERIC",
     "is 0.30000000000000004442, which SQLite would store in a column of type NUMERIC as the "
     "floating-point number 0.30000000000000004"},
    {"+1.50", sqlite, 0, 0, "NUMERIC", ""},
    {"0.10000000000000000000000000000000000", sqlite, 0, 0, "NUMERIC", ""},
    {"1.5e300", sqlite, 0, 0, "NUMERIC", ""},
    {"1e400", sqlite, 0, 0, "NUMERIC",
     "is 1e400, which SQLite would store in a column of type NUMERIC as an infinity"},
    {"abc", sqlite, 0, 0, "NUMERIC", ""},
};

TEST(exact_numbers, a_column_keeps_a_number_or_says_what_it_would_store) {
    for (const kept_case& c : kept_cases) {
        exact_room room;
        room.what = c.what;
        room.precision = c.precision;
        room.scale = c.scale;
        room.type = c.type;
        EXPECT_EQ(exact_change(c.value, room), c.why) << c.value << " into " << c.type;
    }
}

TEST(exact_numbers, sqlite_keeps_a_64_bit_integer_and_a_real_of_15_digits) {
    EXPECT_TRUE(sqlite_keeps_exact(18, 0));
    EXPECT_FALSE(sqlite_keeps_exact(19, 0));
    EXPECT_TRUE(sqlite_keeps_exact(15, 2));
    EXPECT_FALSE(sqlite_keeps_exact(16, 2));
}

}  // namespace
}  // namespace vyx
