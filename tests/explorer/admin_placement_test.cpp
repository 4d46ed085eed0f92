// Placement of admin actions in the explorer, from a small action table.
#include <gtest/gtest.h>

#include "explorer/admin_placement.h"

namespace vyx {
namespace {

// Hand-written action tables go into three planners, and the tests compare the plans that come
// back. The toolbar planner also takes the kind of object shown, while the planners for the create
// menu and the database tools take just the actions. An action's Menu-Group picks the tool it
// lands on, and its number is what the tool or entry carries. Tools are looked up by key, and a
// tool without an action is still in the plan, hidden, so the tests check visibility rather than
// absence.
TEST(admin_placement, toolbar_by_menu_group) {
    const std::vector<admin_type_action> table = {
        {1, "New Table", "new", "Table"}, {2, "Properties", "prop", ""},
        {3, "Alter Table", "alt", ""},    {4, "Table Details", "prop", ""},
        {5, "Drop Table", "drop", ""},    {6, "Truncate", "action", ""},
        {7, "Table DDL", "ddl", ""},      {8, "Grant", "auth", ""},
        {9, "Revoke", "auth", ""},        {10, "Compare", "comp", ""},
        {11, "Monitor", "mon", ""},
    };
    const admin_toolbar_plan p = plan_admin_toolbar("T", table);
    EXPECT_TRUE(p.actions_found);
    // A plain tool holds its action's number and no entries. A drop-down holds number 0 and one
    // entry for each action of its group, so the two "auth" actions give "security" two entries.
    struct row {
        const char* key;
        int number;
        bool visible, dropdown;
        std::size_t entries;
    };
    for (const row r : {row{"newtab", 1, true, false, 0}, row{"prop", 4, true, false, 0},
                        row{"alter", 3, true, false, 0}, row{"cancel", 5, true, false, 0},
                        row{"tools", 0, true, true, 1}, row{"ddl", 7, true, false, 0},
                        row{"security", 0, true, true, 2}, row{"compare", 10, true, false, 0},
                        row{"editfile", 0, false, false, 0}, row{"rename", 0, false, false, 0}}) {
        SCOPED_TRACE(r.key);
        const admin_tool* t = p.find(r.key);
        // Stops the test here, because the lines below go through the pointer.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->number, r.number);
        EXPECT_EQ(t->visible, r.visible);
        EXPECT_EQ(t->dropdown, r.dropdown);
        EXPECT_EQ(t->entries.size(), r.entries);
    }
    // An entry key is a short prefix plus the action number: Grant (8) is entry 0 and Revoke (9)
    // is entry 1, hence "sec9".
    EXPECT_EQ(p.find("security")->entries[1].key, "sec9");
    EXPECT_EQ(p.find("prop")->tip, "Table Details");  // the last one wins

    // Only a compare action: the properties tool shows, disabled.
    const admin_toolbar_plan bare = plan_admin_toolbar("X", {{10, "Compare", "comp", ""}});
    // The table is not empty, yet a compare action alone does not count as actions found.
    EXPECT_FALSE(bare.actions_found);
    EXPECT_TRUE(bare.find("prop")->visible);
    EXPECT_FALSE(bare.find("prop")->enabled);

    // Saved files: the file tools only.
    const admin_toolbar_plan files = plan_admin_toolbar("grd", table);
    // The same full table goes in, but "grd" overrules it: "newtab" is hidden though a "new"
    // action exists, and "cancel" deletes the file instead of dropping a table. Edit file shows
    // for "query" but not for "grd".
    EXPECT_FALSE(files.find("editfile")->visible);
    EXPECT_TRUE(files.find("rename")->visible);
    EXPECT_EQ(files.find("cancel")->tip, "Delete file");
    EXPECT_FALSE(files.find("newtab")->visible);
    EXPECT_TRUE(plan_admin_toolbar("query", {}).find("editfile")->visible);
}

TEST(admin_placement, create_menu_names_once) {
    // "New " is cut from the front of a caption, so number 1 becomes "Table". Number 3, "table",
    // then repeats it when case is ignored and is dropped, as the first one wins. The cut itself
    // minds case: "new Index" stays whole.
    const auto items = plan_create_menu({{1, "New Table", "new", ""},
                                         {2, "New View", "new", ""},
                                         {3, "table", "new", ""},
                                         {4, "new Index", "new", ""}});
    std::vector<std::string> captions;
    // Caption and number are joined so that one comparison covers text, number and order.
    for (const auto& a : items) captions.push_back(a.caption + "=" + std::to_string(a.number));
    EXPECT_EQ(captions, (std::vector<std::string>{"Table=1", "View=2", "new Index=4"}));
}

TEST(admin_placement, database_tools_by_menu_group) {
    struct row {
        const char* key;
        int number;
        bool visible;
        std::size_t entries;
    };
    struct table_case {
        std::vector<admin_type_action> actions;
        std::vector<row> tools;
    } cases[] = {
        // Each Menu-Group on its tool, the last action of a group winning;
        // "ddl", "auth", "comp" and "other" are not placed.
        {{{1, "Create Table", "new", ""},
          {2, "Create Role", "new", ""},
          {3, "Properties", "prop", ""},
          {4, "Alter Database", "alt", ""},
          {5, "Drop Database", "drop", ""},
          {6, "Vacuum", "action", ""},
          {7, "Analyse", "action", ""},
          {8, "DDL", "ddl", ""},
          {9, "Grant", "auth", ""},
          {10, "Compare", "comp", ""},
          {11, "Tables", "other", ""}},
         {{"sep", 0, true, 0},
          {"newtab", 2, true, 0},
          {"prop", 3, true, 0},
          {"alter", 4, true, 0},
          {"cancel", 5, true, 0},
          {"tools", 0, true, 2}}},
        // Only actions this toolbar does not place: nothing shows, not even
        // the separator.
        {{{8, "DDL", "ddl", ""}, {11, "Tables", "other", ""}},
         {{"sep", 0, false, 0},
          {"newtab", 0, false, 0},
          {"prop", 0, false, 0},
          {"alter", 0, false, 0},
          {"cancel", 0, false, 0},
          {"tools", 0, false, 0}}},
        // One tools action: a list of one, and the separator.
        {{{6, "Vacuum", "action", ""}},
         {{"sep", 0, true, 0}, {"newtab", 0, false, 0}, {"tools", 0, true, 1}}},
    };
    for (const table_case& c : cases) {
        const admin_toolbar_plan p = plan_database_tools(c.actions);
        // Checks just the tools a case lists, which is why the last case can name three of them.
        for (const row& r : c.tools) {
            SCOPED_TRACE(r.key);
            const admin_tool* t = p.find(r.key);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->number, r.number);
            EXPECT_EQ(t->visible, r.visible);
            EXPECT_EQ(t->entries.size(), r.entries);
        }
    }
    const admin_toolbar_plan all = plan_database_tools(cases[0].actions);
    // Entries keep the order of the table: Vacuum (6) is entry 0 and Analyse (7) is entry 1, with
    // the key "tools" plus its number.
    const admin_tool_entry& analyse = all.find("tools")->entries[1];
    EXPECT_EQ(analyse.key, "tools7");
    EXPECT_EQ(analyse.caption, "Analyse");
    EXPECT_EQ(analyse.number, 7);
    EXPECT_EQ(all.find("newtab")->tip, "Create Role");
}

}  // namespace
}  // namespace vyx
