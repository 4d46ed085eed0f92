/*
 * Checks the parts of the explorer that work without a signed-on database: the ring of stored
 * displays, the round trip of a grid through its history text, the wording of connection
 * properties, the filter text, and the tree and menus built from a profile. Most tests call plain
 * functions on values made in place; the last one loads the PostgreSQL profile into the global
 * tables first and reads the menus from there.
 */
#include <gtest/gtest.h>

#include "../catalog/catalog_fixture.h"
#include "connect/conn_trace.h"
#include "connect/profile_loader.h"
#include "core/grid_row_filter.h"
#include "explorer/connection_words.h"
#include "explorer/display_history.h"
#include "explorer/explorer_commands.h"
#include "explorer/explorer_profile.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

// Node and creator are the same for each entry, so in these tests the query number tells the
// displays apart.
hist_entry display(int queryno, const std::string& caption) {
    hist_entry e;
    e.queryno = queryno;
    e.caption = caption;
    e.node = "T1";
    e.creator = "shop";
    return e;
}

std::vector<std::string> captions(const display_history& h) {
    std::vector<std::string> out;
    for (int slot : h.newest_first()) out.push_back(h.entry(slot)->caption);
    return out;
}

TEST(display_history, a_ring_of_three_keeps_the_newest_three) {
    display_history h;
    h.init(3);
    // Queries 1 to 4 get the captions A to D; for q = 4, 'A' + 3 is 'D'.
    for (int q = 1; q <= 4; ++q)
        h.store(display(q, std::string(1, static_cast<char>('A' + q - 1))));
    EXPECT_EQ(captions(h), (std::vector<std::string>{"D", "C", "B"}));
    // Slots count from 1, so 0 means not found.
    EXPECT_EQ(h.find(1, "shop", ""), 0);
    EXPECT_EQ(h.find(4, "shop", ""), 1);  // D went into slot 1
    // Going back to B restores it and makes it the newest.
    const int b = h.find(2, "shop", "");
    ASSERT_NE(b, 0);
    // Touching changes only the order; B stays in its slot, as the store below shows.
    h.touch(b);
    EXPECT_EQ(captions(h), (std::vector<std::string>{"B", "D", "C"}));
    // A refresh of B overwrites its own slot.
    EXPECT_EQ(h.store(display(2, "B again")), b);
    EXPECT_EQ(captions(h), (std::vector<std::string>{"B again", "D", "C"}));
    // Another schema is another display.
    EXPECT_EQ(h.find(2, "Shop", ""), 0);
    // A database switch empties the drop-down.
    h.init(3);
    EXPECT_TRUE(h.newest_first().empty());
    EXPECT_EQ(h.find(2, "shop", ""), 0);
}

TEST(display_history, size_limits_and_off) {
    display_history h;
    struct row {
        int asked, size;
    };
    // The size asked for is held between 0 and 100, so 500 becomes 100 and -5 becomes 0.
    for (const row r : {row{500, 100}, row{-5, 0}, row{0, 0}, row{10, 10}}) {
        h.init(r.asked);
        EXPECT_EQ(h.size(), r.size);
    }
    h.init(0);
    // With no slots, store keeps nothing and returns 0, the value find gives for a missing
    // display.
    EXPECT_EQ(h.store(display(1, "A")), 0);
    EXPECT_TRUE(h.newest_first().empty());
}

TEST(display_history, grid_text_comes_back_with_its_row_keys) {
    platform::grid_model grid;
    grid.set_col_count(2);
    grid.set_row_count(3);
    // Leading blanks, an empty cell and a semicolon inside a cell must all survive the text form.
    const char* cells[3][2] = {{"     emp", "TABLE"}, {"     emp_v", "VIEW"}, {"", "x;y"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid.set_cell(r + 1, c + 1, cells[r][c]);
    grid.set_row_key(1, "T");
    // Row 3 gets no key, so the tags also have to bring back an empty one without shifting the
    // others.
    grid.set_row_key(2, "V");
    const std::string text = grid_history_text(grid), tags = grid_row_tags(grid);
    platform::grid_model back;
    // The columns are set before the import, while the number of rows is passed to it.
    back.set_col_count(2);
    import_grid_text(back, text, tags, grid.row_count());
    ASSERT_EQ(back.row_count(), 3);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(back.cell(r, c), grid.cell(r, c));
        EXPECT_EQ(back.row_key(r), grid.row_key(r));
    }
}

// Database Properties names the owner term the driver gives where the
// connection keeps only a mark that the DBMS has schemas.
TEST(database_properties, owner_term_is_shown_in_words) {
    // A stored "x" is only a mark: it gives way to the driver's term, capitalised, or to "Schema"
    // if the driver has none. A stored word is shown as it is, and an empty one stays empty
    // whatever the driver says.
    EXPECT_EQ(shown_schema_term("x", "schema"), "Schema");
    EXPECT_EQ(shown_schema_term("x", ""), "Schema");
    EXPECT_EQ(shown_schema_term("Owner", "owner"), "Owner");
    EXPECT_EQ(shown_schema_term("", "schema"), "");
}

// psqlODBC's output string names its settings in two letters and packs
// its switches into "CX"; the window writes them out. Other drivers' names
// and braced values stay whole.
TEST(database_properties, connection_settings_are_shown_in_words) {
    // Besides the names, the value of CA is put in words too, d becoming disable. An empty value
    // keeps its line, and no line break follows the last setting.
    EXPECT_EQ(
        connection_settings_in_words("DSN=;DATABASE=vyxtest;SERVER=127.0.0.1;PORT=5432;UID=vyx;"
                                     "PWD=x;CA=d;A7=10000;B0=255;B1=8190;BI=0;C2=;D1=0"),
        "DSN=\r\nDATABASE=vyxtest\r\nSERVER=127.0.0.1\r\nPORT=5432\r\nUID=vyx\r\nPWD=x\r\n"
        "SSLmode=disable\r\nFetch=10000\r\nMaxVarcharSize=255\r\nMaxLongVarcharSize=8190\r\n"
        "Int8As=0\r\nExtraSysTablePrefixes=\r\nKeepaliveTime=0");
    // 0x1c switches; bits 14 (UseDeclareFetch) and 18 (BoolsAsChar) on.
    const std::string cx = connection_settings_in_words("CX=1c44000");
    // The first two hex digits, 1c, are the count, 28; the rest, 44000, holds the switches: 0x4000
    // is bit 14 and 0x40000 is bit 18.
    EXPECT_NE(cx.find("UseDeclareFetch=1"), std::string::npos) << cx;
    EXPECT_NE(cx.find("BoolsAsChar=1"), std::string::npos) << cx;
    // Switches that are off are written out as well, with 0.
    EXPECT_NE(cx.find("ReadOnly=0"), std::string::npos) << cx;
    EXPECT_EQ(cx.find("CX"), std::string::npos) << cx;
    // A value that is not hexadecimal cannot be unpacked, so the setting stays as it came.
    EXPECT_EQ(connection_settings_in_words("CX=zz9"), "CX=zz9");
    EXPECT_EQ(connection_settings_in_words("Driver={PostgreSQL Unicode};PWD={a;b};A7=1"),
              "Driver={PostgreSQL Unicode}\r\nPWD={a;b}\r\nFetch=1");
    EXPECT_EQ(connection_settings_in_words(""), "");
}

TEST(specify_filter, filter_text_parts) {
    struct row {
        const char* text;
        bool negate, start;
        const char* rest;
    };
    // A leading minus negates, and a dot right after it, or at the very start, ties the match to
    // the start of the entry. A minus alone is a negation with no text.
    const row rows[] = {
        {"-.abc", true, true, "abc"}, {"abc", false, false, "abc"}, {".ab", false, true, "ab"},
        {"-", true, false, ""},       {"", false, false, ""},       {"-x", true, false, "x"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const filter_spec s = parse_filter(r.text);
        EXPECT_EQ(s.negate, r.negate);
        EXPECT_EQ(s.start_only, r.start);
        EXPECT_EQ(s.text, r.rest);
        EXPECT_EQ(compose_filter(s), r.text);  // OK unchanged gives it back
    }
    // An empty text with NOT checked (and Start of Entry chosen) gives "-".
    EXPECT_EQ(compose_filter({true, true, ""}), "-");
}

class explorer_menus : public test::connect_test {};

TEST_F(explorer_menus, tree_nodes_and_menus_of_the_postgresql_profile) {
    load_system_info(1, shipped_data_dir() + "/profiles/postgresql.cfg");
    ASSERT_TRUE(messages().empty());
    const std::vector<explorer_type_node> nodes = explorer_type_nodes(1);
    // Fatal because nodes[0] is read next.
    ASSERT_GE(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].key, "T1");
    EXPECT_EQ(nodes[0].text, "Tables and Views");
    EXPECT_EQ(nodes[0].objtype, "Z");
    EXPECT_TRUE(nodes[0].schemas);
    const std::vector<explorer_menu_item> lists = menu2_items(1, 1);
    ASSERT_EQ(lists.size(), 3u);
    // The vector counts from 0, so this is the second list of the node.
    EXPECT_EQ(lists[1].queryno, 11);
    EXPECT_EQ(get_menu3_from_objtype(1, "T", 0), 1);
    EXPECT_EQ(get_menu3_from_objtype(1, "V", 0), 2);
    EXPECT_EQ(get_menu3_from_objtype(1, "BP", 0), 4);
    // The last argument is the set to keep when the object type is unknown or empty.
    EXPECT_EQ(get_menu3_from_objtype(1, "nothing", 7), 7);
    EXPECT_EQ(get_menu3_from_objtype(1, "", 7), 7);
    const std::vector<explorer_menu_item> details = menu3_items(1, 1);
    ASSERT_GE(details.size(), 8u);
    EXPECT_EQ(details[0].caption, "Columns");
    EXPECT_EQ(details[1].queryno, 5);
}

}  // namespace
}  // namespace vyx
