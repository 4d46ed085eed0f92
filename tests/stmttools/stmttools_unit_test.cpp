// The rules of the statement tools without a database: the stop rules,
// the script copied to a file, the row choices, drop-down lists and the
// checks of the User-Defined Parameters rows.
#include <gtest/gtest.h>

#include "stmttools/parm_entry.h"
#include "stmttools/run_loop.h"
#include "stmttools/script_view.h"
#include "stmttools/user_parm_edit.h"

namespace vyx {
namespace {

// Feeds hand-written statements, grid rows and parameter lists to the statement tools and compares
// the returned text, flags and cell values exactly. Grid tests start from a fresh grid that
// fill_script lays out and fills, and only then copy, filter or change run choices. Grid rows
// count from 1, so later cell checks depend on the order in which the statements were given.
TEST(StopRules, DecideWhetherTheRunGoesOn) {
    // With ignore_drops, "drop" in either case must open the text and be followed by a space or
    // tab; a line break after it, a leading space or a comment stops the run. A listed state lets
    // the run go on even under yes, but only as a whole code: "2300" does not match "23000".
    struct {
        stop_choice stop;
        const char* stmt;
        const char* state;
        const char* codes;
        bool goes_on;
    } cases[] = {
        {stop_choice::no, "insert x", "42S02", "", true},
        {stop_choice::yes, "drop table t", "42S02", "", false},
        {stop_choice::ignore_drops, "DROP table t", "42S02", "", true},
        {stop_choice::ignore_drops, "drop\ttable t", "", "", true},
        {stop_choice::ignore_drops, "drop\r\ntable t", "42S02", "", false},
        {stop_choice::ignore_drops, " drop table t", "42S02", "", false},
        {stop_choice::ignore_drops, "-- x\ndrop table t", "42S02", "", false},
        {stop_choice::yes, "insert x", "23000", "23000,S0002", true},
        {stop_choice::yes, "insert x", "42S02", "23000,S0002", false},
        {stop_choice::yes, "insert x", "", "23000,S0002", false},
        {stop_choice::yes, "insert x", "2300", "23000,S0002", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(continue_after_failure(c.stop, c.stmt, c.state, c.codes), c.goes_on)
            << c.stmt << " / " << c.state;
}

void fill_script(platform::grid_model& g, const std::vector<std::string>& stmts) {
    setup_grid_log(g);
    std::int32_t rows = 0;
    // Each put_stmt moves rows on, so the final value is the row count: 12 statements give 12.
    for (const std::string& st : stmts) put_stmt(g, st, 0, rows);
    g.set_row_count(rows);
}

TEST(ScriptCopy, BlankLineOptionAndDirectiveLine) {
    platform::grid_model g;
    fill_script(g, {"select 1", "select 2", "--vyx export,file=x.csv"});
    // The directive line gets neither delimiter nor closing line break, unlike an ordinary last
    // statement.
    EXPECT_EQ(script_copy_text(g, ";", true),
              "select 1;\r\n\r\nselect 2;\r\n\r\n--vyx export,file=x.csv");
    EXPECT_EQ(script_copy_text(g, ";", false), "select 1;\r\nselect 2;\r\n--vyx export,file=x.csv");
    // Status "N" marks row 2 as failed, so the filter leaves only "select 2" to be copied.
    g.set_cell(2, col_status, "N");
    apply_script_filter(g, script_filter::failed);
    EXPECT_TRUE(script_filtered(g));
    EXPECT_EQ(script_copy_text(g, ";", true), "select 2;\r\n\r\n");
}

TEST(ScriptChoices, StartFromStmtCutsToTheRowCount) {
    platform::grid_model grid;
    run_script s(grid);
    fill_script(s.sglog, std::vector<std::string>(12, "select 1"));
    // 99 is cut to the last row, 12, and the rows before it are switched to "N".
    EXPECT_EQ(start_from_row(s, 99), 12);
    for (std::int32_t r = 1; r <= 11; ++r) EXPECT_EQ(s.sglog.cell(r, col_run), "N");
    EXPECT_EQ(s.sglog.cell(12, col_run), "Y");
    toggle_run_cell(s.sglog, 12);
    EXPECT_EQ(s.sglog.cell(12, col_run), "N");
    // Any text other than "Y", such as "Skipped", toggles to "Y".
    s.sglog.set_cell(3, col_run, "Skipped");
    toggle_run_cell(s.sglog, 3);
    EXPECT_EQ(s.sglog.cell(3, col_run), "Y");
}

TEST(ScriptChoices, NotYetRunFilterAfterLoadShowsEveryRow) {
    platform::grid_model g;
    fill_script(g, {"a", "b"});
    // Freshly loaded rows all match this filter, so nothing is hidden and the grid does not count
    // as filtered.
    apply_script_filter(g, script_filter::not_run);
    EXPECT_FALSE(script_filtered(g));
}

TEST(ParmEntry, ListsAndStoredChoices) {
    EXPECT_EQ(picker_of("date"), picker_kind::date);
    EXPECT_EQ(picker_of("TimeStamp"), picker_kind::timestamp);
    EXPECT_EQ(picker_of("(select a from t)"), picker_kind::query);
    EXPECT_EQ(picker_of("A,B"), picker_kind::list);
    // Commas inside quotes do not split and the quotes are dropped, while the space before B
    // stays.
    EXPECT_EQ(list_items(picker_body("(A, B,\"C,D\")")),
              (std::vector<std::string>{"A", " B", "C,D"}));
    const std::vector<std::string> items{"x", "y", "z"};
    // <n> counts from 1, so <2> picks "y"; a number outside the list or a non-number gives an
    // empty value.
    EXPECT_EQ(dropdown_value("<2>", items), "y");
    EXPECT_EQ(dropdown_value("<9>", items), "");
    EXPECT_EQ(dropdown_value("<0>", items), "");
    EXPECT_EQ(dropdown_value("<x>", items), "");
    EXPECT_EQ(dropdown_value("plain", items), "plain");
}

TEST(UserParmRows, RefusedRows) {
    EXPECT_EQ(refuse_user_parm_rows({{"a", "1", 0}, {"b", "2", 0}}), "");
    // A name of blanks counts as missing.
    EXPECT_EQ(refuse_user_parm_rows({{"a", "1", 0}, {" ", "2", 0}}),
              "Row 2: the parameter has no name");
    // A duplicate is reported on the later row.
    EXPECT_EQ(refuse_user_parm_rows({{"a", "1", 0}, {"a", "2", 0}}),
              "Row 2: the parameter name a is used already");
    EXPECT_EQ(refuse_user_parm_rows({{"a", "1\r\n2", 0}}),
              "Row 1: the value of parameter a holds a line break, which the parameters file "
              "cannot keep");
}

}  // namespace
}  // namespace vyx
