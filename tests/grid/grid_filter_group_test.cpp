/*
 * Checks how a grid_model filters and groups its rows, using one small table that fill loads into
 * a fresh grid for each test. Filter conditions are collected first and take effect when
 * apply_filter runs; group definitions are edited in place and then applied by refresh_groups.
 * Grouping puts header and footer rows among the data rows, so the row numbers in the group tests
 * count those too.
 */
#include <gtest/gtest.h>

#include "platform/grid_model.h"

namespace vyx::platform {
namespace {

// Region / city / amount rows.
void fill(grid_model& g) {
    g.add_column("region", "Region");
    g.add_column("city", "City");
    g.add_column("amount", "Amount");
    g.edit_column(3).type = value_type::decimal;
    // The decimal column holds one text, x, and one empty cell, and both have a part in the
    // calculation results below. The regions come three times north, twice south and once east.
    const char* rows[][3] = {{"north", "Oslo", "10"},    {"south", "Rome", "5"},
                             {"north", "Bergen", "2.5"}, {"south", "Nice", "x"},
                             {"east", "Kyiv", "7"},      {"north", "oslo2", ""}};
    for (auto& r : rows) {
        std::int32_t row = g.add_row();
        for (int c = 0; c < 3; ++c) g.set_cell(row, c + 1, r[c]);
    }
}

// Asks row_hidden, which a collapsed group does not set, so the count reflects filtering and not
// folding.
std::int32_t visible(const grid_model& g) {
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (!g.row_hidden(r)) ++n;
    return n;
}

class contains_both : public grid_condition_test {
  public:
    // One object serves two conditions, and the tag tells which of them is asking: 0 looks for an
    // o, any other tag for an s. The search respects letter case.
    bool test(std::string_view value, int tag) override {
        ++calls;
        return value.find(tag == 0 ? "o" : "s") != std::string_view::npos;
    }
    int calls = 0;
};

TEST(grid_filter, conditions_on_one_column_or_every_column) {
    grid_model g;
    fill(g);
    // An empty column key searches every column, and case is ignored, so OSLO finds Oslo and
    // oslo2.
    g.add_filter_condition({"f", "", filter_op::contains, "OSLO"});
    EXPECT_EQ(g.apply_filter(), 2);
    EXPECT_EQ(visible(g), 2);
    EXPECT_TRUE(g.row_filter_marked(1));
    g.remove_filter();
    EXPECT_EQ(visible(g), 6);
    EXPECT_FALSE(g.row_filter_marked(1));

    // The final true reverses the condition: the three north rows fail, and the two south rows and
    // the east row pass.
    g.add_filter_condition({"f", "region", filter_op::contains, "north", true});
    EXPECT_EQ(g.apply_filter(), 3);
    g.remove_filter();
    g.add_filter_condition({"f", "city", filter_op::like, "^ *o.*"});
    // A row must meet both conditions. The pattern takes Oslo and oslo2, both in north, so the
    // third north row, Bergen, drops out.
    g.add_filter_condition({"f2", "region", filter_op::contains, "north"});
    EXPECT_EQ(g.apply_filter(), 2);
    // Highlighting leaves every row visible and marks the passing ones.
    EXPECT_EQ(g.apply_filter(filter_action::style_passing), 2);
    EXPECT_EQ(visible(g), 6);
    EXPECT_EQ(g.effective_style(1, 1).font.bold, std::nullopt);
    // Marked rows take the style as it stands when asked, so a change made after the filter ran
    // still shows on row 1.
    g.edit_style(style_name::filtered_row).font.bold = true;
    EXPECT_EQ(g.effective_style(1, 1).font.bold, true);
    EXPECT_EQ(g.effective_style(2, 1).font.bold, std::nullopt);
}

TEST(grid_filter, a_custom_test_sees_each_cell_with_its_tag) {
    grid_model g;
    fill(g);
    contains_both t;
    // The condition holds only a pointer to t, so t has to exist whenever the filter is applied.
    g.add_filter_condition({"f", "", filter_op::custom, "", false, 0, &t});
    g.add_filter_condition({"f2", "", filter_op::custom, "", false, 1, &t});
    // Rows with an "o" somewhere and an "s" somewhere: north/Oslo, south/Rome,
    // south/Nice, north/oslo2.
    EXPECT_EQ(g.apply_filter(), 4);
    EXPECT_GT(t.calls, 0);
    g.set_row_hidden(1, false);  // showing a row by code clears its filter state too
    EXPECT_FALSE(g.row_hidden(1));
}

TEST(grid_group, levels_calculations_and_formulas) {
    grid_model g;
    fill(g);
    g.add_group("region");
    auto& level = g.edit_groups()[0];
    // GroupCalc and group_calc_result number these from 1 in this order: 2 is the sum, 3 the
    // maximum, 4 the average.
    level.calcs = {{calc_type::count, "city"},
                   {calc_type::sum, "amount"},
                   {calc_type::max, "amount"},
                   {calc_type::average, "amount"},
                   {calc_type::list, "city"}};
    level.header_source = text_source::formula;
    level.header_formula =
        "GroupColCaption & ': ' & GroupingValue & ': Count of City is ' & GroupCalc(1) ";
    level.footer_source = text_source::formula;
    level.footer_formula = "'Sum of Amount is ' & GroupCalc(2)  & ' Max is ' & GroupCalc(3)";
    level.footer_shown = true;
    g.refresh_groups();
    // east (1 row), north (3), south (2): headers, rows and footers.
    ASSERT_EQ(g.row_count(), 6 + 3 * 2);
    EXPECT_EQ(g.type_of_row(1), row_type::group_header);
    EXPECT_EQ(g.group_row_text(1), "Region: east: Count of City is 1");
    EXPECT_EQ(g.type_of_row(3), row_type::group_footer);
    EXPECT_EQ(g.group_row_text(4), "Region: north: Count of City is 3");
    EXPECT_EQ(g.group_row_text(8), "Sum of Amount is 12.5 Max is 10");
    // The empty amount is not counted: 10 and 2.5 give 12.5, divided by 2 and not by the group's 3
    // rows.
    EXPECT_EQ(g.group_calc_result(4, 4), "6.25");
    EXPECT_EQ(g.group_calc_result(4, 5), "Oslo, Bergen, oslo2");
    EXPECT_EQ(g.group_row_text(12), "Sum of Amount is 5 Max is x");  // a text among numbers
    EXPECT_EQ(g.cell(5, 2), "Oslo");
    EXPECT_EQ(g.cell(4, 2), "");  // group rows hold no cells

    // Collapsing hides the group's rows from view but keeps them as rows.
    g.set_group_expanded(4, false);
    EXPECT_FALSE(g.row_visible(5));
    EXPECT_FALSE(g.row_visible(8));
    EXPECT_TRUE(g.row_visible(4));
    EXPECT_FALSE(g.row_hidden(5));
    g.expand_all();
    EXPECT_TRUE(g.row_visible(5));

    // Hidden rows are left out of the calculations.
    g.add_filter_condition({"f", "city", filter_op::contains, "oslo", true});
    g.apply_filter();
    // Only Bergen is left in north. The header is still row 4, as hidden rows keep their numbers,
    // and apply_filter alone brought the count up to date.
    EXPECT_EQ(g.group_row_text(4), "Region: north: Count of City is 1");

    level = g.groups()[0];
    // Only five calculations exist, so number 9 turns the header into an error text instead of
    // throwing.
    level.header_formula = "GroupCalc(9)";
    g.edit_groups()[0] = level;
    g.refresh_groups();
    EXPECT_EQ(g.group_row_text(1), "#Error in formula");
}

TEST(grid_group, grouping_text_restores_the_definition) {
    grid_model g;
    fill(g);
    g.add_group("region");
    g.edit_groups()[0].calcs = {{calc_type::sum, "amount"}};
    g.edit_groups()[0].order = sort_order::descending;
    std::string text = g.grouping_text();
    EXPECT_GT(text.size(), 10u);
    g.clear_groups();
    EXPECT_EQ(g.row_count(), 6);
    EXPECT_EQ(g.grouping_text(), "");
    g.set_grouping_text(text);
    ASSERT_EQ(g.groups().size(), 1u);
    EXPECT_EQ(g.groups()[0].calcs[0].col_key, "amount");
    // Without a header formula the text is caption, value and row count. South coming first shows
    // that the order was restored along with the column.
    EXPECT_EQ(g.group_row_text(1), "Region: south (2)");  // descending
}

TEST(grid_group, rows_added_to_a_grouped_grid_join_their_group_when_painting_resumes) {
    grid_model g;
    fill(g);
    g.add_group("region");
    g.set_redraw(false);
    std::int32_t row = g.add_row();
    g.set_cell(row, 1, "east");
    // Six data rows, three headers and the new row: while painting is off, the row is simply added
    // and the groups are not rebuilt.
    EXPECT_EQ(g.row_count(), 10);
    g.set_redraw(true);
    EXPECT_EQ(g.group_row_text(1), "Region: east (2)");
}

}  // namespace
}  // namespace vyx::platform
