/*
 * Checks how values from a driver become text and how edited cells become literals, by direct
 * calls with no connection open. Display output follows the globals date_format, time_format and
 * decimal_comma and the formats in conns[1]; SQL form ignores them, so that a statement can read
 * the text back. The fixture sets the date and time formats before a test, and several tests
 * change a global midway, so an expected text depends on the last assignment above it.
 */
#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/long_data.h"
#include "odbc/odbc_state.h"
#include "odbc/result_buffers.h"
#include "odbc/row_text.h"
#include "odbc/value_text.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class value_text : public test::settings_test {
  protected:
    void SetUp() override {
        // The base runs first, so that nothing it sets can replace the formats below.
        settings_test::SetUp();
        date_format = "yyyy-mm-dd";
        time_format = "hh:nn:ss";
        conns[1].date_fmt = "yyyy-mm-dd";
        conns[1].time_fmt = "hh:nn:ss";
        conns[1].datetime_sep = " ";
    }
};

// A value read with its class marked: a value with no mark is of the
// column's usual class, an integer's digits giving its number.
TEST_F(value_text, a_marked_value_takes_its_class_and_an_unmarked_one_the_columns) {
    struct mark_case {
        std::string read;
        sqlite_marked unmarked;
        sqlite_marked what;
        std::string value;
        long long number;  // -1: none given
    };
    // A mark starts with byte 1. After it, i and r are followed by the number's text and t by the
    // text in hex, so 6100 gives a and a zero byte. Hex digits directly after it are a blob, and a
    // doubled byte 1 stands for one real byte at the start of a text.
    const mark_case cases[] = {
        {"abc", sqlite_marked::text, sqlite_marked::text, "abc", -1},
        {"42", sqlite_marked::integer, sqlite_marked::integer, "42", 42},
        {"-9223372036854775808", sqlite_marked::integer, sqlite_marked::integer,
         "-9223372036854775808", std::numeric_limits<long long>::min()},
        {"1.5e+00", sqlite_marked::real, sqlite_marked::real, "1.5e+00", -1},
        {"\x01i7", sqlite_marked::real, sqlite_marked::integer, "7", 7},
        {"\x01r2.5e+00", sqlite_marked::integer, sqlite_marked::real, "2.5e+00", -1},
        {"\x01t"
         "6100",
         sqlite_marked::integer, sqlite_marked::text, std::string("a\0", 2), -1},
        {"\x01t", sqlite_marked::real, sqlite_marked::text, "", -1},
        {"\x01\x01x", sqlite_marked::text, sqlite_marked::text, "\x01x", -1},
        {"\x01"
         "0102",
         sqlite_marked::integer, sqlite_marked::blob, "\x01\x02", -1},
    };
    for (const mark_case& c : cases) {
        std::string v = c.read;
        // The -1 set here has to survive for any class but integer, which shows that no number was
        // given.
        long long n = -1;
        EXPECT_EQ(sqlite_marked_value(v, &n, c.unmarked), c.what) << c.read;
        EXPECT_EQ(v, c.value) << c.read;
        EXPECT_EQ(n, c.number) << c.read;
    }
}

TEST_F(value_text, timestamps_by_column_size_style_and_year) {
    struct row {
        SQL_TIMESTAMP_STRUCT ts;
        int size;
        bool style;
        const char* expected;
    };
    // The column size decides the fraction: 23 gives three digits, 26 six, 19 none, and 16 drops
    // the seconds too. A fraction of zero is left out, and so is a midnight time unless style is
    // set. Month 13 gives an error text, while hour 24 is kept.
    const row rows[] = {
        {{2009, 3, 1, 0, 0, 0, 0}, 19, false, "2009-03-01"},
        {{2009, 3, 1, 0, 0, 0, 0}, 19, true, "2009-03-01 00:00:00"},
        {{2009, 3, 1, 10, 11, 12, 120000000}, 23, false, "2009-03-01 10:11:12.120"},
        {{2009, 3, 1, 10, 11, 12, 0}, 23, false, "2009-03-01 10:11:12"},
        {{2009, 3, 1, 10, 11, 12, 0}, 16, false, "2009-03-01 10:11"},
        {{2009, 3, 1, 10, 11, 12, 123456000}, 26, false, "2009-03-01 10:11:12.123456"},
        {{5, 1, 2, 8, 0, 0, 0}, 19, false, "0005-01-02 08:00:00"},
        {{2009, 3, 1, 24, 0, 0, 0}, 19, false, "2009-03-01 24:00:00"},
        {{2009, 13, 1, 0, 0, 0, 0}, 19, false, "Invalid date 2009-13-1"},
    };
    for (const row& r : rows) {
        int digits = 0, cut = 0;
        // digits and cut are worked out once from the column size and then handed to the
        // formatter, as a fetch can do for a whole column.
        ts_fraction_layout(r.size, digits, cut);
        EXPECT_EQ(format_timestamp_rec(r.ts, false, digits, cut, 1, r.style), r.expected);
    }
    EXPECT_EQ(format_date_rec({5, 1, 2}, false, 1), "0005-01-02");
    EXPECT_EQ(format_time_rec({24, 0, 0}, false, 1), "24:00:00");
    date_format = "dd/mm/yyyy";
    EXPECT_EQ(format_date_rec({2009, 3, 1}, false, 1), "01/03/2009");
    // With the second argument true, the SQL form is asked for and the dd/mm/yyyy set above has no
    // effect.
    EXPECT_EQ(format_date_rec({2009, 3, 1}, true, 1), "2009-03-01");
}

// A date or timestamp the driver gave as text: a usual value shows as its
// record would (display formats, the zone of a zoned text left out, the
// column's fraction digits), any other value as the database wrote it.
TEST_F(value_text, driver_dates_read_as_their_record_or_stay_the_databases_text) {
    conns[1].dbms_type = "P";
    // A display format unlike the database's own shows which path a value took: a date that was
    // understood changes its order, one left alone does not.
    date_format = "dd/mm/yyyy";
    struct row {
        const char* text;
        bool timestamp;
        int size;
        const char* shown;
    };
    // A fraction is filled to the column's digits, so .5 at size 26 becomes .500000. A zone is cut
    // off without shifting the time. Years past four digits, BC dates, zero months or days, hour
    // 24 and February 29 of a common year have no usual record form and stay as written.
    const row rows[] = {
        {"2024-02-29", false, 10, "29/02/2024"},
        {"0001-01-01", false, 10, "01/01/0001"},
        {"2024-02-29 13:45:56.5", true, 26, "29/02/2024 13:45:56.500000"},
        {"2024-02-29 00:00:00", true, 26, "29/02/2024"},
        {"2024-02-29 11:45:56.123456+00", true, 26, "29/02/2024 11:45:56.123456"},
        {"2024-02-29 11:45:56-03:30", true, 19, "29/02/2024 11:45:56"},
        {"infinity", false, 10, "infinity"},
        {"-infinity", true, 26, "-infinity"},
        {"4713-01-01 BC", false, 10, "4713-01-01 BC"},
        {"0044-03-15 12:30:00.5 BC", true, 26, "0044-03-15 12:30:00.5 BC"},
        {"5874897-12-31", false, 10, "5874897-12-31"},
        {"294276-12-31 23:59:59.999999", true, 26, "294276-12-31 23:59:59.999999"},
        {"0000-00-00", false, 10, "0000-00-00"},
        {"2024-02-00", false, 10, "2024-02-00"},
        {"0000-00-00 00:00:00", true, 19, "0000-00-00 00:00:00"},
        {"2023-02-29", false, 10, "2023-02-29"},
        {"2024-02-29 24:00:00", true, 19, "2024-02-29 24:00:00"},
        // psqlODBC's own text of -infinity.
        {"9999-01-01 00:00:00 BC", true, 19, "-infinity"},
    };
    for (const row& r : rows) {
        int digits = 0, cut = 0;
        ts_fraction_layout(r.size, digits, cut);
        std::string v = r.text;
        driver_datetime_text(v, r.timestamp, false, digits, cut, 1, false);
        EXPECT_EQ(v, r.shown) << r.text;
    }
    // In SQL form the date stays in ISO order, although date_format is still dd/mm/yyyy.
    std::string sql = "2024-02-29";
    driver_datetime_text(sql, false, true, 0, 0, 1, false);
    EXPECT_EQ(sql, "2024-02-29");
}

// The two sides of a data compare read and format their rows on threads of
// their own: a date format read on one thread while another formats with a
// new one (more formats than are kept compiled) comes out whole.
TEST_F(value_text, dates_are_formatted_on_several_threads_at_once) {
    const std::vector<std::string> formats = {"yyyy-mm-dd", "dd/mm/yyyy", "mm/dd/yy",   "yyyy",
                                              "hh:nn:ss",   "d m yy",     "dd.mm.yyyy", "yy-m-d",
                                              "h:n:s",      "yyyymmdd",   "dd mm",      "nn ss"};
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so the counters need no lock; they are read after the
    // joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Steps of 7 through 12 formats share no factor, so a thread passes through all
                // twelve, and adding t keeps the threads on different formats in the same round.
                const std::string& f = formats[static_cast<size_t>((i * 7 + t) % 12)];
                const std::string text = format_date_parts(f, 2024, 2, 29, 13, 45, 7);
                // One format is compared; the other eleven are there to keep the compiled formats
                // changing.
                if (f == "yyyy-mm-dd" && text != "2024-02-29") ++wrong[static_cast<size_t>(t)];
            }
        });
    for (std::thread& t : threads) t.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST_F(value_text, edited_cells_become_literals) {
    // Starts as true, so the check below proves that a successful conversion clears it.
    bool failed = true;
    SQL_DATE_STRUCT d{};
    EXPECT_EQ(conv_date_text("'02-Mar-2009'", "dd-mmm-yyyy", true, failed, d, 1), "'2009-03-02'");
    EXPECT_FALSE(failed);
    EXPECT_EQ(d.month, 3);
    // The text does not fit the format: it comes back without its quotes, and failed tells the
    // caller not to use d.
    EXPECT_EQ(conv_date_text("'02-03-2009'", "mm-yyyy", true, failed, d, 1), "02-03-2009");
    EXPECT_TRUE(failed);
    SQL_TIME_STRUCT t{};
    // Missing seconds are filled with zero.
    EXPECT_EQ(conv_time_text("10:11", "hh:nn:ss", true, failed, t, 1), "10:11:00");
    EXPECT_EQ(conv_timestamp_text("'2009-03-01 10:11:12.5'", "yyyy-mm-dd", "hh:nn:ss", true, 23,
                                  false, 1),
              "'2009-03-01 10:11:12.5'");
    EXPECT_EQ(conv_timestamp_text("null", "yyyy-mm-dd", "hh:nn:ss", true, 23, false, 1), "null");

    struct row {
        const char* cell;
        int type;
        const char* expected;
    };
    // A decimal comma becomes a point for the double and numeric types, but an integer cell keeps
    // it. Both spellings of null become Null, and a parameter marker passes through.
    const row rows[] = {
        {"1,5", SQL_DOUBLE, "1.5"},
        {"1,5", SQL_NUMERIC, "1.5"},
        {"1,5", SQL_INTEGER, "1,5"},
        {"NULL", SQL_INTEGER, "Null"},
        {"(null)", SQL_VARCHAR, "Null"},
        {"?", SQL_DATE, "?"},
        {"1", SQL_BIT, "True"},
        {"0", SQL_BIT, "False"},
        {"2009-03-01", SQL_TYPE_DATE, "2009-03-01"},
    };
    for (const row& r : rows)
        EXPECT_EQ(convert_disp_value(r.cell, r.type, 10, 1), r.expected) << r.cell;

    EXPECT_EQ(gen_to_date(1, "SYSDATE", true), "SYSDATE");
    EXPECT_EQ(gen_to_date(1, "'2009-01-02'", false), "TO_DATE('2009-01-02','yyyy-mm-dd')");
    // A marker has no text to judge the length by, so the mask with a time part is used.
    EXPECT_EQ(gen_to_date(1, "?", false), "TO_DATE(?,'yyyy-mm-dd hh24:mi:ss')");
    // A comma inside quotes does not end the argument; a text without parentheses comes back
    // whole.
    EXPECT_EQ(get_first_arg("f('a,b', g(1,2), 3)"), "'a,b'");
    EXPECT_EQ(get_first_arg("plain"), "plain");
}

TEST_F(value_text, byte_buffers_and_binary_display) {
    const char wide[] = {'a', 0, 'b', 0, 'c', 0, 0, 0, 'x', 0};
    // The position is in bytes. The zeros at offsets 1, 3 and 5 are halves of two-byte characters;
    // the first pair of zeros that makes a whole character starts at 6.
    EXPECT_EQ(nul_pos_wide(wide, sizeof wide), 6u);
    EXPECT_EQ(nul_pos_ansi("ab\0c", 4), 2u);
    std::vector<char> buf;
    text_to_byte_buffer("abcdef", 3, buf);
    // The limit of 3 leaves out the terminator, so the buffer has four bytes.
    EXPECT_EQ(std::string(buf.data(), buf.size()), std::string("abc\0", 4));

    const char bytes[] = {1, 2, static_cast<char>(0xFF)};
    // Mode 1 gives hex, mode 2 gives hex when a byte is not printable, and mode 0 passes the bytes
    // through.
    EXPECT_EQ(col_bytes_to_text(bytes, 3, 1, false, false), "0102FF");
    EXPECT_EQ(col_bytes_to_text(bytes, 3, 2, false, false), "0102FF");
    EXPECT_EQ(col_bytes_to_text("AB", 2, 2, false, false), "AB");
    EXPECT_EQ(col_bytes_to_text(bytes, 3, 0, false, false), std::string(bytes, 3));
    const char ebcdic[] = {static_cast<char>(0xC1), static_cast<char>(0xC2), 0x40};
    // The bytes are translated from EBCDIC, and the trailing blank is dropped.
    EXPECT_EQ(col_bytes_to_text(ebcdic, 3, 1, false, true), "AB");

    // The display form: framed, cut after 50 bytes once a byte is not
    // printable (later when that byte lies further on), whole when printable.
    hex_form form;
    form.display = true;
    form.prefix = "x'";
    form.suffix = "'";
    form.quote = "\"";
    auto hex_of = [](const std::string& v) {
        std::string h;
        // The unsigned type matters: a negative char would index before the digits.
        for (unsigned char c : v) h += "0123456789ABCDEF"[c >> 4], h += "0123456789ABCDEF"[c & 15];
        return h;
    };
    const std::string printable(200, 'A'),
        early = '\x01' + std::string(199, 'A'),
        late = std::string(60, 'A') + '\x01' + std::string(139, 'A');
    struct hex_case {
        std::string value;
        int mode;
        bool quote;
        std::string want;
        size_t shown;
    };
    // With the unprintable byte at index 0 the cut comes after 50 bytes; at index 60 it comes
    // after 61, so that byte is still shown. A fully printable value keeps all 200.
    const hex_case cases[] = {
        {printable, 1, false, "x'" + hex_of(printable) + "'", 200},
        {printable, 2, true, "\"" + printable + "\"", 200},
        {early, 2, false, "x'" + hex_of(early.substr(0, 50)) + "'", 50},
        {late, 2, false, "x'" + hex_of(late.substr(0, 61)) + "'", 61},
        {"A\x01", 2, false, "x'4101'", 2},
    };
    for (const hex_case& c : cases) {
        size_t len = c.value.size();
        // len goes in as the value's length and comes back as the number of bytes shown, which is
        // why it is set afresh for every case.
        EXPECT_EQ(bytes_to_hex_text(c.value.data(), len, c.mode, c.quote, form), c.want);
        EXPECT_EQ(len, c.shown);
    }
    // The limit holds for printable values too: 100 bytes make 200 hex digits, plus three
    // characters of framing.
    form.long_limit = 100;
    size_t len = printable.size();
    EXPECT_EQ(bytes_to_hex_text(printable.data(), len, 1, false, form).size(), 3u + 200u);
    EXPECT_EQ(len, 100u);
    bool cut = false;
    EXPECT_EQ(col_bytes_to_text(early.data(), early.size(), 2, false, false, form, &cut).size(),
              103u);
    EXPECT_TRUE(cut);
    // The same flag is passed again to show that a value shown whole sets it back to false.
    EXPECT_EQ(col_bytes_to_text("AB", 2, 7, false, false, form, &cut), "AB");
    EXPECT_FALSE(cut);

    decimal_comma = true;
    EXPECT_EQ(format_general(1.5, 15), "1,5");
    decimal_comma = false;
    EXPECT_EQ(format_general(1e20, 15), "1E+20");
    // A single widened to double carries stray digits after the seventh; asking for 7 hides them.
    EXPECT_EQ(format_general(0.1f, 7), "0.1");
}

// Exports and compares read numbers in SQL form, and a file or a statement
// reads them back: 15 digits wrote the largest double as
// 1.79769313486232E+308, which PostgreSQL refused as out of range. Grids
// keep their 15 digits.
TEST_F(value_text, numbers_in_sql_form_read_back_as_the_same_number) {
    struct row {
        double value;
        int digits;
        const char *sql, *shown;
    };
    // SQL form uses as many digits as are needed to read the same number back, 17 for 0.1 + 0.2. A
    // single needs fewer: 0.1f is "0.1", since it is read back as a single.
    const row rows[] = {
        {1.7976931348623157e308, 15, "1.7976931348623157E+308", "1.79769313486232E+308"},
        {0.1 + 0.2, 15, "0.30000000000000004", "0.3"},
        {2.2250738585072014e-308, 15, "2.2250738585072014E-308", "2.2250738585072E-308"},
        {-3.0, 15, "-3", "-3"},
        {3.4028234663852886e38, 7, "3.4028235E+38", "3.402823E+38"},
        {static_cast<double>(0.1f), 7, "0.1", "0.1"},
    };
    // The comma is switched on to prove that SQL form keeps the point; it goes off again before
    // the shown texts are compared.
    decimal_comma = true;
    for (const row& r : rows) {
        std::string out;
        odbc_detail::float_text_to(out, r.value, r.digits, true);
        EXPECT_EQ(out, r.sql) << r.sql;
        char* end = nullptr;
        // Equality is exact, without a tolerance. Singles go through strtof, because 0.1 read as a
        // double is a different number from 0.1f.
        EXPECT_EQ(r.digits == 7 ? static_cast<double>(std::strtof(out.c_str(), &end))
                                : std::strtod(out.c_str(), &end),
                  r.value);
    }
    decimal_comma = false;
    for (const row& r : rows) EXPECT_EQ(odbc_detail::float_text(r.value, r.digits, false), r.shown);
}

// A grid or a display file shows a number with 15 significant digits, a
// single with 7, as C's %G writes them: amounts with a few decimals, their
// neighbours that round to more digits than are shown, and values beside
// the bounds of the fixed form.
TEST_F(value_text, numbers_shown_take_the_general_form_of_their_digits) {
    struct row {
        double value;
        int digits;
        const char* shown;
    };
    // Rounding comes before the choice of form: 9999999.5 at 7 digits becomes 10000000, which has
    // eight, so it is written 1E+07. 0.0001234 has exponent -4, the last that stays in fixed form.
    const row rows[] = {
        {12345.5, 7, "12345.5"},
        {static_cast<double>(12.3f), 7, "12.3"},
        {0.25, 15, "0.25"},
        {-0.0025, 7, "-0.0025"},
        {0.001, 15, "0.001"},
        {0.0001234, 7, "0.0001234"},
        {1234567.5, 7, "1234568"},
        {9999999.5, 7, "1E+07"},
        {0.1 + 0.2, 15, "0.3"},
        {123456789012.345, 15, "123456789012.345"},
        {1.0000000000000002, 15, "1"},
    };
    for (const row& r : rows) EXPECT_EQ(format_general(r.value, r.digits), r.shown) << r.shown;
    // Every amount of up to three decimals, against C's own text of it.
    char expected[64];
    // C's %G serves as the reference, at both digit counts and again for the value cut to a
    // single. An ASSERT stops at the first mismatch, so one fault does not print thousands of
    // failures.
    for (int digits : {7, 15})
        for (int n = -200000; n <= 200000; n += 7)
            for (double scale : {10.0, 100.0, 1000.0}) {
                const double v = n / scale;
                std::snprintf(expected, sizeof expected, "%.*G", digits, v);
                ASSERT_EQ(format_general(v, digits), expected) << v;
                const double single = static_cast<float>(v);
                std::snprintf(expected, sizeof expected, "%.*G", 7, single);
                ASSERT_EQ(format_general(single, 7), expected) << single;
            }
    decimal_comma = true;
    EXPECT_EQ(format_general(-1234.25, 15), "-1234,25");
    decimal_comma = false;
}

// MariaDB's driver hands a BIT(1) value to SQL_C_CHAR as its raw byte.
TEST_F(value_text, a_bit_given_as_its_byte_reads_as_its_digit) {
    // The length is passed because the value may be a zero byte. Bytes 0 and 1 read like the
    // digits 0 and 1; the third argument chooses digits over True and False, and other text such
    // as 5 is unchanged.
    EXPECT_EQ(odbc_detail::bit_text("\x01", 1, false), "True");
    EXPECT_EQ(odbc_detail::bit_text("\0", 1, true), "0");
    EXPECT_EQ(odbc_detail::bit_text("1", 1, false), "True");
    EXPECT_EQ(odbc_detail::bit_text("5", 1, false), "5");
}

TEST_F(value_text, long_value_file_names) {
    lob_temp_dir = "/tmp/vyx-lobs";
    lob_file_seq = 3;
    // The 03 comes from lob_file_seq and names both folder and file; 007 and 15 are the two
    // numbers passed in.
    EXPECT_EQ(lob_file_name(7, 15, {}), "/tmp/vyx-lobs/vyx03/vyx0300715");
    getone_options o;
    o.folder = "/data/out";
    o.prefix = "img";
    o.ext = "jpg";
    // With options given, their folder, prefix and extension replace the temporary directory and
    // its naming.
    EXPECT_EQ(lob_file_name(12, 3, o), "/data/out/img_00000003012.jpg");
}

// A statement's result buffers grow to the columns it describes and never
// shrink; the column limit is the option's value alone.
TEST_F(value_text, result_buffers_grow_to_the_columns_described) {
    result_buffers r;
    grow_fetch_buffers(r, 3);
    // Columns count from 1, so three columns need four elements. The four arrays have to grow
    // together, as one column number indexes them all.
    for (std::size_t size : {r.cols.size(), r.row.size(), r.kinds.size(), r.whole.size()})
        EXPECT_EQ(size, 4u);
    r.row[3] = "kept";
    // A narrower result must neither shrink the arrays nor lose what they hold.
    grow_fetch_buffers(r, 1);
    EXPECT_EQ(r.row.size(), 4u);
    EXPECT_EQ(r.value(3), "kept");
    // A column past the end reads as an empty text instead of reaching outside the arrays.
    EXPECT_EQ(r.value(9), "");
    EXPECT_EQ(r.kind(9), value_kind::text);
    for (int size : {100, 5000}) {
        cache_size = size;
        EXPECT_EQ(most_result_columns(), size);
    }
    // An option of 0 falls back to a limit of 500.
    cache_size = 0;
    EXPECT_EQ(most_result_columns(), 500);
}

}  // namespace
}  // namespace vyx
