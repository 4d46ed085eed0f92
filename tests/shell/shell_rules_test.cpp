// Rules of the main window that need no window: version changes, window
// positions in twips, the window bar's order and sizes, small helpers.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "shell/version_check.h"
#include "shell/window_bar_rules.h"
#include "support/test_env.h"
#include "window_kit/kit_state.h"
#include "window_kit/win_positions.h"

namespace vyx {
namespace {

using test::settings_test;

TEST(version_check, versions_compare_as_numbers) {
    EXPECT_LT(compare_versions("9.0.0", "10.0.0"), 0);
    EXPECT_GT(compare_versions("10.0.0", "9.0.3"), 0);
    EXPECT_EQ(compare_versions("8.1", "8.1.0"), 0);
    EXPECT_LT(compare_versions("8.1.9", "8.10.0"), 0);
}

TEST(version_check, a_downgrade_runs_no_upgrade_steps) {
    const upgrade_plan down = plan_upgrade("10.0.0", "9.0.0");
    EXPECT_FALSE(down.upgraded);
    EXPECT_FALSE(down.write_version);

    const upgrade_plan old = plan_upgrade("6.9.3", "8.1.0");
    EXPECT_TRUE(old.upgraded);
    EXPECT_TRUE(old.convert_history);
    EXPECT_TRUE(old.small_buttons);
    EXPECT_TRUE(old.relocate);
    EXPECT_TRUE(old.write_version);

    const upgrade_plan minor = plan_upgrade("8.0.3", "8.1.0");
    EXPECT_TRUE(minor.upgraded);
    EXPECT_FALSE(minor.convert_history);
    EXPECT_FALSE(minor.small_buttons);

    const upgrade_plan first = plan_upgrade("", "8.1.0");
    EXPECT_FALSE(first.upgraded);
    EXPECT_TRUE(first.write_version);

    // A ten-something version is not taken for a version 1.
    EXPECT_FALSE(plan_upgrade("10.0.0", "11.0.0").convert_history);
}

class win_positions_test : public settings_test {
  protected:
    setpos_request request(int mode, int slot, const std::string& key) {
        setpos_request r;
        r.mode = mode;
        r.slot = slot;
        r.key = key;
        r.form_width = 6000;
        r.form_height = 4000;
        r.main_left = 1000;
        r.main_top = 500;
        r.main_width = 12000;
        r.main_height = 9000;
        r.screen_width = 19200;
        r.screen_height = 14400;
        return r;
    }
    void store(const std::string& key, const std::string& what, const std::string& value) {
        Save_Setting(app_name, "Screen Positions", key + what, value);
    }
};

TEST_F(win_positions_test, the_first_run_centres_windows) {
    // The main window on the screen, others on the main window.
    setpos_result mdi = window_setpos(request(3, mdi_slot, mdi_pos_key));
    EXPECT_EQ(mdi.left, (19200 - 6000) / 2);
    EXPECT_EQ(mdi.top, (14400 - 4000) / 2);
    EXPECT_FALSE(mdi.maximize);
    setpos_result row = window_setpos(request(3, 8, "row"));
    EXPECT_EQ(row.left, (12000 - 6000) / 2 + 1000);
    EXPECT_EQ(row.top, (9000 - 4000) / 2 + 500);
    EXPECT_EQ(row.width, 6000);
    EXPECT_EQ(row.height, 4000);
    // A second child window of the same kind: 200 twips further.
    setpos_request second = request(2, 4, "data");
    second.other_of_same_kind = true;
    mdimax = false;
    setpos_result data = window_setpos(second);
    EXPECT_EQ(data.left, (12000 - 6000) / 2 + 1000 + 200);
    EXPECT_FALSE(data.maximize);
}

// A dialog placed by its position alone (the Query Builder's join dialog)
// opens over the main window the first time; before, in the screen's top
// left corner. Where it was closed it opens again in the same run.
TEST_F(win_positions_test, a_dialog_placed_by_position_opens_over_the_main_window) {
    setpos_result join = window_setpos(request(1, 3, "dbajoin"));
    EXPECT_EQ(join.left, (12000 - 6000) / 2 + 1000);
    EXPECT_EQ(join.top, (9000 - 4000) / 2 + 500);
    EXPECT_FALSE(join.set_size);
    win_savepos(1, 3, form_state{700, 900, 6000, 4000}, false);
    join = window_setpos(request(1, 3, "dbajoin"));
    EXPECT_EQ(join.left, 700);
    EXPECT_EQ(join.top, 900);
}

TEST_F(win_positions_test, stored_values_are_checked) {
    store("row", "height", "1200");
    store("row", "width", "2500");
    store("row", "top", "-300");
    store("row", "left", "700");
    setpos_result r = window_setpos(request(3, 8, "row"));
    EXPECT_EQ(r.height, 4000);
    EXPECT_EQ(r.width, 6000);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.left, 700);
    // A stored height of 0 opens maximised, unless no_max.
    win_positions.fill(win_pos{});
    store("row", "height", "0");
    EXPECT_TRUE(window_setpos(request(3, 8, "row")).maximize);
    win_positions.fill(win_pos{});
    setpos_request no_max = request(3, 8, "row");
    no_max.no_max = true;
    EXPECT_FALSE(window_setpos(no_max).maximize);
    // Nor from a window of its slot closed maximised earlier in the run.
    form_state closed;
    closed.maximized = true;
    win_savepos(3, 8, closed, false);
    EXPECT_FALSE(window_setpos(no_max).maximize);
    // A window whose height follows what it holds leaves its place and
    // width to the slot, not its height.
    form_state small;
    small.left = 900;
    small.top = 800;
    small.width = 3500;
    small.height = 1600;
    win_positions.fill(win_pos{});
    win_savepos(3, 8, form_state{100, 200, 9000, 7000}, false);
    win_savepos(3, 8, small, true);
    const win_pos& kept = win_positions[8];
    EXPECT_EQ(kept.left, 900);
    EXPECT_EQ(kept.top, 800);
    EXPECT_EQ(kept.width, 3500);
    EXPECT_EQ(kept.height, 7000);
    // A stored value that is not a number stops the placement.
    store("row", "width", "wide");
    win_positions.fill(win_pos{});
    EXPECT_THROW(window_setpos(request(3, 8, "row")), std::runtime_error);
    EXPECT_THROW(window_setpos(request(3, 36, "x")), std::out_of_range);
}

TEST_F(win_positions_test, check_screen_brings_a_window_back_on_screen) {
    store("query", "top", "30000");
    store("query", "left", "500");
    setpos_request r = request(3, 26, "query");
    r.check_screen = true;
    EXPECT_EQ(window_setpos(r).top, 7200);
}

TEST_F(win_positions_test, positions_survive_through_the_settings) {
    win_positions.fill(win_pos{});
    window_setpos(request(3, 8, "row"));
    win_savepos(3, 8, {1500, 800, 7000, 5000, false, false}, false);
    // Minimised: the place before stays; maximised: the flag is kept.
    win_savepos(3, 8, {0, 0, 100, 100, false, true}, false);
    win_savepos(3, 8, {0, 0, 100, 100, true, false}, false);
    // Slots without a key are never written.
    window_setpos(request(1, 2, ""));
    win_savepos(1, 2, {10, 10, 3000, 2000, false, false}, false);
    mdimax = false;
    save_all_positions();
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "rowleft", ""), "1500");
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "rowwidth", ""), "7000");
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "rowmax", ""), "Y");
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "mdimax", ""), "N");

    win_positions.fill(win_pos{});
    setpos_result again = window_setpos(request(3, 8, "row"));
    EXPECT_EQ(again.left, 1500);
    EXPECT_EQ(again.top, 800);
    EXPECT_EQ(again.width, 7000);
    EXPECT_TRUE(again.maximize);
}

TEST_F(win_positions_test, a_child_window_is_restored_inside_its_workspace) {
    // Places remembered in a bigger main window; the workspace is now
    // 12000 x 9000 twips.
    struct place_case {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        std::int32_t want_left, want_top, want_width, want_height;
    };
    const place_case cases[] = {
        {"9000", "7000", "6000", "4000", 6000, 5000, 6000, 4000},  // over the far corner
        {"500", "300", "15000", "11000", 0, 0, 12000, 9000},       // bigger than the workspace
        {"-300", "1000", "6000", "4000", 100, 1000, 6000, 4000},   // above the left edge
        {"1000", "800", "6000", "4000", 1000, 800, 6000, 4000},    // inside: unchanged
    };
    for (const place_case& c : cases) {
        win_positions.fill(win_pos{});
        store("sql", "left", c.left);
        store("sql", "top", c.top);
        store("sql", "width", c.width);
        store("sql", "height", c.height);
        setpos_request r = request(2, 6, "sql");
        r.main_left = r.main_top = 0;
        r.workspace_width = r.main_width;
        r.workspace_height = r.main_height;
        const setpos_result p = window_setpos(r);
        SCOPED_TRACE(std::string(c.left) + "," + c.top);
        EXPECT_EQ(p.left, c.want_left);
        EXPECT_EQ(p.top, c.want_top);
        EXPECT_LE(p.left + p.width, r.workspace_width);
        EXPECT_LE(p.top + p.height, r.workspace_height);
        EXPECT_EQ(p.width, c.want_width);
        EXPECT_EQ(p.height, c.want_height);
    }
}

TEST_F(win_positions_test, a_maximised_child_window_is_saved_maximised) {
    win_positions.fill(win_pos{});
    mdimax = false;
    window_setpos(request(2, 6, "sql"));
    win_savepos(2, 6, {1500, 800, 7000, 5000, false, false}, false);
    win_savepos(2, 6, {0, 0, 100, 100, true, false}, false);
    save_all_positions();
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "sqlmax", ""), "Y");
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "mdimax", ""), "Y");
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "sqlwidth", ""), "7000");
    // The next run opens it maximised at its last normal size.
    mdimax = Get_Setting(app_name, "Screen Positions", "mdimax", "N") == "Y";
    win_positions.fill(win_pos{});
    const setpos_result again = window_setpos(request(2, 6, "sql"));
    EXPECT_TRUE(again.maximize);
    EXPECT_EQ(again.width, 7000);
}

TEST(window_bar_rules, buttons_go_after_their_own_kind) {
    const std::vector<std::string> none = {"x"};
    EXPECT_EQ(bar_insert_position(none, "T", "T"), 2);
    EXPECT_EQ(bar_insert_position(none, "S", "T"), 2);
    EXPECT_EQ(bar_insert_position(none, "Q", ""), 2);
    const std::vector<std::string> bar = {"x", "S5", "S5sep", "Q7", "Q7sep"};
    // The first explorer goes to position 2 even with other windows there.
    EXPECT_EQ(bar_insert_position(bar, "T", "T"), 2);
    EXPECT_EQ(bar_insert_position(bar, "S", "T"), 4);
    EXPECT_EQ(bar_insert_position(bar, "G", "S"), 4);
    EXPECT_EQ(bar_insert_position(bar, "Q", ""), 6);
    const std::vector<std::string> explorers = {"x", "T1", "T1sep", "S5", "S5sep"};
    EXPECT_EQ(bar_insert_position(explorers, "T", "T"), 4);
    EXPECT_EQ(bar_insert_position({"x", "T1", "T1sep"}, "S", "T"), 4);
}

TEST(window_bar_rules, buttons_shrink_by_one_ratio_to_fit_the_main_window) {
    EXPECT_DOUBLE_EQ(natural_button_width(1000), 1500);
    // Room enough: the ratio is exactly 1, kept as "1.00".
    EXPECT_EQ(bar_shrink_ratio(10000, 500, 9000), 1);
    EXPECT_EQ(ratio_text(bar_shrink_ratio(10000, 500, 9000)), "1.00");
    EXPECT_EQ(scaled_button_width(3000.4, 1), 3000);
    // No more room than the fixed widths and the buttons take: what the
    // fixed widths and 300 twips leave, over the natural widths.
    EXPECT_DOUBLE_EQ(bar_shrink_ratio(9500, 500, 9000), 8700.0 / 9000);
    EXPECT_EQ(ratio_text(bar_shrink_ratio(9500, 500, 9000)), "0.97");
    EXPECT_EQ(scaled_button_width(3000, 0.5), 1500);
    EXPECT_EQ(scaled_button_width(1000, 0.5), 600);
    // Narrower than the fixed widths and 300 twips: every button its least.
    const double below = bar_shrink_ratio(600, 500, 9000);
    EXPECT_LT(below, 0);
    EXPECT_EQ(scaled_button_width(3000, below), 600);
    // A button of its own least keeps it, and the others share what it
    // leaves by one ratio.
    const std::vector<double> natural{6000, 3000, 1000}, least{600, 600, 900};
    const double ratio = bar_shrink_ratio(6000, 0, natural, least);
    EXPECT_DOUBLE_EQ(ratio, 4800.0 / 9000);
    EXPECT_EQ(scaled_button_width(6000, ratio, 600), 3200);
    EXPECT_EQ(scaled_button_width(3000, ratio, 600), 1600);
    EXPECT_EQ(scaled_button_width(1000, ratio, 900), 900);
    EXPECT_EQ(bar_shrink_ratio(20000, 0, natural, least), 1);
}

TEST(window_bar_rules, captions_that_read_alike_are_told_apart) {
    const auto wholes = [](const std::vector<button_title>& titles) {
        std::vector<std::string> out;
        for (const button_label& l : label_buttons(titles)) out.push_back(l.whole());
        return out;
    };
    // Two results of one table on one connection, a third on another, two
    // admin windows of one title: the connection where they differ, a
    // number where they do not. Distinct captions stay as they are.
    EXPECT_EQ(wholes({{"regions", "VYXDemo"},
                      {"SQL", "VYXDemo"},
                      {"regions", "VYXDemo"},
                      {"regions", "second"},
                      {"VYXDemo - Generate DDL", "VYXDemo"},
                      {"VYXDemo - Generate DDL", "VYXDemo"},
                      {"SQL (2)", "VYXDemo"}}),
              (std::vector<std::string>{"VYXDemo - regions", "SQL", "VYXDemo - regions (2)",
                                        "second - regions", "VYXDemo - Generate DDL",
                                        "VYXDemo - Generate DDL (2)", "SQL (2)"}));
    // A window whose connection is not known yet is numbered, not named.
    EXPECT_EQ(wholes({{"customers", "VYXDemo"}, {"customers", ""}}),
              (std::vector<std::string>{"customers", "customers (2)"}));
    // A number another window's caption holds is passed over.
    EXPECT_EQ(wholes({{"SQL", "a"}, {"SQL (2)", "a"}, {"SQL", "a"}}),
              (std::vector<std::string>{"SQL", "SQL (2)", "SQL (3)"}));
    // An explorer's caption is its connection: the start of it is kept.
    const std::vector<button_label> explorer = label_buttons({{"PGTest", "PGTest"}});
    EXPECT_EQ(explorer[0].head, "PGTest");
    EXPECT_EQ(explorer[0].whole(), "PGTest");
    const std::vector<button_label> parts = label_buttons({{"PG - Create Table", "PG"}});
    EXPECT_EQ(parts[0].head, "PG");
    EXPECT_EQ(parts[0].body, "Create Table");
    EXPECT_EQ(parts[0].suffix, "");
}

TEST(window_bar_rules, the_window_list_groups_windows_by_connection) {
    const std::vector<bar_tool_view> tools = {
        {"x", 106, "", "", "vyx", false},           {"T1", 102, "1", "Demo", "dbs", false},
        {"T1sep", 103, "", "", "", false},          {"S5", 102, "1", "SQL", "sql", true},
        {"S5sep", 103, "", "", "", false},          {"T9", 102, "3", "Other", "dbs", false},
        {"Q8", 102, "2", "Result", "table", false}, {"Z4", 102, "junk", "Nowhere", "", false},
    };
    const auto list = build_window_list(tools);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].key, "xT1");
    EXPECT_EQ(list[1].key, "xS5");
    EXPECT_TRUE(list[1].emphasised);
    EXPECT_TRUE(list[2].separator);
    EXPECT_EQ(list[3].key, "xQ8");
    EXPECT_EQ(list[3].caption, "Result");
    // Connection 3 follows connection 2, which has a window: a separator.
    EXPECT_TRUE(list[4].separator);
    EXPECT_EQ(list[5].key, "xT9");
    const auto explorer = build_explorer_list(tools, "1");
    ASSERT_EQ(explorer.size(), 1u);
    EXPECT_EQ(explorer[0].key, "xS5");
}

}  // namespace
}  // namespace vyx
