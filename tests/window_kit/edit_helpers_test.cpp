// The editor helpers on an editor kept in memory.
#include <gtest/gtest.h>

#include "core/status_text.h"
#include "window_kit/edit_helpers.h"

namespace vyx {
namespace {

// Keeps the latest message, so a test can check what find_matching_bracket reported; an empty
// string means nothing was reported.
struct status_log : status_text {
    std::string last;
    void set_text(const std::string& t) override { last = t; }
    std::string text() const override { return last; }
};

memory_editor editor(const std::string& text) {
    memory_editor ed;
    ed.set_text(text);
    return ed;
}

TEST(edit_helpers, comment_lines_covers_the_selection_and_moves_it) {
    memory_editor ed = editor("l0\nline1\nline2\nline3\nline4\nend5");
    // From the end of line 5 back to the start of line 2.
    ed.set_selection(4, 5, 0, 2);
    comment_lines(ed, true);
    EXPECT_EQ(ed.text(), "l0\nline1\n--line2\n--line3\n--line4\n--end5");
    int sc, sl, ec, el;
    ed.get_selection(sc, sl, ec, el);
    // The selection was set backwards but reads back start first. Both columns grow by the two
    // dashes: 0 becomes 2 and 4 becomes 6.
    EXPECT_EQ(sl, 2);
    EXPECT_EQ(sc, 2);
    EXPECT_EQ(el, 5);
    EXPECT_EQ(ec, 6);

    memory_editor un = editor("  --a\n---b");
    un.set_selection(0, 0, 1, 1);
    comment_lines(un, false);
    // Dashes behind leading blanks stay, and a line loses a single pair, so ---b keeps one dash.
    EXPECT_EQ(un.text(), "  --a\n-b");
    memory_editor caret = editor("select 1");
    comment_lines(caret, true);
    EXPECT_EQ(caret.text(), "--select 1");
    EXPECT_EQ(caret.caret_col(), 2);
    comment_lines(caret, false);
    EXPECT_EQ(caret.caret_col(), 0);
}

TEST(edit_helpers, block_comments_are_added_and_taken_away) {
    memory_editor empty = editor("");
    comment_block(empty);
    EXPECT_EQ(empty.text(), "/**/");
    EXPECT_EQ(empty.caret_col(), 2);

    memory_editor sel = editor("select a, b from t");
    sel.set_selection(7, 0, 8, 0);
    comment_block(sel);
    EXPECT_EQ(sel.text(), "select /*a*/, b from t");
    sel.set_selection(7, 0, 12, 0);
    UnComment(sel);
    EXPECT_EQ(sel.text(), "select a, b from t");
    sel.set_selection(0, 0, 8, 0);
    UnComment(sel);  // does not end with */
    EXPECT_EQ(sel.text(), "select a, b from t");

    memory_editor around = editor("x '/*' /* y\nz */ '*/' w");
    // Without a selection, the markers around the caret go, even across a line break, while the
    // quoted ones stay. The caret sits right after the opening marker, so losing two characters
    // moves it from column 9 to 7.
    around.set_caret(9, 0);
    UnComment(around);
    EXPECT_EQ(around.text(), "x '/*'  y\nz  '*/' w");
    EXPECT_EQ(around.caret_col(), 7);
}

TEST(edit_helpers, text_around_the_selection_rebuilds_the_text) {
    memory_editor ed = editor("one\ntwo three\nfour");
    ed.set_selection(8, 1, 4, 1);
    std::string before, after;
    editor_text_around_sel(ed, before, after);
    // Line breaks come out as \r\n although the text was set with \n. Columns 4 to 8 select
    // "thre", which leaves one e for the text after it.
    EXPECT_EQ(before, "one\r\ntwo ");
    EXPECT_EQ(after, "e\r\nfour");
    EXPECT_EQ(before + sv_get_seltext(ed) + after, "one\r\ntwo three\r\nfour");
    ed.set_caret(0, 0);
    editor_text_around_sel(ed, before, after);
    // With no selection both strings come back empty, replacing the earlier results.
    EXPECT_EQ(before + after, "");
}

TEST(edit_helpers, selection_or_all_and_line_limits) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + (i < 19 ? "\n" : "");
    memory_editor ed = editor(text);
    // Four characters are below the minimum of 5, so the whole text is returned; the five of line0
    // are enough. from_sel starts as true so that the check shows the call resets it.
    ed.set_selection(0, 0, 4, 0);
    bool from_sel = true;
    EXPECT_EQ(editor_sel_or_all(ed, from_sel, 5, 0).substr(0, 12), "line0\r\nline1");
    EXPECT_FALSE(from_sel);
    ed.set_selection(0, 0, 5, 0);
    EXPECT_EQ(editor_sel_or_all(ed, from_sel, 5, 0), "line0");
    EXPECT_TRUE(from_sel);
    EXPECT_EQ(editor_get_text(ed, 3), "line0\r\nline1\r\nline2");
    EXPECT_EQ(editor_get_text(ed, 1000), editor_get_text(ed, 0));
}

TEST(edit_helpers, line_number_margin_grows_from_a_thousand_lines) {
    // Line breaks number one less than lines: 998 of them make 999 lines, 999 make 1000.
    memory_editor ed = editor(std::string(998, '\n'));
    editor_show_linenums(ed, true);
    EXPECT_EQ(ed.margin_width(), 5);
    ed.set_text(std::string(999, '\n'));
    editor_show_linenums(ed, true);
    EXPECT_EQ(ed.margin_width(), 6);
    editor_show_linenums(ed, false);
    EXPECT_EQ(ed.line_number_style(), 0);
}

TEST(edit_helpers, matching_brackets_skip_quoted_text) {
    status_log status;
    memory_editor ed = editor("a(b(c)d)e");
    // The caret is before the outer bracket. The inner pair at columns 3 and 5 has to be passed
    // over to reach column 7.
    ed.set_caret(1, 0);
    find_matching_bracket(0, ed, &status);
    EXPECT_EQ(ed.caret_col(), 7);
    EXPECT_EQ(status.last, "");
    ed.set_caret(1, 0);
    find_matching_bracket(1, ed, &status);
    int sc, sl, ec, el;
    ed.get_selection(sc, sl, ec, el);
    EXPECT_EQ(sc, 1);
    EXPECT_EQ(ec, 8);

    // If the quoted bracket counted, the closing one would pair with it and the outer bracket
    // would have no match.
    memory_editor quoted = editor("('(')");
    quoted.set_caret(0, 0);
    find_matching_bracket(0, quoted, &status);
    EXPECT_EQ(quoted.caret_col(), 4);

    memory_editor back = editor("(x\ny)");
    // From a closing bracket the search runs backwards, here across the line break.
    back.set_caret(1, 1);
    find_matching_bracket(0, back, &status);
    EXPECT_EQ(back.caret_line(), 0);
    EXPECT_EQ(back.caret_col(), 0);

    ed.set_caret(0, 0);
    find_matching_bracket(0, ed, &status);
    EXPECT_EQ(status.last, "To use this function, position the cursor before a bracket");
    memory_editor open = editor("(a");
    find_matching_bracket(0, open, &status);
    EXPECT_EQ(status.last, "No matching bracket found");
}

}  // namespace
}  // namespace vyx
