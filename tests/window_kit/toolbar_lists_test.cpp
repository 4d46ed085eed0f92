// Button lists of the toolbars: entries, merging a saved list with a
// window's default list, the saved value in "Toolbars", tooltips.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/test_env.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

class toolbar_lists : public test::settings_test {
  protected:
    // The empty default makes a value that was never saved and one that was deleted read the same.
    std::string saved(const std::string& id) { return Get_Setting(app_name, "Toolbars", id, ""); }
};

TEST_F(toolbar_lists, entries_read_key_kind_add_and_visible) {
    struct row {
        const char* entry;
        const char* key;
        const char* kind;
        bool add, visible, fixed;
    };
    // An entry is key:kind:add:visible, and fields left out at the end mean d, 1 and 1. So
    // export:d:0 is not added but still counts as visible, and an add of 2 also marks the item as
    // fixed. An empty entry is a separator, like s.
    const row rows[] = {
        {"find", "find", "d", true, true, false},
        {"history:r", "history", "r", true, true, false},
        {"sep:s:1:0", "sep", "s", true, false, false},
        {"export:d:0", "export", "d", false, true, false},
        {"dbslist:c:2", "dbslist", "c", true, true, true},
        {"s", "s", "s", true, true, false},
        {"", "", "s", true, true, false},
        {" run : b ", "run", "b", true, true, false},
    };
    for (const row& r : rows) {
        const toolbar_item it = toolbar_parse_item(r.entry);
        EXPECT_EQ(it.key, r.key) << r.entry;
        EXPECT_EQ(it.kind, r.kind) << r.entry;
        EXPECT_EQ(it.add, r.add) << r.entry;
        EXPECT_EQ(it.visible, r.visible) << r.entry;
        EXPECT_EQ(it.fixed, r.fixed) << r.entry;
    }
    // Both arguments matter: kind d gives 109 with 1 but 100 with 3.
    EXPECT_EQ(tool_type_code("d", 1), 109);
    EXPECT_EQ(tool_type_code("d", 3), 100);
    EXPECT_EQ(tool_type_code("r", 1), 113);
    EXPECT_EQ(tool_type_code("c", 1), 1502);
    EXPECT_EQ(tool_type_code("x", 0), 100);
}

TEST_F(toolbar_lists, a_list_keeps_fifty_entries_and_drops_a_final_empty_one) {
    std::string list;
    for (int i = 1; i <= 60; ++i) list += "k" + std::to_string(i) + ",";
    const auto entries = split_button_list(list);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.back(), "k50");
    // The empty entry in the middle counts, as it stands for a separator; the one after the last
    // comma does not.
    EXPECT_EQ(split_button_list("a,,b,").size(), 3u);
}

TEST_F(toolbar_lists, merging_adds_new_default_buttons_after_their_predecessor) {
    // In the defaults paste follows find, so it goes in after find wherever the saved list has
    // that. A rebuilt list ends with a comma.
    EXPECT_EQ(toolbar_merge("copy,find,paste", "find,copy"), "find,paste,copy,");
    // A new first default entry goes in front; one whose predecessor is not
    // saved goes to the end.
    EXPECT_EQ(toolbar_merge("new,copy", "copy"), "new,copy,");
    // The predecessor of late is the separator s, which is not saved. The separator itself is not
    // added.
    EXPECT_EQ(toolbar_merge("copy,s,late,find", "find,copy"), "find,copy,late,");
    // Buttons no longer in the default list go; separators stay.
    EXPECT_EQ(toolbar_merge("copy,find", "copy,,old,find"), "copy,,find,");
    // Keys match without regard to case; an unchanged list comes back as it was.
    EXPECT_EQ(toolbar_merge("copy,find", "FIND,copy"), "FIND,copy");
    // An empty saved list stays empty instead of being filled with the defaults.
    EXPECT_EQ(toolbar_merge("copy,find", ""), "");
}

TEST_F(toolbar_lists, the_saved_value_is_merged_and_written_back_with_the_stamp) {
    std::int16_t mode = 9;
    // With nothing saved, the list and mode passed in are used and nothing is written. Starting
    // mode at 9 shows that the call sets it.
    EXPECT_EQ(toolbar_get_saved("sql", "copy,find", mode, 3), "copy,find");
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(saved("sql"), "");

    const std::string stamp = toolbar_version_stamp();
    // The value holds list, mode and stamp, parted by semicolons. The saved mode 3 wins over the 0
    // passed in, and the old stamp is replaced on writing back.
    Save_Setting(app_name, "Toolbars", "data", "find,copy;3;800");
    EXPECT_EQ(toolbar_get_saved("data", "copy,find,paste", mode, 0), "find,paste,copy,");
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(saved("data"), "find,paste,copy,;3;" + stamp);

    // A saved value with an empty list differs from no value at all: the toolbar stays empty and
    // copy is not brought in.
    Save_Setting(app_name, "Toolbars", "tab", ";1;903");
    EXPECT_EQ(toolbar_get_saved("tab", "copy", mode, 0), "");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(saved("tab"), ";1;" + stamp);

    // A value without a mode field gives mode 0, not the 2 passed in.
    Save_Setting(app_name, "Toolbars", "gui", "copy");
    EXPECT_EQ(toolbar_get_saved("gui", "copy", mode, 2), "copy");
    EXPECT_EQ(mode, 0);
}

TEST_F(toolbar_lists, saving_the_defaults_deletes_the_saved_value) {
    toolbar_save("sql", "find,copy", 0, "copy,find", 0);
    EXPECT_EQ(saved("sql"), "find,copy;0;" + toolbar_version_stamp());
    // List and mode now both equal the defaults, so the value stored by the call before is
    // removed.
    toolbar_save("sql", "copy,find", 0, "copy,find", 0);
    EXPECT_EQ(saved("sql"), "");
    // The comparison is on the text: another spelling of the defaults is saved.
    toolbar_save("sql", "copy,find,", 0, "copy,find", 0);
    EXPECT_EQ(saved("sql"), "copy,find,;0;" + toolbar_version_stamp());
}

TEST_F(toolbar_lists, the_dialog_writes_the_shortest_entry) {
    EXPECT_EQ(toolbar_entry_text("find", "d", 1, true), "find");
    EXPECT_EQ(toolbar_entry_text("find", "d", 0, true), "find:d:0");
    // Fields are dropped from the end while they hold their defaults. A hidden button needs the
    // fourth field, so kind and add must be written too, or toolbar_parse_item would read the 0 in
    // the wrong place.
    EXPECT_EQ(toolbar_entry_text("find", "d", 1, false), "find:d:1:0");
    EXPECT_EQ(toolbar_entry_text("history", "r", 1, true), "history:r");
    EXPECT_EQ(toolbar_entry_text("monx", "d", 2, true), "monx:d:2");
}

TEST_F(toolbar_lists, tooltips_and_captions_follow_the_toolbar) {
    struct row {
        const char *id, *key, *tooltip, *caption;
    };
    const row rows[] = {
        {"data", "find", "Find rows", "Find"},
        {"tab", "find", "Filter entries", "Filter"},
        {"sql", "find", "Find", "Find"},
        {"sqls", "cancel", "Clear text", "Clear"},
        {"adm", "cancel", "Clear text", "Clear"},
        {"gui", "cancel", "Cancel", "Cancel"},
        {"sql", "dbslist", "Database list", ""},
        {"data", "fontbig", "Bigger font", "Bigger"},
        {"data", "sum", "Group calculations", "Calc"},
        {"tab", "sum", "Number of rows in table", "#Rows\""},
        {"mon", "monitem", "", ""},
        {"sql", "nosuchkey", "", ""},
        {"sql", "sep", "", ""},
    };
    for (const row& r : rows) {
        // Fresh strings for each row keep the text of one row from showing up in the next.
        std::string tooltip, caption;
        toolbar_info(r.id, r.key, tooltip, caption);
        EXPECT_EQ(tooltip, r.tooltip) << r.id << " " << r.key;
        EXPECT_EQ(caption, r.caption) << r.id << " " << r.key;
    }
}

}  // namespace
}  // namespace vyx
