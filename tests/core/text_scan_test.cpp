/*
 * Checks the scanners that look for words, separators and blanks in SQL text while passing over
 * quoted parts and, on request, parentheses and brackets. Positions are byte positions counted
 * from 1, and 0 means not found. That is why the searches take a start of 1 for the front of the
 * text, and why backward searches start at its last byte.
 */
#include <gtest/gtest.h>

#include "core/text_scan.h"

namespace vyx {
namespace {

TEST(text_scan, find_unquoted_skips_literals_parentheses_and_brackets) {
    struct row {
        std::string text;
        std::size_t start;
        std::string word;
        bool parens, brackets, ignore_case;
        std::size_t expected;
    };
    // In the second row the search starts after the first "=", passes the quoted one at 8 and
    // stops at 19. In the fifth it starts inside the outer parenthesis, so the inner pair is
    // skipped and the ")" at 7 is found.
    const row rows[] = {
        {"a = 'x = y' and b = 1", 1, "=", false, false, false, 3},
        {"a = 'x = y' and b = 1", 4, "=", false, false, false, 19},
        {"f(a,b), c", 1, ",", true, false, false, 7},
        {"f(a,b), c", 1, ",", false, false, false, 4},
        {"(a(b)c)d)", 2, ")", true, false, false, 7},
        {"x 'abc", 1, "c", false, false, false, 0},     // unterminated literal
        {"\"a,b\",c", 1, ",", false, false, false, 6},  // double quotes too
        {"[a,b],c", 1, ",", false, true, false, 6},
        {"[a,b],c", 1, ",", false, false, false, 3},
        {"it''s, x", 1, ",", false, false, false, 6},  // doubled quote reads as two literals
        {"select x FROM t", 1, "from", false, false, true, 10},
        {"select x FROM t", 1, "from", false, false, false, 0},
        {"abc", 1, "", false, false, false, 0},
        {"é,x", 1, ",", false, false, false, 3},  // byte positions: "é" is two bytes
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text + " / " + r.word);
        EXPECT_EQ(find_unquoted(r.text, r.start, r.word, r.parens, r.brackets, r.ignore_case),
                  r.expected);
    }
    std::size_t len = 0;
    // This overload also gives the length of the match.
    EXPECT_EQ(find_unquoted("a AND b", 1, "and", false, false, true, &len), 3u);
    EXPECT_EQ(len, 3u);
}

TEST(text_scan, reverse_and_quote_string_searches) {
    // The comma at 7 lies inside the literal, so the backward search goes on to 4.
    EXPECT_EQ(find_unquoted_rev("a,b,'c,d'", 9, ","), 4u);
    EXPECT_EQ(find_unquoted_rev("a,b", 3, ""), 0u);
    EXPECT_EQ(find_unquoted_rev("a,b", 0, ","), 0u);
    EXPECT_EQ(find_unquoted_rev("'a,b'", 5, ","), 0u);
    // The quote string pairs up: a match between its first and second
    // occurrence is passed over.
    EXPECT_EQ(instr_skip_quoted("a|x,y|,b", 1, ",", "|"), 7u);
    // An empty quote string gives 0 even though there is a comma at 2.
    EXPECT_EQ(instr_skip_quoted("a,b", 1, ",", ""), 0u);
    EXPECT_EQ(instr_skip_quoted("a,b", 9, ",", "|"), 0u);
    EXPECT_EQ(last_break_pos("ab, 'c d' e", 11, ' ', ','), 10u);
    // Going back from 8, the blank at 7 is inside the quotes, so the break is the one at 4.
    EXPECT_EQ(last_break_pos("ab, 'c d' e", 8, ' ', ','), 4u);
    EXPECT_EQ(last_break_pos("abc", 3, ' ', ','), 0u);
}

TEST(text_scan, parentheses_and_key_values) {
    EXPECT_EQ(get_paren_text("f(a, g(b), ')') x"), "a, g(b), ')'");
    EXPECT_EQ(get_paren_text("f(a"), "");
    EXPECT_EQ(get_paren_text("none"), "");
    std::string l, r;
    split_keyval("file=\"a b\"", "=", l, r);
    EXPECT_EQ(l, "file");
    EXPECT_EQ(r, "a b");
    split_keyval("f(a=b)=c", "=", l, r);
    EXPECT_EQ(l, "f(a=b)");
    EXPECT_EQ(r, "c");
    // With the last flag set, a separator inside parentheses counts, and the text splits at the
    // first "=".
    split_keyval("f(a=b)=c", "=", l, r, true);
    EXPECT_EQ(l, "f(a");
    split_keyval("novalue", "=", l, r);
    EXPECT_EQ(l, "novalue");
    EXPECT_EQ(r, "");
    // A lone quote is not a pair and stays in the value.
    split_keyval("k=\"", "=", l, r);
    EXPECT_EQ(r, "\"");
}

TEST(text_scan, small_position_finders) {
    EXPECT_EQ(find_separator("abc.def", 1), 4u);
    EXPECT_EQ(find_separator("abc", 1), 0u);
    EXPECT_EQ(find_separator("", 1), 0u);
    std::size_t idx = 0;
    EXPECT_EQ(find_first_of("a;b,c", ",;", 1, idx), 2u);
    EXPECT_EQ(idx, 2u);
    // The search runs back from 5, so the ";" at 6 is not seen; idx is the place of the found
    // character within the set.
    EXPECT_EQ(find_last_of("a;b,c;", ",;", 5, idx), 4u);
    EXPECT_EQ(idx, 1u);
    EXPECT_EQ(skip_blanks("  ab", 1, 1), 3u);
    EXPECT_EQ(skip_blanks("ab  ", 4, -1), 2u);
    // When all is blank, going forward ends one past the text and going backward ends at 0.
    EXPECT_EQ(skip_blanks("   ", 1, 1), 4u);
    EXPECT_EQ(skip_blanks("   ", 3, -1), 0u);
    EXPECT_EQ(skip_blanks(" \t\nx", 1, 1, true), 4u);
    EXPECT_EQ(skip_blanks(" \tx", 1, 1, false), 2u);
    EXPECT_EQ(skip_blanks("", 1, 1), 0u);
    std::size_t start = 0;
    EXPECT_EQ(word_before("select  col1  ", 14, start), "col1");
    EXPECT_EQ(start, 9u);
    // Matches may overlap: "aa" is found at 1 and at 2.
    EXPECT_EQ(count_occurs("aaa", "aa"), 2u);
    EXPECT_EQ(count_occurs("", "a"), 0u);
    EXPECT_EQ(count_occurs("abc", ""), 0u);
    EXPECT_EQ(count_occurs_long("a,b,c", ","), 2u);
}

}  // namespace
}  // namespace vyx
