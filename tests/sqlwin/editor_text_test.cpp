// The editor helpers that cut the SQL window's text into what runs: the
// statement under the caret, the run range and the collected statements.
#include <gtest/gtest.h>

#include "core/options.h"
#include "core/startup.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/stmt_collect.h"
#include "window_kit/text_editor.h"

namespace vyx::test {
namespace {

class editor_text : public ::testing::Test {
  protected:
    // The delimiter options are globals, so each test starts from ";" alone, whatever an earlier
    // one left.
    void SetUp() override {
        sql_delim = ";";
        delim_slash = delim_go = false;
    }
    void TearDown() override { sql_delim.clear(); }

    // The current statement's text with the caret at (col, line).
    std::string current(const std::string& text, int col, int line = 0) {
        ed.set_text(text);
        ed.set_caret(col, line);
        return span_text(ed, sv_find_current_stmt(ed, 0, nullptr));
    }
    memory_editor ed;
};

TEST_F(editor_text, current_statement_by_caret) {
    const std::string three = "select 1; select 2; select 3;";
    // A statement begins right after the ";" before it, so the blank at column 9 belongs to the
    // second one.
    EXPECT_EQ(current(three, 12), " select 2;");
    EXPECT_EQ(current(three, 2), "select 1;");
    EXPECT_EQ(current(three, 25), " select 3;");
    // A ";" in a literal or a block comment ends nothing.
    EXPECT_EQ(current("select 'a;b' x; select /* ; */ 2;", 3), "select 'a;b' x;");
    // The caret is inside the comment, on its second line. Both ";" there are passed over, and the
    // lines come back joined with CR LF.
    EXPECT_EQ(current("select 1;\nselect /* a;\n b; */ 2;\nselect 3;", 2, 2),
              "select /* a;\r\n b; */ 2;");
    // A statement after a ";" that ended the line before starts on its own line.
    ed.set_text("select 1;\nselect 2\nfrom t;");
    ed.set_caret(3, 2);
    // The caret counts from 0 but the span from 1, with its end column one past the last
    // character: the closing ";" is column 7, so the end is 8.
    const text_span s = sv_find_current_stmt(ed, 0, nullptr);
    EXPECT_EQ(s.start_line, 2);
    EXPECT_EQ(s.start_col, 1);
    EXPECT_EQ(s.end_line, 3);
    EXPECT_EQ(s.end_col, 8);
}

TEST_F(editor_text, directive_lines_stand_alone) {
    // No line here has a ";", so the directive line itself is what separates the two statements.
    const std::string text = "select 1\n--vyx output,file=a.csv\nselect 2";
    EXPECT_EQ(current(text, 4, 1), "--vyx output,file=a.csv");
    EXPECT_EQ(current(text, 2, 0), "select 1");
    EXPECT_EQ(current(text, 2, 2), "select 2");
}

TEST_F(editor_text, without_a_delimiter_the_whole_text) {
    // A blank delimiter means none, so the ";" in the text ends nothing.
    sql_delim = " ";
    EXPECT_EQ(current("select 1; select 2", 14), "select 1; select 2");
    sql_delim = ";";
    delim_go = true;
    // A line holding go ends a statement and stays part of its text.
    EXPECT_EQ(current("select 1\ngo\nselect 2\ngo", 3, 2), "select 2\r\ngo");
    delim_go = false;
}

TEST_F(editor_text, selection_bounds_are_ordered) {
    ed.set_text("abc\ndefgh");
    int sl = 9, el = 9, sc = 9, ec = 9;
    sv_get_sel_bounds(ed, sl, el, sc, ec);
    EXPECT_EQ(sl, 9) << "left alone without a selection";
    ed.set_selection(3, 1, 1, 0);
    sv_get_sel_bounds(ed, sl, el, sc, ec);
    EXPECT_EQ((std::vector<int>{sl, sc, el, ec}), (std::vector<int>{1, 2, 2, 4}));
    ed.set_selection(1, 0, 3, 1);
    sv_get_sel_bounds(ed, sl, el, sc, ec);
    EXPECT_EQ((std::vector<int>{sl, sc, el, ec}), (std::vector<int>{1, 2, 2, 4}));
    sv_delete_sel(ed);
    EXPECT_EQ(ed.text(), "agh");
}

TEST_F(editor_text, short_selections_run_the_whole_text) {
    ed.set_text("select 1; select 2;");
    ed.set_selection(0, 0, 5, 0);
    EXPECT_EQ(run_range(ed).end_line, 0) << "five characters count as no selection";
    // Six characters do count. The end line of 0 above stands for no limit; here the range ends at
    // column 7, one past the word.
    ed.set_selection(0, 0, 6, 0);
    const text_range r = run_range(ed);
    EXPECT_EQ(r.end_line, 1);
    EXPECT_EQ(r.end_col, 7);
}

TEST_F(editor_text, collected_statements_and_run_size) {
    struct row {
        const char* text;
        int items, run_size;
    };
    // The output and options directives are collected but add nothing to the run size; connect,
    // use and load add one each, as a statement does. Blank and empty statements give no item.
    const row rows[] = {
        {"select 1;", 1, 1},
        {"--vyx output,file=a.csv\n--vyx options,x=1\nselect 1;", 3, 1},
        {"select 1; select 2;", 2, 2},
        {"--vyx connect,dbs=x\nselect 1;", 2, 2},
        {"--vyx use,dbs=x\n--vyx load,tab=t\n", 2, 2},
        {"  \n ;; \n", 0, 0},
    };
    for (const row& r : rows) {
        ed.set_text(r.text);
        const collected_stmts c = collect_statements(ed, 0, text_range{}, true, false);
        EXPECT_EQ(static_cast<int>(c.items.size()), r.items) << r.text;
        EXPECT_EQ(c.run_size(), r.run_size) << r.text;
    }
    ed.set_text("select 1; select 2; select 3;");
    // The first statement makes the size 1 and collecting goes on; the second makes it 2, so the
    // third is left.
    EXPECT_EQ(collect_statements(ed, 0, text_range{}, false, false).items.size(), 2u)
        << "stops once the run size exceeds 1";
    ed.set_text("select 1; select 2; select 3;");
    const collected_stmts mid = collect_statements(ed, 0, text_range{1, 1, 10, 20}, true, false);
    ASSERT_EQ(mid.items.size(), 1u);
    EXPECT_EQ(mid.items[0], "select 2");
}

TEST_F(editor_text, run_from_file_lines) {
    // The line without a file marker is skipped. A written start line of 0 becomes 1, while a
    // missing one is reported as 0, so the two can be told apart.
    const std::vector<run_file_line> lines = parse_run_from_file(
        "<file>/q/a b.sql <startline>0\r\n<file>/q/c.sql\nselect 1\n<file>/q/d.sql <startline>7");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].path, "/q/a b.sql");
    EXPECT_EQ(lines[0].start_line, 1);
    EXPECT_EQ(lines[1].start_line, 0);
    EXPECT_EQ(lines[2].start_line, 7);
}

}  // namespace
}  // namespace vyx::test
