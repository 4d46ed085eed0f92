// Loading statements into the Run window's grid: script files with header
// lines, a start line, progress and bad files, an editor's selection, and
// lists handed over by other windows.
#include <gtest/gtest.h>

#include "core/files.h"
#include "exec/parm_lists.h"
#include "run_fixture.h"
#include "window_kit/text_editor.h"

namespace vyx::test {
namespace {

class load_test : public run_test {
  protected:
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir_.file(name);
        write_file_bytes(path, text);
        return path;
    }
    // Statement i stands on line i, so a test can tell a row's line number from its text.
    std::string numbered_lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "select " + std::to_string(i) + ";\r\n";
        return text;
    }
};

TEST_F(load_test, HeaderLinesFillTheParameterTableAndAreNoRows) {
    s.script_file = file("h.sql", "--#The id\r\n--@42\r\nselect 1;\r\n\r\nselect ?;\r\n");
    EXPECT_EQ(load_script_file(s, false, {}), "");
    EXPECT_EQ(column(col_stmt), (std::vector<std::string>{"select 1", "select ?"}));
    EXPECT_EQ(column(col_line), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Y", "Y"}));
    ASSERT_EQ(s.parms.size(), 1u);
    EXPECT_EQ(s.parms[0].caption, "The id");
    EXPECT_EQ(s.parms[0].value, "42");
    EXPECT_EQ(loaded_text(s, s.script_file), "Loaded 2 statements from file " + s.script_file);
}

TEST_F(load_test, StartLineLoadsNothingBeforeIt) {
    s.script_file = file("start.sql", numbered_lines(60));
    s.script_start_line = 40;
    EXPECT_EQ(load_script_file(s, false, {}), "");
    ASSERT_EQ(s.sglog.row_count(), 21);
    EXPECT_EQ(cell(1, col_line), "40");
    EXPECT_EQ(cell(1, col_stmt), "select 40");
}

TEST_F(load_test, ProgressEveryHundredLinesAndAppendFollows) {
    s.script_file = file("long.sql", numbered_lines(250));
    status_recorder progress;
    int abort_on = 0;
    // Adding the bool counts only the calls that pass true.
    EXPECT_EQ(load_script_file(s, false, {&progress, [&](bool on) { abort_on += on; }}), "");
    EXPECT_EQ(s.sglog.row_count(), 250);
    int shown = 0;
    for (const std::string& t : progress.seen) shown += t.rfind("Reading SQL statements. ", 0) == 0;
    // Of 250 lines, the 100th and the 200th report progress.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(abort_on, 1);

    s.script_file = file("second.sql", "select 'a';\r\nselect 'b';\r\n");
    s.script_start_line = 0;
    EXPECT_EQ(load_script_file(s, true, {}), "");
    EXPECT_EQ(s.sglog.row_count(), 252);
    // Row 252 is the second appended one; its line number starts over with the new file.
    EXPECT_EQ(cell(252, col_line), "2");
}

TEST_F(load_test, MissingFileSaysSoAndKeepsTheRows) {
    load("select 1;\nselect 2;");
    s.script_file = dir_.file("nothere.sql");
    EXPECT_EQ(load_script_file(s, true, {}), "Error: file " + s.script_file + " does not exist");
    EXPECT_EQ(s.sglog.row_count(), 2);
}

TEST_F(load_test, EditorSelectionBoundsTheRows) {
    memory_editor ed;
    ed.set_text("select 1;\nselect 2;\nselect 3;\nselect 4;");
    ed.set_selection(0, 1, 9, 2);
    load_editor(s, ed, {});
    EXPECT_EQ(column(col_stmt), (std::vector<std::string>{"select 2", "select 3"}));
    EXPECT_EQ(column(col_line), (std::vector<std::string>{"2", "3"}));

    ed.set_selection(0, 1, 5, 1);
    load_editor(s, ed, {});
    // A selection inside a single line sets no bounds, so all four statements load.
    EXPECT_EQ(s.sglog.row_count(), 4);
}

}  // namespace
}  // namespace vyx::test
