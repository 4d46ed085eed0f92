// The text Copy Options puts on the clipboard.
#include <gtest/gtest.h>

#include "output/copy_cells.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

using platform::grid_model;
using platform::grid_range;

// Headings X, Y, Z; rows "a ", "b", "z1" / " c", "d", "z2" / "e", "f", "z3".
void fill(grid_model& g) {
    for (const char* h : {"X", "Y", "Z"}) g.add_column(h, h);
    const char* cells[3][3] = {{"a ", "b", "z1"}, {" c", "d", "z2"}, {"e", "f", "z3"}};
    for (auto& row : cells) {
        std::int32_t r = g.add_row();
        // Grid columns count from 1 while the array counts from 0, so "a " at index 0 lands in
        // column 1, under X.
        for (int c = 0; c < 3; ++c) g.set_cell(r, c + 1, row[c]);
    }
}

TEST(copy_cells, texts_of_a_range) {
    grid_model g;
    fill(g);
    // The order is first row, last row, first column, last column.
    const grid_range two_by_two{1, 2, 1, 2};
    struct probe {
        copy_choice c;
        std::string want;
    };
    // Only the flag is set, so the quote character is the default apostrophe.
    copy_choice quoted;
    quoted.quote = true;
    // Quoting applies to the cells alone: the heading line stays X,Y.
    copy_choice header;
    header.header = true;
    header.quote = true;
    // Trimming takes trailing blanks only: "a " becomes "a", while " c" keeps its blank, which is
    // the one after the semicolon in the expected text.
    copy_choice trimmed;
    trimmed.trim = true;
    trimmed.col_delim = "|";
    trimmed.row_delim = ";";
    for (const probe& p : std::vector<probe>{
             {copy_choice{}, "a ,b\r\n c,d"},
             {quoted, "'a ','b'\r\n' c','d'"},
             {header, "X,Y\r\n'a ','b'\r\n' c','d'"},
             {trimmed, "a|b; c|d"},
         })
        EXPECT_EQ(copy_cells_text(g, two_by_two, p.c), p.want);
}

// Hidden rows and columns inside the range are left out.
TEST(copy_cells, hidden_rows_and_columns_are_not_copied) {
    grid_model g;
    fill(g);
    g.edit_column(2).hidden = true;
    g.set_row_hidden(2, true);
    copy_choice c;
    c.header = true;
    EXPECT_EQ(copy_cells_text(g, {1, 3, 1, 3}, c), "X,Z\r\na ,z1\r\ne,z3");
}

TEST(copy_cells, compare_pictures_become_words) {
    grid_model g;
    fill(g);
    g.edit_style("same").picture = "ok";
    // Row 1, column 3 holds "z1"; with graphics set, the word for its style's picture is copied
    // instead.
    g.set_cell_style(1, 3, "same");
    copy_choice c;
    c.graphics = true;
    EXPECT_EQ(copy_cells_text(g, {1, 1, 2, 3}, c), "b,OK");
}

TEST(copy_cells, delimiters_selection_and_append) {
    EXPECT_EQ(copy_delim_chars("Tab"), "\t");
    EXPECT_EQ(copy_delim_chars("LineFeed"), "\r\n");
    EXPECT_EQ(copy_delim_chars("<enter a value>"), "");
    EXPECT_EQ(copy_delim_chars("|"), "|");
    // Delimiter names match by exact case, so "tab" is taken as literal text.
    EXPECT_EQ(copy_delim_chars("tab"), "tab");
    EXPECT_EQ(copy_delim_name(","), "Comma");
    EXPECT_EQ(copy_delim_name(";"), ";");
    // Both ends count: rows 3 to 7 are 5, columns 2 to 4 are 3, giving 15 cells.
    EXPECT_EQ(copy_selection_text({3, 7, 2, 4}), "Selection: Rows 3 to 7, Cols 2 to 4 (15 cells)");
    EXPECT_EQ(copy_selection_text({3, 3, 2, 2}), "Selection: Row 3, Col 2 (1 cell)");
    EXPECT_EQ(copy_append_text("q", "\r\n", "x"), "q\r\nx");
    // With nothing to append to, the delimiter is left out, so the text gets no empty first line.
    EXPECT_EQ(copy_append_text("", "\r\n", "x"), "x");
}

}  // namespace
}  // namespace vyx
