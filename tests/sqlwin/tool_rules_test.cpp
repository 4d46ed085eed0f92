// Rules of the SQL window's tool commands without a window: the Create
// menu's admin actions, the values passed to an admin window, the history
// record of a command run outside the pipeline, and the grid print title.
#include <gtest/gtest.h>

#include "admin/admin_actions.h"
#include "core/conn_table.h"
#include "core/history_entry.h"
#include "core/option_groups.h"
#include "exec/history_file.h"
#include "platform/grid_model.h"
#include "sqlwin/tool_commands.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class admin_rules : public ::testing::Test {
  protected:
    void TearDown() override { admin_hooks() = admin_services{}; }
};

TEST_F(admin_rules, create_menu_lists_ten_actions_and_modes_default_to_prop) {
    EXPECT_TRUE(create_menu_actions(1).empty()) << "no admin engine, no actions";
    EXPECT_EQ(admin_action_mode(1, 5), "prop");

    int asked_group = 0;
    admin_hooks().sql_actions = [&asked_group](int group) {
        asked_group = group;
        std::vector<admin_action> all;
        for (int i = 1; i <= 11; ++i) all.push_back({i * 2, "Action " + std::to_string(i)});
        return all;
    };
    admin_hooks().get_oneparm = [](int group, int action, const std::string& key) {
        return group == 3 && action == 7 && key == "mode" ? std::string("create") : "";
    };
    const std::vector<admin_action> items = create_menu_actions(3);
    EXPECT_EQ(asked_group, 3);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().caption, "&Action 1");
    EXPECT_EQ(items.back().number, 20);
    EXPECT_EQ(admin_action_mode(3, 7), "create");
    EXPECT_EQ(admin_action_mode(3, 8), "prop");

    const adm_pass_list pass = sql_window_pass_values("HR", "select 1");
    EXPECT_EQ(pass, (adm_pass_list{"HR", "", "select 1", "", "", "select 1", "", ""}));
}

class command_history : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        conns[1] = conn_info{};
        conns[1].conn_name = "db2prod";
        hist_file = dir_.file("hist.txt");
        cur_hist_entry = sql_hist_entry{};
    }
    void TearDown() override {
        conns[1] = conn_info{};
        cur_hist_entry = sql_hist_entry{};
        settings_test::TearDown();
    }
    int records() {
        platform::grid_model g;
        history_read_grid(hist_file, g);
        return g.row_count();
    }
};

TEST_F(command_history, a_repeat_on_the_same_connection_is_recorded_once) {
    EXPECT_TRUE(history_record_command(1, "list tables", "DB2 command run"));
    EXPECT_EQ(cur_hist_entry.run_from, "SQL");
    EXPECT_EQ(cur_hist_entry.result, "DB2 command run");
    EXPECT_FALSE(history_record_command(1, "  list tables  ", "DB2 command run"));
    EXPECT_EQ(records(), 1);

    // An entry with saved results, another text, or no connection.
    cur_hist_entry.saved = "/tmp/r.grd";
    EXPECT_TRUE(history_record_command(1, "list tables", "DB2 command run"));
    EXPECT_TRUE(history_record_command(1, "list schemas", "DB2 command run"));
    EXPECT_FALSE(history_record_command(2, "list tables", "DB2 command run"));
    EXPECT_EQ(records(), 3);
}

TEST(grid_print_title, puts_the_statement_on_one_line_of_at_most_80_characters) {
    EXPECT_EQ(grid_print_title("prod", "select *\r\nfrom t"), "(prod) select *  from t");
    const std::string long_sql = "select a,\n" + std::string(100, 'b') + "\nfrom t";
    const std::string title = grid_print_title("prod", long_sql);
    EXPECT_EQ(title, "(prod) select a, " + std::string(70, 'b'));
}

}  // namespace
}  // namespace vyx::test
