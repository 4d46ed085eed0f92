/*
 * Compares the text, list, file-name and UTF-8 helpers with fixed expected values, mostly one call
 * per line. The list helpers work on entries from index 1 on, so the vectors here carry a slot 0
 * that is left as it is. Some helpers hand back a second result through a reference, such as done,
 * pos or secs, which is read right after the call. The last test holds the UTF-16 conversion
 * against a slow encoder written out in the test.
 */
#include <gtest/gtest.h>

#include "core/arrays.h"
#include "core/file_names.h"
#include "core/text_helpers.h"
#include "core/utf8.h"

namespace vyx {
namespace {

TEST(text_helpers, trimming_cutting_and_wrapping) {
    EXPECT_EQ(flatten_text("  a\tb  ", 0), "a b");
    // The limit applies after flattening: "a b" cut to two characters is "a ", and the blank left
    // at the cut stays. A limit of 0 means no cut.
    EXPECT_EQ(flatten_text("  a\tb  ", 2), "a ");
    // CR and LF turn into one blank each, so a line break gives two blanks and the text keeps its
    // length.
    EXPECT_EQ(crlf_to_blanks(" a\r\nb", 0), " a  b");
    EXPECT_EQ(ltrim_white(" \t\r\nx "), "x ");
    EXPECT_EQ(rtrim_white(" x \r\n"), " x");
    EXPECT_EQ(ltrim_white(" \t"), "");
    EXPECT_EQ(pad_right("ab", 4), "ab  ");
    EXPECT_EQ(pad_right("äb", 3), "äb ");  // characters, not bytes
    EXPECT_EQ(shorten_text("0123456789", 10), "0123456789");
    // The dots count towards the limit: 5 characters plus "..." make 8.
    EXPECT_EQ(shorten_text("0123456789", 8), "01234...");
    EXPECT_EQ(strip_suffix("C:/dir/", "/"), "C:/dir");
    EXPECT_EQ(strip_suffix("abc", "x"), "abc");
    EXPECT_EQ(strip_suffix("", "x"), "");
    bool done = false;
    EXPECT_EQ(strip_last_word("order by col DESC", "desc", done), "order by col");
    EXPECT_TRUE(done);
    // A text that is nothing but the word is left alone, and done goes back to false.
    EXPECT_EQ(strip_last_word("desc", "desc", done), "desc");
    EXPECT_FALSE(done);
    EXPECT_EQ(strip_parens("(a)"), "a");
    EXPECT_EQ(strip_parens("(a"), "(a");
    EXPECT_EQ(strip_enclosing("\"x\"", '"', done), "x");
    EXPECT_TRUE(done);
    // One quote cannot be both the opening and the closing one, so nothing is removed.
    EXPECT_EQ(strip_enclosing("\"", '"', done), "\"");
    EXPECT_FALSE(done);
    EXPECT_EQ(remove_parens("DECIMAL(10,2)"), "DECIMAL");
    // An unclosed parenthesis drops everything to the end of the text.
    EXPECT_EQ(remove_parens("a(b"), "a");
    EXPECT_EQ(remove_parens("f(a(b)c)d"), "fd");
    // The bracket groups at the front go, but the blank after them stays.
    EXPECT_EQ(strip_brackets("[Vendor][Driver] message"), " message");
    EXPECT_EQ(strip_brackets("a[b"), "a[b");
    EXPECT_EQ(wrap_if_contains("a b", " ", "[", "]"), "[a b]");
    EXPECT_EQ(quote_if_contains("a,b", ","), "\"a,b\"");
    EXPECT_EQ(quote_if_contains("ab", ","), "ab");
}

TEST(text_helpers, searching_and_lists) {
    EXPECT_EQ(str_before("select X from t", " FROM"), "select X");
    EXPECT_EQ(str_before("abc", "x"), "abc");
    EXPECT_EQ(str_after_last("a.b.c", "."), "c");
    EXPECT_EQ(str_between("DSN=x;DBALIAS=sample;UID=u", "dbalias=", ";"), "sample");
    EXPECT_EQ(append_sep("", "a", ","), "a");
    EXPECT_EQ(append_sep("a", "b", ","), "a,b");
    // Empty entries at the end are dropped, while an empty one between two filled ones keeps its
    // separator.
    EXPECT_EQ(join_array({"", "a", "", "b", "", ""}, ","), "a,,b");
    EXPECT_EQ(join_array({"", "a", "x,y"}, ",", 0, true), "a,\"x,y\"");
    EXPECT_EQ(join_array({"", "a", "b", "c"}, ",", 2), "a,b");
    EXPECT_EQ(join_array({}, ","), "");
    // Zero and negative numbers are left out, not joined as empty entries.
    EXPECT_EQ(join_numbers({0, 3, 0, -1, 5}, ","), "3,5");

    // The value looked up is slot 2, followed by pairs of key and result and then a default. "B"
    // matches "b" whatever the case and gives "2".
    const std::vector<std::string> args = {"", "x", "B", "a", "1", "b", "2", "0"};
    EXPECT_EQ(decode_value(args), "2");
    auto c = args;
    c[2] = "c";
    EXPECT_EQ(decode_value(c), "0");
    // Without its last entry the list has no default, so a value with no match gives an empty
    // text.
    c.pop_back();
    EXPECT_EQ(decode_value(c), "");

    std::vector<std::string> mru = {"", "a", "b", "c", "d"};
    mru_add(mru, "c");
    EXPECT_EQ(mru, (std::vector<std::string>{"", "c", "a", "b", "d"}));
    // The list keeps its length: "e" goes in at the front and "d" falls off the end.
    mru_add(mru, "e");
    EXPECT_EQ(mru, (std::vector<std::string>{"", "e", "c", "a", "b"}));
    mru_add(mru, "e");
    mru_add(mru, "");
    EXPECT_EQ(mru[1], "e");
}

TEST(text_helpers, null_yes_no_and_numbers) {
    EXPECT_TRUE(is_null_text("null"));
    EXPECT_TRUE(is_null_text("(null)"));
    EXPECT_FALSE(is_null_text("(NULL)"));
    EXPECT_EQ(null_to_empty("NULL"), "");
    EXPECT_TRUE(yn_to_bool("yes"));
    EXPECT_FALSE(yn_to_bool(""));
    EXPECT_EQ(bool_to_yn(true, true), "y");
    EXPECT_EQ(bool_to_01(false), "0");
    EXPECT_EQ(val_long(" 42 "), 42);
    EXPECT_EQ(val_long("2.5"), 2);
    // The whole text has to be a number; leading digits alone do not count.
    EXPECT_EQ(val_long("12a"), 0);
    float secs = 1.5f;
    EXPECT_EQ(format_secs(secs), "1.50");
    // A negative time is one that ran past midnight: one day of 86400 seconds is added, -86398.5 +
    // 86400 = 1.5, and the variable itself is corrected too.
    secs = -86398.5f;
    EXPECT_EQ(format_secs(secs), "1.50");
    EXPECT_FLOAT_EQ(secs, 1.5f);
    EXPECT_EQ(join_type_no("Left"), 1);
    EXPECT_EQ(join_type_no("left"), 0);
    EXPECT_EQ(get_join_type_name(3), "Full");
    EXPECT_EQ(get_join_type_name(4), "");
}

TEST(text_helpers, file_name_parts) {
    EXPECT_EQ(get_file_dir("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(get_file_dir("c.txt"), "");
    EXPECT_EQ(get_file_name("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(get_file_ext("c.tar.gz"), "gz");
    EXPECT_EQ(get_file_ext("c"), "");
    EXPECT_EQ(strip_file_ext("c.tar.gz"), "c.tar");
    std::string file, dir;
    // split_path gives the folder without its final "/", unlike get_file_dir above.
    split_path("/a/b/c.txt", file, dir);
    EXPECT_EQ(file, "c.txt");
    EXPECT_EQ(dir, "/a/b");
    split_path("c.txt", file, dir);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(insert_before_ext("data.txt", "_2"), "data_2.txt");
    EXPECT_EQ(insert_before_ext("data", "_2"), "data_2");
    EXPECT_EQ(query_name_from_file("/q/sales.sql"), "sales");
    // The ending is matched in lower case only, so ".SQL" stays part of the name.
    EXPECT_EQ(query_name_from_file("/q/sales.SQL"), "sales.SQL");
    EXPECT_EQ(query_name_from_file(""), "");
}

TEST(text_helpers, string_builder_sorting_and_clearing) {
    std::string buf;
    std::size_t pos = 0;
    buf_append(buf, std::string(1500, 'x'), pos);
    // The buffer grows by more than the text needs: 1500 characters leave it 3500 long. pos is the
    // 1-based place of the next write, so the text in use is the first pos - 1 characters.
    EXPECT_EQ(buf.size(), 3500u);
    EXPECT_EQ(pos, 1501u);
    buf_append(buf, "yz", pos);
    EXPECT_EQ(buf.substr(0, pos - 1), std::string(1500, 'x') + "yz");

    std::vector<std::string> words = {"", "beta", "Alpha", "gamma", "alpha2"};
    sort_strings(4, words, false);
    EXPECT_EQ(words, (std::vector<std::string>{"", "Alpha", "alpha2", "beta", "gamma"}));
    std::vector<std::string> numbers = {"", "10", "9", "100", "-1"};
    std::vector<std::size_t> index = {0, 1, 2, 3, 4};
    sort_index(4, numbers, index, true);
    // Compared as numbers, -1, 9, 10 and 100 stand at 4, 2, 1 and 3; compared as text, "100" would
    // come before "9".
    EXPECT_EQ(index, (std::vector<std::size_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(numbers[1], "10");  // the texts do not move

    std::vector<std::string> s = {"keep", "a", "b"};
    clear_str_array(s);
    EXPECT_EQ(s, (std::vector<std::string>{"keep", "", ""}));
    std::vector<std::vector<short>> grid = {{9}, {0, 5, 6}};
    clear_array2(grid);
    EXPECT_EQ(grid[1], (std::vector<short>{0, 0, 0}));
    EXPECT_EQ(grid[0][0], 9);
}

TEST(text_helpers, utf8_counts_cases_and_conversions) {
    EXPECT_EQ(char_count("aé€"), 3u);
    EXPECT_EQ(mid_chars("aé€b", 2, 2), "é€");
    EXPECT_EQ(right_chars("aé€b", 2), "€b");
    EXPECT_EQ(upper_text("straße ωé"), "STRAßE ΩÉ");
    EXPECT_TRUE(iequals_text("ÉCOLE", "école"));
    // This position counts from 0.
    EXPECT_EQ(ifind("xx ÉCOLE", "école"), 3u);
    EXPECT_EQ(utf8_or_latin1("caf\xE9"), "café");
    EXPECT_EQ(utf8_or_latin1("café"), "café");
    const std::string u16 = utf8_to_utf16le("A€\U0001F600");
    // Two bytes each for "A" and the euro sign, four for the surrogate pair.
    EXPECT_EQ(u16.size(), 8u);
    EXPECT_EQ(utf16le_to_utf8(u16.data(), u16.size()), "A€\U0001F600");
}

// Runs of plain ASCII go through the conversions eight bytes at a time: a
// character of another kind at every place of a run, at its ends and past
// them, and a byte that is no UTF-8 (taken as its Latin-1 character), come
// out as one character at a time gives them.
TEST(text_helpers, utf16_conversions_keep_every_character_around_ascii_runs) {
    auto one_at_a_time = [](const std::string& text) {
        std::string out;
        for (const char32_t c : to_u32(text)) {
            if (c >= 0x10000) {
                // A character above 0xFFFF becomes two units: 0x1F600 less 0x10000 is 0xF600,
                // which gives 0xD83D and 0xDE00, each written low byte first.
                const char32_t v = c - 0x10000;
                for (const char32_t u : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)}) {
                    out += static_cast<char>(u & 0xFF);
                    out += static_cast<char>(u >> 8);
                }
            } else {
                out += static_cast<char>(c & 0xFF);
                out += static_cast<char>(c >> 8);
            }
        }
        return out;
    };
    const std::vector<std::string> others = {"é",    "€",    "\U0001F600",
                                             "\xE9", "\x80", std::string(1, '\0')};
    for (const std::string& other : others) {
        // The text has 17 letters, so 0 to 17 covers the front, the end and both sides of every
        // eight-byte step.
        for (std::size_t at = 0; at <= 17; ++at) {
            std::string text = "ABCDEFGHIJKLMNOPQ";
            text.insert(at, other);
            const std::string units = utf8_to_utf16le(text);
            SCOPED_TRACE(testing::Message()
                         << "other " << testing::PrintToString(other) << " at " << at);
            EXPECT_EQ(units, one_at_a_time(text));
            // With a null target the call gives the size in bytes, which has to agree with the
            // real conversion.
            EXPECT_EQ(utf8_to_utf16le(text, nullptr), units.size());
            // Back to UTF-8: what is valid comes back as it was.
            if (is_valid_utf8(text)) {
                EXPECT_EQ(utf16le_to_utf8(units.data(), units.size()), text);
            }
        }
    }
}

}  // namespace
}  // namespace vyx
