// The favourites store on real files: both line forms, the filters, the
// escaping of values, and the changes that rewrite the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/host.h"
#include "favorites/fav_organizer.h"
#include "favorites/favorites_store.h"
#include "support/test_env.h"

namespace vyx {

// Checks the favourites store from single lines up to whole files: parsing and writing a line,
// filtered reads, additions with their duplicate checks, deletions, renames, and files that cannot
// be read or written. The file tests write exact bytes, call a store function and compare the
// records, the new bytes or the messages on the test host. The record printer stands outside the
// unnamed namespace, in the namespace of fav_rec, because GoogleTest finds it by
// argument-dependent lookup; a failed comparison then shows the fields instead of raw bytes.
void PrintTo(const fav_rec& r, std::ostream* os) {
    *os << r.type << "|" << r.name << "|" << r.objtype << "|" << r.dbs << "|" << r.folder << "|"
        << r.desc << "|" << r.schemaid << "|" << r.objid << "|" << r.objid2;
}

namespace {

class fav_store : public ::testing::Test {
  protected:
    // Sets only the path. Until a test calls put or adds something, the file does not exist.
    void SetUp() override { file = dir.file("favODBC.txt"); }
    void put(const std::string& text) { test::write_file_bytes(file, text); }
    std::string text() const { return test::read_file_bytes(file); }
    // The defaults apply no filter: "%" takes every object type and an empty db takes every
    // database.
    std::vector<std::string> names(const std::string& folder, const std::string& filter = "%",
                                   const std::string& db = "") {
        std::vector<std::string> out;
        for (const auto& r : fav_entries(file, folder, filter, db)) out.push_back(r.name);
        return out;
    }
    test::temp_dir dir;
    test_host host;
    scoped_host scope{host};
    std::string file;
};

TEST(fav_lines_test, reads_both_forms_and_writes_pairs) {
    struct row {
        std::string line;
        fav_rec rec;
        std::string written;  // "" when the line itself comes back
    };
    // Positional lines run type, dbs, folder, objtype, name, desc, schemaid, objid, objid2, and
    // are written back as pairs. The pair form leaves out the leading db of a folder, which
    // reading puts back: Sales becomes db\Sales. A pair line without type or objtype reads as obj
    // and T, and a leading apostrophe is skipped. A value with a semicolon or quotes is wrapped in
    // quotes, with inner quotes doubled.
    const std::vector<row> rows = {
        {"type=node;folder=Sales;", {"node", "", "T", "", "db\\Sales", "", "", "", ""}, ""},
        {"type=node;folder=;", {"node", "", "T", "", "db", "", "", "", ""}, ""},
        {"type=obj;folder=Sales;name=dbo.orders;objtype=T;desc=open orders, by date;dbs=ORDERS;",
         {"obj", "dbo.orders", "T", "ORDERS", "db\\Sales", "open orders, by date", "", "", ""},
         ""},
        {"obj; ORDERS ;db\\Sales;V;v1;d;s1;o1;o2",
         {"obj", "v1", "V", "ORDERS", "db\\Sales", "d", "s1", "o1", "o2"},
         "type=obj;folder=Sales;name=v1;objtype=V;desc=d;schemaid=s1;objid=o1;objid2=o2;dbs="
         "ORDERS;"},
        {"node;ORDERS;db\\Sales\\Old;",
         {"node", "", "", "ORDERS", "db\\Sales\\Old", "", "", "", ""},
         "type=node;folder=Sales\\Old;dbs=ORDERS;"},
        {"name=x", {"obj", "x", "T", "", "db", "", "", "", ""}, "type=obj;name=x;objtype=T;"},
        {"'type=obj;folder=Sales;name=x;",
         {"obj", "x", "T", "", "db\\Sales", "", "", "", ""},
         "type=obj;folder=Sales;name=x;objtype=T;"},
        {"bogus;a;b", {}, "type=;name=;objtype=;"},
        {"type=obj;name=\"quoted\";",
         {"obj", "quoted", "T", "", "db", "", "", "", ""},
         "type=obj;name=quoted;objtype=T;"},
        // Values holding ";" or quotes come back whole.
        {"type=obj;folder=\"a;b\";name=\"x;y\";objtype=T;objid=\"/q/it's "
         "\"\"z\"\";.sql\";dbs=\"d;1\";",
         {"obj", "x;y", "T", "d;1", "db\\a;b", "", "", "/q/it's \"z\";.sql", ""},
         ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        fav_rec rec = fav_from_string(r.line);
        EXPECT_EQ(rec, r.rec);
        EXPECT_EQ(fav_to_string(rec), r.written.empty() ? r.line : r.written);
        // Once written, a line must be stable: reading it and writing it again gives the same
        // text.
        EXPECT_EQ(fav_to_string(fav_from_string(fav_to_string(rec))), fav_to_string(rec));
    }
    // Descriptions are not quoted as names are; a semicolon in one is written as a comma.
    fav_rec desc{"obj", "t", "T", "", "db", "a;b", "", "", ""};
    EXPECT_EQ(fav_to_string(desc), "type=obj;name=t;objtype=T;desc=a,b;");
}

TEST(fav_lines_test, reads_at_most_twenty_pairs) {
    std::string line = "type=obj;name=first;";
    // Two pairs plus these 18 make 20, so the name added after them is pair 21 and is ignored.
    // Within the limit the last of two equal keys wins.
    for (int i = 0; i < 18; ++i) line += "k" + std::to_string(i) + "=v;";
    EXPECT_EQ(fav_from_string(line + "name=late;").name, "first");
    EXPECT_EQ(fav_from_string("type=obj;name=first;name=later;").name, "later");
}

TEST_F(fav_store, filters_by_database_and_type) {
    put("type=node;folder=Sales;dbs=ORDERS;\r\n"
        "node;;db\\Misc;\r\n"
        "type=obj;folder=Sales;name=t1;objtype=T;dbs=ORDERS;\r\n"
        "type=obj;folder=Sales;name=v1;objtype=V;dbs=orders;\r\n"
        "type=obj;folder=Sales;name=p1;objtype=P;dbs=ORDERS;\r\n"
        "type=obj;folder=Sales;name=q1;objtype=query;objid=/q/q1.sql;dbs=ORDERS;\r\n"
        "type=obj;folder=Sales;name=nodb;objtype=T;\r\n"
        "type=obj;folder=Sales;name=hr1;objtype=T;dbs=HR;\r\n");
    // Database names compare without regard to case. Given a database, an entry with none (nodb)
    // is left out, as is one of another (hr1).
    EXPECT_EQ(names("db\\Sales", "%", "orders"),
              (std::vector<std::string>{"t1", "v1", "p1", "q1"}));
    // Z takes tables and views together, leaving out p1 and q1.
    EXPECT_EQ(names("db\\Sales", "Z", "orders"), (std::vector<std::string>{"t1", "v1"}));
    EXPECT_EQ(names("db\\Sales", "P", "orders"), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(names("db\\Sales").size(), 6u);
    // The root db is listed although no line declares it. Misc has no database, so it appears only
    // when no database is asked for, making three.
    EXPECT_EQ(fav_folder_keys(file, "ORDERS"), (std::vector<std::string>{"db", "db\\Sales"}));
    EXPECT_EQ(fav_folder_keys(file, "").size(), 3u);
    EXPECT_TRUE(fav_exists(file, "orders", "obj", "db\\Sales", "v1", "V"));
    EXPECT_FALSE(fav_exists(file, "HR", "obj", "db\\Sales", "v1", "V"));
    // The root counts as existing even when there is no file.
    EXPECT_TRUE(fav_exists(dir.file("missing.txt"), "", "node", "db", "", ""));
    // The grid row shows the name indented by five spaces.
    EXPECT_EQ(fav_grid_row_of(0, fav_entries(file, "db\\Sales", "query", "")[0]).name, "     q1");
}

TEST_F(fav_store, stray_folder_lines_hide_nothing_after_them) {
    // Child has no line for its parent Lost, one line is commented out and A is repeated. Each of
    // these is skipped without ending the read, so A\B at the end is still found.
    put("type=node;folder=Lost\\Child;\r\n"
        "type=node;folder=A;\r\n"
        "'type=node;folder=Commented;\r\n"
        "type=node;folder=A;\r\n"
        "type=node;folder=A\\B;\r\n");
    std::vector<std::string> keys;
    for (const auto& f : fav_folder_tree(file, "")) keys.push_back(f.key + "<" + f.parent);
    EXPECT_EQ(keys, (std::vector<std::string>{"db\\A<db", "db\\A\\B<db\\A"}));
}

TEST_F(fav_store, adds_folders_with_their_parents_and_entries) {
    // The parent a;b is made along with c, and its semicolon survives because folder values are
    // quoted.
    ASSERT_EQ(fav_add_folder(file, "ORDERS", "db\\a;b\\c"), "");
    EXPECT_EQ(fav_folder_keys(file, "ORDERS"),
              (std::vector<std::string>{"db", "db\\a;b", "db\\a;b\\c"}));
    // The tab in the id would not be kept: it is stored as a space.
    ASSERT_EQ(fav_add_entry(file, "db\\a;b\\c", "ORDERS", "x;y", "T", "d", "s", "o\tid", ""), "");
    EXPECT_EQ(names("db\\a;b\\c"), (std::vector<std::string>{"x;y"}));
    EXPECT_EQ(fav_entries(file, "db\\a;b\\c", "%", "")[0].objid, "o id");
    EXPECT_EQ(fav_add_entry(file, "db", "", "", "T", "", "", "", ""), "");
    // The folder tree leaves out the root, so it counts two where the key list above has three.
    EXPECT_EQ(fav_folder_tree(file, "ORDERS").size(), 2u);
}

TEST_F(fav_store, the_add_dialogs_refuse_duplicates_and_count_what_was_written) {
    // With false the text is one folder name, so its backslash turns into a slash. With true it is
    // a path, and doubled or trailing backslashes are dropped.
    EXPECT_EQ(fav_new_folder(file, "A", "db", "a;b\\c", false), "db\\a b/c");
    EXPECT_EQ(fav_new_folder(file, "A", "db", "x\\\\y\\", true), "db\\x\\y");
    EXPECT_EQ(fav_folder_tree(file, "A").size(), 3u);
    EXPECT_EQ(fav_new_folder(file, "A", "db", "x", true), "");
    // Duplicates are judged within one database, so B can have its own x although A has one.
    EXPECT_EQ(fav_new_folder(file, "B", "db", "x", true), "db\\x");
    fav_rec e{"obj", "t1", "T", "", "db\\x", "a;b", "s", "id1", ""};
    EXPECT_TRUE(fav_add_checked(file, "A", e));
    EXPECT_FALSE(fav_add_checked(file, "A", e));
    // The semicolon is removed here before the line is written, so it does not become a comma as
    // in fav_to_string.
    EXPECT_EQ(fav_entries(file, "db\\x", "%", "A").at(0).desc, "ab");
    fav_rec e2 = e, e3 = e;
    e2.name = "t2";
    e3.name = "t3";
    host.answers = {msg_answer::no};
    // t2 is added, t1 is already there and the answer is no, so t3 is not tried. What was added
    // before the stop stays and is counted: 1.
    EXPECT_EQ(fav_add_many(file, "A", "db\\x", {e2, e, e3}), 1);
    EXPECT_EQ(fav_add_many(file, "A", "db\\nope", {e3}), 0);
    EXPECT_EQ(host.messages(),
              (std::vector<std::string>{
                  "A folder with this name already exists",
                  "An object of this name already exists in this folder",
                  "Object \"t1\" not added, as already exists in folder db\\x\r\nDo you want to "
                  "continue?",
                  "1 objects added to Favorites", "Folder db\\nope does not exist"}));
    // A write that fails is not counted.
    test::write_file_bytes(dir.file("plain"), "x");
    // The parent of this path is a regular file, so each write fails and the count stays 0.
    std::string bad = dir.file("plain") + "/fav.txt";
    EXPECT_EQ(fav_add_many(bad, "", "db", {e2, e3}), 0);
}

TEST_F(fav_store, deletes_a_folder_subtree_of_one_database) {
    put("type=node;folder=Sales;dbs=A;\r\n"
        "type=node;folder=Sales\\Old;dbs=A;\r\n"
        "type=obj;folder=Sales\\Old;name=t;objtype=T;dbs=A;\r\n"
        "type=node;folder=Sales;dbs=B;\r\n"
        "type=obj;folder=Sales;name=t;objtype=T;dbs=B;\r\n"
        "type=node;folder=SalesX;dbs=A;\r\n");
    // Takes the folder, its subfolder and the entry inside, for database A only. SalesX shares the
    // leading letters but is not below Sales, so a plain prefix test would delete too much.
    ASSERT_EQ(fav_del_entry(file, "node", "db\\Sales", "", "", "A"), "");
    EXPECT_EQ(text(),
              "type=node;folder=Sales;dbs=B;\r\n"
              "type=obj;folder=Sales;name=t;objtype=T;dbs=B;\r\n"
              "type=node;folder=SalesX;dbs=A;\r\n");
}

TEST_F(fav_store, deletes_the_first_of_two_entries) {
    put("type=obj;name=t;objtype=T;\r\ntype=obj;name=t;objtype=T;desc=second;\r\n");
    // Both lines match on type, folder, name and objtype. The description plays no part, and only
    // the first match goes.
    ASSERT_EQ(fav_del_entry(file, "obj", "db", "t", "T", ""), "");
    EXPECT_EQ(text(), "type=obj;name=t;objtype=T;desc=second;\r\n");
}

TEST_F(fav_store, renames_and_removes_query_entries) {
    put("obj;;db;query;old;;;/q/old.sql;\r\n\r\ntype=obj;name=t;objtype=T;\r\n"
        "type=obj;name=old2;objtype=query;objid=/q/old.sql;\r\n");
    // Entries are found by their objid path, not by name, so both old and old2 become new. The
    // positional line is rewritten as pairs and the blank line disappears.
    ASSERT_EQ(fav_rename_delete(file, "/q/old.sql", "/q/new.sql", "new"), "");
    EXPECT_EQ(text(),
              "type=obj;name=new;objtype=query;objid=/q/new.sql;\r\n"
              "type=obj;name=t;objtype=T;\r\n"
              "type=obj;name=new;objtype=query;objid=/q/new.sql;\r\n");
    // An empty new path means delete: both entries holding the old path go.
    ASSERT_EQ(fav_rename_delete(file, "/q/new.sql", "", ""), "");
    EXPECT_EQ(text(), "type=obj;name=t;objtype=T;\r\n");
}

TEST_F(fav_store, an_unreadable_file_is_reported_and_never_rewritten) {
    // A directory at the file's path makes reading fail while the path exists. Had the failure
    // been taken for an empty file, the rewrite would lose the favourites.
    std::filesystem::create_directory(file);  // exists, cannot be read as a file
    EXPECT_NE(fav_del_entry(file, "node", "db\\Sales", "", "", ""), "");
    EXPECT_NE(fav_rename_delete(file, "a", "b", "c"), "");
    EXPECT_TRUE(std::filesystem::is_directory(file));
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_NE(host.messages()[0].find("Unable to read the favourites file"), std::string::npos);
}

TEST_F(fav_store, a_failed_write_is_reported) {
    test::write_file_bytes(dir.file("plain"), "x");
    // A path below a regular file cannot be created, so both calls must return an error text and
    // leave one message each.
    std::string bad = dir.file("plain") + "/fav.txt";
    EXPECT_NE(fav_add_entry(bad, "db", "", "t", "T", "", "", "", ""), "");
    EXPECT_NE(fav_add_folder(bad, "", "db\\A"), "");
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[0].rfind("Unable to write to " + bad, 0), 0u);
}

TEST_F(fav_store, a_utf16_file_stays_readable) {
    std::string bytes = "\xff\xfe";
    // Builds little-endian UTF-16 after its byte order mark: each ASCII character is followed by a
    // zero byte.
    for (char c : std::string("type=obj;name=caf")) bytes += std::string{c, '\0'};
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // E9 00 is the letter é, returned as the UTF-8 bytes C3 A9.
    bytes += std::string("\xe9\0", 2);
    for (char c : std::string(";objtype=T;")) bytes += std::string{c, '\0'};
    put(bytes);
    EXPECT_EQ(names("db"), (std::vector<std::string>{"caf\xc3\xa9"}));
}

}  // namespace
}  // namespace vyx
