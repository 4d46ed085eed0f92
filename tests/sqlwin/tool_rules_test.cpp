// Rules of the SQL window's tool commands without a window: the Create
// menu's admin actions, the values passed to an admin window, the history
// record of a command run outside the pipeline, and the grid print title.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "admin/admin_actions.h"
#include "admin/admin_definitions.h"
#include "admin/admin_window_open.h"
#include "core/conn_table.h"
#include "core/option_groups.h"
#include "exec/history_file.h"
#include "platform/grid_model.h"
#include "sqlwin/tool_commands.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Group 3's admin definitions read from a file of the test's folder, with
// connection 1 signed on (in name) in that group.
class admin_rules : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        adm_reset_state();
        conns[1] = conn_info{};
        conns[1].conn_name = "c1";
        conns[1].profile_group = 3;
    }
    void TearDown() override {
        adm_register_window("tab", nullptr);
        adm_reset_state();
        conns[1] = conn_info{};
        settings_test::TearDown();
    }
    void load(const std::string& text) {
        const std::string path = dir_.file("rules_adm.cfg");
        write_file_bytes(path, text);
        ASSERT_EQ(adm_load_info(3, path, 1, false), "");
    }
};

TEST_F(admin_rules, create_menu_lists_ten_actions_and_modes_default_to_prop) {
    EXPECT_TRUE(create_menu_actions(3).empty()) << "no definitions, no actions";
    EXPECT_EQ(admin_action_mode(3, 5), "prop");

    // Eleven "sql" actions of the table window, a compare that needs the
    // explorer's object, and an action of another kind.
    std::string text = "action;sql;Compare;comp;comp;;\r\naction;table;Other;tab;prop;;\r\n";
    for (int i = 1; i <= 11; ++i)
        text += "action;sql;Action " + std::to_string(i) + ";tab;new;;\r\n" +
                (i == 5 ? "\tmode=create;\r\n" : "");
    load(text);
    EXPECT_TRUE(create_menu_actions(3).empty()) << "no table window, no actions";
    adm_register_window("tab", [](const adm_open_request&) {});
    EXPECT_TRUE(create_menu_actions(2).empty()) << "no connection of that group";
    const std::vector<admin_action> items = create_menu_actions(3);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().caption, "&Action 1");
    EXPECT_EQ(items.front().number, 3);
    EXPECT_EQ(items.back().caption, "&Action 10");
    EXPECT_EQ(items.back().number, 12);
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
        last_recorded_statement = {};
    }
    void TearDown() override {
        conns[1] = conn_info{};
        last_recorded_statement = {};
        settings_test::TearDown();
    }
    // The records as the history window lists them, newest first: SQL text,
    // result, run from.
    std::vector<std::vector<std::string>> records() {
        platform::grid_model g;
        history_read_grid(hist_file, g);
        std::vector<std::vector<std::string>> rows;
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            rows.push_back(
                {std::string(g.cell(r, 3)), std::string(g.cell(r, 6)), std::string(g.cell(r, 13))});
        return rows;
    }
};

TEST_F(command_history, a_repeat_on_the_same_connection_is_recorded_once) {
    using rows_t = std::vector<std::vector<std::string>>;
    EXPECT_TRUE(history_record_command(1, "list tables", "DB2 command run"));
    EXPECT_FALSE(history_record_command(1, "  list tables  ", "DB2 command run"));
    EXPECT_EQ(records(), (rows_t{{"list tables", "DB2 command run", "SQL"}}));

    // A record with saved results, another text, or no connection.
    last_recorded_statement.saved = "/tmp/r.grd";
    EXPECT_TRUE(history_record_command(1, "list tables", "DB2 command run"));
    EXPECT_TRUE(history_record_command(1, "list schemas", "DB2 command run"));
    EXPECT_FALSE(history_record_command(2, "list tables", "DB2 command run"));
    EXPECT_EQ(records().size(), 3u);
}

TEST(grid_print_title, puts_the_statement_on_one_line_of_at_most_80_characters) {
    EXPECT_EQ(grid_print_title("prod", "select *\r\nfrom t"), "(prod) select *  from t");
    const std::string long_sql = "select a,\n" + std::string(100, 'b') + "\nfrom t";
    const std::string title = grid_print_title("prod", long_sql);
    EXPECT_EQ(title, "(prod) select a, " + std::string(70, 'b'));
}

}  // namespace
}  // namespace vyx::test
