// The first word of a statement read without a scan: where it is read so,
// it is the word the scanner reads first; elsewhere the scanner decides.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

// The word token the scanner reads first, when it begins the text.
std::string scanned_first_word(std::string_view text, const sql_dialect& d) {
    sql_scanner scanner(text, d);
    sql_token_span tok;
    // An empty result stands for three cases: no token at all, a first token of another kind, or a
    // word that starts later in the text, as after a leading blank. Since the caller compares it
    // with a non-empty word, any of the three fails the comparison.
    if (!scanner.next(tok) || tok.kind != sql_token::word || tok.begin != 0) return {};
    return std::string(text.substr(0, tok.end));
}

TEST(first_word, read_without_a_scan_is_the_scanners_first_word) {
    sql_dialect plain;
    sql_dialect mysql;
    mysql.backslash_escapes = mysql.hash_comments = true;
    mysql.ident_open = mysql.ident_close = '`';
    sql_dialect pg;
    pg.dollar_quotes = pg.escape_strings = true;
    sql_dialect brackets;
    brackets.ident_open = '[';
    brackets.ident_close = ']';
    // A dialect whose own identifier quote is a letter.
    sql_dialect letter_quote;
    letter_quote.ident_open = letter_quote.ident_close = 'q';
    struct row {
        const char* text;
        const sql_dialect& dialect;
        bool read_without_scan;
    };
    // The same text can change its answer with the dialect. "E'x'" opens an escape string under
    // pg, so no word is read there, while under plain the E is a word. "Ex y" under pg shows that
    // the letter E alone does not stop the reading; the quote after it does.
    const row rows[] = {
        {"insert into t values (1)", plain, true},
        {"INSERT", plain, true},
        {"wItH a as (select 1) select 1", pg, true},
        {"copy t from stdin", pg, true},
        {"E'x' copy t from stdin", pg, false},
        {"e'x'", pg, false},
        {"E'x'", plain, true},
        {"Ex y", pg, true},
        {"a#b c", mysql, true},
        {"a#b c", plain, true},
        {"a$b@c_1 d", plain, true},
        {"caf\xc3\xa9 x", plain, true},
        {"q x q y", letter_quote, false},
        {"quit", plain, true},
        {"x`y` z", mysql, true},
        {"x[y] z", brackets, true},
        {"_x y", plain, false},
        {"1abc", plain, false},
        {" insert", plain, false},
        {"\tinsert", plain, false},
        {"(select 1)", plain, false},
        {"/* c */ select 1", plain, false},
        {"-- c\nselect 1", plain, false},
        {"# c\nselect 1", mysql, false},
        {"\"x\" y", plain, false},
        {"`x` y", mysql, false},
        {"[x] y", brackets, false},
        {"$$x$$", pg, false},
        {"", plain, false},
    };
    for (const row& r : rows) {
        const std::string_view got = word_at_start(r.text, r.dialect);
        // False in the table means that word_at_start gives up with an empty view, not that the
        // scanner would find no word there.
        EXPECT_EQ(!got.empty(), r.read_without_scan) << r.text;
        if (!got.empty()) {
            EXPECT_EQ(std::string(got), scanned_first_word(r.text, r.dialect)) << r.text;
        }
    }
}

TEST(first_word, compared_with_an_upper_case_word_in_any_ascii_case) {
    EXPECT_TRUE(word_equals_upper("with", "WITH"));
    EXPECT_TRUE(word_equals_upper("WiTh", "WITH"));
    // "withs" and "wit" differ from the word by one letter more and one less, so a match of the
    // common beginning is not enough. In "w1th" the length agrees and a digit stands where a
    // letter should.
    EXPECT_FALSE(word_equals_upper("withs", "WITH"));
    EXPECT_FALSE(word_equals_upper("wit", "WITH"));
    EXPECT_FALSE(word_equals_upper("w1th", "WITH"));
    EXPECT_TRUE(word_equals_upper("", ""));
}

}  // namespace
}  // namespace vyx
