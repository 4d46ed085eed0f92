// Grid layout files, the Format Data dialog's rows and the result column
// list, on bare grid models.
#include <gtest/gtest.h>

#include <string>

#include "core/host.h"
#include "core/state.h"
#include "datawin/column_list.h"
#include "datawin/format_data.h"
#include "datawin/layout_files.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx {
namespace {

using namespace platform;

// Tests of layout files and dialogs on a 120-row grid with captions A, B and C, whose column keys
// are their numbers.
class layouts : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        // Relative and default layout names are placed in query_dir, so pointing it at the test's
        // own folder keeps written files there.
        query_dir = dir_.path();
        fill(g, {"A", "B", "C"}, 120);
    }
    // Expects a grid without columns: keys start at 1 and the cells are filled for every column
    // present. The same key can thus carry another caption in a second grid, which the matching
    // test needs.
    static void fill(grid_model& grid, const std::vector<std::string>& captions, int rows) {
        for (std::size_t i = 0; i < captions.size(); ++i)
            grid.add_column(std::to_string(i + 1), captions[i]);
        grid.set_row_count(rows);
        // The remainder by 7 repeats the texts, so grouping by a column gives at most seven
        // groups.
        for (int r = 1; r <= rows; ++r)
            for (std::int32_t c = 1; c <= grid.col_count(); ++c)
                grid.set_cell(r, c, grid.column(c).caption + std::to_string(r % 7));
    }
    test_host host_;
    scoped_host installed_{host_};
    grid_model g;
};

TEST_F(layouts, default_names_never_leave_their_folder) {
    struct name_case {
        const char* fname;
        const char* queryname;
        const char* table;
        std::string expected;
        bool default_layout;
    } cases[] = {
        {"", "", "Sales Data.2020", query_dir + "/layout_sales_data_2020.txt", false},
        // Regression: only blanks and dots were replaced, so "/" reached
        // another folder.
        {"", "", "../etc/pass wd", query_dir + "/layout____etc_pass_wd.txt", false},
        {"", "", "a\\b:c*d?e\"f<g>h|i", query_dir + "/layout_a_b_c_d_e_f_g_h_i.txt", false},
        {"", "/q/Monthly Report.sql", "t", "/q/layout_Monthly Report.txt", false},
        {"mine.txt", "", "orders", query_dir + "/mine.txt", false},
        {"/x/y.txt", "", "orders", "/x/y.txt", false},
        {"mine.txt", "", "", "", true},
    };
    // A table name is put in lower case with blanks, dots and the characters of paths replaced, so
    // ../etc/pass wd starts with three underscores after layout_. A query name keeps its case,
    // blanks and folder. Without a query or table there is no name, only the default flag.
    for (const name_case& c : cases) {
        bool default_layout = false;
        EXPECT_EQ(layout_file_name(c.fname, c.queryname, c.table, default_layout), c.expected)
            << c.table;
        EXPECT_EQ(default_layout, c.default_layout);
    }
    // The extension, if there is one, gives way to _layout.txt and the folder stays.
    EXPECT_EQ(grd_layout_name("/r/june.grd"), "/r/june_layout.txt");
    EXPECT_EQ(grd_layout_name("june"), "june_layout.txt");
}

TEST_F(layouts, saved_layout_restores_order_widths_formats_grouping_and_sort) {
    // Columns 1 and 3 trade places, while column 2 keeps its position and gets the width and
    // format.
    g.edit_column(1).position = 3;
    g.edit_column(3).position = 1;
    g.edit_column(2).width = 2222;
    g.edit_column(2).style.format = "##0.00";
    g.edit_column(2).style.alignment = align::right;
    g.edit_column(3).kind = cell_kind::check_box;
    g.edit_column(1).hidden = true;
    g.add_group("2");
    g.sort_by_column(3, sort_order::descending);
    const std::string path = dir_.file("layout_t.txt");
    ASSERT_EQ(save_layout_file(g, path), "");

    grid_model other;
    // This grid has 20 rows against the 120 of the saved one, so a row count taken from the file
    // would show.
    fill(other, {"A", "B", "C"}, 20);
    layout_parts parts;
    // Reading only fills parts; the grid changes when they are applied, so a file that cannot be
    // read leaves it as it was.
    ASSERT_EQ(read_layout_file(path, parts), layout_read::ok);
    apply_layout_parts(other, parts);
    EXPECT_EQ(other.column(1).position, 3);
    EXPECT_EQ(other.column(3).position, 1);
    EXPECT_TRUE(other.column(1).hidden);
    EXPECT_EQ(other.column(2).width, 2222);
    EXPECT_EQ(other.column(2).style.format, "##0.00");
    EXPECT_EQ(other.column(2).style.alignment, align::right);
    EXPECT_EQ(other.column(3).kind, cell_kind::check_box);
    EXPECT_EQ(other.column(3).order, sort_order::descending);
    ASSERT_EQ(other.groups().size(), 1u);
    EXPECT_EQ(other.groups()[0].col_key, "2");
    EXPECT_EQ(other.data_row_count(), 20) << "the stored row count never changes the rows";
}

TEST_F(layouts, columns_are_matched_by_caption) {
    g.edit_column(1).width = 1111;
    g.edit_column(3).width = 3333;
    const std::string path = dir_.file("l.txt");
    ASSERT_EQ(save_layout_file(g, path), "");
    grid_model other;
    // C has key 1 here but key 3 in the saved grid, so matching by key would give it A's width of
    // 1111.
    fill(other, {"C", "A", "D"}, 5);
    other.edit_column(3).width = 777;
    layout_parts parts;
    ASSERT_EQ(read_layout_file(path, parts), layout_read::ok);
    apply_layout_parts(other, parts);
    EXPECT_EQ(other.column(1).width, 3333);  // C
    EXPECT_EQ(other.column(2).width, 1111);  // A
    EXPECT_EQ(other.column(3).width, 777);   // D keeps its own

    // A file with contents of another form has its own result, apart from that of a missing file.
    test::write_file_bytes(dir_.file("bad.txt"), "\"A\";1;100;False;1;8;\"\";;0;3;\n");
    EXPECT_EQ(read_layout_file(dir_.file("bad.txt"), parts), layout_read::not_layout);
    EXPECT_EQ(read_layout_file(dir_.file("none.txt"), parts), layout_read::missing_or_empty);
}

TEST_F(layouts, stored_row_count_is_replaced) {
    // Only the value of this property is replaced; a text without it comes back unchanged.
    EXPECT_EQ(neutralise_row_count("<x><Prop name=\"DataRowCount\" val=\"5000\"/></x>", 20),
              "<x><Prop name=\"DataRowCount\" val=\"20\"/></x>");
    EXPECT_EQ(neutralise_row_count("<x/>", 20), "<x/>");
}

TEST_F(layouts, format_rows_follow_display_order_and_apply_back) {
    // The display order becomes B, A, C, and the dialog has one row per column in that order. Each
    // row's key is the column's key, so row 2 is A with key 1.
    g.edit_column(2).position = 1;
    g.edit_column(1).position = 2;
    g.edit_column(2).style.format = "Short Date";
    grid_model dlg;
    setup_format_grid(dlg);
    EXPECT_EQ(dlg.column(fmt_col::hidden).caption, "Hidden");
    load_format_rows(dlg, g);
    ASSERT_EQ(dlg.row_count(), 3);
    EXPECT_EQ(dlg.cell(1, fmt_col::column), "B");
    EXPECT_EQ(dlg.cell(1, fmt_col::format), "Short Date");
    EXPECT_EQ(dlg.row_key(2), "1");

    // The third row dragged to the top; check boxes for A; a width typed
    // as a word; two sort columns.
    dlg.move_row(3, 1);
    // After the move the rows are C, B, A, so row 1 sets C, row 2 sets B and row 3 sets A.
    dlg.set_cell(1, fmt_col::alignment, "Right");
    dlg.set_cell(2, fmt_col::sort, "Desc");
    dlg.set_cell(3, fmt_col::format, "Checkbox");
    dlg.set_cell(3, fmt_col::width, "wide");
    dlg.set_cell(3, fmt_col::sort, "Asc");
    dlg.set_cell(1, fmt_col::hidden, "1");
    // Row order becomes column position, and the row key tells which column a row belongs to.
    apply_format_rows(dlg, g);
    EXPECT_EQ(g.column(3).position, 1);
    EXPECT_EQ(g.column(3).style.alignment, align::right);
    EXPECT_TRUE(g.column(3).hidden);
    EXPECT_EQ(g.column(1).kind, cell_kind::check_box);
    EXPECT_EQ(g.column(1).width, 1200) << "a word leaves the width";
    EXPECT_EQ(g.column(2).order, sort_order::descending);
    EXPECT_EQ(g.column(1).order, sort_order::ascending);
    // Loading again lists hidden columns too: C is hidden but still takes row 1, so A stays in row
    // 3. Its Checkbox is read back from the cell kind.
    load_format_rows(dlg, g);
    EXPECT_EQ(dlg.cell(3, fmt_col::format), "Checkbox");

    caption_settings c;
    c.text = "  ";
    c.font_size = 8.25;
    c.alignment = align::caption_centre;
    apply_caption(g, c);
    EXPECT_EQ(g.style(style_name::caption)->alignment, align::caption_centre);
    // A size with a fraction is shown in full, a whole one without decimals.
    EXPECT_EQ(font_size_text(read_caption(g).font_size), "8.25");
    EXPECT_EQ(font_size_text(10), "10");
}

TEST_F(layouts, column_list_shows_types_lengths_and_sources) {
    g.edit_column(1).tag = "a.id";
    g.edit_column(2).hidden = true;
    grid_model list;
    // The two functions supply type code and length by column number, so column 1 gives 4 and 10.
    // The source comes from the column's tag.
    fill_column_list(
        list, g, 0, [](std::int32_t c) { return c == 1 ? 4 : 12; },
        [](std::int32_t c) { return c * 10; });
    // Hidden columns keep a row, so row n of the list is still column n of the result.
    ASSERT_EQ(list.row_count(), 3);
    EXPECT_EQ(list.column(4).caption, "Source");
    EXPECT_EQ(list.cell(1, 1), "A");
    EXPECT_EQ(list.cell(1, 2), "4");  // no profile group: the code
    EXPECT_EQ(list.cell(1, 3), "10");
    EXPECT_EQ(list.cell(1, 4), "a.id");
    EXPECT_EQ(list.cell(2, 1), "") << "a hidden column leaves its row empty";
}

}  // namespace
}  // namespace vyx
