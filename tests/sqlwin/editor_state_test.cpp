// Editor state of the SQL window: wrapping a line, the change ring and
// inserting column names at the caret.
#include <gtest/gtest.h>

#include "sqlwin/change_ring.h"
#include "sqlwin/col_insert.h"
#include "sqlwin/wrap_line.h"
#include "window_kit/text_editor.h"

namespace vyx::test {
namespace {

TEST(wrap_line, breaks_outside_quotes) {
    struct row {
        const char* line;
        int width;
        const char* wrapped;
    };
    const row rows[] = {
        {"select a from t", 20, "select a from t"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghijklmnopqrstuvwxyz"},
        {"select aaa, bbb from t", 12, "select aaa, \r\nbbb from t"},
        {"select aaa,bbb,ccc from t", 12, "select aaa,b\r\nbb,ccc from \r\nt"},
        {"where x = 'a b c d e f' and y", 14, "where x = \r\n'a b c d e f' \r\nand y"},
        {"-- one two three four five six", 10, "-- one \r\n--two three \r\n--four five \r\n--six"},
    };
    for (const row& r : rows) EXPECT_EQ(wrapline(r.line, r.width), r.wrapped) << r.line;
}

// The piece after a break inside a trailing comment must not become SQL.
TEST(wrap_line, trailing_comment_stays_comment) {
    const std::string out = wrapline("select a, b from t -- keep these words together", 20);
    EXPECT_EQ(out, "select a, b from t \r\n-- keep these words \r\n--together");
    // Quotes inside a comment are text: the break after them still counts.
    EXPECT_EQ(wrapline("select 1 -- it's a test of it", 16),
              "select 1 -- \r\n--it's a test of \r\n--it");
    // "--" inside a literal starts no comment.
    EXPECT_EQ(wrapline("select '--x' a, b from t", 16), "select '--x' a, \r\nb from t");
}

TEST(change_ring, records_and_retrieves) {
    change_ring ring;
    EXPECT_TRUE(ring.record("select 1", "q.sql"));
    EXPECT_FALSE(ring.record("select 1   ", "q.sql")) << "trailing blanks do not count";
    EXPECT_EQ(ring.change_max(), 1);
    for (int i = 2; i <= 10; ++i) ring.record("select " + std::to_string(i), "");
    EXPECT_EQ(ring.slot(), 1);
    EXPECT_EQ(ring.number_of(1), 10);
    EXPECT_FALSE(ring.undo_enabled());
    std::string text, q;
    EXPECT_EQ(ring.retrieve(1, text, q), change_ring::fetch_result::not_found);
    EXPECT_EQ(change_ring::message(change_ring::fetch_result::not_found, 1), "Change 1 not found");
    EXPECT_EQ(ring.retrieve(11, text, q), change_ring::fetch_result::too_high);
    EXPECT_EQ(change_ring::message(change_ring::fetch_result::too_high, 11), "Change 11 too high");
    EXPECT_EQ(ring.retrieve(0, text, q), change_ring::fetch_result::nothing);
    EXPECT_EQ(ring.retrieve(4, text, q), change_ring::fetch_result::found);
    EXPECT_EQ(text, "select 4");
    ring.record("select x", "");
    EXPECT_EQ(ring.change_no(), 5);
    EXPECT_EQ(ring.change_max(), 5);
}

// The text inserted for column "b" with the caret at the end of the line
// (or the given selection), and the line after it.
TEST(col_insert, separators_follow_the_context) {
    struct row {
        const char* before;  // the text up to the caret ("|" marks the caret)
        const char* after;
    };
    const row rows[] = {
        {"select |", "select b |"},
        {"select a|", "select a, b |"},
        {"select a |", "select a , b |"},
        {"select distinct |", "select distinct b |"},
        {"select count(distinct |", "select count(distinct b |"},
        {"select a from t where x = 1 and |", "select a from t where x = 1 and b|"},
        {"select t.|", "select t.b|"},
        {"select max(|", "select max(b)|"},
        {"select max(|)", "select max(b|)"},
        {"select a,|c from t", "select a,  b, |c from t"},
        {"where x =|", "where x = b|"},
        {"order by a|", "order by a, b |"},
    };
    for (const row& r : rows) {
        memory_editor ed;
        std::string text = r.before;
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        ed.set_text(text);
        ed.set_caret(static_cast<int>(caret), 0);
        addcolname_new(ed, "b");
        std::string got = ed.text();
        got.insert(static_cast<std::size_t>(ed.caret_col()), "|");
        EXPECT_EQ(got, r.after) << r.before;
    }
}

TEST(col_insert, star_is_replaced_and_previous_line_counts) {
    memory_editor ed;
    ed.set_text("select * from t");
    ed.set_selection(7, 0, 8, 0);
    addcolname_new(ed, "b");
    EXPECT_EQ(ed.text(), "select b from t");
    ed.set_text("select a,\n");
    ed.set_caret(0, 1);
    EXPECT_EQ(column_insert_parts(ed).suffix, ", ") << "the list on the line above counts";
    ed.set_text("select a\n  ");
    ed.set_caret(2, 1);
    EXPECT_EQ(column_insert_parts(ed).prefix, ", ");
}

}  // namespace
}  // namespace vyx::test
