/*
 * Runs the grid helpers on a small in-memory grid: sums, column look-up, steps between visible
 * rows, styles, row heights and the saved layout text. The fixture fills the grid and installs a
 * test host that collects messages, and the checks read a helper's report from there. Fonts,
 * limits and colours are globals that a test sets before the call that uses them, so the order of
 * those lines matters.
 */
#include <gtest/gtest.h>

#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "support/test_env.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

using namespace platform;

class window_grid_helpers : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        grid_set_columns(g, "Name,Amount,Flag", "1000,900,300", true);
        // Amount gets a decimal, a whole number, a null and a text that is no number, one for each
        // way a cell can count in a sum. Rows and columns are numbered from 1; column 0 is the
        // heading column.
        for (const char* v : {"1.5", "2", "(null)", "x"}) g.set_cell(g.add_row(), 2, v);
    }
    test_host host_;
    // Must stay below host_: members are destroyed in reverse order, so the host outlives the
    // object that refers to it.
    scoped_host installed_{host_};
    grid_model g;
};

TEST_F(window_grid_helpers, sum_cells_counts_values_nulls_sum_and_average) {
    // The range is first row, last row, first column, last column. Two columns are selected, but
    // only the first, Amount, is reported. The average leaves nulls out of the divisor: 3.5 over 3
    // - 1 values is 1.75.
    g.set_selection({{1, 3, 2, 3}});
    grid_sum_cells(g);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0],
              "Column: \t\tAmount\r\nNumber of Values:\t3\r\nNumber of Nulls:\t1\r\n"
              "Sum of Values:\t3.5\r\nAverage Value:\t1.75");
    // Hidden rows are left out; a text that is no number adds 0.
    g.set_row_hidden(1, true);
    // With row 1 hidden the cells are 2, null and "x". The "x" adds 0 but still counts in the
    // divisor, so the average is 2 / 2 = 1.
    g.set_selection({{1, 4, 2, 2}});
    grid_sum_cells(g);
    EXPECT_EQ(host_.messages()[1],
              "Column: \t\tAmount\r\nNumber of Values:\t3\r\nNumber of Nulls:\t1\r\n"
              "Sum of Values:\t2\r\nAverage Value:\t1");
    // Without a selection no message is sent, so the count stays at 2.
    g.clear_selection();
    grid_sum_cells(g);
    EXPECT_EQ(host_.messages().size(), 2u);
}

TEST_F(window_grid_helpers, numeric_columns_columns_by_caption_and_visible_rows) {
    EXPECT_FALSE(grid_col_is_numeric(g, 2));
    grid_model empty;
    grid_set_columns(empty, "A", "", false);
    // A column without rows counts as numeric, since no cell speaks against it.
    EXPECT_TRUE(grid_col_is_numeric(empty, 1));
    empty.set_cell(empty.add_row(), 1, "12");
    EXPECT_TRUE(grid_col_is_numeric(empty, 1));
    // The new row's cell is blank, and one blank cell is enough to make the column not numeric.
    empty.add_row();
    EXPECT_FALSE(grid_col_is_numeric(empty, 1));

    EXPECT_EQ(grid_find_col(g, "Amount", true), 2);
    // Captions are compared with their letter case, and 0 means not found. The last argument
    // decides whether a miss is also told to the user.
    EXPECT_EQ(grid_find_col(g, "amount", false), 0);
    EXPECT_TRUE(host_.messages().empty());
    EXPECT_EQ(grid_find_col(g, "amount", true), 0);
    EXPECT_EQ(host_.messages().back(), "Cannot find column amount in your grid");

    // The starting row may itself be hidden, or lie past either end. A result of 0 means there is
    // no further visible row in that direction.
    g.set_row_hidden(2, true);
    EXPECT_EQ(grid_next_visible_row(g, 2), 3);
    EXPECT_EQ(grid_prev_visible_row(g, 2), 1);
    EXPECT_EQ(grid_next_visible_row(g, 5), 0);
    EXPECT_EQ(grid_prev_visible_row(g, 0), 0);
    g.set_cell(1, 1, "a");
    // Grouping makes row 1 a header, so row numbers taken before this call no longer name the same
    // rows.
    g.add_group("name");
    EXPECT_EQ(g.type_of_row(1), row_type::group_header);
    EXPECT_EQ(grid_next_visible_row(g, 1), 3);  // row 2 is the hidden one
}

TEST_F(window_grid_helpers, init_styles_fonts_and_icon_styles) {
    alt_sel_colour = false;
    grid_init_styles(g, true, true);
    // Setting up the styles also removes the columns. Column 0 is not part of col_count: it still
    // exists, hidden.
    EXPECT_EQ(g.col_count(), 0);
    EXPECT_FALSE(g.appearance().editable);
    EXPECT_TRUE(g.column(0).hidden);
    EXPECT_EQ(g.style(style_name::selection)->back, grid_colour::sys(system_colour::button_face));
    alt_sel_colour = true;
    grid_init_styles(g, false, true);
    EXPECT_EQ(g.style(style_name::current_cell)->fore, colour_white);
    EXPECT_EQ(g.style(style_name::inactive_selection)->fore, colour_black);

    // The defaults go to the heading, while the font passed in goes to the normal cells.
    default_font_name = "Arial";
    default_font_size = 9;
    grid_set_font(g, "DejaVu Sans", 10, true, true);
    EXPECT_EQ(g.style(style_name::normal)->font.name, "DejaVu Sans");
    EXPECT_EQ(g.style(style_name::heading)->font.name, "Arial");
    EXPECT_EQ(g.style(style_name::caption)->font.size, 14);
    EXPECT_EQ(g.style(style_name::caption)->back, colour_yellow);
    EXPECT_EQ(g.style(style_name::current_cell)->font.strikethrough, false);

    // This store knows only "Table", so a picture with another name falls back to "unknown".
    set_image_lookup([](const std::string& key) { return key == "Table"; });
    EXPECT_EQ(grid_get_style(g, 1, "Z"), "iconZ");  // "tabview" is not in the store
    EXPECT_EQ(g.style("iconZ")->picture, "unknown");
    // With no look-up set, the picture name is used unchecked. The look-up is global, so clearing
    // it also keeps this store out of later tests.
    set_image_lookup(nullptr);
    EXPECT_EQ(grid_get_style(g, 1, "query"), "iconquery");
    EXPECT_EQ(g.style("iconquery")->picture, "squery");
    EXPECT_EQ(grid_get_style(g, 1, "Z"), "iconZ");  // made once
}

TEST_F(window_grid_helpers, finishing_a_result_grid_and_its_limits) {
    min_row_height = 280;
    max_row_height = 5000;
    max_col_width = 4000;
    db_row_height = 260;
    variable_row_height = true;
    grid_set_limits(g);
    EXPECT_EQ(g.appearance().min_col_width, 100);
    EXPECT_EQ(g.appearance().max_col_width, 4000);
    EXPECT_EQ(g.column(0).width, 600);
    g.set_redraw(false);
    // Two line breaks make three lines, which is why row 2 must come out taller than row 1.
    g.set_cell(2, 1, "line one\nline two\nline three");
    // Ends a fill: drawing, switched off above, is on again, and row 2 becomes both the current
    // row and the top one.
    grid_finish_fill(g, true, 2);
    EXPECT_TRUE(g.redraw());
    EXPECT_FALSE(g.appearance().uniform_row_height);
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(g.top_row(), 2);
    EXPECT_GT(g.row_height(2), g.row_height(1));
    EXPECT_GE(g.row_height(1), 280);
    grid_set_row_heights(g, false, 0);
    // db_row_height becomes both the lowest and the highest height, so it overrides the minimum of
    // 280 set above.
    grid_set_db_rowheight(g);
    EXPECT_EQ(g.appearance().min_row_height, 260);
    EXPECT_EQ(g.appearance().max_row_height, 260);
}

TEST_F(window_grid_helpers, layout_text_round_trip_matches_columns_by_caption) {
    g.edit_column(1).position = 3;
    g.edit_column(3).position = 1;
    g.edit_column(2).hidden = true;
    g.edit_column(2).style.format = "#,##0.00";
    g.edit_column(2).style.alignment = align::right;
    g.edit_column(2).type = value_type::decimal;
    g.edit_column(2).sort = sort_type::numeric;
    g.edit_column(2).order = sort_order::descending;
    g.edit_column(3).kind = cell_kind::check_box;
    // Holds the field separator and double quotes, so a reader that splits at every semicolon
    // would fail on it.
    g.edit_column(3).caption = "Flag; \"y\"";
    g.edit_column(0).caption = "Row";
    std::string text = grid_layout_text(g);
    // Each column has one line, column 0 included, beginning with caption, position, width and
    // hidden; every field ends with a semicolon.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "\"Row\";0;600;False;0;0;\"\";;0;3;\n");
    EXPECT_NE(text.find("\"Amount\";2;900;True;3;14;\"#,##0.00\";;2;2;\n"), std::string::npos);

    grid_model h;
    grid_set_columns(h, "Extra,Amount,Name", "", true);
    // The saved "Flag" line now finds this column, while the saved "Name" line has no partner
    // here. Like the added "Nobody" line, it must be passed over.
    h.edit_column(3).caption = "Flag; \"y\"";
    h.edit_column(1).width = 777;
    grid_apply_layout(h, text + "\"Nobody\";1;1;True;1;1;\"\";;1;1;\n");
    EXPECT_EQ(h.column(1).width, 777);  // not named: unchanged
    EXPECT_EQ(h.column(2).width, 900);
    EXPECT_TRUE(h.column(2).hidden);
    EXPECT_EQ(h.column(2).style.format, "#,##0.00");
    EXPECT_EQ(h.column(2).style.alignment, align::right);
    EXPECT_EQ(h.column(2).type, value_type::decimal);
    EXPECT_EQ(h.column(2).order, sort_order::descending);
    EXPECT_EQ(h.column(2).sort, sort_type::numeric);
    EXPECT_EQ(h.column(3).kind, cell_kind::check_box);  // the quoted ";" stayed in the caption
    EXPECT_EQ(h.column(3).position, 1);

    // A line without field 9 leaves the sort settings; empty numbers leave
    // their setting, empty position and width read as 0.
    grid_apply_layout(h, "\"Amount\";;;;;;\"\";y;;\n");
    EXPECT_EQ(h.column(2).order, sort_order::descending);
    EXPECT_EQ(h.column(2).width, 0);
    EXPECT_TRUE(h.column(2).hidden);
    EXPECT_EQ(h.column(2).style.alignment, align::right);
    // Field 8 did this: its "y" turns Amount into a check box.
    EXPECT_EQ(h.column(2).kind, cell_kind::check_box);
}

}  // namespace
}  // namespace vyx
