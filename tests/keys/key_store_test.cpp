// The user key file: its line format both ways, lookups, replacing and
// removing lines, and the whole-file writes.
#include "keys/key_store.h"

#include <gtest/gtest.h>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/primary_key.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Gives each test connection 1 with a key file path in the test folder and a host that collects
// messages. The file is not made here, so a test that needs keys writes it first.
class key_store : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        scoped_ = std::make_unique<scoped_host>(host_);
        conns[1].conn_name = "lite";
        conns[1].key_file = dir_.file("keylite.txt");
        // Starts as false so that a test can see whether a write sets it.
        conns[1].key_file_exists = false;
    }
    void TearDown() override {
        // The connection table is global: without this the next test would inherit the file path
        // and the flag.
        conns[1] = conn_info{};
        // The host is taken out while host_ still exists.
        scoped_.reset();
        settings_test::TearDown();
    }
    std::string file() const { return read_file_bytes(conns[1].key_file); }
    void choose(const std::string& cols) { chosen_ = key_from_cols(cols); }
    primary_key chosen_;
    test_host host_;
    std::unique_ptr<scoped_host> scoped_;
};

TEST_F(key_store, lines_are_read_and_made_as_the_format_says) {
    struct read_case {
        const char* line;
        const char* table;
        const char* db;
        const char* cols;
    };
    // Fields may come in any order and unknown ones are skipped, but field names are matched with
    // their case: "Table=" gives no table while its cols are still read. Quotes keep a semicolon
    // inside a name.
    const read_case cases[] = {
        {"table=EMPLOYEE;db=SALES;cols=(EMPNO,DEPTNO);", "EMPLOYEE", "SALES", "EMPNO,DEPTNO"},
        {"cols=(a,b);table=T;", "T", "", "a,b"},
        {"table=T;db=D;cols=(a);extra=1", "T", "D", "a"},
        {"Table=T;cols=(a);", "", "", "a"},
        {"table=\"a;b\";db=\"d;e\";cols=(x);", "a;b", "d;e", "x"},
    };
    for (const auto& c : cases) {
        key_record r = pk_read_st(c.line);
        EXPECT_EQ(r.table, c.table) << c.line;
        EXPECT_EQ(r.db, c.db) << c.line;
        EXPECT_EQ(r.cols, c.cols) << c.line;
    }
    // Only a name that needs quotes gets them, and an empty database leaves its field out.
    EXPECT_EQ(pk_make_line({"a;b", "d", "x"}), "table=\"a;b\";db=d;cols=(x);");
    EXPECT_EQ(pk_make_line({"T", "", "a"}), "table=T;cols=(a);");
}

TEST_F(key_store, a_chosen_key_is_remembered_and_found_by_the_key_lookup) {
    // The quotes keep the comma inside the first name, so this is two columns and not three.
    choose("\"x,y\",id");
    ASSERT_EQ(chosen_.cols.size(), 2u);
    EXPECT_EQ(chosen_.cols[0], "x,y");
    // An empty text means success; otherwise the result is not empty.
    EXPECT_EQ(pk_replace(1, "a;b", "d", chosen_), "");
    EXPECT_TRUE(conns[1].key_file_exists);
    EXPECT_EQ(file(), "table=\"a;b\";db=d;cols=(\"x,y\",id);");

    // Connects the key file to the catalog's look-up, so that get_primary_key below finds the key
    // just written.
    install_key_store();
    std::string creator, name, db, full = "a;b";
    conns[1].database = "d";
    const primary_key key = get_primary_key(1, creator, name, db, {}, false, full);
    EXPECT_EQ(key.cols, (std::vector<std::string>{"x,y", "id"}));
    EXPECT_FALSE(key.from_database);
    // The hook is global, so it is removed again for the tests that follow.
    catalog_hooks().user_key = nullptr;
}

TEST_F(key_store, lookups_compare_table_and_database_exactly) {
    write_file_bytes(conns[1].key_file,
                     "table=emp;cols=(a);\r\ntable=EMP;db=S;cols=(b);\r\ntable=EMP;db=S;cols=(c);");
    std::string cols;
    EXPECT_TRUE(pk_get(1, "emp", "", cols));
    EXPECT_EQ(cols, "a");
    // An empty database is a value like any other and not a wildcard: the "emp" line has none, so
    // asking for S finds nothing.
    EXPECT_FALSE(pk_get(1, "emp", "S", cols));
    EXPECT_FALSE(pk_get(1, "Emp", "", cols));
    EXPECT_TRUE(pk_get(1, "EMP", "S", cols));
    EXPECT_EQ(cols, "b");  // the first line of a pair wins
}

TEST_F(key_store, replacing_a_key_keeps_other_and_unreadable_lines_in_order) {
    write_file_bytes(conns[1].key_file,
                     "table=A;cols=(a);\r\ntable=T;cols=(old1);\r\n\r\ntable=\"open;cols=(z);\r\n"
                     "table=B;cols=(b);\r\ntable=T;cols=(old2);\r\n");
    key_file_lines read = pk_read_file(conns[1].key_file);
    ASSERT_EQ(read.problems().size(), 1u);
    EXPECT_EQ(read.problems()[0], "Line 4 cannot be read: table=\"open;cols=(z);");
    choose("n\xc3\xa9w");
    // Both lines for T go and the new one is put at the end. The blank line is dropped, but the
    // unreadable line keeps its place, because a rewrite must not lose what it could not read.
    EXPECT_EQ(pk_replace(1, "T", "", chosen_), "");
    EXPECT_EQ(file(),
              "table=A;cols=(a);\r\ntable=\"open;cols=(z);\r\ntable=B;cols=(b);\r\n"
              "table=T;cols=(n\xc3\xa9w);");
    EXPECT_EQ(pk_rem(1, "A", ""), "");
    EXPECT_EQ(pk_rem(1, "B", ""), "");
    EXPECT_EQ(pk_rem(1, "T", ""), "");
    // With every key removed the unreadable line still remains.
    EXPECT_EQ(file(), "table=\"open;cols=(z);");
}

TEST_F(key_store, a_key_file_that_cannot_be_written_keeps_its_keys) {
    write_file_bytes(conns[1].key_file, "table=A;cols=(a);");
    // The folder "missing" is not there, so the write has to fail.
    conns[1].key_file = dir_.file("missing/keylite.txt");
    choose("b");
    EXPECT_NE(pk_replace(1, "B", "", chosen_), "");
    ASSERT_FALSE(host_.messages().empty());
    // rfind with position 0 tests only the start of the message, leaving the rest of its wording
    // free.
    EXPECT_EQ(host_.messages().back().rfind("Unable to write to " + conns[1].key_file, 0), 0u);
    EXPECT_FALSE(conns[1].key_file_exists);
}

TEST_F(key_store, a_41st_column_is_dropped) {
    std::string cols;
    for (int i = 1; i <= 41; ++i) cols += (i > 1 ? "," : "") + std::string("c") + std::to_string(i);
    choose(cols);
    // Names past the fortieth are dropped from the end, so c41 is the one lost.
    ASSERT_EQ(chosen_.cols.size(), 40u);
    EXPECT_EQ(chosen_.cols[39], "c40");
}

}  // namespace
}  // namespace vyx::test
