// Relationship (UDR) lines, the View As list, flattened table lists and
// column templates.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/conn_table.h"
#include "sqltext/udr_lines.h"
#include "sqltext/view_as.h"
#include "sqltext_fixture.h"
#include "support/file_size_limit.h"

namespace vyx::test {
namespace {

class udr_test : public sqltext_test {
  protected:
    void SetUp() override {
        sqltext_test::SetUp();
        conns[pg].udr_file = dir_.file("conn1.udr");
    }
    // Reads pg's relationship file to its end: read_udr_one returns true when there is no further
    // record. For a missing file read_udr gives null, and that null is passed on, so read_udr_one
    // has to report the end for it at once.
    std::vector<join_rec> read_all() {
        std::vector<join_rec> out;
        std::unique_ptr<udr_reader> r = read_udr(pg);
        join_rec rec;
        while (!read_udr_one(r.get(), rec)) out.push_back(rec);
        return out;
    }
};

// One relationship whose values strain the line format: a column name that holds the field
// separator and a condition that spans two lines. The column arrays are filled from index 1.
join_rec one_pair() {
    join_rec r;
    r.from_table = "s1.emp";
    r.to_table = "s1.dept";
    r.join_type = "Left";
    r.description = "works in";
    r.num_cols = 1;
    r.from_cols[1] = "dno";
    r.to_cols[1] = "d;no";
    r.database_name = "db";
    r.fk_join = true;
    r.where_text = "d.active = 1\r\nand x = 2";
    return r;
}

TEST_F(udr_test, format_and_read_back) {
    const join_rec r = one_pair();
    // The name with the semicolon is put in quotes, or it would read back as two fields. CR and LF
    // each become a blank, which gives the two blanks before "and" and keeps the record on one
    // line.
    EXPECT_EQ(udr_format_line(r),
              "s1.emp;s1.dept;Left;works in;1;dno;\"d;no\";db;y;n;d.active = 1  and x = 2;");
    udr_append(pg, r);
    udr_append(pg, join_rec{});  // an empty from table writes nothing
    EXPECT_EQ(read_file_bytes(conns[pg].udr_file), udr_format_line(r) + "\r\n");
    struct stat st {};  // the relationship file is its owner's alone
    ASSERT_EQ(::stat(conns[pg].udr_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<join_rec> got = read_all();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to_cols[1], "d;no");
    EXPECT_EQ(got[0].where_text, "d.active = 1  and x = 2");
    // The line break in the condition is gone for good, so the record read differs from r; the
    // formatted lines agree because formatting the read text changes nothing more.
    EXPECT_EQ(udr_format_line(got[0]), udr_format_line(r));
    EXPECT_TRUE(messages().empty());
}

TEST_F(udr_test, reading_lines) {
    write_file_bytes(conns[pg].udr_file,
                     "' a comment\r\n   \r\n"
                     "a;b;Inner;;1;x;y;;Y;yes;;\r\n"
                     "a;c;Inner;;11;x;y;;n;n;;\r\n"
                     "a;d;Inner;;1;x;y;;n;n;;\r\n");
    // Only a;b comes back. The comment and the blank line are passed over, the column count of 11
    // in the a;c line raises the one message, and reading ends there, so the well-formed a;d line
    // is not returned.
    std::vector<join_rec> got = read_all();
    ASSERT_EQ(got.size(), 1u);
    // The flag is read in either case, so Y is true, but it has to be the single letter: "yes"
    // leaves generic false.
    EXPECT_TRUE(got[0].fk_join);
    EXPECT_FALSE(got[0].generic);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("read_udr_one"), std::string::npos);
    EXPECT_NE(messages()[0].find(conns[pg].udr_file), std::string::npos);
}

TEST_F(udr_test, missing_file_reads_as_empty) {
    // The slot names a file that was never written; slot 0 is not filled by the fixture. Both give
    // null and no message, as having no relationships is not an error.
    EXPECT_EQ(read_udr(pg), nullptr);
    EXPECT_EQ(read_udr(0), nullptr);
    EXPECT_TRUE(read_all().empty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(udr_test, append_failure_is_shown) {
    conns[pg].udr_file = dir_.file("no/such/folder/x.udr");
    udr_append(pg, one_pair());
    ASSERT_EQ(messages().size(), 1u);
    // A result of 0 from rfind means the message starts with this text; what follows the line
    // break is left open.
    EXPECT_EQ(
        messages()[0].rfind("Error while writing UDR to file " + conns[pg].udr_file + "\r\n", 0),
        0u);
}

// Under the file size limit the relationship's line was cut where the
// limit fell: the file's last relationship was half a line. The line goes
// in whole or not at all.
TEST_F(udr_test, an_append_past_the_file_size_limit_keeps_the_file_whole) {
    const std::string old = "a;b;Inner;;1;x;y;;n;n;;\r\n";
    write_file_bytes(conns[pg].udr_file, old);
    {
        // Leaves room for 20 more bytes, while the line of one_pair takes over 70, so the append
        // cannot fit. The block ends the limit before the file is read back.
        const file_size_limit limit(old.size() + 20, true);
        EXPECT_FALSE(udr_append(pg, one_pair()));
    }
    EXPECT_EQ(read_file_bytes(conns[pg].udr_file), old);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(
        messages()[0].rfind("Error while writing UDR to file " + conns[pg].udr_file + "\r\n", 0),
        0u);
}

TEST_F(udr_test, matching_tables) {
    join_rec r = one_pair();
    bool is_from = false;
    std::string from, to;
    // The table asked about is the "to" end here, so is_from is false while from still names the
    // other end.
    EXPECT_TRUE(join_matches_table(pg, "s1.dept", r, is_from, from, to));
    EXPECT_FALSE(is_from);
    EXPECT_EQ(from, "s1.emp");
    EXPECT_FALSE(join_matches_table(pg, "s2.emp", r, is_from, from, to));
    // A generic relationship matches on the table name alone, and both ends take the schema of the
    // table asked about: s2.emp gives s2.emp and s2.dept. Without the flag the same call failed
    // just above.
    r.generic = true;
    EXPECT_TRUE(join_matches_table(pg, "s2.emp", r, is_from, from, to));
    EXPECT_TRUE(is_from);
    EXPECT_EQ(from, "s2.emp");
    EXPECT_EQ(to, "s2.dept");
    // Both ends now name emp, so either could match; the "from" end wins.
    r.to_table = "s1.emp";
    EXPECT_TRUE(join_matches_table(pg, "s3.emp", r, is_from, from, to));
    EXPECT_TRUE(is_from);
}

class view_as_test : public sqltext_test {};

TEST_F(view_as_test, view_as_list) {
    // Entries are stored from index 1, and the one after the last entry is blank.
    sendto_parse("Text,txt;Html,html;Image,jpg");
    EXPECT_EQ(view_as_list[1].desc, "Text");
    EXPECT_EQ(view_as_list[2].ftype, "html");
    EXPECT_EQ(view_as_list[3].ftype, "jpg");
    EXPECT_EQ(view_as_list[3].prog, "");
    EXPECT_FALSE(view_as_list[1].is_default);
    EXPECT_EQ(view_as_list[4].desc, "");

    // The + after a type marks the default and is not part of the type. The second and third
    // entries are incomplete and leave their places blank instead of moving later ones up, which
    // is why D10 is found at index 10.
    std::string setting = "Editor,txt+,/usr/bin/gedit; noformat;,x";
    for (int i = 4; i <= 11; ++i) setting += ";D" + std::to_string(i) + ",e" + std::to_string(i);
    sendto_parse(setting);
    EXPECT_EQ(view_as_list[1].desc, "Editor");
    EXPECT_EQ(view_as_list[1].ftype, "txt");
    EXPECT_EQ(view_as_list[1].prog, "/usr/bin/gedit");
    EXPECT_TRUE(view_as_list[1].is_default);
    EXPECT_EQ(view_as_list[2].desc, "");
    EXPECT_EQ(view_as_list[3].ftype, "");
    EXPECT_EQ(view_as_list[10].desc, "D10");
}

TEST_F(view_as_test, flattened_table_lists) {
    std::vector<dialog_table> tables;
    // Each table is three fields, name, correlation name and number, each ended by \x01. The
    // second has no name and is dropped, so "(select 1)" lands at index 1 and its number 0 is
    // replaced by 2. The literal is cut into pieces because a hex escape takes in every hex digit
    // after it: \x01 and e in one piece would be one escape.
    EXPECT_EQ(unflatten_tablist("emp\x01"
                                "e\x01"
                                "1\x01"
                                "\x01"
                                "x\x01"
                                "2\x01"
                                "(select 1)\x01"
                                "v\x01"
                                "0\x01",
                                tables, 10),
              2);
    EXPECT_EQ(tables[0].table_name, "emp");
    EXPECT_EQ(tables[0].corr_name, "e");
    EXPECT_EQ(tables[0].table_no, 1);
    EXPECT_EQ(tables[1].table_name, "(select 1)");
    EXPECT_EQ(tables[1].table_no, 2);
    // Two tables are in the text, but the limit of 1 stops after the first.
    EXPECT_EQ(unflatten_tablist("a\x01\x01"
                                "1\x01"
                                "b\x01\x01"
                                "2\x01",
                                tables, 1),
              1);
}

TEST_F(view_as_test, column_templates) {
    EXPECT_EQ(apply_func_template("sum(:)", "t1.id"), "sum(t1.id)");
    EXPECT_EQ(apply_func_template(":+:", "x"), "x+x");
    // At most five colons are replaced, so the sixth stays.
    EXPECT_EQ(apply_func_template("::::::", "x"), "xxxxx:");
    // A colon inside a quoted string is text, not a place for the column.
    EXPECT_EQ(apply_func_template("f(':', :)", "x"), "f(':', x)");
    EXPECT_EQ(apply_func_template("", "x"), "x");
    // The inserted column is not scanned again, or the colons of its cast would be replaced too.
    EXPECT_EQ(apply_func_template("sum(:)", "a::int"), "sum(a::int)");
}

}  // namespace
}  // namespace vyx::test
