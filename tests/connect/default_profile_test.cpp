/*
 * Checks the built-in profile text that load_system_odbc() makes from a connection's DBMS type and
 * driver abilities, and the tables that load_system_info() fills from it. lines_for() sets those
 * fields on connection 1, has the shared default_profile_lines made anew and returns a copy of the
 * lines in use. Loading with an empty path reads these same shared lines, so they must have been
 * made first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "connect/default_profile.h"
#include "connect/profile_loader.h"
#include "connect/profile_tables.h"
#include "connect_fixture.h"
#include "core/conn_table.h"

namespace vyx {
namespace {

class default_profile : public test::connect_test {
  protected:
    std::vector<std::string> lines_for(const std::string& type, bool stats, bool privs, bool keys,
                                       const std::string& schema_term) {
        conn_info& c = conns[1];
        c.dbms_type = type;
        c.has_statistics = stats;
        c.has_tableprivileges = privs;
        c.has_primarykeys = keys;
        c.schema_term = schema_term;
        load_system_odbc(1);
        return {default_profile_lines.begin() + 1,
                default_profile_lines.begin() + 1 + default_profile_count};
    }
    // Compares whole lines, so widths, capitals and the closing semicolon all count.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(default_profile, lines_follow_the_dbms_and_the_driver) {
    auto access = lines_for("A", true, true, true, "");
    EXPECT_EQ(access.size(), 59u);  // the most lines there can be
    EXPECT_TRUE(has(access, "16;V;View definition;VIEW;View Column;2000;Column Definition;2000;"));
    EXPECT_TRUE(has(access,
                    "10;I;Indexes on;o;Index Schema;1;Index Name;1545;Unique?;3600;"
                    "Columns;4605;"));

    auto excel = lines_for("L", false, false, false, "schema");
    EXPECT_TRUE(has(excel, "All objects;6;1;Z;"));
    EXPECT_FALSE(has(excel, "&Tables and Views;1;1;Z;"));
    EXPECT_FALSE(has(excel, "obj;Synonym;S;3;"));
    EXPECT_EQ(excel[11], "");  // no SQLStatistics: an empty line for "&Indexes"
    EXPECT_TRUE(has(excel,
                    "8;R;Referenced Tables for;o;Schema;1170;Table;750;Cols(PK);3600;"
                    "FK in Dep Tab;4605;"));

    // Loaded: the empty line is skipped, query 10 is still defined.
    reset_group(2);
    load_system_info(2, "");
    EXPECT_EQ(prof_menu1_count[2], 1);
    // Comes from "All objects;6;1;Z;", whose second field is the query number.
    EXPECT_EQ(prof_query_list[2][1].query, 6);
    EXPECT_EQ(prof_menu3[2][1].captions[4], "");
    EXPECT_EQ(prof_queries[2][10].col_count, 4);
    EXPECT_EQ(prof_hdr[2].a_query, 4);
    EXPECT_EQ(prof_hdr[2].proc_query, 7);
    // The header notes which query has which kind: the line "8;R;Referenced Tables for..." sets
    // r_query to 8.
    EXPECT_EQ(prof_hdr[2].r_query, 8);
    EXPECT_EQ(prof_hdr[2].col_queries[3], 9);
    EXPECT_EQ(prof_objs[2][3].name, "");
    EXPECT_EQ(prof_const_count[2], 9);
    EXPECT_TRUE(messages().empty());
}

TEST_F(default_profile, a_bad_connection_number_keeps_the_lines) {
    lines_for("?", true, true, true, "x");
    int count = default_profile_count;
    // Connection 21 is out of range. The attempt is reported and the lines made for connection 1
    // stay, which is why the count is saved beforehand.
    load_system_odbc(21);
    EXPECT_EQ(default_profile_count, count);
    ASSERT_EQ(messages().size(), 1u);
    // rfind() from position 0 tests the start of the text only; the error code after it is left
    // open.
    EXPECT_EQ(messages()[0].rfind("Error while loading system info in file Code=", 0), 0u);
}

}  // namespace
}  // namespace vyx
