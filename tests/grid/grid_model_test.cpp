#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx::platform {
namespace {

// A grid of three columns (name, qty numeric, day date) and five rows.
class grid_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        g.add_column("name", "Name");
        g.add_column("qty", "Qty");
        g.add_column("day", "Day");
        g.edit_column(2).sort = sort_type::numeric;
        g.edit_column(3).sort = sort_type::date;
        const char* rows[][3] = {{"pear", "10", "2024-02-01"},
                                 {"Apple", "9", "2023-12-31"},
                                 {"fig", "100", "2024-01-15"},
                                 {"apple", "", "2024-01-01"},
                                 {"kiwi", "-2", "2022-06-30"}};
        for (auto& r : rows) {
            std::int32_t row = g.add_row();
            for (int c = 0; c < 3; ++c) g.set_cell(row, c + 1, r[c]);
            g.set_row_key(row, std::string("k") + r[0]);
            g.set_row_tag(row, std::string("t") + r[1]);
        }
    }
    std::string column_text(std::int32_t col) {
        std::string out;
        for (std::int32_t r = 1; r <= g.row_count(); ++r) out += std::string(g.cell(r, col)) + ",";
        return out;
    }
    grid_model g;
};

TEST_F(grid_fixture, sorting_by_type_keeps_keys_and_tags_with_their_rows) {
    g.sort_by_column(2, sort_order::ascending);
    EXPECT_EQ(column_text(2), ",-2,9,10,100,");  // no number sorts first
    g.sort_by_column(2, sort_order::descending);
    EXPECT_EQ(column_text(2), "100,10,9,-2,,");
    EXPECT_EQ(g.row_key(1), "kfig");
    EXPECT_EQ(g.row_tag(1), "t100");
    g.sort_by_column(3, sort_order::ascending);
    EXPECT_EQ(column_text(1), "kiwi,Apple,apple,fig,pear,");
    g.sort_by_column(1, sort_order::ascending);  // letter case ignored, ties stay in order
    EXPECT_EQ(column_text(1), "Apple,apple,fig,kiwi,pear,");
    EXPECT_EQ(g.column(3).order, sort_order::none);
}

// Regression: texts sorted by their bytes with only A-Z folded, so accented
// names came after "z", case differences outside A-Z split equal names, and
// Cyrillic and Japanese names followed their encoding.
// The rows' revision moves with every change of what the rows hold or how
// they stand, and never with their looks or the current cell, which a
// window changes while a reader of its rows lets events in.
TEST_F(grid_fixture, the_rows_revision_moves_with_the_rows_only) {
    struct change_case {
        const char* what;
        bool moves;
        std::function<void(grid_model&)> change;
    };
    const std::vector<change_case> cases = {
        {"a cell", true, [](grid_model& m) { m.set_cell(2, 1, "plum"); }},
        {"a null", true, [](grid_model& m) { m.set_cell_null(2, 2, true); }},
        {"a row added", true, [](grid_model& m) { m.add_row(); }},
        {"rows inserted", true, [](grid_model& m) { m.insert_rows(1, 2); }},
        {"a row removed", true, [](grid_model& m) { m.remove_rows(3, 1); }},
        {"fewer rows", true, [](grid_model& m) { m.set_row_count(2); }},
        {"a sort", true, [](grid_model& m) { m.sort_by_heading(1); }},
        {"a group", true, [](grid_model& m) { m.add_group("name"); }},
        {"the same row count", false, [](grid_model& m) { m.set_row_count(5); }},
        {"the current cell", false, [](grid_model& m) { m.set_current(3, 2); }},
        {"the top row", false, [](grid_model& m) { m.set_top_row(2); }},
        {"a row style", false, [](grid_model& m) { m.set_row_style(2, "del"); }},
        {"a cell style", false, [](grid_model& m) { m.set_cell_style(2, 2, "new"); }},
        {"a row tag", false, [](grid_model& m) { m.set_row_tag(2, "x"); }},
        {"a row height", false, [](grid_model& m) { m.set_row_height(2, 500); }},
    };
    for (const change_case& k : cases) {
        SCOPED_TRACE(k.what);
        grid_model m;
        m.add_column("name", "Name");
        m.add_column("qty", "Qty");
        for (int r = 0; r < 5; ++r) m.set_cell(m.add_row(), 1, std::to_string(5 - r));
        const std::uint64_t before = m.rows_revision();
        k.change(m);
        EXPECT_EQ(m.rows_revision() != before, k.moves);
    }
}

TEST(grid_text_order, texts_sort_as_people_read_them) {
    struct order_case {
        std::vector<const char*> texts;  // in the order they are added
        const char* ascending;
    } cases[] = {
        {{"zoe", "émile", "Eve", "adam"}, "adam,émile,Eve,zoe,"},
        {{"éric", "Éric", "eric2"}, "éric,Éric,eric2,"},  // case ignored, ties keep their order
        {{"Ольга", "ёж", "жук", "борис"}, "борис,ёж,жук,Ольга,"},
        {{"き", "カ", "あ"}, "あ,カ,き,"},
        {{"Zürich", "Zug", "zucchini"}, "zucchini,Zug,Zürich,"},
    };
    // Few distinct texts sort by rank, many by each row's key: both orders
    // agree (the filler rows are left out of the comparison).
    for (int filler : {0, 1500}) {
        for (const order_case& c : cases) {
            grid_model g;
            g.add_column("name", "Name");
            for (const char* t : c.texts) g.set_cell(g.add_row(), 1, t);
            for (int i = 0; i < filler; ++i)
                g.set_cell(g.add_row(), 1, "filler " + std::to_string(i));
            g.sort_by_column(1, sort_order::ascending);
            std::string shown;
            for (std::int32_t r = 1; r <= g.row_count(); ++r)
                if (g.cell(r, 1).rfind("filler ", 0) != 0) shown += std::string(g.cell(r, 1)) + ",";
            EXPECT_EQ(shown, c.ascending) << filler;
        }
    }
}

// Letter case decides only between texts that are otherwise equal; grouping
// keeps each distinct text in its own group, in collation order.
TEST(grid_text_order, case_sort_and_groups_follow_the_collation) {
    grid_model g;
    g.add_column("name", "Name");
    g.add_column("n", "N");
    for (const char* t : {"éric", "Zoe", "Éric", "adam", "éric"}) g.set_cell(g.add_row(), 1, t);
    g.edit_column(1).sort = sort_type::text_case;
    g.sort_by_column(1, sort_order::ascending);
    std::string shown;
    for (std::int32_t r = 1; r <= g.row_count(); ++r) shown += std::string(g.cell(r, 1)) + ",";
    EXPECT_EQ(shown, "adam,éric,éric,Éric,Zoe,");

    g.edit_column(1).sort = sort_type::text;
    g.sort_by_column(1, sort_order::none);
    g.add_group("name");
    g.refresh_groups();
    std::string headers;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (g.type_of_row(r) == row_type::group_header) headers += g.group_row_text(r) + ";";
    EXPECT_EQ(headers, "Name: adam (1);Name: éric (2);Name: Éric (1);Name: Zoe (1);");
}

// NUMERIC values that differ past a double's 15 digits sorted as equal.
TEST_F(grid_fixture, numbers_beyond_a_doubles_digits_sort_exactly) {
    const char* values[] = {"123456789012345678.13",  "-123456789012345678.5",
                            "123456789012345678.2",   "123,456,789,012,345,678.12",
                            "-123456789012345678.49", "123456789012345678.120"};
    for (std::int32_t r = 1; r <= 5; ++r) g.set_cell(r, 2, values[r - 1]);
    g.set_cell(g.add_row(), 2, values[5]);
    g.sort_by_column(2, sort_order::ascending);
    EXPECT_EQ(column_text(2),
              "-123456789012345678.5,-123456789012345678.49,123,456,789,012,345,678.12,"
              "123456789012345678.120,123456789012345678.13,123456789012345678.2,");
    g.sort_by_column(2, sort_order::descending);
    EXPECT_EQ(column_text(2),
              "123456789012345678.2,123456789012345678.13,123,456,789,012,345,678.12,"
              "123456789012345678.120,-123456789012345678.49,-123456789012345678.5,");
}

TEST_F(grid_fixture, heading_clicks_alternate_the_order) {
    g.sort_by_heading(2);
    EXPECT_EQ(g.column(2).order, sort_order::ascending);
    g.sort_by_heading(2);
    EXPECT_EQ(g.column(2).order, sort_order::descending);
    g.sort_by_heading(2);
    EXPECT_EQ(g.column(2).order, sort_order::ascending);
    g.sort_by_heading(1);
    EXPECT_EQ(g.column(1).order, sort_order::ascending);
    EXPECT_EQ(g.column(2).order, sort_order::none);
}

TEST_F(grid_fixture, typed_key_serves_sort_type_by_type) {
    g.edit_column(1).sort = sort_type::by_type;
    g.set_typed_key([](std::int32_t) {
        return [](std::string_view v) { return std::optional<double>(double(v.size())); };
    });
    g.sort_by_column(1, sort_order::ascending);
    EXPECT_EQ(column_text(1), "fig,pear,kiwi,Apple,apple,");
}

TEST_F(grid_fixture, rows_come_and_go_with_their_data) {
    g.sort_by_column(2, sort_order::ascending);  // apple, kiwi, Apple, pear, fig
    g.set_cell_style(3, 1, "bold");
    g.remove_rows(2, 1);  // kiwi
    ASSERT_EQ(g.row_count(), 4);
    EXPECT_EQ(column_text(1), "apple,Apple,pear,fig,");
    EXPECT_EQ(g.row_key(2), "kApple");
    EXPECT_EQ(g.cell_style(2, 1), "bold");
    g.insert_rows(1, 2);
    EXPECT_EQ(column_text(1), ",,apple,Apple,pear,fig,");
    g.set_row_count(3);
    EXPECT_EQ(column_text(1), ",,apple,");
    // The data store keeps the order the rows were added in.
    auto ids = g.data_row_ids();
    EXPECT_EQ(g.cell_by_id(ids[0], 1), "apple");
    g.move_row(3, 1);
    EXPECT_EQ(column_text(1), "apple,,,");
}

// Rows cut off the end take their marks with them: rows added again start
// plain. Cells marked before the cut keep their marks.
TEST_F(grid_fixture, rows_cut_off_the_end_leave_no_marks_behind) {
    g.set_row_count(8);
    for (std::int32_t row : {5, 7}) {
        g.set_cell_style(row, 3, "bold");
        g.set_cell_null(row, 1, true);
        g.set_cell_whole_value(row, 2, "whole " + std::to_string(row));
        g.set_cell_value_type(row, 1, static_cast<std::int16_t>(row));
        g.set_cell_read_only(row, 3, true);
        g.set_row_key(row, "k" + std::to_string(row));
    }
    g.set_row_count(6);
    g.set_row_count(8);
    EXPECT_EQ(column_text(1), "pear,Apple,fig,apple,kiwi,,,,");
    EXPECT_TRUE(g.cell_null(5, 1));
    EXPECT_EQ(g.cell_whole_value(5, 2), "whole 5");
    EXPECT_EQ(g.cell_value_type(5, 1), 5);
    EXPECT_TRUE(g.cell_read_only(5, 3));
    EXPECT_EQ(g.row_key(5), "k5");
    EXPECT_EQ(g.cell_style(5, 3), "bold");
    EXPECT_EQ(g.cell_style(7, 3), "");
    EXPECT_FALSE(g.cell_null(7, 1));
    EXPECT_EQ(g.cell_whole_value(7, 2), "");
    EXPECT_EQ(g.cell_value_type(7, 1), 0);
    EXPECT_FALSE(g.cell_read_only(7, 3));
    EXPECT_EQ(g.row_key(7), "");
    // A row removed before takes its marks along; writing the cell drops
    // what was kept of its whole value and its type.
    g.remove_rows(2, 1);
    EXPECT_EQ(g.cell_value_type(4, 1), 5);
    EXPECT_EQ(g.cell_whole_value(4, 2), "whole 5");
    g.set_cell(4, 2, "typed");
    EXPECT_EQ(g.cell_whole_value(4, 2), "");
    g.set_cell(4, 1, "typed");
    EXPECT_EQ(g.cell_value_type(4, 1), 0);
}

// A row filled in one call drops the NULL marks and whole values its cells
// had, also once rows before it were removed; a row added after them keeps
// what it is given.
TEST_F(grid_fixture, a_row_filled_anew_drops_the_marks_of_its_cells) {
    g.set_cell_null(4, 2, true);
    g.set_cell_whole_value(5, 1, "whole");
    g.remove_rows(1, 1);  // the marked rows come one place up
    const std::string_view texts[] = {"a", "b", "c"};
    g.set_row_cells(3, texts, 3);
    EXPECT_FALSE(g.cell_null(3, 2));
    EXPECT_EQ(g.cell_whole_value(4, 1), "whole");
    g.set_row_cells(4, texts, 3);
    EXPECT_EQ(g.cell_whole_value(4, 1), "");
    const std::int32_t row = g.add_row();
    g.set_row_cells(row, texts, 3);
    g.set_cell_null(row, 3, true);
    g.set_cell_whole_value(row, 1, "kept");
    EXPECT_TRUE(g.cell_null(row, 3));
    EXPECT_EQ(g.cell_whole_value(row, 1), "kept");
    g.set_row_cells(row, texts, 3);
    EXPECT_FALSE(g.cell_null(row, 3));
    EXPECT_EQ(g.cell_whole_value(row, 1), "");
}

TEST_F(grid_fixture, out_of_range_cells_are_errors) {
    EXPECT_THROW(g.cell(6, 1), std::out_of_range);
    EXPECT_THROW(g.set_cell(1, 4, "x"), std::out_of_range);
    EXPECT_THROW(g.cell(0, 1), std::out_of_range);
}

TEST_F(grid_fixture, formats_and_styles_layer) {
    g.edit_column(2).style.format = "##0.00";
    EXPECT_EQ(g.display_text(1, 2), "10.00");
    EXPECT_EQ(g.cell(1, 2), "10");
    g.edit_style("whole").format = "0";
    g.set_row_style(1, "whole");
    EXPECT_EQ(g.display_text(1, 2), "10");
    g.edit_style(style_name::normal).back = colour_white;
    g.edit_style("red").back = grid_colour::rgb(255, 0, 0);
    g.set_cell_style(1, 1, "red");
    EXPECT_EQ(g.effective_style(1, 1).back, grid_colour::rgb(255, 0, 0));
    EXPECT_EQ(g.effective_style(1, 2).back, colour_white);
    EXPECT_TRUE(g.has_style("RED"));  // style names ignore letter case
}

TEST_F(grid_fixture, selection_text_skips_hidden_rows_and_columns) {
    g.set_row_hidden(2, true);
    g.edit_column(2).hidden = true;
    g.set_selection({{1, 3, 1, 3}});
    EXPECT_EQ(g.selected_text(), "pear\t2024-02-01\r\nfig\t2024-01-15\r\n");
    g.clear_selection();
    g.set_current(3, 3);
    EXPECT_EQ(g.selected_text(), "2024-01-15\r\n");
    g.select_columns(1, 1);
    EXPECT_EQ(g.selection().front(), (grid_range{1, 5, 1, 1}));
}

TEST_F(grid_fixture, display_columns_put_frozen_first_and_skip_hidden) {
    g.edit_column(1).position = 3;
    g.edit_column(3).position = 1;
    EXPECT_EQ(g.display_columns(), (std::vector<std::int32_t>{3, 2, 1}));
    g.edit_column(1).frozen = true;
    g.edit_column(2).hidden = true;
    EXPECT_EQ(g.display_columns(), (std::vector<std::int32_t>{1, 3}));
    g.set_cell_style(1, 3, "bold");
    g.set_cell_style(1, 2, "red");
    g.remove_column(2);
    EXPECT_EQ(g.col_count(), 2);
    EXPECT_EQ(g.column(2).key, "day");
    EXPECT_EQ(g.cell(1, 2), "2024-02-01");
    EXPECT_EQ(g.cell_style(1, 2), "bold");  // the style goes with its column
    EXPECT_EQ(g.cell_style(1, 1), "");
}

// Reading a column in one pass gives what cell() gives row by row, in
// display order: as filled, sorted, grouped, and over part of the rows.
TEST_F(grid_fixture, a_column_read_in_one_pass_follows_the_display) {
    const auto one_pass = [this](std::int32_t col, std::int32_t first, std::int32_t last) {
        std::string out;
        g.for_each_cell(
            col,
            [&](std::int32_t row, std::string_view v) {
                EXPECT_EQ(v, g.cell(row, col));
                out += std::to_string(row) + "=" + std::string(v) + ",";
            },
            first, last);
        return out;
    };
    EXPECT_EQ(one_pass(1, 1, -1), "1=pear,2=Apple,3=fig,4=apple,5=kiwi,");
    EXPECT_EQ(one_pass(1, 2, 3), "2=Apple,3=fig,");
    EXPECT_EQ(one_pass(1, 4, 99), "4=apple,5=kiwi,");
    EXPECT_EQ(one_pass(4, 1, -1), "");
    g.sort_by_column(2, sort_order::ascending);
    EXPECT_EQ(one_pass(1, 1, -1), "1=apple,2=kiwi,3=Apple,4=pear,5=fig,");
    g.add_group("day");
    g.refresh_groups();
    std::int32_t data_rows = 0;
    g.for_each_cell(1, [&](std::int32_t row, std::string_view) {
        EXPECT_FALSE(g.is_group_row(row));
        ++data_rows;
    });
    EXPECT_EQ(data_rows, 5);
}

class recorder : public grid_observer {
  public:
    void grid_reset() override { log += "reset;"; }
    void grid_rows_inserted(std::int32_t f, std::int32_t n) override {
        log += "ins " + std::to_string(f) + "+" + std::to_string(n) + ";";
    }
    void grid_rows_removed(std::int32_t f, std::int32_t n) override {
        log += "del " + std::to_string(f) + "+" + std::to_string(n) + ";";
    }
    void grid_cells_changed(std::int32_t f, std::int32_t l) override {
        log += "cells " + std::to_string(f) + "-" + std::to_string(l) + ";";
    }
    void grid_appearance_changed() override { log += "look;"; }
    void grid_position_changed() override { log += "pos;"; }
    std::string log;
};

TEST_F(grid_fixture, painting_off_sends_one_reset_at_the_end) {
    recorder r;
    g.set_observer(&r);
    g.set_cell(1, 1, "x");
    g.add_row();
    EXPECT_EQ(r.log, "cells 1-1;ins 6+1;");
    r.log.clear();
    g.set_redraw(false);
    for (int i = 0; i < 100; ++i) g.set_cell(g.add_row(), 1, "y");
    g.edit_column(1).width = 10;
    EXPECT_EQ(r.log, "");
    g.set_redraw(true);
    EXPECT_EQ(r.log, "reset;");
    g.set_observer(nullptr);
}

// A row's identity stays with the row through sorting and the removal of
// other rows, and is never another row's, also after the grid is emptied or
// rows at its end are dropped and others added.
TEST(grid_row_identity, follows_its_row_and_is_never_given_again) {
    grid_model g;
    g.add_column("a", "A");
    g.set_row_count(6);
    for (std::int32_t r = 1; r <= 6; ++r) g.set_cell(r, 1, std::to_string(r));
    const std::uint64_t third = g.row_uid(3), sixth = g.row_uid(6);
    EXPECT_EQ(g.row_uid(0), 0u);
    g.sort_by_column(1, sort_order::descending);
    EXPECT_EQ(g.cell(g.row_of_uid(third), 1), "3");
    g.remove_rows(1, 2);  // 6 and 5
    EXPECT_EQ(g.row_of_uid(sixth), 0);
    EXPECT_EQ(g.cell(g.row_of_uid(third), 1), "3");
    g.set_row_count(5);
    EXPECT_EQ(g.row_of_uid(sixth), 0) << "an identity handed out is not given again";
    EXPECT_NE(g.row_uid(5), sixth);
    g.set_row_count(0);
    g.set_row_count(4);
    for (std::int32_t r = 1; r <= 4; ++r) EXPECT_NE(g.row_uid(r), third);
    EXPECT_EQ(g.row_of_uid(third), 0);
}

}  // namespace
}  // namespace vyx::platform
