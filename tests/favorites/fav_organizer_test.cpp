// Organize Favorites' tree: folder commands, moves, drops, save, export and
// import, on real files.
#include <gtest/gtest.h>

#include "core/host.h"
#include "favorites/fav_organizer.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Loads a small favourites file into an organizer, changes the node tree through commands, drops
// and imports, and checks the outcome as a tree string, as messages on the test host and as file
// bytes. Each test starts from the same seven lines, loaded for database sales. The Staff line
// belongs to another database, and the entry in Gone has no folder line, so neither shows in the
// tree. Nodes are addressed by index into org.nodes, and those indices stay usable after a move or
// a drop.
class fav_org : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir.file("fav.txt");
        test::write_file_bytes(
            file,
            "type=node;folder=Sales;dbs=sales;\r\n"
            "type=node;folder=Sales\\Reports;dbs=sales;\r\n"
            "type=obj;folder=Sales\\Reports;name=dbo.orders;objtype=T;dbs=sales;\r\n"
            "type=obj;folder=Sales;name=t2;objtype=V;desc=d;dbs=sales;\r\n"
            "type=node;folder=Staff;dbs=hr;\r\n"
            "'a comment\r\n"
            "type=obj;folder=Gone;name=lost;objtype=T;dbs=sales;\r\n");
        ASSERT_TRUE(org.load(file, "sales"));
    }
    // Recurses depth first and puts children in brackets. A node without children prints as bare
    // text, so an empty folder looks like an entry. The root's text is empty, which is why full
    // trees start with a bracket.
    std::string tree(int n = fav_organizer::root) const {
        std::string out = org.nodes[n].text;
        if (org.nodes[n].children.empty()) return out;
        out += "(";
        for (int c : org.nodes[n].children)
            out += tree(c) + (c == org.nodes[n].children.back() ? "" : ",");
        return out + ")";
    }
    test::temp_dir dir;
    test_host host;
    // Declared after host, so it is built on a live host and destroyed before it.
    scoped_host scope{host};
    std::string file;
    fav_organizer org;
};

TEST_F(fav_org, folders_are_made_renamed_deleted_and_moved) {
    EXPECT_EQ(tree(), "(Sales(Reports(dbo.orders),t2))");
    int sales = org.find_folder("db\\Sales");
    int made = -1;
    // Backslash separates folder levels in a key, so one inside a name becomes a slash, and the
    // semicolon becomes a space: a;b\c is stored as a b/c.
    ASSERT_TRUE(org.new_folder(sales, "a;b\\c", &made));
    EXPECT_EQ(org.node_key(made), "db\\Sales\\a b/c");
    EXPECT_FALSE(org.new_folder(sales, "Reports"));
    EXPECT_FALSE(org.rename_folder(made, "Reports"));
    EXPECT_FALSE(org.rename_folder(fav_organizer::root, "x"));
    EXPECT_TRUE(org.rename_folder(made, "New"));
    // True moves towards the front: New passes t2. Reports is already first among its siblings, so
    // the next call returns false, and it adds no message.
    EXPECT_TRUE(org.move(made, true));
    EXPECT_FALSE(org.move(org.find_folder("db\\Sales\\Reports"), true));
    EXPECT_EQ(tree(), "(Sales(Reports(dbo.orders),New,t2))");
    // Answers are used in order, so the first remove is declined and the second goes through. Both
    // ask about 4 items: Reports, dbo.orders, New and t2, without Sales itself.
    host.answers = {msg_answer::no, msg_answer::yes};
    EXPECT_FALSE(org.remove(sales));
    int next = -1;
    EXPECT_TRUE(org.remove(sales, &next));
    // With the only top-level folder gone, the root is the node handed back.
    EXPECT_EQ(next, fav_organizer::root);
    EXPECT_EQ(host.messages(),
              (std::vector<std::string>{
                  "A folder of this name already exists", "A folder of this name already exists",
                  "Cannot rename the top-level entry", "Delete this folder and 4 items?",
                  "Delete this folder and 4 items?"}));
    EXPECT_EQ(tree(), "");
}

TEST_F(fav_org, drops_follow_the_folder_rules) {
    int sales = org.find_folder("db\\Sales");
    int reports = org.find_folder("db\\Sales\\Reports");
    int orders = org.nodes[reports].children[0];
    int t2 = org.nodes[sales].children[1];
    EXPECT_TRUE(org.drop(orders, sales));  // entry onto a folder
    EXPECT_EQ(tree(), "(Sales(Reports,t2,dbo.orders))");
    // The entry lands beside t2 in t2's folder, so the order stays t2, dbo.orders.
    EXPECT_TRUE(org.drop(orders, t2));                            // entry onto an entry
    EXPECT_TRUE(org.drop(reports, fav_organizer::root));          // folder onto the root
    // Reports has just left Sales, so children[0] is now the entry t2.
    EXPECT_FALSE(org.drop(sales, org.nodes[sales].children[0]));  // folder onto an entry
    EXPECT_FALSE(org.drop(fav_organizer::root, sales));
    int made = -1;
    org.new_folder(fav_organizer::root, "Sub", &made);
    EXPECT_FALSE(org.drop(made, made));
    org.drop(made, sales);
    EXPECT_FALSE(org.drop(sales, made));  // into its own subfolder
    EXPECT_EQ(tree(), "(Sales(t2,dbo.orders,Sub),Reports)");
    // An entry of the same name already in the target folder stays put.
    org.new_folder(fav_organizer::root, "B", &made);
    // The line names no folder, so its t2 goes straight into B and sets up the name clash for the
    // drop below.
    org.import_lines({"type=obj;name=t2;objtype=V;"}, made);
    EXPECT_FALSE(org.drop(t2, made));
    EXPECT_EQ(host.messages().back(), "Object 't2' already exists in this folder");
    EXPECT_EQ(tree(), "(Sales(t2,dbo.orders,Sub),Reports,B(t2))");
}

TEST_F(fav_org, save_keeps_what_the_tree_does_not_show) {
    int sales = org.find_folder("db\\Sales");
    org.set_desc(org.nodes[sales].children[1], "new; text");
    // At the root the entry's saved line has no folder pair at all.
    org.drop(org.nodes[sales].children[1], fav_organizer::root);
    std::string told;
    // The listener is global and captures a local by reference, so it is cleared once save has
    // run.
    fav_changed_listener() = [&](const std::string& f) { told = f; };
    ASSERT_TRUE(org.save());
    fav_changed_listener() = nullptr;
    EXPECT_EQ(told, file);
    // Lines the tree does not hold come first, in their old order: Staff, the comment and Gone.
    // The tree follows depth first, and the semicolon in the description is dropped.
    EXPECT_EQ(test::read_file_bytes(file),
              "type=node;folder=Staff;dbs=hr;\r\n"
              "'a comment\r\n"
              "type=obj;folder=Gone;name=lost;objtype=T;dbs=sales;\r\n"
              "type=node;folder=Sales;dbs=sales;\r\n"
              "type=node;folder=Sales\\Reports;dbs=sales;\r\n"
              "type=obj;folder=Sales\\Reports;name=dbo.orders;objtype=T;dbs=sales;\r\n"
              "type=obj;name=t2;objtype=V;desc=new text;dbs=sales;\r\n");
}

TEST_F(fav_org, a_failed_save_keeps_the_file) {
    std::string before = test::read_file_bytes(file);
    // The path runs through a regular file, so it cannot be opened for writing, whatever rights
    // the test runs with.
    org.file = dir.file("fav.txt/inside");
    EXPECT_FALSE(org.save());
    EXPECT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(test::read_file_bytes(file), before);
}

TEST_F(fav_org, a_folder_exports_and_imports_under_another) {
    // Exported paths start at the chosen folder, so Sales\Reports becomes Reports and can be hung
    // under any other folder.
    std::vector<std::string> lines = org.export_lines(org.find_folder("db\\Sales\\Reports"));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "type=node;folder=Reports;",
                         "type=obj;folder=Reports;name=dbo.orders;objtype=T;dbs=sales;"}));
    int archive = -1;
    org.new_folder(fav_organizer::root, "Archive", &archive);
    EXPECT_EQ(org.import_lines(lines, archive), 2);
    EXPECT_EQ(tree(), "(Sales(Reports(dbo.orders),t2),Archive(Reports(dbo.orders)))");
    // The first line already clashes with the Reports folder made before, so the entry line after
    // it is not reached.
    EXPECT_EQ(org.import_lines(lines, archive), 0);
    EXPECT_EQ(host.messages(),
              (std::vector<std::string>{
                  "2 entries imported",
                  "VYX cannot create folder db\\Archive\\Reports, as this folder already exists",
                  "Import aborted after importing 0 entries"}));
}

TEST_F(fav_org, an_import_stops_at_its_first_conflict_or_wrong_line) {
    int sales = org.find_folder("db\\Sales");
    std::vector<std::string> lines = {"type=obj;name=new1;objtype=T;",
                                      "type=obj;name=t2;objtype=V;",
                                      "type=obj;name=new2;objtype=T;"};
    // The conflict comes second: new1 stays in the tree, t2 is refused and new2 is not tried,
    // which gives 1.
    EXPECT_EQ(org.import_lines(lines, sales), 1);
    EXPECT_EQ(host.messages().at(0), "VYX cannot import t2, as already exists in folder db\\Sales");
    EXPECT_EQ(host.messages().at(1), "Import aborted after importing 1 entries");
    std::string before = tree();
    // Unlike a conflict, a positional line in the list leaves the tree untouched, even though
    // another line comes before it.
    EXPECT_EQ(org.import_lines({"type=obj;name=fine;", "obj;;db;T;positional;"}, sales), 0);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(host.messages().back(), "Import aborted after importing 0 entries");
}

TEST_F(fav_org, the_root_exports_relative_to_itself) {
    fav_organizer all;
    ASSERT_TRUE(all.load(file, ""));
    std::vector<std::string> lines = all.export_lines(fav_organizer::root);
    EXPECT_EQ(lines.front(), "type=node;folder=Sales;");
    // An empty database name loads both databases: Sales, Reports, dbo.orders, t2 and Staff. The
    // root gives no line of its own, and the comment and the entry in Gone are left out.
    EXPECT_EQ(lines.size(), 5u);
}

}  // namespace
}  // namespace vyx
