// Totals, group calculations, find and filter, the view kept by a refresh
// and the command states of a Data Display window, on bare grid models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grid_columns.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "datawin/column_hiding.h"
#include "datawin/data_commands.h"
#include "datawin/data_output.h"
#include "datawin/datawin_state.h"
#include "datawin/find_rows.h"
#include "datawin/group_calcs.h"
#include "datawin/sort_keys.h"
#include "datawin/totals.h"
#include "datawin/view_state.h"
#include "support/test_env.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

using namespace platform;

// Region, city and amount of six orders; amount is a numeric column.
class data_grid : public test::settings_test {
  protected:
    // Rows are added in order, so row n of the table is grid row n until a test sorts or groups.
    // Later checks count on these amounts: the five numbers add up to 45, and the three north rows
    // to 35.
    void SetUp() override {
        settings_test::SetUp();
        g.add_column("1", "Region");
        g.add_column("2", "City");
        g.add_column("3", "Amount");
        // Of the three columns only this one is given a number type, and the group calculation
        // test expects the numeric flag for Amount and not for City.
        g.edit_column(3).type = value_type::decimal;
        const char* rows[][3] = {{"north", "Oslo", "10"},   {"south", "Rome", "2.5"},
                                 {"north", "Bergen", "20"}, {"east", "Riga", "(null)"},
                                 {"south", "Bari", "7.5"},  {"north", "xABCx", "5"}};
        for (const auto& r : rows) {
            std::int32_t row = g.add_row();
            // Grid rows and columns count from 1 and the C array from 0, hence c + 1.
            for (int c = 0; c < 3; ++c) g.set_cell(row, c + 1, r[c]);
        }
    }
    test_host host_;
    // Must stay declared after host_: members are built in this order and destroyed in reverse, so
    // the host outlives the object that refers to it.
    scoped_host installed_{host_};
    grid_model g;
};

// Regression: the live sum turned "," into "." and took the leading number.
TEST_F(data_grid, the_live_sum_reads_numbers_as_the_grid_shows_them) {
    // With a decimal point the comma only groups thousands, so 1,234.50 + 1 is 1235.5; with a
    // decimal comma 1,5 + 2 is 3.5 and is also shown with a comma. A selection that begins with a
    // text or a null gives no sum text at all.
    struct sum_case {
        bool comma;
        const char* a;
        const char* b;
        const char* text;
    } cases[] = {{false, "1,234.50", "1", "Sum=1235.5"},
                 {true, "1,5", "2", "Sum=3,5"},
                 {false, "text", "2", ""},
                 {false, "(null)", "7", ""}};
    for (const sum_case& c : cases) {
        decimal_comma = c.comma;
        grid_model t;
        t.add_column("1", "N");
        // The third row stays unfilled but lies in the selection, so the cases also check that an
        // empty cell does not stop the sum.
        t.set_row_count(3);
        t.set_cell(1, 1, c.a);
        t.set_cell(2, 1, c.b);
        // A grid_range lists first row, last row, first column, last column.
        t.set_selection({grid_range{1, 3, 1, 1}});
        EXPECT_EQ(selection_sum_text(t), c.text) << c.a << " " << c.b;
    }
    // The setting is shared by all number reading, so it goes back before the fixture's amounts
    // such as 2.5 are read with a decimal point.
    decimal_comma = false;
    // Hidden rows are not counted.
    g.set_selection({grid_range{1, 6, 3, 3}});
    // 10 + 2.5 + 20 + 7.5 + 5; the null in row 4 adds nothing and, unlike a null in the first
    // selected cell, does not blank the result.
    EXPECT_EQ(selection_sum_text(g), "Sum=45");
    // Row 3 holds 20, so the sum falls from 45 to 25 while the selection stays the same.
    g.set_row_hidden(3, true);
    EXPECT_EQ(selection_sum_text(g), "Sum=25");
}

TEST_F(data_grid, print_data_titles_cut_the_statement_at_80_characters) {
    // "select " has 7 characters, so 73 more make exactly 80, the longest statement shown uncut.
    // One more character and the first 80 are kept with three dots after them.
    const std::string sql80 = "select " + std::string(73, 'x');
    EXPECT_EQ(data_print_title("db", sql80), "(db) " + sql80);
    EXPECT_EQ(data_print_title("db", sql80 + "y"), "(db) " + sql80 + "...");
    // The line break and each run of blanks shrink to one blank in the title.
    EXPECT_EQ(data_print_title("db", "select a,\r\n   b  from t"), "(db) select a, b from t");

    // A long panel text is shown whole; the statement's panel shows the whole statement.
    const std::string sql = "select " + std::string(300, 'c') + " from t";
    // The statement has 314 characters and the panel text is made with a limit of 200, yet the
    // view gives back the full statement, line for line as passed in.
    EXPECT_EQ(panel_view_text(flatten_text(sql, 200), sql), sql);
    // The limit is exact: 40 characters give an empty text, meaning there is nothing more to show,
    // and 41 give the panel's own text. Message lines below have the same limit.
    EXPECT_EQ(panel_view_text(std::string(40, 'p'), sql), "");
    EXPECT_EQ(panel_view_text(std::string(41, 'p'), sql), std::string(41, 'p'));
    EXPECT_FALSE(message_line_shown_whole(std::string(40, 'm')));
    EXPECT_TRUE(message_line_shown_whole(std::string(41, 'm')));
}

TEST_F(data_grid, the_type_aware_sort_puts_nulls_last_and_reads_texts_as_zero) {
    grid_model t;
    t.add_column("1", "N");
    t.add_column("2", "D");
    // Both columns are set to sort by type, so the order comes from the keys supplied below and
    // not from comparing texts, which would put 10 and 100 before 9.
    for (std::int32_t c : {1, 2}) t.edit_column(c).sort = sort_type::by_type;
    const char* rows[][2] = {
        {"10", "2020-01-02"}, {"9", "not a date"}, {"(null)", "1999-05-06"}, {"100", "NULL"}};
    for (const auto& r : rows) {
        std::int32_t row = t.add_row();
        t.set_cell(row, 1, r[0]);
        t.set_cell(row, 2, r[1]);
    }
    // The callback gets a column number and returns the key function for that column: numbers for
    // column 1, dates for column 2.
    t.set_typed_key([](std::int32_t col) { return typed_sort_key_fn(col == 1 ? 'N' : 'D'); });
    // Reads a column from top to bottom in the current row order, so each check sees the result of
    // the latest sort.
    auto column = [&t](std::int32_t col) {
        std::vector<std::string> got;
        for (std::int32_t r = 1; r <= t.row_count(); ++r) got.emplace_back(t.cell(r, col));
        return got;
    };
    t.sort_by_column(1, sort_order::ascending);
    EXPECT_EQ(column(1), (std::vector<std::string>{"9", "10", "100", "(null)"}));
    // Nulls are last only when ascending; the descending order turns them round with the rest and
    // puts them first.
    t.sort_by_column(1, sort_order::descending);
    EXPECT_EQ(column(1), (std::vector<std::string>{"(null)", "100", "10", "9"}));
    // A text that is no date gets the key zero and so comes before every real date here, while
    // NULL still goes to the end.
    t.sort_by_column(2, sort_order::ascending);
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"not a date", "1999-05-06", "2020-01-02", "NULL"}));

    // Equal keys keep their order both ways; a second sorted column breaks
    // the ties of the first; grouped rows stay together by their text.
    t.set_cell(4, 1, "9.0");  // "not a date" row is 9, this one 9.0 now
    // The date sort left the row with 100 and NULL in fourth place. It now has 9.0, a tie with 9
    // in column 1, and the same date as the row with 10.
    t.set_cell(4, 2, "2020-01-02");
    t.sort_by_column(1, sort_order::ascending);
    EXPECT_EQ(column(1), (std::vector<std::string>{"9", "9.0", "10", "(null)"}));
    // 9 stays ahead of 9.0 in both directions, so a descending sort is not simply the ascending
    // list reversed.
    t.sort_by_column(1, sort_order::descending);
    EXPECT_EQ(column(1), (std::vector<std::string>{"(null)", "10", "9", "9.0"}));
    // Orders set directly on the columns take effect at resort(). 9 and 9.0 tie in column 1, so
    // column 2 descending decides: 2020-01-02 goes before "not a date", whose key is zero.
    t.edit_column(1).order = sort_order::ascending;
    t.edit_column(2).order = sort_order::descending;
    t.resort();
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"2020-01-02", "not a date", "2020-01-02", "1999-05-06"}));
    // Column 1 gives up its own sort here, so that the order checked next comes with the grouping.
    // 9 and 9.0 share a number key but are different texts, and 9 is expected first although the
    // resort left 9.0 on top.
    t.sort_by_column(1, sort_order::none);
    t.add_group("1");
    t.refresh_groups();
    std::vector<std::string> data;
    // Group rows take up row numbers among the data rows, so they are skipped to compare the data
    // alone.
    for (std::int32_t r = 1; r <= t.row_count(); ++r)
        if (!t.is_group_row(r)) data.emplace_back(t.cell(r, 1));
    EXPECT_EQ(data, (std::vector<std::string>{"9", "9.0", "10", "(null)"}));
    // A sort key takes the leading number of a text, so 12abc sorts as 12. Totals are stricter:
    // there the same text leaves the column without a total.
    EXPECT_EQ(typed_sort_key('N', "12abc"), 12);
    EXPECT_EQ(typed_sort_key('N', "abc"), 0);
}

TEST_F(data_grid, columns_holding_one_value_in_every_row) {
    grid_model t;
    // Column 1 differs in each row, column 2 has three spellings of null, column 3 is empty
    // throughout, and column 4 is empty but for one blank in its first row.
    for (const char* c : {"1", "2", "3", "4"}) t.add_column(c, c);
    const char* rows[][4] = {
        {"1", "(null)", "", " "}, {"2", "NULL", "", ""}, {"3", "null", "", ""}};
    for (const auto& r : rows) {
        std::int32_t row = t.add_row();
        for (int c = 0; c < 4; ++c) t.set_cell(row, c + 1, r[c]);
    }
    // With true the search is for nulls in any spelling, and the value passed along is not matched
    // against empty cells, or column 3 would be listed too.
    EXPECT_EQ(uniform_columns(t, true, ""), std::vector<std::int32_t>{2});
    // The typed word <b> stands for an empty value; other input loses its outer blanks before it
    // is compared.
    EXPECT_EQ(hide_compare_value("<b>"), "");
    EXPECT_EQ(hide_compare_value(" x "), "x");
    // Column 4 is left out because a single blank in one row is not the same as an empty cell.
    EXPECT_EQ(uniform_columns(t, false, ""), std::vector<std::int32_t>{3});
    // A column that is already hidden is not reported again, so the result becomes empty.
    t.edit_column(3).hidden = true;
    EXPECT_TRUE(uniform_columns(t, false, "").empty());
    EXPECT_TRUE(uniform_columns(grid_model{}, true, "").empty());
}

TEST_F(data_grid, totals_skip_nulls_hidden_and_group_rows_and_need_numbers) {
    // The totals row is an ordinary last row marked by its row style, so row_count() grows from 6
    // to 7 and code that counts data rows has to allow for it.
    put_totals_row(g);
    ASSERT_TRUE(has_totals_row(g));
    EXPECT_EQ(g.row_count(), 7);
    EXPECT_EQ(g.cell(7, 1), "(total)");
    EXPECT_EQ(g.cell(7, 2), "");  // texts: no total
    EXPECT_EQ(g.cell(7, 3), "45");
    EXPECT_EQ(g.row_style(7), totals_key);
    // An unset bold counts as false, so the style must turn bold on explicitly.
    EXPECT_TRUE(g.style(totals_key)->font.bold.value_or(false));

    // On again: one totals row, recomputed.
    g.set_row_hidden(1, true);
    // The new total is 45 less the hidden 10. The old totals row must not be added in as well, or
    // its 45 would come on top of the 35.
    put_totals_row(g);
    EXPECT_EQ(g.row_count(), 7);
    EXPECT_EQ(g.cell(7, 3), "35");
    // While rows are still to be fetched the label says whose total it is.
    put_totals_row(g, true);
    EXPECT_EQ(g.cell(7, 1), "(total of rows fetched so far)");
    EXPECT_EQ(g.cell(7, 3), "35");
    remove_totals_row(g);
    EXPECT_EQ(g.row_count(), 6);
    remove_totals_row(g);  // the last row is no totals row: nothing goes
    EXPECT_EQ(g.row_count(), 6);

    // A grid without columns or rows gets no totals row, not even an empty one.
    grid_model empty;
    put_totals_row(empty);
    EXPECT_EQ(empty.row_count(), 0);
}

TEST_F(data_grid, totals_read_numbers_as_the_grid_shows_them) {
    // Regression: "," made "." and the leading number taken gave 1.234.
    struct number_case {
        bool comma;
        const char* a;
        const char* b;
        const char* total;
    } cases[] = {{false, "1,234.50", "10", "1244.5"},
                 {false, "-2", "NULL", "-2"},
                 {false, "12abc", "1", ""},
                 {true, "1.234,50", "0,5", "1235"},
                 {true, "1,5", "1", "2,5"}};
    // A null is passed over, but one cell that is not wholly a number, such as 12abc, leaves the
    // column with no total. With the decimal comma 1.234,50 + 0,5 gives 1235, the point being the
    // thousands mark.
    for (const number_case& c : cases) {
        decimal_comma = c.comma;
        grid_model t;
        t.add_column("1", "N");
        t.add_column("2", "M");
        t.set_row_count(3);
        t.set_cell(1, 2, c.a);
        t.set_cell(2, 2, c.b);
        EXPECT_EQ(calc_col_tot(t, 2), c.total) << c.a << " " << c.b;
    }
    decimal_comma = false;

    // The Sum Cell Values statistics read numbers the same way.
    grid_model t;
    t.add_column("1", "Amount");
    for (const char* v : {"1,234.50", "(null)", "x"}) t.set_cell(t.add_row(), 1, v);
    t.set_selection({{1, 3, 1, 1}});
    // Here the text x is passed over and the sum is still given, whereas calc_col_tot returns
    // nothing for a column with such a text.
    grid_sum_cells(t);
    EXPECT_NE(host_.messages().back().find("Sum of Values:\t1234.5\r\n"), std::string::npos)
        << host_.messages().back();
}

TEST_F(data_grid, group_calculation_formulas_follow_the_ticks) {
    calc_plan current;
    g.add_group("1");
    // There is one row per grid column in column order, so rows[1] is City and rows[2] is Amount.
    // Ticks 0 to 4 are Sum, Average, Max, Min and Count.
    std::vector<calc_row> rows = load_calc_rows(g, current);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[1].numeric);
    EXPECT_TRUE(rows[2].numeric);
    // Count of City in the header, Sum and Max of Amount in the footer.
    rows[1].ticks[4] = true;
    rows[1].in_header = true;
    rows[2].ticks[0] = rows[2].ticks[2] = true;
    // Calculations are numbered from 1 through all rows, with header and footer sharing one
    // series: Count of City is 1, Sum of Amount 2 and Max 3. GroupCalc(n) therefore means
    // plan.calcs[n - 1].
    calc_plan plan = build_calc_plan(rows);
    ASSERT_EQ(plan.calcs.size(), 3u);
    EXPECT_EQ(plan.calcs[0], (group_calc{calc_type::count, "2"}));
    EXPECT_EQ(plan.header,
              "GroupColCaption & ': ' & GroupingValue & ': Count of City is ' & GroupCalc(1) ");
    EXPECT_EQ(plan.footer,
              "'Sum of Amount is ' & GroupCalc(2)  & ' Max of Amount is ' & GroupCalc(3) ");
    apply_calc_plan(g, plan);
    // With footers on, east fills rows 1 to 3 with its header, the Riga row and its footer, which
    // is why the north header is row 4.
    EXPECT_TRUE(g.groups()[0].footer_shown);
    // east, north, south: the north header and footer.
    EXPECT_EQ(g.group_row_text(4), "Region: north: Count of City is 3");
    // The north amounts are 10, 20 and 5, hence sum 35 and maximum 20. The whole grid is searched,
    // so the check does not depend on the footer's row number.
    bool footer_seen = false;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (g.group_row_text(r) == "Sum of Amount is 35 Max of Amount is 20") footer_seen = true;
    EXPECT_TRUE(footer_seen);

    // Loaded back from the first level.
    rows = load_calc_rows(g, current);
    // The ticks and the header choice are recovered from the grid's group level, so a reopened
    // dialog starts from what was applied.
    EXPECT_TRUE(rows[1].ticks[4]);
    EXPECT_TRUE(rows[1].in_header);
    EXPECT_TRUE(rows[2].ticks[0]);
    EXPECT_FALSE(rows[2].in_header);
    EXPECT_EQ(current.footer, plan.footer);

    // Both boxes empty: the standard header and no footer.
    apply_calc_plan(g, calc_plan{plan.calcs, "", ""});
    EXPECT_EQ(g.groups()[0].header_source, text_source::standard);
    EXPECT_FALSE(g.groups()[0].footer_shown);
}

// The dialog's formulas and the grid's standard footer name a calculation
// with the same word; a List calculation (which the dialog never offers) is
// named "List" in the footer.
TEST_F(data_grid, calculations_have_one_name_in_formulas_and_footers) {
    calc_plan current;
    g.add_group("1");
    std::vector<calc_row> rows = load_calc_rows(g, current);
    // Only Amount is ticked, in all five boxes, so plan.calcs has the same order as the words
    // below.
    rows[2].ticks.fill(true);
    const calc_plan plan = build_calc_plan(rows);
    const char* words[] = {"Sum", "Average", "Max", "Min", "Count"};
    for (std::size_t i = 0; i < plan.calcs.size(); ++i) {
        EXPECT_EQ(calc_word(plan.calcs[i].type), std::string(words[i]));
        EXPECT_NE(plan.footer.find(std::string(words[i]) + " of Amount is "), std::string::npos);
    }
    // The level is edited directly because the dialog cannot produce a List; the group rows show
    // the change after refresh_groups().
    group_level& level = g.edit_groups()[0];
    level.calcs = {{calc_type::count, "2"}, {calc_type::list, "2"}};
    level.footer_shown = true;
    g.refresh_groups();
    // east: its header, one row, then the standard footer.
    EXPECT_EQ(g.group_row_text(3), "Count of City: 1, List of City: Riga");
}

TEST_F(data_grid, group_calculations_stop_at_twenty) {
    // Five rows of five ticks exceed the limit. The count still reports 25, while the plan stops
    // after the first 20 calculations and its formulas must not name a 21st.
    std::vector<calc_row> rows(5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].key = std::to_string(i);
        rows[i].ticks.fill(true);  // 25 ticks
    }
    EXPECT_EQ(count_calc_ticks(rows), 25);
    calc_plan plan = build_calc_plan(rows);
    EXPECT_EQ(plan.calcs.size(), static_cast<std::size_t>(max_group_calcs));
    EXPECT_NE(plan.footer.find("GroupCalc(20)"), std::string::npos);
    EXPECT_EQ(plan.footer.find("GroupCalc(21)"), std::string::npos);
}

TEST_F(data_grid, formulas_with_bad_groupcalc_numbers_are_refused) {
    struct formula_case {
        const char* formula;
        bool ok;
    } cases[] = {{"'a' & GroupCalc(1) & GROUPCALC(3)", true},
                 {"no calculations", true},
                 {"GroupCalc(0)", false},
                 {"groupcalc(4)", false},
                 {"GroupCalc(x)", false},
                 {"GroupCalc(1.5)", false}};
    for (const formula_case& c : cases) {
        // Cleared for each case, so the message checked below cannot come from an earlier formula.
        host_.transcript.clear();
        // With three calculations the valid numbers are 1 to 3, written whole and in any letter
        // case; a formula without GroupCalc passes as well.
        EXPECT_EQ(check_formula(c.formula, 3), c.ok) << c.formula;
        if (!c.ok) {
            EXPECT_EQ(host_.messages().back(), "Formula contains an invalid GroupCalc");
        }
    }
    // A missing closing parenthesis is reported by an exception, not by false and a message, so
    // callers have to deal with both.
    EXPECT_THROW(check_formula("'a' & GroupCalc(1", 3), std::runtime_error);
}

TEST_F(data_grid, cell_search_finds_the_next_visible_cell_without_wrapping) {
    data_find_text = "abc";
    // The search ignores case, finding abc in xABCx, and counts bytes from 1. It also moves the
    // current cell to the match.
    EXPECT_EQ(findit(g, 1, 1, nullptr), "String 'abc' found at row 6 column 2 (byte 2)");
    EXPECT_EQ(g.current_row(), 6);
    // Starting after the only match finds nothing, since the search ends at the last row.
    EXPECT_EQ(findit(g, 6, 3, nullptr), "String 'abc' not found");
    data_find_text = "o";
    // The start cell itself is searched, so a caller looking for the next match must pass the
    // column after the current one.
    EXPECT_EQ(findit(g, 1, 1, nullptr), "String 'o' found at row 1 column 1 (byte 2)");
    // From the last column of a row on to the next row.
    EXPECT_EQ(findit(g, 1, 4, nullptr), "String 'o' found at row 2 column 1 (byte 2)");
    g.edit_column(1).hidden = true;  // a match in a hidden column is not found
    EXPECT_EQ(findit(g, 1, 1, nullptr), "String 'o' found at row 1 column 2 (byte 1)");
    // Row 0 is no place to start from: the result is empty, not a "not found" text.
    EXPECT_EQ(findit(g, 0, 1, nullptr), "");
}

TEST_F(data_grid, row_filter_keeps_rows_with_both_texts_and_the_totals_row) {
    find_condition_test test;
    put_totals_row(g);
    // The two texts may be in different cells of a row: north is in Region and 0 in Amount. Rows 1
    // and 3 match with 10 and 20; row 6 is north too but has 5.
    data_find_text = "NORTH";
    data_find_text2 = "0";
    std::string status = findit2(g, 1, test);
    EXPECT_EQ(status, "Search condition: NORTH and 0. Note: hit Shift+F5 to show all rows");
    std::vector<std::string> shown;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (!g.row_hidden(r)) shown.emplace_back(g.cell(r, 2));
    EXPECT_EQ(shown, (std::vector<std::string>{"Oslo", "Bergen", ""}));  // and the totals row
    EXPECT_TRUE(has_row_filter(g));

    data_find_text2.clear();
    // With the second text cleared, north alone decides. Mode 2 also brings back the rows that
    // mode 1 had hidden.
    findit2(g, 2, test);  // highlight: nothing hidden, matching rows marked
    for (std::int32_t r = 1; r <= g.row_count(); ++r) EXPECT_FALSE(g.row_hidden(r));
    EXPECT_TRUE(g.row_filter_marked(1));
    EXPECT_FALSE(g.row_filter_marked(2));
    EXPECT_EQ(g.style(style_name::filtered_row)->back, grid_colour::rgb(255, 255, 221));
    EXPECT_FALSE(test.test("", 0));
}

TEST_F(data_grid, search_conditions_replace_the_where_clause) {
    struct cond_case {
        const char* where;
        const char* filter;
        bool rerun;
        const char* after;
        const char* condition;
    } cases[] = {{"", "a = 1", true, "where a = 1", ""},
                 {"where   a = 1", " a = 1 ", false, "where   a = 1", "a = 1"},
                 {"where a = 1", "b = 2", true, "where b = 2", "a = 1"},
                 {"WHERE a = 1", "", true, "", "a = 1"}};
    // The second case differs only in outer blanks, so no rerun is needed and the clause keeps its
    // own spacing. An empty filter drops the whole clause, and WHERE is recognised in capitals.
    for (const cond_case& c : cases) {
        EXPECT_EQ(where_condition(c.where), c.condition) << c.where;
        // The clause is changed in place, so each case works on its own copy.
        std::string where = c.where;
        EXPECT_EQ(apply_search_condition(where, c.filter), c.rerun) << c.where;
        EXPECT_EQ(where, c.after);
    }
}

TEST_F(data_grid, selection_messages) {
    // Rows and columns are reported as selected, even past the six rows and three columns here; a
    // single cell gives no message.
    g.set_selection({{3, 9, 2, 2}});
    EXPECT_EQ(selection_message(g), "Selection: Rows 3 to 9, Col 2");
    g.set_selection({{4, 4, 1, 6}});
    EXPECT_EQ(selection_message(g), "Selection: Row 4, Cols 1 to 6");
    g.set_selection({{4, 4, 2, 2}});
    EXPECT_EQ(selection_message(g), "");
}

TEST_F(data_grid, view_state_comes_back_unless_a_layout_was_applied) {
    g.sort_by_column(3, sort_order::descending);
    g.add_group("1");
    g.set_top_row(4);
    g.set_left_col(2);
    g.edit_column(0).hidden = true;
    // The state refers to columns by key, so it can be put into another grid that has the same
    // keys, whatever its captions.
    grid_view_state v = capture_view(g);
    EXPECT_EQ(v.sort_key, "3");
    EXPECT_GT(v.grouping.size(), 10u);

    grid_model fresh;
    for (const char* k : {"1", "2", "3"}) fresh.add_column(k, k);
    for (int i = 0; i < 8; ++i) fresh.set_cell(fresh.add_row(), 3, std::to_string(i));
    restore_view(fresh, v, false);
    EXPECT_EQ(fresh.groups().size(), 1u);
    EXPECT_EQ(fresh.column(3).order, sort_order::descending);
    EXPECT_EQ(fresh.left_col(), 2);
    EXPECT_TRUE(fresh.column(0).hidden);

    grid_model laid_out;
    for (const char* k : {"1", "2", "3"}) laid_out.add_column(k, k);
    // The last argument says that a layout was applied; its grouping and sort then win over the
    // captured ones, here none at all.
    restore_view(laid_out, v, true);
    EXPECT_TRUE(laid_out.groups().empty());
    EXPECT_EQ(laid_out.column(3).order, sort_order::none);
}

TEST_F(data_grid, command_states_follow_the_window_state) {
    // One input is changed step by step, so each block also carries the settings of the blocks
    // before it.
    data_cmd_input in;
    in.rows = 5;
    in.cols = 3;
    in.dbnum = 1;
    in.not_select = in.not_editable = false;
    in.upd_allowed = true;
    in.has_sql = true;
    data_cmd_state s = data_commands(in);
    EXPECT_TRUE(s.edit_mode && s.row_ok && s.add_ok && s.lock && s.link && s.refresh);
    EXPECT_FALSE(s.more_shown);

    // Until all rows are fetched, editing and locking are off, but looking at a single row still
    // works.
    in.more_rows = true;  // the statement is still open
    s = data_commands(in);
    EXPECT_FALSE(s.edit_mode || s.row_ok || s.lock);
    EXPECT_TRUE(s.more_shown && s.row_detail);

    in.more_rows = false;
    in.not_editable = true;  // GROUP BY, several tables
    in.rows = 0;
    s = data_commands(in);
    EXPECT_FALSE(s.edit_data_shown || s.add_ok || s.row_detail || s.hide_cols);

    in.not_editable = false;
    // add_ok returns although there are still no rows, so it was not_editable that turned it off
    // above, not the empty result.
    in.upd_allowed = false;  // read-only connection
    s = data_commands(in);
    EXPECT_FALSE(s.row_tools_shown || s.edit_data_shown);
    EXPECT_TRUE(s.add_ok);

    in.dbnum = 0;  // a saved result
    in.display_only = true;
    s = data_commands(in);
    EXPECT_FALSE(s.txn_menu || s.link || s.search || s.edit_sql);
}

}  // namespace
}  // namespace vyx
