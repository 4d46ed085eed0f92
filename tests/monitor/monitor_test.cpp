// The System Monitor's engine without a database: the refresh period and
// its ticks, threshold styles and new-row marks on a grid, entry groups,
// action commands with hostile values, the history files and index, and
// the checks of Customize Display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/threshold_styles.h"
#include "admin_unit_fixture.h"
#include "core/files.h"
#include "monitor/monitor.h"
#include "monitor/monitor_action.h"
#include "monitor/monitor_custom.h"
#include "monitor/monitor_history.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

// Calls the monitor's functions directly on hand-made grids, parameters, rows and configuration
// text, so that results can be compared exactly without a server. Tests of plain functions stand
// alone, while those that need files or a loaded configuration use this fixture. Several tests
// follow data through a chain: a row becomes a command and then its confirmation text, a styled
// grid becomes file text and a grid again, and index entries are appended, read back and deleted
// by line number. Grids get their styles before cells are marked or loaded.
class monitor_unit : public test::admin_unit_test {
  protected:
    // Writes a dummy file only to learn the test's folder, then makes a mon folder beside it. The
    // closing slash matters, because callers append file names directly.
    std::string folder() {
        const std::string f = fs::path(write("x", "")).parent_path().string() + "/mon/";
        fs::create_directories(f);
        return f;
    }
};

TEST(monitor_period, ticks_follow_the_period) {
    // Periods under 5 are raised to 5, and up to 30 one timer interval covers the whole period
    // with no ticks. Longer ones are split so that no interval exceeds 30: 60 gives 3 ticks of 20.
    // Halves go to the even number, so 31 / 2 = 15.5 gives 16 but 45 / 2 = 22.5 gives 22.
    struct c {
        long long secs;
        int period, ticks, interval;
    } const cases[] = {{4, 5, 0, 5},    {30, 30, 0, 30}, {31, 31, 2, 16},  {45, 45, 2, 22},
                       {60, 60, 3, 20}, {90, 90, 4, 22}, {100, 100, 4, 25}};
    for (const c& x : cases) {
        const mon_period p = mon_plan_period(x.secs);
        EXPECT_EQ(p.period, x.period) << x.secs;
        EXPECT_EQ(p.ticks, x.ticks) << x.secs;
        EXPECT_EQ(p.interval, x.interval) << x.secs;
        EXPECT_LE(p.interval, 30);
    }
    // Every third tick refreshes at 60 s; every tick at 30 s.
    int count = 0, due = 0;
    // mon_tick_due keeps its place in count, which is passed by reference and must live across
    // calls; nine ticks at three to a refresh give 3.
    for (int i = 0; i < 9; ++i) due += mon_tick_due(count, 3);
    EXPECT_EQ(due, 3);
    // With 0 ticks the very first call is already due.
    count = 0;
    EXPECT_TRUE(mon_tick_due(count, 0));
}

TEST(monitor_period, answers_are_checked_before_they_are_kept) {
    long long secs = -1;
    EXPECT_EQ(mon_check_period("45", secs), "");
    EXPECT_EQ(secs, 45);
    // Blanks around the number are ignored and fractions are rounded, so 7.6 is kept as 8.
    EXPECT_EQ(mon_check_period(" 7.6 ", secs), "");
    EXPECT_EQ(secs, 8);
    // Set back to -1 so that the last check shows that no refused answer has overwritten the
    // caller's value.
    secs = -1;
    // 1e999 is written like a number but is beyond the range of a double, so it gets the same
    // message as text.
    for (const char* bad : {"abc", "5s", "", "1e999"})
        EXPECT_EQ(mon_check_period(bad, secs), "Entered value is not numeric") << bad;
    // This one is a proper number and would fit a long long, but it is above the longest period
    // accepted, so it has its own message.
    EXPECT_NE(mon_check_period("99999999999", secs).find("too large"), std::string::npos);
    EXPECT_EQ(secs, -1);
}

TEST(monitor_styles, thresholds_give_the_cell_styles) {
    admparm p;
    p.warn = ">=80";
    p.crit = ">=90";
    // Crit is preferred when both match: 0.5 meets <=3 and <1. A threshold without an operator
    // means equal, and text is compared without regard to case. For < and > the value's leading
    // number counts, so " 3 apples" is 3 and passes >2. Text with no number acts as a low value:
    // n/a meets <5 but not >=1. An empty cell stays Normal even against <5.
    struct c {
        const char* warn;
        const char* crit;
        const char* type;
        const char* value;
        const char* style;
    } const cases[] = {
        {">=80", ">=90", "n", "95", "crit"},
        {">=80", ">=90", "n", "85", "warn"},
        {">=80", ">=90", "n", "50", "Normal"},
        {">0.8", "", "p", "0.85", "warnp"},
        {"", "", "p", "0.85", "Normalp"},
        {"=LOCKED,*WAIT", "", "c", "locked", "warn"},
        {"=LOCKED,*WAIT", "", "c", "LOCK WAIT", "warn"},
        {"=LOCKED,*WAIT", "", "c", "RUNNING", "Normal"},
        {"<5", "", "c", "n/a", "warn"},
        {">=1", "", "c", "n/a", "Normal"},
        {"<5", "", "c", "", "Normal"},
        {"<>idle", "", "c", "active", "warn"},
        {"<=3", "<1", "n", "0.5", "crit"},
        {"idle", "", "c", "IDLE", "warn"},
        {">2", "", "n", " 3 apples", "warn"},
    };
    for (const c& x : cases) {
        p.warn = x.warn;
        p.crit = x.crit;
        p.datatype = x.type;
        EXPECT_EQ(mon_cell_style(p, x.value), x.style) << x.warn << " " << x.crit << " " << x.value;
    }
}

TEST(monitor_styles, new_rows_are_marked_and_thresholds_kept) {
    platform::grid_model g;
    mon_setup_grid_styles(g);
    mon_add_recent_styles(g);
    g.add_column("id", "Id");
    g.add_column("ratio", "Ratio");
    g.set_row_count(3);
    const char* ids[] = {"1", "2", "3"};
    for (int r = 1; r <= 3; ++r) {
        g.set_cell(r, 1, ids[r - 1]);
        g.set_cell_style(r, 2, "Normalp");
    }
    // A threshold mark on a row that is about to be new, to show which of the two wins.
    g.set_cell_style(3, 1, "crit");
    // Only key 1 was known, so rows 2 and 3 are new. Row 3 is counted although its crit cell keeps
    // its style, because the result counts rows and not restyled cells.
    EXPECT_EQ(mon_mark_new_rows(g, {"1"}), 2);
    EXPECT_EQ(g.cell_style(1, 1), "");
    EXPECT_EQ(g.cell_style(2, 1), "recent");
    // A Normalp cell becomes recentp, so a new row keeps its percent format.
    EXPECT_EQ(g.cell_style(2, 2), "recentp");
    EXPECT_EQ(g.cell_style(3, 1), "crit");
    EXPECT_EQ(mon_mark_new_rows(g, {"1", "2", "3"}), 0);
    EXPECT_EQ(mon_find_key_row(g, "3"), 3);
    // A key that is gone falls back to row 1, so the caller still has a row to select.
    EXPECT_EQ(mon_find_key_row(g, "gone"), 1);
}

TEST_F(monitor_unit, entries_are_grouped_for_the_toolbar) {
    // The first two group names differ only in case and must merge. The entry without a name and
    // the one of type table must not appear, which leaves two groups.
    const std::string f = write("g_adm.cfg",
                                "action;mon;One;mon;sql activity;;image=a;\r\n"
                                "action;mon;Two;mon;SQL Activity;;;\r\n"
                                "action;mon;Three;mon;locks-and(waits);;;\r\n"
                                "action;mon;;mon;x;;;\r\n"
                                "action;table;Props;tab;prop;;;\r\n");
    conns[1].adm_cfg_file = f;
    const auto groups = mon_entry_groups(1);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].caption, "SQL Activity");
    EXPECT_EQ(groups[0].image, "a");
    EXPECT_EQ(groups[0].names, (std::vector<std::string>{"One", "Two"}));
    // Capitals are also set after a hyphen and an opening bracket, not just after blanks.
    EXPECT_EQ(groups[1].caption, "Locks-And(Waits)");
    // No entry of this group names an image, so the stock one is used.
    EXPECT_EQ(groups[1].image, "other");
    EXPECT_TRUE(adm_group_has_mon(1));
}

TEST_F(monitor_unit, action_values_stay_literal) {
    admobj o;
    for (const char* id : {"pid", "name"}) {
        auto p = std::make_unique<admparm>();
        p->id = p->parmname = id;
        o.Parameters.push_back(std::move(p));
    }
    // Holds a quote, a statement end, a line break, a function call and both kinds of placeholder.
    // If inserted values were scanned again, the last three would be expanded instead of staying
    // as text.
    const std::string hostile = "x'); drop table t; --\r\n$fn(lookupm,a,b,c,1) <name> {y}";
    const std::vector<std::string> row = {"42", hostile};
    // A bare <1> is put in quotes with inner quotes doubled. Inside single quotes the value is
    // only doubled, as in '<2>', and inside double quotes a single quote needs no change. <0> is
    // the typed answer, and <3> stays as written because the row has just two values.
    struct c {
        const char* tmpl;
        const char* expect;
    } const cases[] = {
        {"select f(<1>, <2>)",
         "select f('42', 'x''); drop table t; --\r\n$fn(lookupm,a,b,c,1) <name> {y}')"},
        {"comment on x is '<2>'",
         "comment on x is 'x''); drop table t; --\r\n$fn(lookupm,a,b,c,1) <name> {y}'"},
        {"select \"<2>\" from {t}",
         "select \"x'); drop table t; --\r\n$fn(lookupm,a,b,c,1) <name> {y}\" from {t}"},
        {"select <3>, <0>", "select <3>, 'yes'"},
    };
    const std::string answer = "yes";
    for (const c& x : cases) {
        const mon_command cmd = mon_build_command(1, o, x.tmpl, row, &answer);
        EXPECT_EQ(cmd.error, "");
        EXPECT_EQ(cmd.text, x.expect) << x.tmpl;
        EXPECT_FALSE(cmd.db2);
    }
    // Building a command also leaves the row in the object's parameters, counted from 1, so
    // parm(2) is row[1].
    EXPECT_EQ(o.parm(2).value, hostile);
    // The leading "db2 " is a marker: it is cut from the text and reported through the db2 flag.
    const mon_command db2 = mon_build_command(1, o, "db2 force application (<1>)", row, nullptr);
    EXPECT_TRUE(db2.db2);
    EXPECT_EQ(db2.text, "force application ('42')");
    // A value that cannot be passed on gives an error instead of an escaped command, so callers
    // must look at error before running the text.
    const mon_command refused =
        mon_build_command(1, o, "db2 force application (<2>)", row, nullptr);
    EXPECT_NE(refused.error.find("cannot be passed to a DB2 command"), std::string::npos);
    // The marker is matched in lower case only.
    EXPECT_FALSE(mon_build_command(1, o, "DB2 x", row, nullptr).db2);
    // A prompt is shown to the user and not run as SQL, so the value goes in without quotes.
    EXPECT_EQ(mon_build_prompt(1, o, "Kill <1>?", row), "Kill 42?");
    EXPECT_EQ(
        mon_confirm_text("Cancel", "42", mon_build_command(1, o, "select c(<1>)", row, nullptr)),
        "Do you really want to cancel 42?\r\n\r\nselect c('42')");
}

TEST_F(monitor_unit, grid_files_round_trip_with_styles_and_awkward_values) {
    platform::grid_model g;
    mon_setup_grid_styles(g);
    g.add_column("a", "A");
    // The key holds a quote, which has to be doubled in the header line and undone on loading.
    g.add_column("b\"q", "B");
    g.add_column("c", "C");
    g.set_row_count(2);
    // Commas, both quotes and a line break in one value: a reader that split the text at line ends
    // first would tear this cell apart.
    const std::string awkward = "x, \"y\", 'z'\r\nnext";
    g.set_cell(1, 1, "1");
    g.set_cell(1, 2, awkward);
    g.set_cell_style(1, 2, "crit");
    g.set_cell(2, 1, "2");
    g.set_cell_style(2, 3, "recent");
    g.set_cell_style(2, 1, "warnp");
    mon_grid_counts n;
    const std::string text = mon_grid_file_text(g, n);
    // The counts are taken while the text is built: warnp counts as a warning, and the recent cell
    // counts as neither.
    EXPECT_EQ(n.rows, 2);
    EXPECT_EQ(n.crit, 1);
    EXPECT_EQ(n.warn, 1);
    // The header has the column keys, not the captions, and a comma follows every field, including
    // the last.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"a\",\"b\"\"q\",\"c\",");

    platform::grid_model back;
    // Styles are set up before loading, because a tag is accepted only when the grid already has
    // that style.
    mon_setup_grid_styles(back);
    bool is_text = false;
    std::string t;
    mon_load_grid_text(text, back, is_text, t);
    EXPECT_FALSE(is_text);
    ASSERT_EQ(back.col_count(), 3);
    ASSERT_EQ(back.row_count(), 2);
    EXPECT_EQ(back.column(2).key, "b\"q");
    EXPECT_EQ(back.cell(1, 2), awkward);
    EXPECT_EQ(back.cell_style(1, 2), "crit");
    EXPECT_EQ(back.cell_style(2, 1), "warnp");
    // A recent mark does not survive the trip, so an old snapshot shows no rows as new.
    EXPECT_EQ(back.cell_style(2, 3), "Normal");
    // The <txt> tag at the start marks saved text rather than a grid; it is removed and the rest
    // goes to t.
    mon_load_grid_text("<txt>select 1\r\nfrom x", back, is_text, t);
    EXPECT_TRUE(is_text);
    EXPECT_EQ(t, "select 1\r\nfrom x");
    // A tag the grid has no style for loads as Normal.
    mon_load_grid_text("\"a\",\r\n<nosuch>\"v\",", back, is_text, t);
    EXPECT_EQ(back.cell_style(1, 1), "Normal");
}

TEST_F(monitor_unit, saves_in_one_second_get_their_own_files) {
    const std::string dir = folder();
    const std::string first = mon_unique_base(dir, "20261214060000");
    EXPECT_EQ(first, dir + "mon20261214060000");
    ASSERT_EQ(write_file(first + ".txt", "x", new_file_for::program), "");
    const std::string second = mon_unique_base(dir, "20261214060000");
    // The first save has no number, so the second one starts at _2.
    EXPECT_EQ(second, dir + "mon20261214060000_2");
    // Only the R file exists for this base, yet the name counts as taken; otherwise a later save
    // could overwrite half of an earlier pair.
    ASSERT_EQ(write_file(second + "R.txt", "x", new_file_for::program), "");
    EXPECT_EQ(mon_unique_base(dir, "20261214060000"), dir + "mon20261214060000_3");
}

// The fields go by position: 2 is the title, 3 the main file, and 8 a second file that is empty
// here. Some values hold commas or quotes so that each entry also tests the CSV quoting.
mon_hist_fields entry(const std::string& title, const std::string& file) {
    return {"2026-12-14 06:00:00",
            "pg, main",
            title,
            file,
            "2",
            "1",
            "0",
            "Right, pane",
            "",
            "0",
            "0",
            "0",
            "",
            "",
            "0",
            "0",
            "0",
            "Caption \"x\""};
}

TEST_F(monitor_unit, the_index_is_real_csv_and_damaged_lines_are_skipped) {
    const std::string dir = folder();
    const std::string index = dir + "monhist.txt";
    const mon_hist_fields a = entry("Locks, all", dir + "a.txt");
    EXPECT_EQ(mon_append_index(index, a), "");
    EXPECT_EQ(mon_append_index(index, entry("Second", dir + "b.txt")), "");
    // A line damaged by hand, an empty line, then a good one.
    {
        // The block closes the stream, so these bytes are in the file before the next append.
        // Binary mode keeps \r\n from being changed on Windows.
        std::ofstream out(index, std::ios::app | std::ios::binary);
        // The quote is never closed, and the reader must not let it swallow the good line that
        // follows.
        out << "2026-12-14,\"broken\r\n\r\n";
    }
    EXPECT_EQ(mon_append_index(index, entry("Third", dir + "c.txt")), "");
    std::vector<std::string> damaged;
    const auto list = mon_read_index(index, damaged);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].fields, a);
    EXPECT_EQ(list[0].num, 1);
    EXPECT_EQ(list[2].num, 5);
    EXPECT_EQ(list[2].fields[2], "Third");
    // The empty line is passed over without a message.
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0], "Line 3 of " + index + " cannot be read");

    // Takes the line number given in num. The lines below move up, so Third goes from 5 to 4 and
    // numbers read earlier are stale. The damaged line is kept, and is reported again by the
    // second read.
    EXPECT_EQ(mon_delete_index_entry(index, 2), "");
    damaged.clear();
    const auto after = mon_read_index(index, damaged);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].fields[2], "Third");
    EXPECT_EQ(after[1].num, 4);
    EXPECT_EQ(damaged.size(), 1u);
}

TEST_F(monitor_unit, an_unwritable_index_is_reported) {
    const std::string dir = folder();
    // Opening a folder for writing fails whatever rights the test runs with, which a read-only
    // file would not ensure.
    fs::create_directories(dir + "monhist.txt");  // a folder where the file should be
    EXPECT_NE(mon_append_index(dir + "monhist.txt", entry("x", "y")), "");
}

TEST_F(monitor_unit, delete_all_removes_only_the_history) {
    const std::string dir = folder();
    const std::string index = dir + "monhist.txt";
    for (const char* f : {"mon1.txt", "mon1R.txt", "notes.txt"})
        ASSERT_EQ(write_file(dir + f, "x", new_file_for::program), "");
    mon_hist_fields e = entry("t", dir + "mon1.txt");
    // Both files are now named in the entry, while notes.txt shares the folder but is in no entry
    // and must stay.
    e[8] = dir + "mon1R.txt";
    ASSERT_EQ(mon_append_index(index, e), "");
    EXPECT_EQ(mon_delete_all(index), "");
    EXPECT_FALSE(fs::exists(index));
    EXPECT_FALSE(fs::exists(dir + "mon1.txt"));
    EXPECT_FALSE(fs::exists(dir + "mon1R.txt"));
    EXPECT_TRUE(fs::exists(dir + "notes.txt"));
}

TEST(monitor_custom, thresholds_are_checked) {
    // Blanks after the operator are allowed, and = and <> accept words as well as numbers.
    for (const char* ok : {"", ">=80", "=LOCKED,*WAIT", "<> idle", "< .5", "idle", ">-1"})
        EXPECT_EQ(mon_check_threshold(ok), "") << ok;
    // Ordering operators need a number, so ">=abc" and "> x" fail; an operator alone, an empty
    // list item and a list of six are refused too.
    for (const char* bad : {">=abc", "<", "a,,b", "1,2,3,4,5,6", "> x"})
        EXPECT_NE(mon_check_threshold(bad), "") << bad;
}

}  // namespace
}  // namespace vyx

namespace vyx {
namespace {

TEST(monitor_switches, the_update_command_names_every_switch) {
    // The order is fixed: UOW, Statement, Table, Bufferpool, Lock, Sort. Positions 0 and 4 are
    // set, so just UOW and Lock come out as on.
    const bool on[6] = {true, false, false, false, true, false};
    // Switches that are off are written out as well, so the command sets all six whatever their
    // state was. The blank at the end is part of the expected text.
    EXPECT_EQ(mon_switches_command(on),
              "update monitor switches using UOW on Statement off Table off Bufferpool off Lock "
              "on Sort off ");
}

}  // namespace
}  // namespace vyx
