/*
 * Checks that a grid's layout survives being written as XML and read into another grid, that
 * unsuitable documents are refused with an error text, and that columns and rows are sized to
 * their contents. layout_xml produces the document and load_layout_xml applies it to a grid that
 * already has its columns and rows, returning false and filling error on failure. The nesting
 * tests cover both reading a deep document and freeing a deep tree of nodes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/grid_model.h"
#include "platform/xml_tree.h"

namespace vyx::platform {
namespace {

// Column a repeats 1, 2, 0, so grouping by it gives three groups from three rows up; b counts down
// to 0, and c stays empty.
void three_columns(grid_model& g, int rows) {
    g.add_column("a", "A");
    g.add_column("b", "B");
    g.add_column("c", "C");
    g.set_row_count(rows);
    for (std::int32_t r = 1; r <= rows; ++r) {
        g.set_cell(r, 1, std::to_string(r % 3));
        g.set_cell(r, 2, std::to_string(rows - r));
    }
}

TEST(grid_layout, the_document_restores_columns_styles_grouping_and_switches) {
    grid_model g;
    three_columns(g, 9);
    g.edit_column(2).width = 2200;
    g.edit_column(2).hidden = true;
    g.edit_column(3).position = 1;
    g.edit_column(1).position = 3;
    g.edit_column(1).frozen = true;
    g.edit_column(3).kind = cell_kind::check_box;
    g.edit_column(3).style.format = "##0.00";
    g.edit_column(3).style.alignment = align::right;
    // Quotes, ampersands and angle brackets have a meaning in XML, so this entry comes back whole
    // only if writer and reader agree on escaping. The line break in the caption below is a
    // similar case.
    g.edit_column(3).dropdown = {"x", "y \"quoted\" & <b>"};
    g.edit_column(0).hidden = true;
    g.edit_column(2).sort = sort_type::numeric;
    g.edit_column(2).order = sort_order::ascending;
    g.edit_style("Caption").back = colour_yellow;
    g.edit_style("Caption").font.size = 14;
    g.edit_style("tot").fore = grid_colour::sys(system_colour::highlight);
    g.edit_appearance().two_tone = true;
    g.edit_appearance().caption = "Line 1\r\nLine 2";
    g.edit_appearance().frozen_rows = 2;
    g.edit_appearance().uniform_row_height = false;
    g.add_group("a");
    g.edit_groups()[0].footer_shown = true;
    g.edit_groups()[0].calcs = {{calc_type::sum, "b"}};
    std::string xml = g.layout_xml();
    EXPECT_NE(
        xml.find("<Prop name=\"DataRowCount\" val=\"" + std::to_string(g.row_count()) + "\"/>"),
        std::string::npos);

    grid_model h;
    // Four rows against nine in g, so that a row count taken over from the document would be
    // noticed.
    three_columns(h, 4);
    std::string error;
    ASSERT_TRUE(h.load_layout_xml(xml, error)) << error;
    EXPECT_EQ(h.data_row_count(), 4);  // the stored row count never applies
    EXPECT_EQ(h.column(2).width, 2200);
    EXPECT_TRUE(h.column(2).hidden);
    EXPECT_EQ(h.column(3).position, 1);
    EXPECT_TRUE(h.column(1).frozen);
    EXPECT_EQ(h.column(3).kind, cell_kind::check_box);
    EXPECT_EQ(h.column(3).style.format, "##0.00");
    EXPECT_EQ(h.column(3).style.alignment, align::right);
    EXPECT_EQ(h.column(3).dropdown, (std::vector<std::string>{"x", "y \"quoted\" & <b>"}));
    EXPECT_TRUE(h.column(0).hidden);
    EXPECT_EQ(h.column(2).order, sort_order::ascending);
    // Written as Caption and looked up as caption: style names are found whatever their letter
    // case.
    EXPECT_EQ(h.style("caption")->back, colour_yellow);
    EXPECT_EQ(h.style("Caption")->font.size, 14);
    EXPECT_EQ(h.style("tot")->fore, grid_colour::sys(system_colour::highlight));
    EXPECT_TRUE(h.appearance().two_tone);
    EXPECT_EQ(h.appearance().caption, "Line 1\r\nLine 2");
    EXPECT_EQ(h.appearance().frozen_rows, 2);
    EXPECT_FALSE(h.appearance().uniform_row_height);
    ASSERT_EQ(h.groups().size(), 1u);
    EXPECT_EQ(h.groups()[0], g.groups()[0]);
    // The first row is a header without any call to refresh_groups, so loading the layout also
    // regroups the rows.
    EXPECT_EQ(h.type_of_row(1), row_type::group_header);
}

TEST(grid_layout, a_document_without_grouping_ungroups_and_junk_is_refused) {
    grid_model g;
    three_columns(g, 3);
    // Taken before the group is added; loading it over the grouped grid must remove the group,
    // header rows included.
    std::string plain = g.layout_xml();
    g.add_group("a");
    std::string error;
    ASSERT_TRUE(g.load_layout_xml(plain, error));
    EXPECT_TRUE(g.groups().empty());
    EXPECT_EQ(g.row_count(), 3);
    // Well-formed XML with a foreign root gets the fixed message, while the unclosed element below
    // fails earlier, in parsing, and only has to leave some error text.
    EXPECT_FALSE(g.load_layout_xml("<?xml version=\"1.0\"?><Other/>", error));
    EXPECT_EQ(error, "not a grid layout document");
    EXPECT_FALSE(g.load_layout_xml("<?xml version=\"1.0\"?><GridLayout>", error));
    EXPECT_FALSE(error.empty());
}

// A layout nested past the limit is refused with a clear error rather than
// exhausting the stack (hundreds of thousands of levels used to).
TEST(grid_layout, deeply_nested_documents_are_refused_with_the_nesting_limit) {
    // The root counts as the first level, which is why both loops start at 1: nested(3) holds two
    // x elements inside GridLayout.
    auto nested = [](std::size_t levels) {
        std::string xml = "<GridLayout>";
        for (std::size_t i = 1; i < levels; ++i) xml += "<x>";
        for (std::size_t i = 1; i < levels; ++i) xml += "</x>";
        return xml + "</GridLayout>";
    };
    struct depth_case {
        std::size_t levels;
        bool accepted;
    };
    // The first two cases sit on either side of the limit, the last far beyond it. Acceptance at
    // the limit also shows that unknown elements such as x are no error.
    for (const depth_case& c : {depth_case{xml_max_depth, true},
                                depth_case{xml_max_depth + 1, false}, depth_case{300000, false}}) {
        grid_model g;
        std::string error;
        EXPECT_EQ(g.load_layout_xml(nested(c.levels), error), c.accepted) << c.levels;
        EXPECT_EQ(error, c.accepted ? "" : "elements nested deeper than 256 levels at line 1")
            << c.levels;
    }
}

TEST(grid_layout, a_very_deep_element_tree_is_freed_without_recursion) {
    auto root = std::make_unique<xml_node>();
    xml_node* n = root.get();
    // n moves to the newly added child on each pass, so the tree becomes a single chain a million
    // nodes deep.
    for (int i = 0; i < 1000000; ++i) n = &n->children.emplace_back();
    // A destructor that called itself for each child would need a stack frame per level here. The
    // only way to fail is to crash, hence the bare SUCCEED.
    root.reset();
    SUCCEED();
}

// An empty grid kept columns narrower than their headings ("teference"
// for "References" in the authorities grid before any user was added).
TEST(grid_fit, an_empty_grid_fits_its_headings) {
    grid_model g;
    g.add_column("a", "References");
    g.add_column("b", "X");
    // Narrower than the heading needs, so autosize has to widen the column with no rows to
    // measure.
    g.edit_column(1).width = 900;
    g.autosize_columns(1.0);
    EXPECT_GE(g.column(1).width, 10 * 105);  // ten characters of the estimate
    EXPECT_LT(g.column(2).width, g.column(1).width);
}

TEST(grid_fit, autosize_and_row_heights_use_the_measurer_within_limits) {
    grid_model g;
    three_columns(g, 3);
    g.set_cell(1, 3, "a much longer text than the others");
    g.set_cell(2, 3, "two\nlines");
    g.autosize_columns(1.0);
    EXPECT_GT(g.column(3).width, g.column(1).width);
    // The cap holds against both the long text and the larger factor passed to the next call.
    g.edit_appearance().max_col_width = 1000;
    g.autosize_columns(1.4);
    EXPECT_EQ(g.column(3).width, 1000);
    g.fit_row_heights(1, 3);
    // Row 2 has a line break in its third cell, so it needs two lines where row 1 needs one.
    EXPECT_GT(g.row_height(2), g.row_height(1));
    g.edit_appearance().max_row_height = 300;
    // Both bounds are inclusive, so this refits row 2 alone, now cut to the new maximum.
    g.fit_row_heights(2, 2);
    EXPECT_EQ(g.row_height(2), 300);
}

}  // namespace
}  // namespace vyx::platform
