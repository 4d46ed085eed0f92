// The SQL window's layout arithmetic (twips).
#include <gtest/gtest.h>

#include "sqlwin/sql_layout.h"
#include "sqlwin/sql_tool_keys.h"

namespace vyx {
namespace {

// A window whose available height is `available` (client height less the
// editor's top less 600), with the bottom panel shown.
sql_layout_in window(int available, int panel) {
    sql_layout_in in;
    in.editor_top = 700;
    // Adding the editor's top and the 600 back makes the pass's subtraction land exactly on
    // `available`: 6000 becomes a client height of 7300, and 7300 - 700 - 600 is 6000 again.
    in.scale_height = available + in.editor_top + 600;
    in.scale_width = 12000;
    // The band must end where `editor_top` says the editor starts, 0 + 650 + 50 = 700, so that the
    // top worked out by the pass agrees with the one used for the client height above.
    in.band_top = 0;
    in.band_height = 650;
    in.editor_height = 3000;
    in.editor_width = 8000;
    in.panel_height = panel;
    in.ss_width = 2500;
    in.divv_width = 60;
    in.div_height = 60;
    return in;
}

TEST(sql_layout, heights_keep_minimums_and_skip_small_windows) {
    struct height_case {
        int available, panel;
        bool grid_shown;
        int listbox_pos;
        bool heights;
        int editor, panel_out;
    };
    // While the panel is shown, editor and panel share the whole available height: 6000 with a
    // panel of 1000 gives 1800 to the panel and 4200 to the editor. With no panel the editor gets
    // all 6000, and the panel height comes back as it went in.
    const height_case cases[] = {
        {1900, 2500, false, 0, false, 0, 0},       // too small: heights stay
        {2000, 2500, false, 0, false, 0, 0},       // 2000 is not enough either
        {2400, 2200, false, 0, true, 500, 1900},   // the panel gives way to the editor
        {6000, 1000, false, 0, true, 4200, 1800},  // the panel is at least 1800
        {6000, 2500, true, 1, true, 3500, 2500},   // the grid keeps the panel at position 1
        {6000, 2500, false, 1, true, 6000, 2500},  // no panel: the editor takes it all
        {6000, 2500, false, 2, true, 6000, 2500},
    };
    for (const height_case& c : cases) {
        sql_layout_in in = window(c.available, c.panel);
        in.grid_shown = c.grid_shown;
        in.listbox_pos = c.listbox_pos;
        const sql_layout_out out = sql_layout_pass(in);
        SCOPED_TRACE(c.available);
        EXPECT_EQ(out.editor_top, 700) << "band top + height + 50";
        ASSERT_EQ(out.heights, c.heights);
        // A window that is too small gets no new heights, so there is nothing to compare and the
        // optional editor height must not be read.
        if (!c.heights) continue;
        ASSERT_TRUE(out.editor_height);
        EXPECT_EQ(*out.editor_height, c.editor);
        EXPECT_EQ(out.panel_height, c.panel_out);
        EXPECT_EQ(out.ss_height, c.editor - 100);
        // For the 4200 editor the divider is at 700 + 4200 = 4900 and the panel starts 20 lower,
        // at 4920.
        EXPECT_EQ(out.div_top, 700 + c.editor);
        EXPECT_EQ(out.panel_top, out.div_top + 20);
    }
}

// The inputs already hold what the pass would work out: 6000 - 2500 = 3500 for the height and
// 12000 - 500 - 2500 = 9000 for the width. The flags still say that the pass ran, but the optional
// sizes stay empty, so a caller has to test them before use.
TEST(sql_layout, sizes_are_set_only_when_they_change) {
    sql_layout_in in = window(6000, 2500);
    in.editor_height = 3500;
    in.editor_width = 12000 - 500 - 2500;
    in.ss_visible = true;
    const sql_layout_out out = sql_layout_pass(in);
    EXPECT_TRUE(out.heights);
    EXPECT_FALSE(out.editor_height);
    EXPECT_TRUE(out.widths);
    EXPECT_FALSE(out.editor_width);
    // With an editor 9000 wide the vertical divider is at 8960 and the tab control at 9020.
    EXPECT_EQ(out.divv_left, in.editor_width - 40);
    EXPECT_EQ(out.ss_left, out.divv_left + 60);
    EXPECT_EQ(out.panel_width, 12000 - 300);
}

TEST(sql_layout, narrow_window_keeps_its_widths) {
    sql_layout_in in = window(6000, 2500);
    in.scale_width = 999;
    const sql_layout_out out = sql_layout_pass(in);
    EXPECT_TRUE(out.heights);
    EXPECT_FALSE(out.widths);
    // 1000 is the first width that is laid out. The tab control is not shown here, so the editor
    // gets 1000 - 300 = 700.
    in.scale_width = 1000;
    const sql_layout_out wide = sql_layout_pass(in);
    ASSERT_TRUE(wide.widths);
    EXPECT_EQ(*wide.editor_width, 700) << "without the tab control: width - 300";
}

TEST(sql_layout, bottom_lists_clamp_the_column_list) {
    const bottom_lists_out wide = bottom_lists_layout(20000, 3000, 500, 1500, 1500);
    ASSERT_TRUE(wide.laid_out);
    EXPECT_EQ(wide.col_width, 3500);
    EXPECT_EQ(wide.list_height, 2500);
    EXPECT_EQ(wide.col_left, 1550);
    EXPECT_EQ(wide.op_left, 1550 + 3500 + 50);
    EXPECT_EQ(wide.val_left, wide.op_left + 1500 + 50);
    ASSERT_TRUE(wide.val_width);
    // The lists run from left to right with gaps of 50: the operators start at 5100 and the values
    // at 6650, which leaves 20000 - 6650 - 100 = 13250 for the values.
    EXPECT_EQ(*wide.val_width, 20000 - wide.val_left - 100);

    const bottom_lists_out narrow = bottom_lists_layout(3000, 3000, 500, 1500, 1500);
    EXPECT_EQ(narrow.col_width, 100);
    EXPECT_FALSE(narrow.val_width) << "nothing left for the value list";

    // Just over 100 left for the values: a panel of 3502 gives column lists
    // of 151 and the values start at 3301.
    const bottom_lists_out just = bottom_lists_layout(3502, 3000, 500, 1500, 1500);
    EXPECT_EQ(just.val_left, 3301);
    ASSERT_TRUE(just.val_width);
    EXPECT_EQ(*just.val_width, 101);
    // Two twips less than the panel above and the value list gets no width, so 101 is the smallest
    // width seen here.
    EXPECT_FALSE(bottom_lists_layout(3500, 3000, 500, 1500, 1500).val_width);

    EXPECT_FALSE(bottom_lists_layout(20000, 700, 500, 1500, 1500).laid_out)
        << "a list height of 200 is too small";
    EXPECT_TRUE(bottom_lists_layout(20000, 701, 500, 1500, 1500).laid_out);
}

TEST(sql_layout, divider_drags_refuse_what_would_not_fit) {
    // Window 9000 high, panel 3000.
    EXPECT_EQ(panel_drag(3000, 500, 9000), 2500);
    EXPECT_FALSE(panel_drag(3000, 1150, 9000)) << "a panel of 1850 is refused";
    EXPECT_EQ(panel_drag(3000, 1100, 9000), 1900);
    // 9000 - 1500 - 7200 = 300 is refused, 301 allowed.
    EXPECT_FALSE(panel_drag(3000, -4200, 9000));
    EXPECT_EQ(panel_drag(3000, -4199, 9000), 7199);

    EXPECT_EQ(tabs_drag(2500, 300), 2200);
    EXPECT_EQ(tabs_drag(2500, -300), 2800);
    // 2500 - 2400 leaves 100, which is refused; one twip less of movement leaves 101, which is
    // taken.
    EXPECT_FALSE(tabs_drag(2500, 2400));
    EXPECT_EQ(tabs_drag(2500, 2399), 101);
}

TEST(sql_tool_keys, recent_entries_and_the_next_list_position) {
    EXPECT_EQ(recent_tool_index("open3", "open"), 3);
    EXPECT_EQ(recent_tool_index("table12", "table"), 12);
    EXPECT_EQ(recent_tool_index("openx", "open"), 0) << "a rest that is no number reads 0";
    EXPECT_FALSE(recent_tool_index("open", "open")) << "the button itself";
    EXPECT_FALSE(recent_tool_index("Open3", "open")) << "keys are case-sensitive";
    EXPECT_FALSE(recent_tool_index("tab3", "table"));

    // Right -> None -> Bottom -> Right; with the grid shown None -> Right.
    EXPECT_EQ(next_list_pos(1, false), 2);
    EXPECT_EQ(next_list_pos(2, false), 0);
    EXPECT_EQ(next_list_pos(0, false), 1);
    EXPECT_EQ(next_list_pos(2, true), 1);
    EXPECT_EQ(next_list_pos(0, true), 1);
}

}  // namespace
}  // namespace vyx
