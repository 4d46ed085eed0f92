#include <gtest/gtest.h>

#include <string>

#include "odbc/exact_values.h"

namespace vyx {
namespace {

// Amounts as PostgreSQL writes them under a few lc_monetary settings (the
// test server runs in the C locale only), made plain decimals by the
// layout its text of one unit shows; a text that is no amount stays.
TEST(exact_values, money_texts_become_plain_decimals_by_the_server_layout) {
    struct row {
        const char* one;
        const char* shown;
        const char* plain;  // nullptr: not an amount, left as it is
    };
    const row rows[] = {
        {"$1.00", "$92,233,720,368,547,758.07", "92233720368547758.07"},
        {"$1.00", "-$92,233,720,368,547,758.08", "-92233720368547758.08"},
        {"$1.00", "$0.00", "0.00"},
        {"$1.00", "-$0.01", "-0.01"},
        {"1,00 \xE2\x82\xAC", "-1.234.567,89 \xE2\x82\xAC", "-1234567.89"},
        {"1,00 \xE2\x82\xAC", "1.234,50 \xE2\x82\xAC", "1234.50"},
        {"\xC2\xA5"
         "1",
         "\xC2\xA5"
         "1,234,567",
         "1234567"},
        {"1,000 KD", "(1 234,567 KD)", "-1234.567"},
        {"$1.00", "1,234.50 p.", "1234.50"},
        {"Rs.1.00", "Rs.1,234.50", "1234.50"},
        {"$1.00", "$12.5", nullptr},
        {"$1.00", "n/a", nullptr},
    };
    for (const row& r : rows) {
        money_layout layout;
        ASSERT_TRUE(money_layout_of(r.one, layout)) << r.one;
        std::string v = r.shown;
        EXPECT_EQ(plain_money_text(v, layout), r.plain != nullptr) << r.shown;
        EXPECT_EQ(v, r.plain ? r.plain : r.shown) << r.shown;
    }
}

// A bit string between the bytes of MariaDB's BIT(n) and its digits, both
// ways, at the widths and values where a byte boundary or the top bit
// counts.
TEST(exact_values, bit_strings_between_bytes_and_digits) {
    struct row {
        std::string bytes;
        int bits;
        std::string digits;
    };
    const row rows[] = {
        {std::string(1, '\x01'), 1, "1"},
        {std::string(1, '\x00'), 1, "0"},
        {std::string(1, '\x15'), 5, "10101"},
        {std::string(1, '\x1F'), 5, "11111"},
        {std::string("\x01\x00", 2), 9, "100000000"},
        {std::string("\x80\0\0\0\0\0\0\0", 8), 64, "1" + std::string(63, '0')},
        {std::string(8, '\xFF'), 64, std::string(64, '1')},
    };
    for (const row& r : rows) {
        EXPECT_EQ(bit_digits(r.bytes, r.bits), r.digits) << r.digits;
        std::string bytes;
        ASSERT_TRUE(bytes_of_bit_digits(r.digits, bytes)) << r.digits;
        EXPECT_EQ(bytes, r.bytes) << r.digits;
    }
    // A value of fewer bytes than the width is the number it is.
    EXPECT_EQ(bit_digits(std::string(1, '\x05'), 12), "000000000101");
    std::string bytes;
    EXPECT_FALSE(bytes_of_bit_digits("True", bytes));
    EXPECT_FALSE(bytes_of_bit_digits("", bytes));
}

}  // namespace
}  // namespace vyx
