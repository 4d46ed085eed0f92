// The query file window's listing rules, the caption of a SQL window,
// Autosave's guard and the explain texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/conn_table.h"
#include "core/files.h"
#include "sqlwin/explain.h"
#include "sqlwin/query_caption.h"
#include "sqlwin/query_dir.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Tests the rules for listing and sorting a query folder, the SQL window's caption, the check
// before an autosave and the texts around an explain call. The folder tests share a fixture that
// fills a folder "q" and resets the global sort settings, which do_sort changes. Its listed()
// passes list_query_dir's entries through names(), which sorts them, so the mask tests do not
// depend on listing order. The other tests call functions directly with texts or a small state
// struct.
std::vector<std::string> names(const std::vector<dir_entry>& entries) {
    std::vector<std::string> out;
    for (const dir_entry& e : entries) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

class query_dir_test : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        // The names mix letter case, a missing extension, a leading dot and the "sys" extension,
        // each of which the listing treats in its own way.
        for (const char* f : {"a.sql", "b.SQL", "c.txt", "noext", "x.sys", "y.SYS", ".hidden.sql"})
            write_file_bytes(dir_.file(std::string("q/") + f), "select 1");
        std::filesystem::create_directories(dir_.file("q/sub.sys"));
        std::filesystem::create_directories(dir_.file("q/folder"));
        file_sorted = false;
        file_sort_key = file_sort_order = 0;
    }
    std::vector<std::string> listed(const std::string& mask) {
        int errors = 0;
        return names(list_query_dir(dir_.file("q"), mask, now(), errors));
    }
};

TEST_F(query_dir_test, masks_filter_by_extension) {
    // Folders pass whatever the mask, and the extension matches in either case, so b.SQL is
    // listed. The hidden file is not.
    EXPECT_EQ(listed("*.sql"), (std::vector<std::string>{"a.sql", "b.SQL", "folder"}));
    // Only the mask's extension counts: c.txt matches though its name is not abc.
    EXPECT_EQ(listed("abc.txt"), (std::vector<std::string>{"c.txt", "folder"}));
    // Lower-case ".sys" is left out, for the folder sub.sys too, but y.SYS stays. A mask without a
    // dot, as below, takes only files without an extension.
    EXPECT_EQ(listed("*.*"),
              (std::vector<std::string>{"a.sql", "b.SQL", "c.txt", "folder", "noext", "y.SYS"}));
    EXPECT_EQ(listed("*"), (std::vector<std::string>{"folder", "noext"}));
}

TEST_F(query_dir_test, sorting_by_column) {
    ::vyx::do_sort(4);
    EXPECT_EQ(file_sort_order, 1) << "Modified sorts newest first";
    ::vyx::do_sort(4);
    EXPECT_EQ(file_sort_order, 0);
    ::vyx::do_sort(5);
    // A new column starts ascending, except Modified (4), which starts descending; choosing the
    // same column again flips the order.
    EXPECT_EQ(file_sort_key, 5);
    EXPECT_EQ(file_sort_order, 0);
    write_file_bytes(dir_.file("q/big.sql"), std::string(5000, 'x'));
    int errors = 0;
    std::vector<dir_entry> e = list_query_dir(dir_.file("q"), "*.sql", now(), errors);
    sort_entries(e, 5, 0);
    EXPECT_EQ(e.front().name, "folder") << "folders before files";
    EXPECT_EQ(e.back().name, "big.sql");
    EXPECT_EQ(e.back().size_text, "5,000");
    // Padded with zeros so that comparing texts orders by size: unpadded, "5,000" would sort
    // before "8".
    EXPECT_EQ(e.back().size_key, "000,005,000");
    sort_entries(e, 3, 1);
    EXPECT_EQ(e.back().name, "folder");
}

TEST(query_dir, names_and_folders) {
    // The mask's extension is added only to a name that has none, and "*.*" has none to add.
    EXPECT_EQ(typed_file_name("abc", "*.sql"), "abc.sql");
    EXPECT_EQ(typed_file_name("abc.x", "*.txt"), "abc.x");
    EXPECT_EQ(typed_file_name("abc", "*.*"), "abc");
    EXPECT_EQ(shown_file_name("q.sql", "*.sql"), "q");
    EXPECT_EQ(shown_file_name("q.txt", "*.sql"), "q.txt");
    EXPECT_EQ(dir_up("/home/u/q/"), "/home/u/");
    EXPECT_EQ(dir_up("/home/"), "/");
    EXPECT_EQ(dir_up("/"), "/");
    EXPECT_EQ(size_display(1234567), "1,234,567");
}

TEST(sql_caption, parts_in_order) {
    caption_state s;
    EXPECT_EQ(sql_caption(s), "Run SQL");
    s.sql_window_num = 2;
    // This name has 31 characters, so the caption keeps the first 27 and adds "...", 30 in all.
    s.query_table = "a_table_name_of_thirty_one_char";
    s.queryname = "/q/Report.sql";
    s.modified = true;
    EXPECT_EQ(sql_caption(s), "Run SQL (2) - a_table_name_of_thirty_one_... - Report*");
    s.query_table = "(select 1)";
    // Only a lower-case ".sql" is dropped from the caption, so ".SQL" stays. A table text in
    // parentheses shows as "(expression)".
    s.queryname = "/q/Report.SQL";
    s.modified = false;
    EXPECT_EQ(sql_caption(s), "Run SQL (2) - (expression) - Report.SQL");
    const queryinfo_panels p = sql_queryinfo_panels(s);
    EXPECT_EQ(p.connection, "No database");
    EXPECT_EQ(p.table, "(expression)");
}

class autosave_guard : public settings_test {};

TEST_F(autosave_guard, only_a_writable_unchanged_file) {
    const std::string f = dir_.file("q.sql");
    write_file_bytes(f, "select 1");
    // The file's time as first read; an autosave is refused once the file's time no longer equals
    // it. An empty answer means it may go ahead.
    const std::string t = get_file_datetime(f);
    EXPECT_EQ(autosave_refusal(f, t, false), "");
    EXPECT_NE(autosave_refusal(f, t, true).find("read-only"), std::string::npos);
    EXPECT_NE(autosave_refusal(f, "2001-01-01 00:00:00", false).find("changed"), std::string::npos);
    // The flag is false here, so the refusal comes from the file's own attribute.
    set_file_readonly(f, true);
    EXPECT_NE(autosave_refusal(f, t, false).find("read-only"), std::string::npos);
    set_file_readonly(f, false);
    EXPECT_NE(autosave_refusal(dir_.file("gone.sql"), t, false).find("no longer"),
              std::string::npos);
}

TEST(explain_text, placeholders_and_parameters) {
    // Each "<sql>" is replaced, not just the first, and "<id>" and "<queryno>" take the same
    // value.
    EXPECT_EQ(do_expl_replace(0, "explain <sql>; -- <sql> <id>/<queryno> <plantab>", "select 1",
                              "vyx1", "PT"),
              "explain select 1; -- select 1 vyx1/vyx1 PT");
    expl_parm_def p = parse_expl_parm("OUT,int4,,<RC>");
    EXPECT_EQ(p.direction, parm_dir::out);
    EXPECT_EQ(p.data_type, "int4");
    EXPECT_EQ(p.role, "<rc>");
    // The value is all that follows the second comma, so it may hold commas itself.
    p = parse_expl_parm("inout,varchar,a,b");
    EXPECT_EQ(p.direction, parm_dir::in_out);
    EXPECT_EQ(p.value, "a,b");
    EXPECT_EQ(parse_expl_parm("in,varchar,<sql>").direction, parm_dir::in);
    // An empty outcome means success. A failed call gives its error text; a return code other than
    // "0" gives the message, or a general text when that is empty.
    EXPECT_EQ(expl_call_outcome(true, "", "0", ""), "");
    EXPECT_EQ(expl_call_outcome(false, "ERROR: no plan", "", ""), "ERROR: no plan");
    EXPECT_EQ(expl_call_outcome(true, "", "4", "table missing"), "table missing");
    EXPECT_EQ(expl_call_outcome(true, "", "4", ""), "The explain call failed with return code 4");
}

}  // namespace
}  // namespace vyx::test
