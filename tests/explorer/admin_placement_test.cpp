// Placement of admin actions in the explorer, from a small action table.
#include <gtest/gtest.h>

#include "explorer/admin_placement.h"

namespace vyx {
namespace {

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
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->number, r.number);
        EXPECT_EQ(t->visible, r.visible);
        EXPECT_EQ(t->dropdown, r.dropdown);
        EXPECT_EQ(t->entries.size(), r.entries);
    }
    EXPECT_EQ(p.find("security")->entries[1].key, "sec9");
    EXPECT_EQ(p.find("prop")->tip, "Table Details");  // the last one wins

    // Only a compare action: the properties tool shows, disabled.
    const admin_toolbar_plan bare = plan_admin_toolbar("X", {{10, "Compare", "comp", ""}});
    EXPECT_FALSE(bare.actions_found);
    EXPECT_TRUE(bare.find("prop")->visible);
    EXPECT_FALSE(bare.find("prop")->enabled);

    // Saved files: the file tools only.
    const admin_toolbar_plan files = plan_admin_toolbar("grd", table);
    EXPECT_FALSE(files.find("editfile")->visible);
    EXPECT_TRUE(files.find("rename")->visible);
    EXPECT_EQ(files.find("cancel")->tip, "Delete file");
    EXPECT_FALSE(files.find("newtab")->visible);
    EXPECT_TRUE(plan_admin_toolbar("query", {}).find("editfile")->visible);
}

TEST(admin_placement, create_menu_names_once) {
    const auto items = plan_create_menu({{1, "New Table", "new", ""},
                                         {2, "New View", "new", ""},
                                         {3, "table", "new", ""},
                                         {4, "new Index", "new", ""}});
    std::vector<std::string> captions;
    for (const auto& a : items) captions.push_back(a.caption + "=" + std::to_string(a.number));
    EXPECT_EQ(captions, (std::vector<std::string>{"Table=1", "View=2", "new Index=4"}));
}

}  // namespace
}  // namespace vyx
