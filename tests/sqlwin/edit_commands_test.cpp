// Editing commands over the in-memory editor: letter case of the selection,
// LF to CR LF, goto line and bookmark moves.
#include <gtest/gtest.h>

#include "core/host.h"
#include "shell/text_editor.h"
#include "sqlwin/edit_commands.h"

namespace vyx::test {
namespace {

TEST(change_selection_case, converts_selection_and_keeps_its_ends) {
    struct row {
        int mode;
        std::string expected;
    };
    const row rows[] = {
        {1, "select order_date from my_sql_table"},
        {2, "select ORDER_DATE FROM MY_SQL_TABLE"},
        {3, "select Order_Date From My_SQL_Table"},
    };
    for (const row& r : rows) {
        memory_editor ed;
        ed.set_text("select order_DATE from my_sql_table");
        ed.set_selection(35, 0, 7, 0);  // made from right to left
        ASSERT_TRUE(change_selection_case(ed, r.mode)) << r.mode;
        EXPECT_EQ(ed.text(), r.expected) << r.mode;
        int sc, sl, ec, el;
        ed.get_selection(sc, sl, ec, el);
        EXPECT_EQ((std::vector<int>{sc, sl, ec, el}), (std::vector<int>{35, 0, 7, 0}));
    }
}

TEST(change_selection_case, spans_lines_and_leaves_unselected_text) {
    memory_editor ed;
    ed.set_text("keep this\nselect a,\nb from t\nKEEP");
    ed.set_selection(5, 0, 1, 2);
    ASSERT_TRUE(change_selection_case(ed, 2));
    EXPECT_EQ(ed.text(), "keep THIS\nSELECT A,\nB from t\nKEEP");
    EXPECT_EQ(ed.line_count(), 4);
}

TEST(change_selection_case, no_selection_or_bad_mode_changes_nothing) {
    memory_editor ed;
    ed.set_text("Select x");
    ed.set_caret(3, 0);
    EXPECT_FALSE(change_selection_case(ed, 2));
    ed.set_selection(0, 0, 8, 0);
    EXPECT_FALSE(change_selection_case(ed, 4));
    EXPECT_EQ(ed.text(), "Select x");
}

TEST(lf_to_crlf, converts_lone_line_feeds_only) {
    EXPECT_EQ(lf_to_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(lf_to_crlf("\n\n"), "\r\n\r\n");
    EXPECT_EQ(lf_to_crlf("no ends"), "no ends");
    memory_editor ed;
    ed.set_text("a\nb\r\nc");
    ed.set_caret(1, 2);
    convert_lf_to_crlf(ed);
    EXPECT_EQ(ed.text(), "a\nb\nc");
    EXPECT_EQ(ed.caret_line(), 0);
    EXPECT_EQ(ed.caret_col(), 0);
}

TEST(goto_line, answers_table) {
    memory_editor ed;
    ed.set_text("one\ntwo\nthree");
    struct row {
        std::optional<std::string> answer;
        std::optional<int> line;
    };
    const row rows[] = {
        {"2", 1},
        {" 3 ", 2},
        {"1", 0},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {"4", std::nullopt},  // past the text
    };
    for (const row& r : rows)
        EXPECT_EQ(goto_line_target(ed, r.answer), r.line) << r.answer.value_or("<cancel>");
}

TEST(goto_line, prompt_moves_caret_from_scripted_answer) {
    test_host h;
    scoped_host scope(h);
    memory_editor ed;
    ed.set_text("one\ntwo\nthree");
    ed.set_caret(2, 2);
    h.inputs.push_back("x1");
    EXPECT_FALSE(goto_line_prompt(ed));
    EXPECT_EQ(ed.caret_line(), 2);
    h.inputs.push_back("2");
    EXPECT_TRUE(goto_line_prompt(ed));
    EXPECT_EQ(ed.caret_line(), 1);
    EXPECT_EQ(ed.caret_col(), 0);
    ASSERT_FALSE(h.transcript.empty());
    EXPECT_EQ(h.transcript.back().kind, "input");
    EXPECT_EQ(h.transcript.back().text, "Enter line number");
}

TEST(bookmark_target, moves_and_wraps) {
    const std::vector<int> marked{7, 2, 4};
    EXPECT_EQ(bookmark_target(marked, 2, true), 4);
    EXPECT_EQ(bookmark_target(marked, 5, true), 7);
    EXPECT_EQ(bookmark_target(marked, 7, true), 2);
    EXPECT_EQ(bookmark_target(marked, 4, false), 2);
    EXPECT_EQ(bookmark_target(marked, 2, false), 7);
    EXPECT_EQ(bookmark_target(marked, 0, false), 7);
    EXPECT_EQ(bookmark_target({}, 3, true), std::nullopt);
    EXPECT_EQ(bookmark_target({3}, 3, true), 3);
}

}  // namespace
}  // namespace vyx::test
