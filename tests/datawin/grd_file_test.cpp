// Saved results files: round trips, files of the earlier format, damaged
// and invalid files, Abort and the overwrite question.
#include <gtest/gtest.h>

#include <string>

#include "core/host.h"
#include "core/state.h"
#include "datawin/grd_file.h"
#include "datawin/totals.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx {
namespace {

using namespace platform;

class grd_file : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        grid.add_column("1", "Id");
        grid.add_column("2", "Note\twith tab");
        grid.add_column("3", "Line\r\nbreak");
        grid.set_row_count(3);
        const char* cells[3][3] = {
            {"1", "plain", "a\tb"}, {"2", "two\r\nlines", "lf\nonly"}, {"3", "(null)", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) grid.set_cell(r + 1, c + 1, cells[r][c]);
        header.rows = 3;
        header.cols = 3;
        header.table_name = "orders";
        header.database = "demo";
        header.run_time = "10:15 am";
        header.caption = "orders";
        header.edit_table = "orders";
        header.elapsed = "0.25";
        header.layout_file = dir_.file("r_layout.txt");
    }
    std::string path(const std::string& name = "r.grd") const { return dir_.file(name); }

    test_host host_;
    scoped_host installed_{host_};
    grid_model grid;
    grd_header header;
};

TEST_F(grd_file, round_trip_keeps_captions_cells_and_the_whole_statement) {
    // A statement of more than 1000 characters with line breaks and tabs.
    std::string sql =
        "select id,\r\n\tnote\r\nfrom orders\r\nwhere note <> '" + std::string(1500, 'x') + "'";
    header.sql = sql;
    std::string long_cell(12000, 'y');
    long_cell += "\t<end>";
    grid.set_cell(1, 2, long_cell);
    ASSERT_TRUE(grd_write(grid, header, path(), nullptr));
    EXPECT_EQ(host_.messages().back(), "Query Results written to " + path());

    grid_model back;
    grd_read_outcome r = grd_read(path(), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.sql, sql);
    EXPECT_EQ(r.header.layout_file, header.layout_file);
    EXPECT_EQ(r.header.database, "demo");
    ASSERT_EQ(back.col_count(), 3);
    EXPECT_EQ(back.column(2).caption, "Note\twith tab");
    EXPECT_EQ(back.column(3).caption, "Line\r\nbreak");
    EXPECT_EQ(back.column(3).key, "3");
    ASSERT_EQ(back.row_count(), 3);
    EXPECT_EQ(back.cell(1, 2), long_cell);  // nothing cut
    EXPECT_EQ(back.cell(1, 3), "a\tb");
    EXPECT_EQ(back.cell(2, 2), "two\r\nlines");
    EXPECT_EQ(back.cell(2, 3), "lf\nonly");
    EXPECT_EQ(back.cell(3, 2), "(null)");

    // The file has three fixed lines and one line per row, no final CR LF.
    std::string bytes = test::read_file_bytes(path());
    std::size_t lines = 1;
    for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 6u);
    EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(grd_file, totals_row_is_not_saved_and_an_empty_grid_reads_back) {
    put_totals_row(grid);
    ASSERT_EQ(grid.row_count(), 4);
    EXPECT_EQ(grd_data_rows(grid), 3);
    header.rows = grd_data_rows(grid);
    ASSERT_TRUE(grd_write(grid, header, path(), nullptr));
    grid_model back;
    ASSERT_TRUE(grd_read(path(), back).ok);
    EXPECT_EQ(back.row_count(), 3);

    // A result without rows keeps its columns.
    grid.set_row_count(0);
    header.rows = 0;
    ASSERT_TRUE(grd_write(grid, header, path("empty.grd"), nullptr));
    grd_read_outcome r = grd_read(path("empty.grd"), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(back.row_count(), 0);
    EXPECT_EQ(back.col_count(), 3);
}

TEST_F(grd_file, files_of_the_earlier_format_still_read) {
    // Flattened SQL with an unbalanced quote and parenthesis (a quote-aware
    // split would swallow the layout field), markers in cells, blank lines
    // between rows, a header row count that does not match the rows.
    const std::string file =
        "10\t2\torders\tdemo\t10:15 am\tOrders\t0\t0\torders\t1.5\t"
        "select * from orders where note = 'it''s (open\tlayout_orders.txt\r\n"
        "1200\t900\t\r\n"
        "Id\tNote\t\r\n"
        "1\ta<vyxtab>b<vyxcr><vyxlf>c\t\r\n"
        "\r\n"
        "2\t<vyxtab>\t";
    test::write_file_bytes(path(), file);
    grid_model back;
    grd_read_outcome r = grd_read(path(), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.sql, "select * from orders where note = 'it''s (open");
    EXPECT_EQ(r.header.layout_file, "layout_orders.txt");
    EXPECT_EQ(r.header.caption, "Orders");
    ASSERT_EQ(back.row_count(), 2);  // from the lines, not the header's 10
    EXPECT_EQ(back.cell(1, 2), "a\tb\r\nc");
    EXPECT_EQ(back.cell(2, 2), "\t");
}

TEST_F(grd_file, damaged_counts_never_size_the_grid) {
    test::write_file_bytes(path(),
                           "999999999\t1000000\tt\td\t\t\t0\t0\t\t0\tselect 1\t\r\n"
                           "100\t100\t\r\nA\tB\t\r\nx\ty\t");
    grid_model back;
    grd_read_outcome r = grd_read(path(), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(back.col_count(), 3);  // the captions line: A, B and the empty item
    EXPECT_EQ(back.row_count(), 1);
    EXPECT_EQ(back.cell(1, 1), "x");
}

TEST_F(grd_file, invalid_files_are_refused_with_their_messages) {
    struct invalid_case {
        const char* bytes;
    } cases[] = {{"no line end at all"},        {"0\t0\tt\r\nw\t\r\nA\t"},
                 {"x\t2\tt\r\nw\t\r\nA\tB\t"},  {"3\tx\tt\r\nw\t\r\nA\tB\t"},
                 {"-1\t2\tt\r\nw\t\r\nA\tB\t"}, {"3\t2\tt\r\nwidths only"}};
    for (const invalid_case& c : cases) {
        test::write_file_bytes(path(), c.bytes);
        grid_model back;
        back.add_column("k", "kept");
        grd_read_outcome r = grd_read(path(), back);
        EXPECT_FALSE(r.ok) << c.bytes;
        EXPECT_EQ(r.error, "Your file is not a valid Saved Results file") << c.bytes;
        EXPECT_EQ(back.column(1).caption, "kept") << "the grid is left alone";
    }
    grid_model back;
    EXPECT_EQ(grd_read(path("missing.grd"), back).error,
              "File " + path("missing.grd") + " does not exist");
}

// A host whose window events set Abort once enough rows were written.
class aborting_host : public test_host {
  public:
    int abort_at = 0;
    void pump_events() override {
        if (++pumps >= abort_at) abort_flag = true;
    }
};

// A host whose window events change the rows being saved, as a Refresh,
// a sort or an edit of the window would.
class changing_host : public test_host {
  public:
    int change_at = 0;
    grid_model* grid = nullptr;
    void pump_events() override {
        if (++pumps == change_at) grid->set_row_count(100);
    }
};

// Rows that change while they are saved: the save stops and says so, and
// the file that was there stays (before, it was replaced by a mix of the
// rows before and after, said to be written whole).
TEST_F(grd_file, rows_changed_while_saving_leave_the_file_as_it_was) {
    test::write_file_bytes(path(), "old contents");
    grid.set_row_count(500);
    changing_host h;
    h.grid = &grid;
    h.change_at = 2;  // after rows 0 and 100
    h.answers.push_back(msg_answer::yes);
    {
        scoped_host s(h);
        EXPECT_FALSE(grd_write(grid, header, path(), nullptr));
    }
    EXPECT_EQ(h.messages().back(), "Save results aborted: the rows changed while they were saved");
    EXPECT_EQ(test::read_file_bytes(path()), "old contents");
}

TEST_F(grd_file, abort_leaves_an_existing_file_untouched_and_no_keeps_it_too) {
    test::write_file_bytes(path(), "old contents");
    grid.set_row_count(500);
    aborting_host h;
    h.abort_at = 3;  // after rows 0, 100 and 200
    h.answers.push_back(msg_answer::yes);
    {
        scoped_host s(h);
        EXPECT_FALSE(grd_write(grid, header, path(), nullptr));
    }
    EXPECT_EQ(h.messages().back(), "Save results aborted");
    EXPECT_EQ(test::read_file_bytes(path()), "old contents");
    EXPECT_FALSE(abort_flag);

    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(grd_write(grid, header, path(), nullptr));
    EXPECT_EQ(host_.messages().back(), "Overwrite contents of " + path() + "?");
    EXPECT_EQ(test::read_file_bytes(path()), "old contents");
}

TEST_F(grd_file, escaping_table) {
    struct esc_case {
        const char* plain;
        const char* escaped;
    } cases[] = {{"a\tb", "a<vyxtab>b"}, {"\r\n", "<vyxcr><vyxlf>"}, {"<vyx>", "<vyx>"}, {"", ""}};
    for (const esc_case& c : cases) {
        EXPECT_EQ(grd_escape(c.plain), c.escaped);
        EXPECT_EQ(grd_unescape(c.escaped), c.plain);
    }
    grd_header h;
    h.rows = 2;
    h.cols = 1;
    h.sql = "a\tb";
    h.has_group_by = true;
    grd_header back;
    ASSERT_TRUE(grd_parse_header(grd_header_line(h), back));
    EXPECT_EQ(back.sql, "a\tb");
    EXPECT_TRUE(back.has_group_by);
    EXPECT_FALSE(back.not_editable);
}

}  // namespace
}  // namespace vyx
