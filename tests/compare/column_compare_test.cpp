/*
 * Checks the column compare, the name filter, the lookup of list queries and the generated
 * COMPSCHEMA line on data built in memory, without a database. The column tests build lists with
 * col() and cols() and pass them to compare_column_lists, which returns a summary text and, given
 * a grid, fills that as well. The lookup and line tests write into global profile and connection
 * tables instead, so they reset these before and after their work.
 */
#include <gtest/gtest.h>

#include "compare/column_compare.h"
#include "compare/compschema.h"
#include "compare/schema_compare.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/state.h"

namespace vyx {
namespace {

// Scale 0 and nullable are the defaults, so a test spells out only what it wants to differ.
col_info col(const std::string& name, const std::string& type, int len, int scale = 0,
             const std::string& nulls = "Y") {
    col_info c;
    c.col_name = name;
    c.col_type = type;
    c.col_len = len;
    c.col_scale = static_cast<std::int16_t>(scale);
    c.col_nulls = nulls;
    return c;
}

std::vector<col_info> cols(std::initializer_list<col_info> list) {
    // Element 0 is an unused placeholder: the compared lists count their columns from 1.
    std::vector<col_info> v(1);
    v.insert(v.end(), list);
    return v;
}

TEST(column_compare, type_names_and_lengths_compared_as_the_dbms_families_spell_them) {
    EXPECT_EQ(normalise_type_name("VARCHAR2"), "VARCHAR");
    EXPECT_EQ(normalise_type_name("character"), "CHAR");
    EXPECT_EQ(normalise_type_name("TIMESTAMP WITH TIME ZONE"), "TIMESTAMP");
    // A name that belongs to no known family comes back unchanged, its case included.
    EXPECT_EQ(normalise_type_name("int4"), "int4");
    // Date and time lengths count as 0, which is why DATE 7 and date 10 compare as equal below.
    EXPECT_EQ(get_compare_len("DATE", 7), 0);
    EXPECT_EQ(get_compare_len("TIME", 8), 0);
    EXPECT_EQ(get_compare_len("VARCHAR", 20), 20);
    EXPECT_EQ(
        compare_column_lists(cols({col("a", "VARCHAR2", 20), col("d", "DATE", 7)}),
                             cols({col("A", "VARCHAR", 20), col("d", "date", 10)}), true, nullptr),
        "OK");
}

TEST(column_compare, summary_by_name_and_by_position) {
    auto t1 = cols({col("A", "INTEGER", 10), col("B", "INTEGER", 10), col("C", "CHAR", 5)});
    auto t2 = cols({col("B", "INTEGER", 10), col("C", "INTEGER", 10), col("D", "INTEGER", 10)});
    // By name, B is the same on both sides, while C is CHAR 5 against INTEGER 10. A and D each
    // have no partner. With no grid passed, the summary is the whole result.
    EXPECT_EQ(compare_column_lists(t1, t2, false, nullptr),
              "Cols not in Table2: A\r\nCols not in Table1: D\r\nCols different: C");
    // By position: A-B (name), B-C (name), C-D (name, type, len).
    EXPECT_EQ(compare_column_lists(t1, t2, true, nullptr),
              "Cols different: Column 1, Column 2, Column 3");
    auto five = cols({col("a", "INTEGER", 10), col("b", "INTEGER", 10), col("c", "INTEGER", 10),
                      col("d", "INTEGER", 10), col("e", "INTEGER", 10)});
    auto three = cols({col("a", "INTEGER", 10), col("b", "INTEGER", 10), col("c", "INTEGER", 10)});
    // By position the first three pairs agree, and the two columns left over are listed by name.
    EXPECT_EQ(compare_column_lists(five, three, true, nullptr), "Cols not in Table2: d, e");
}

TEST(column_compare, grid_rows_with_red_differences_and_green_verdicts) {
    platform::grid_model g;
    // Columns 1 to 5 show side 1, 6 to 10 side 2, and 11 the verdict. The same property sits five
    // columns apart: name in 1 and 6, type in 2 and 7, scale in 4 and 9.
    g.set_col_count(11);
    bool different = false;
    compare_column_lists(cols({col("id", "INTEGER", 10, 0, "N"), col("amt", "NUMERIC", 10, 2),
                               col("only1", "INTEGER", 10)}),
                         cols({col("id", "INTEGER", 10, 0, "N"), col("amt", "CHAR", 10, 0, "N")}),
                         false, &g, &different);
    EXPECT_TRUE(different);
    // Two names are shared and only1 exists on side 1 alone, which makes three rows. The cells
    // below are read by fixed position, so a wrong count has to stop the test here.
    ASSERT_EQ(g.row_count(), 3);
    // By name: amt, id, only1.
    EXPECT_EQ(g.cell(1, 1), "amt");
    EXPECT_EQ(g.cell(1, 4), "2");
    EXPECT_EQ(g.cell(1, 9), "");  // a scale of 0 shows empty
    // amt differs in type (NUMERIC, CHAR), scale (2, 0) and nulls (Y, N). Both lengths are 10, so
    // "len" is not named.
    EXPECT_EQ(g.cell(1, 11), "type,scale, nulls");
    EXPECT_EQ(g.cell_style(1, 2), "CompDiff");
    EXPECT_EQ(g.cell_style(1, 7), "CompDiff");
    // Only the cells that differ turn red; the name, equal on both sides, keeps the default style.
    EXPECT_EQ(g.cell_style(1, 1), "");
    EXPECT_EQ(g.cell_style(1, 11), "CompPlain");
    EXPECT_EQ(g.cell(2, 11), "OK");
    EXPECT_EQ(g.cell_style(2, 11), "CompMatch");
    EXPECT_EQ(g.cell(3, 11), "Not in Tab2");
    // The side without the column leaves its cells empty, and the name on the other side is marked
    // red.
    EXPECT_EQ(g.cell(3, 6), "");
    EXPECT_EQ(g.cell_style(3, 1), "CompDiff");
    const platform::grid_style* red = g.style("CompDiff");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->back, platform::grid_colour::rgb(255, 0, 0));
    EXPECT_EQ(red->fore, platform::grid_colour::rgb(255, 255, 255));
}

TEST(schema_compare, name_filter) {
    // A leading dot ties the filter to the start of the name: ".EMP" keeps emp_hist but not
    // DEPT_EMP, which plain "emp" does keep. Case is ignored, an empty filter keeps every name,
    // and a name shorter than the filter, such as EM, simply fails.
    struct {
        const char* name;
        const char* filter;
        bool kept;
    } cases[] = {
        {"EMPLOYEE", ".EMP", true}, {"emp_hist", ".EMP", true}, {"DEPT_EMP", ".EMP", false},
        {"DEPT_EMP", "emp", true},  {"dept", "EMP", false},     {"x", "", true},
        {"EM", ".EMP", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_name_filter(c.name, c.filter), c.kept) << c.name << " " << c.filter;
}

class list_query : public ::testing::Test {
  protected:
    // The profile arrays are global, so the group is cleared on both sides of each test.
    void SetUp() override { reset_group(group); }
    void TearDown() override { reset_group(group); }
    const int group = 3;
};

TEST_F(list_query, tablist_entries_first_then_explorer_entries) {
    prof_tablist[group][1] = {"Tables", "select t, n from x"};
    prof_hdr[group].tablist_count = 1;
    // The explorer entry holds no SQL itself: entry 1 points to query 4, whose text and kind are
    // set below.
    prof_query_list[group][1].query = 4;
    prof_query_list[group][1].caption = "&Views";
    prof_queries[group][4].sql = "select v from y";
    prof_queries[group][4].kind = "S";
    struct {
        std::string asked, found, sql, kind;
        int entry;
    } cases[] = {
        {"tables", "Tables", "select t, n from x", "M", list_entry::tablist},
        {"", "Tables", "select t, n from x", "M", list_entry::tablist},
        {"VIEWS", "Views", "select v from y", "S", list_entry::menu},
        {"Indexes", "Indexes", "", "M", list_entry::none},
    };
    // get_list_query replaces the asked name with the caption it found, less the "&", so each case
    // is worked on as a copy. An empty name gets the first tablist entry; an unknown one keeps its
    // name and gets empty SQL with kind "M".
    for (auto c : cases) {
        int entry = list_entry::none;
        std::string kind;
        EXPECT_EQ(get_list_query(group, c.asked, entry, kind), c.sql);
        EXPECT_EQ(c.asked, c.found);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(compschema, the_line_repeats_the_window_settings) {
    reset_scomp_state();
    conns[1].conn_name = "Prod";
    conns[1].conn_uname = "PROD";
    conns[1].schema_term = "schema";
    conns[2].conn_name = "Lite";
    conns[2].conn_uname = "LITE";
    // Side 2 has no schema term and its schema is blank, so the line carries no schema2 key.
    conns[2].schema_term.clear();
    def_dir = "/data";
    scomp_request r;
    r.dbnum1 = 1;
    r.schema1 = "SALES";
    r.dbnum2 = 2;
    r.schema2 = " ";
    r.full = true;
    r.colno = false;
    r.filter = ".T";
    EXPECT_EQ(compschema_line(r, "Tables", "Tables and Views"),
              "--vyx compschema,dbs1=PROD,object1=Tables,schema1=SALES,dbs2=LITE,"
              "object2=Tables and Views,filter=.T,method=full,colmethod=name,"
              "file=/data/compschema.txt,filemode=replace");
    // The fast method drops colmethod although colno is unchanged, and an empty filter drops its
    // key; dbname2 now appears after the method.
    r.full = false;
    r.filter.clear();
    r.dbname2 = "other";
    EXPECT_EQ(compschema_line(r, "Tables", "Tables"),
              "--vyx compschema,dbs1=PROD,object1=Tables,schema1=SALES,dbs2=LITE,"
              "object2=Tables,method=fast,dbname2=other,file=/data/compschema.txt,"
              "filemode=replace");
    // The connection slots are shared by the whole test program, so they go back to empty.
    conns[1] = conn_info{};
    conns[2] = conn_info{};
    reset_scomp_state();
}

}  // namespace
}  // namespace vyx
