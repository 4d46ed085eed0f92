// The Run Procedure History window under the offscreen platform, over a
// procedure history file written by the pipeline's history writer.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <filesystem>

#include "core/date_format.h"
#include "core/files.h"
#include "core/option_groups.h"
#include "exec/history_file.h"
#include "platform/grid_widget.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/procedure_history_window.h"
#include "sqlwin_fixture.h"

namespace vyx::test {
namespace {

// Tests the window that lists past procedure runs, picks one, and saves or reopens the list.
// add_run appends records to prochist_file, which SetUp points into the test's folder, so a test
// adds its runs before Form_Load reads them. Moving the current cell and calling row_col_change
// fills the window's chosen entry and its text box. File dialogs take their answers from
// host_.file_choices, queued before the call, and messages are read back from host_.messages().
class proc_history : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        prochist_file = dir_.file("prochist.txt");
    }
    // Appends run i (minute i past ten) of procedure "p<i>" on database db.
    void add_run(int i, const std::string& db, const std::string& result) {
        prochist_entry p;
        p.creator = "own";
        p.name = "p" + std::to_string(i);
        p.database = db;
        // Run 2 falls on the 3rd at 10:02, run 25 on the 8th at 10:25. The day stays within 1 to
        // 9, which the fixed "0" before it needs, and i must stay below 60 to be a valid minute,
        // as the parsed date is dereferenced unchecked.
        p.run_time = *history_date("2026-03-0" + std::to_string(1 + i % 9) +
                                   " 10:" + (i < 10 ? "0" : "") + std::to_string(i) + ":00");
        p.elapsed = std::to_string(i) + "s";
        // Holds the separator "|" and a line break, so the tests see whether both survive being
        // written and read.
        p.parms = "a|b\nc|";
        p.result = result;
        history_append(prochist_file, history_proc_record(p));
    }
    const platform::grid_model& grid(const procedure_history_window& h) {
        return h.sghist->model();
    }
};

TEST_F(proc_history, lists_newest_first_and_copies_the_current_row) {
    add_run(1, "db1", "OK");
    add_run(2, "db2", "failed\nline two");
    procedure_history_window h(0);
    h.Form_Load();
    EXPECT_EQ(h.windowTitle().toStdString(), "Run Procedure History (" + prochist_file + ")");
    const platform::grid_model& g = grid(h);
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(g.cell(1, 2), "db2");
    // The literal is split because "\x02c" would be read as a single hex escape, taking the "c" as
    // a digit.
    EXPECT_EQ(g.cell(1, 4),
              "a,b\x02"
              "c,")
        << "shown as recorded, \"|\" as \",\"";
    EXPECT_EQ(g.cell(1, 6), "failed\nline two");
    EXPECT_EQ(g.cell(2, 8), "p1");

    // Column 6 is the result column, so the text box shows the result; on column 2 below it shows
    // a summary of the run. chosen.parms gets back the "|" and line break that the grid shows
    // differently.
    h.sghist->model().set_current(2, 6);
    h.row_col_change();
    EXPECT_EQ(h.chosen.name, "p1");
    EXPECT_EQ(h.chosen.database, "db1");
    EXPECT_EQ(h.chosen.parms, "a|b\nc|");
    EXPECT_EQ(h.text1->toPlainText().toStdString(), "OK") << "Result column shows the result";

    h.sghist->model().set_current(1, 2);
    h.row_col_change();
    EXPECT_EQ(h.text1->toPlainText().toStdString(),
              "Procedure run on 10:02 (03 Mar) against database db2");
    h.retrieve();
    EXPECT_TRUE(h.retrieved);
    EXPECT_EQ(h.chosen.name, "p2");
}

TEST_F(proc_history, an_empty_file_gives_an_empty_grid_and_retrieve_only_closes) {
    procedure_history_window h(0);
    h.Form_Load();
    EXPECT_EQ(grid(h).row_count(), 0);
    // A marker value: with no row to take, retrieve must leave chosen as it was.
    h.chosen.name = "kept";
    h.retrieve();
    EXPECT_FALSE(h.retrieved);
    EXPECT_EQ(h.chosen.name, "kept");
}

TEST_F(proc_history, a_row_whose_date_is_not_a_date_keeps_the_previous_date_time) {
    add_run(1, "db1", "OK");
    procedure_history_window h(0);
    h.Form_Load();
    // Differs from the run's own date, so finding it afterwards proves that the bad cell was
    // skipped while the name was still taken from the row.
    const date_time before = *history_date("2001-01-01 00:00:00");
    h.chosen.run_time = before;
    h.sghist->model().set_cell(1, 10, "not a date");
    h.Set_ProcHist(1);
    EXPECT_EQ(h.chosen.run_time, before);
    EXPECT_EQ(h.chosen.name, "p1");
}

TEST_F(proc_history, save_as_writes_every_row_and_reads_back_the_same) {
    for (int i = 1; i <= 25; ++i) add_run(i, "db" + std::to_string(i % 3), i % 2 ? "OK" : "bad");
    procedure_history_window h(0);
    h.Form_Load();
    ASSERT_EQ(grid(h).row_count(), 25);
    const std::string out = dir_.file("copy.txt");
    host_.file_choices.push_back(file_dialog_answer{out});
    h.save_as();
    EXPECT_EQ(host_.messages().back(), "25 entries written to " + out);
    EXPECT_EQ(h.window_file, prochist_file) << "Save as leaves the window's file";

    // A second window starts on prochist_file and then opens the copy. That changes its own
    // window_file, while the global name stays.
    procedure_history_window back(0);
    back.Form_Load();
    host_.file_choices.push_back(file_dialog_answer{out});
    back.open_file();
    EXPECT_EQ(back.window_file, out);
    EXPECT_EQ(prochist_file, dir_.file("prochist.txt"));
    EXPECT_EQ(grid_rows(grid(back)), grid_rows(grid(h)));

    // Only the runs that ended "OK"; a cancelled dialog writes nothing.
    h.write_history(out, 25, true);
    EXPECT_EQ(host_.messages().back(), "25 entries written to " + out);
    platform::grid_model ok;
    history_read_proc(out, ok, 0);
    // The odd runs 1, 3 to 25 ended "OK", which makes 13. The file held all 25 before, so the
    // write replaces it and does not append.
    EXPECT_EQ(ok.row_count(), 13);
    const std::size_t before = host_.messages().size();
    host_.file_choices.push_back(std::nullopt);
    h.save_as();
    EXPECT_EQ(host_.messages().size(), before);
}

TEST_F(proc_history, a_failed_write_warns_and_keeps_the_grid) {
    add_run(1, "db1", "OK");
    procedure_history_window h(0);
    h.Form_Load();
    const std::string bad = dir_.file("missing/dir/out.txt");
    h.write_history(bad, 5, false);
    // rfind from position 0 tests for a prefix; the reason after the line break is left unchecked.
    EXPECT_EQ(host_.messages().back().rfind("Error writing query history to " + bad + "\r\n", 0),
              0u);
    EXPECT_EQ(grid(h).row_count(), 1);
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
}  // namespace vyx::test
