// Editing commands over the in-memory editor: letter case of the selection,
// LF to CR LF, goto line, bookmark moves, the paste rule and Wrap; and what
// the helper lists insert.
#include <gtest/gtest.h>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "sqlwin/col_insert.h"
#include "sqlwin/edit_commands.h"
#include "sqlwin/sql_lists.h"
#include "sqlwin/wrap_line.h"
#include "window_kit/text_editor.h"

namespace vyx::test {
namespace {

// Each row starts from a fresh editor, because text already converted would hide what the next
// mode does. The selection must come back with its right-to-left order, so that another command
// can work on the same range.
TEST(change_selection_case, converts_selection_and_keeps_its_ends) {
    struct row {
        int mode;
        std::string expected;
    };
    // Mode 1 lowers the letters, mode 2 raises them and mode 3 capitalizes each part of a name,
    // with the underscore as a break, except that sql becomes SQL. The first word lies outside the
    // selection and keeps its case.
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
        // The parentheses are needed: the macro would otherwise split its arguments at the commas
        // inside the braces.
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
    // The middle line already ends in CR LF; a CR put before every line feed would turn that into
    // CR CR LF.
    EXPECT_EQ(lf_to_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(lf_to_crlf("\n\n"), "\r\n\r\n");
    EXPECT_EQ(lf_to_crlf("no ends"), "no ends");
    memory_editor ed;
    ed.set_text("a\nb\r\nc");
    // The editor gives its text back with plain line feeds whichever ends went in, so the visible
    // effect of the conversion here is the caret going from the end of the text to its start.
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
    // Answers count lines from 1 and results from 0, so "2" gives 1 and 3 is the last number
    // taken. A cancelled prompt arrives as nullopt, which is not the same as an empty answer, but
    // neither gives a line.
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
    // The marks are unsorted, so the next one has to be found by value: after 2 comes 4, though 7
    // stands first.
    const std::vector<int> marked{7, 2, 4};
    EXPECT_EQ(bookmark_target(marked, 2, true), 4);
    EXPECT_EQ(bookmark_target(marked, 5, true), 7);
    // No mark lies past 7, so the search goes round to the lowest; backwards from 2 or 0 it goes
    // round to the highest. A single mark is reached again from its own line this way.
    EXPECT_EQ(bookmark_target(marked, 7, true), 2);
    EXPECT_EQ(bookmark_target(marked, 4, false), 2);
    EXPECT_EQ(bookmark_target(marked, 2, false), 7);
    EXPECT_EQ(bookmark_target(marked, 0, false), 7);
    EXPECT_EQ(bookmark_target({}, 3, true), std::nullopt);
    EXPECT_EQ(bookmark_target({3}, 3, true), 3);
}

TEST(paste_lead, separating_blank_and_padding) {
    struct row {
        const char* line;
        int col;
        const char* text;
        // Asks for a blank even after characters such as "=" that otherwise need none. It changes
        // nothing before "," or ")", after a blank or at the start of a line.
        bool always;
        const char* lead;
    };
    // At column 6 on "abc" the lead is 6 - 3 = 3 blanks. They are added before a comma too, since
    // they fill the gap up to the caret.
    const row rows[] = {
        {"select a", 8, ", b", true, ""},  // never before ","
        {"select a", 8, ")", true, ""},
        {"select a", 8, "b", true, " "},
        {"where c =", 9, "x", false, ""},
        {"where c =", 9, "x", true, " "},
        {"where c = ", 10, "x", true, ""},
        {"like '", 6, "x", false, ""},
        {"like '%", 7, "x", false, ""},
        {"t.", 2, "x", false, ""},
        {"max(", 4, "x", false, ""},
        {"select a", 8, "x", false, " "},
        {"", 0, "x", true, ""},        // the start of a line
        {"abc", 0, "x", true, ""},     // the start of a line with text after
        {"abc", 6, "x", true, "   "},  // padded up to the caret, no further blank
        {"abc", 6, ",", false, "   "},
    };
    for (const row& r : rows)
        EXPECT_EQ(paste_lead(r.line, r.col, r.text, r.always), r.lead)
            << r.line << " @" << r.col << " " << r.text;
}

TEST(paste_lead, do_paste_replaces_selection_and_moves_caret) {
    memory_editor ed;
    ed.set_text("select a\nfrom t");
    ed.set_caret(0, 1);
    do_paste(ed, "where", true);
    EXPECT_EQ(ed.text(), "select a\nwherefrom t") << "no blank at the start of a line";
    ed.set_text("select x from t");
    // Selects the x at column 7. With it gone, the text before the caret ends in a blank, so none
    // is added and the caret stops at 7 + 1 = 8.
    ed.set_selection(8, 0, 7, 0);
    do_paste(ed, "y", true);
    EXPECT_EQ(ed.text(), "select y from t");
    EXPECT_EQ(ed.caret_col(), 8);
    ed.set_text("select a");
    ed.set_caret(8, 0);
    // The line break follows a letter and so gets a separating blank itself; the next paste starts
    // at column 0 and gets none.
    do_paste(ed, "\r\n", true);
    do_paste(ed, "from", true);
    EXPECT_EQ(ed.text(), "select a \nfrom");
    EXPECT_EQ(ed.caret_line(), 1);
}

TEST(wrap_text, every_line_wrapped_and_ended) {
    const std::optional<std::string> out =
        wrap_text("select aaa, bbb, ccc from t   \r\nwhere x = 1", 12, "", "", nullptr);
    ASSERT_TRUE(out);
    // The first piece is 12 characters long with its trailing blank. Blanks at a break stay, while
    // those at the end of a source line are dropped.
    EXPECT_EQ(*out, "select aaa, \r\nbbb, ccc \r\nfrom t\r\nwhere x = 1\r\n");
    EXPECT_EQ(wrap_text(*out, 12, "", "", nullptr),
              "select aaa,\r\nbbb, ccc\r\nfrom t\r\nwhere x = 1\r\n")
        << "wrapping again only drops the trailing blanks; the line ends do not pile up";
    int lines = 0;
    // The callback returns false to stop. It answers 1 < 2, then 2 < 2, so the third line is not
    // reached and no partial text is returned.
    EXPECT_EQ(wrap_text("a\nb\nc", 60, "", "", [&] { return ++lines < 2; }), std::nullopt)
        << "aborted after the second line";
    EXPECT_EQ(lines, 2);
}

// Connection 1 on profile group 1 with a few functions and constants.
class list_entries : public ::testing::Test {
  protected:
    void SetUp() override {
        conns[1] = conn_info{};
        conns[1].conn_name = "c1";
        conns[1].profile_group = 1;
        conns[1].quote_open = conns[1].quote_close = "\"";
        add_func("CHAR", false, "UPPER(:)");
        add_func("INT", false, "ABS(:)");
        add_func("DATE", true, "YEAR(:)");
        add_const("CHAR", false, "USER");
        add_const("DATE", false, "CURRENT_DATE");
    }
    // The tables outlive the fixture. Without the counts going back to 0, the next SetUp would
    // append after these entries.
    void TearDown() override {
        conns[1] = conn_info{};
        prof_func_count[1] = 0;
        prof_const_count[1] = 0;
    }
    void add_func(const std::string& type, bool exact, const std::string& expr) {
        // The count is raised before it is used, so entries start at slot 1 and the count is the
        // index of the last one.
        prof_func& f = prof_funcs[1][static_cast<std::size_t>(++prof_func_count[1])];
        f = prof_func{};
        f.type_name = type;
        f.starred = exact;
        f.expr = expr;
    }
    void add_const(const std::string& type, bool exact, const std::string& value) {
        prof_const& c = prof_consts[1][static_cast<std::size_t>(++prof_const_count[1])];
        c = prof_const{};
        c.type_name = type;
        c.starred = exact;
        c.value = value;
    }
};

// An unstarred type also fits a longer name that contains it, as CHAR fits varchar and INT fits
// INTEGER; a starred one needs the whole name.
TEST_F(list_entries, functions_and_constants_fit_the_type) {
    using v = std::vector<std::string>;
    EXPECT_EQ(column_function_list(1, "varchar"), v{"UPPER(:)"});
    EXPECT_EQ(column_function_list(1, "INTEGER"), v{"ABS(:)"});
    EXPECT_EQ(column_function_list(1, "date"), v{"YEAR(:)"}) << "exact: any case";
    EXPECT_EQ(column_function_list(1, "DATETIME"), v{}) << "exact: the whole name";
    EXPECT_EQ(column_function_list(0, "CHAR"), v{}) << "no connection";
    // The unstarred DATE constant fits DATETIME where the starred DATE function did not. NULL
    // leads the list even when nothing else fits.
    EXPECT_EQ(column_constant_list(1, "DATETIME"), (v{"NULL", "CURRENT_DATE"}));
    EXPECT_EQ(column_constant_list(1, "BLOB"), v{"NULL"});
}

TEST_F(list_entries, values_become_literals) {
    EXPECT_EQ(value_insert_text(1, "O'Neil", "V", 12, false), "'O''Neil'");
    EXPECT_EQ(value_insert_text(1, "(blank)", "V", 12, false), "''");
    EXPECT_EQ(value_insert_text(1, "42", "V", 4, false), "42");
    EXPECT_EQ(value_insert_text(1, "(null)", "V", 12, false), "IS NULL");
    EXPECT_EQ(value_insert_text(1, "NULL", "C", 12, false), "NULL") << "constants as listed";
    EXPECT_EQ(value_insert_text(1, "USER", "C", 12, true), "USER");
    // A search from the end limited to position 0 tests how the text begins and leaves the rest of
    // the call open.
    EXPECT_EQ(value_insert_text(1, "2024-01-05", "V", 91, true).rfind("TO_DATE('2024-01-05'", 0),
              0u);
}

}  // namespace
}  // namespace vyx::test
