/*
 * Checks how the text of a profile file becomes the tables of one profile group: menus, queries,
 * functions, types and cross references. load() writes the text to a file and has
 * load_system_info() read it into group 1; the tests then look at the shared prof_ arrays and at
 * the messages collected on the way. A line with a bad field is dropped or reported and the load
 * goes on, while a full table or an item under a rejected menu line ends it. After the last line a
 * post-processing step adds the built-in menus and queries.
 */
#include <gtest/gtest.h>

#include "connect/profile_loader.h"
#include "connect/profile_menus.h"
#include "connect/profile_tables.h"
#include "connect_fixture.h"

namespace vyx {
namespace {

class profile_loader : public test::connect_test {
  protected:
    // Loads the text as a profile file into group 1; returns its path.
    std::string load(const std::string& text) {
        // Each call writes the same file name again. The messages quote the full path, so tests
        // that compare them need the returned value.
        std::string path = write("test.cfg", text);
        load_system_info(1, path);
        return path;
    }
};

TEST_F(profile_loader, builtin_query_and_func_lines) {
    load(
        "queries;\r\n"
        "3;C;Column List for;C;Name;2000;Type;1000;Length;650;Scale;500;Nulls;500;Desc;3000;"
        "Default;2500;\r\n"
        "7:x;Zx;Explain;select 1;Plan;100:\"#,##0\";\r\n"
        "func;CHAR*;mid(:,1,5);;lcase(:);;ucase(:);;rcase(:);;left(:,5);;right(:,5);;"
        "instr(:,'x');INTEGER;trim(:);;len(:);INTEGER;\r\n");
    // A query line holds number, kind, title and SQL, then pairs of heading and width. Query 3 has
    // seven such pairs, hence seven columns, counted from 1.
    const prof_query& q = prof_queries[1][3];
    EXPECT_EQ(q.col_count, 7);
    EXPECT_EQ(q.kind, "C");
    EXPECT_EQ(q.title, "Column List for");
    EXPECT_EQ(q.cols[7].heading, "Default");
    EXPECT_EQ(q.cols[7].width, 2500);
    // One query of plain kind C serves both column slots; only the mark, "" or "0", tells the
    // slots apart.
    EXPECT_EQ(prof_hdr[1].col_queries[1], 3);
    EXPECT_EQ(prof_hdr[1].col_queries[2], 3);
    EXPECT_EQ(prof_hdr[1].col_query_marks[1], "");
    EXPECT_EQ(prof_hdr[1].col_query_marks[2], "0");
    // "7:x" is split at the colon into query number 7 and second kind x. The width "100:" is split
    // the same way into a width and a format without its quotes.
    EXPECT_EQ(prof_queries[1][7].kind2, "x");
    EXPECT_EQ(prof_queries[1][7].cols[1].format, "#,##0");
    EXPECT_EQ(prof_hdr[1].explain_queries[1], 7);

    // The func line has nine pairs of expression and result type. An empty second half, as after
    // mid(:,1,5), still closes its pair, so instr is number 7 and len number 9.
    ASSERT_EQ(prof_func_count[1], 9);
    const prof_func& instr = prof_funcs[1][7];
    EXPECT_EQ(instr.expr, "instr(:,'x')");
    // The function name is the expression up to its opening parenthesis.
    EXPECT_EQ(instr.func_name, "instr");
    EXPECT_EQ(instr.result_type, "INTEGER");
    EXPECT_EQ(prof_funcs[1][9].func_name, "len");
    EXPECT_EQ(prof_funcs[1][1].result_type, "");
    // The star of "CHAR*" is taken off the type name and kept in the starred flag.
    EXPECT_EQ(prof_funcs[1][1].type_name, "CHAR");
    EXPECT_TRUE(prof_funcs[1][1].starred);
    EXPECT_TRUE(messages().empty());
}

TEST_F(profile_loader, bad_lines_are_reported_and_the_load_goes_on) {
    // The comment and the blank line at the top count too, which makes the Bad line number 6.
    std::string path = load(
        "'comment\r\n"
        "\r\n"
        "menu1;&Show\r\n"
        "Tables;1;1;Z;\r\n"
        "Views;x;1;V;\r\n"    // field 2 not numeric: dropped silently
        "Bad;2;26;T;\r\n"     // line 6: reported, entry kept
        "menu2;abc;List\r\n"  // line 7
        "queries\r\n"
        "4;S;Cols;sql;Col;wide;\r\n"  // line 9
        "5;S;Fine;sql;A;10;\r\n");
    const std::vector<std::string> msgs = messages();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], "Error processing line 6 in file " + path +
                           "\rParameter 3 is out of range: 26\rBad;2;26;T;");
    EXPECT_EQ(msgs[1], "Error processing line 7 in file " + path +
                           "\rParameter 2 is not numeric: abc\rmenu2;abc;List");
    EXPECT_EQ(msgs[2],
              "Error processing line 9 in file " + path +
                  "\rLength field (parameter 6) not numeric: wide\r4;S;Cols;sql;Col;wide;");
    // Tables and Bad are kept; the dropped Views line leaves no gap, so Bad is entry 2. Its menu
    // set 26 is out of range and stays 0.
    EXPECT_EQ(prof_menu1_count[1], 2);
    EXPECT_EQ(prof_query_list[1][2].caption, "Bad");
    EXPECT_EQ(prof_query_list[1][2].menu_set, 0);
    // A width that is not a number leaves query 4 without columns, and the next query line is read
    // as usual.
    EXPECT_EQ(prof_queries[1][4].col_count, 0);
    EXPECT_EQ(prof_queries[1][5].col_count, 1);
}

TEST_F(profile_loader, a_full_table_stops_the_load) {
    std::string text = "queries\r\n1;S;One;sql;A;1;\r\n";
    for (int i = 0; i < 6; ++i) text += "tablist;a;b\r\n";
    text += "2;S;Two;sql;A;1;\r\n";
    std::string path = load(text);
    const std::vector<std::string> msgs = messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], "Error while loading system info in file " + path +
                           " (line number 8 Code=9 Desc=Too many tablist lines. Limit is 5");
    EXPECT_EQ(prof_queries[1][1].col_count, 1);
    EXPECT_EQ(prof_queries[1][2].col_count, 0);
    // The built-in menus were not added: the post-processing did not run.
    EXPECT_TRUE(prof_menu3[1][1].title.empty());
}

TEST_F(profile_loader, missing_empty_and_stopped_files) {
    load_system_info(1, dir_.file("none.cfg"));
    load("");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "Could not find database config file " + dir_.file("none.cfg") +
                                 "\rSystem started in default mode");
    EXPECT_NE(messages()[1].find("(line number 1 Code=62"), std::string::npos);

    // "'v6" ends the file early; the post-processing still runs.
    load("queries\n1;S;One;sql;A;1;\n'v6\n2;S;Two;sql;A;1;\n");
    EXPECT_EQ(prof_queries[1][2].title, "Text for query");  // the built-in menus took query 2
    EXPECT_EQ(prof_menu3[1][1].title, "query");
    // "'noparms" after the func lines still counts.
    load("func;X;f(:);\n'noparms\n");
    EXPECT_FALSE(prof_hdr[1].use_parms);
    // Still the two messages from the start of the test: neither a file that ends early nor a late
    // 'noparms is reported.
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(profile_loader, words_after_func_and_case_of_section_words) {
    load(
        "func;X;f(:);\n"
        "menu1;&Show\n"  // ignored after func
        "Tables;1;1;Z;\n"
        "type;VARCHAR();y;n;12;;\n"
        "obj;Table;T;1;\n"
        "objxref;9;5;A=B\n"
        "objxref;8;5;T=T;V\n"
        "sysquery;FK;12\n"
        "sysquery;dep;201\n");
    EXPECT_EQ(prof_menu1_count[1], 0);
    ASSERT_EQ(prof_type_count[1], 1);
    // The parentheses in "VARCHAR()" are not part of the DDL name.
    EXPECT_EQ(prof_types[1][1].ddl_name, "VARCHAR");
    EXPECT_EQ(prof_types[1][1].sql_type, 12);
    EXPECT_TRUE(prof_types[1][1].has_length);
    EXPECT_FALSE(prof_types[1][1].has_scale);
    EXPECT_EQ(prof_objs[1][1].name, "Table");
    EXPECT_EQ(prof_objxref[1][8].number, 5);
    EXPECT_EQ(prof_objxref[1][8].keys[0], "T");
    EXPECT_EQ(prof_objxref[1][8].values[0], "T");
    // "T=T" gives a key and a value; the "V" after it has no equal sign and adds no key.
    EXPECT_EQ(prof_objxref[1][8].keys[1], "");
    EXPECT_EQ(prof_hdr[1].fk_query, 12);
    // 201 is no valid query number, so the role stays unset at 0, while fk with 12 is taken.
    EXPECT_EQ(prof_hdr[1].dep_query, 0);

    load("menu1;&Show\nMenu1;1;1;T;\n");  // "Menu1" is no section word
    EXPECT_EQ(prof_menu1_count[1], 1);
    EXPECT_EQ(prof_query_list[1][1].caption, "Menu1");
}

TEST_F(profile_loader, menu_blocks_and_menu4_cross_references) {
    load(
        "menu3;2;Table Info;T;*\n"
        "Columns;3;1;\n"
        "Keys;4;\n"
        "menu3;2;Again;V\n"
        "Only;5;1;\n"
        "menu4;1;20x;Show deps;21;KEY\n"
        "menu4;1;22;23;IDX\n"
        "menu4;2;24;Plain\n"
        "menu4;2;25;Bad;x\n"
        "queries\n"
        "20;S;Q;sql;A;1;\n");
    // The second "menu3;2" line reopens the same block. It replaces the title and the object type
    // and overwrites item 1, but fields it does not give, such as the marker, keep their earlier
    // value.
    const prof_menu3_block& m = prof_menu3[1][2];
    EXPECT_EQ(m.title, "Again");
    EXPECT_EQ(m.obj_types[1], "V");
    EXPECT_EQ(m.marker, "*");
    EXPECT_EQ(m.captions[1], "Only");
    EXPECT_EQ(m.queries[1], "5");
    EXPECT_EQ(m.captions[2], "Keys");  // items after the new ones stay
    EXPECT_EQ(messages().size(), 1u);  // "Parameter 5 is not numeric: x"
    // The line with the bad field 5 is reported and still counts as an entry.
    ASSERT_EQ(prof_menu4_count[1], 4);
    // "20x" is split into query 20 and suffix x.
    EXPECT_EQ(prof_menu4[1][1].suffix, "x");
    EXPECT_EQ(prof_menu4[1][1].caption, "Show deps");
    // In "menu4;1;22;23;IDX" the fourth field is a number, so it is taken as the second query
    // instead of a caption.
    EXPECT_EQ(prof_menu4[1][2].query2, 23);
    // Built cross reference: one per run of entries of the same set.
    EXPECT_EQ(prof_objxref[1][1].number, 21);
    // Both entries of set 1 feed one cross reference: KEY and IDX are its keys 1 and 2, and its
    // number, 21, comes from the first entry.
    EXPECT_EQ(prof_objxref[1][1].keys[1], "KEY");
    EXPECT_EQ(prof_objxref[1][1].keys[2], "IDX");
    EXPECT_EQ(prof_menu4[1][1].target, "1");
    // Entry 3 is the first of set 2, which has no keys. Its target is the text "Plain" instead of
    // the number of a cross reference.
    EXPECT_EQ(prof_menu4[1][3].target, "Plain");
    // The menu3 item with pop menu 1 and no target takes set 1's target.
    EXPECT_EQ(prof_menu3[1][2].item_types[1], "1");
}

TEST_F(profile_loader, an_item_under_a_rejected_menu_line_stops_the_load) {
    std::string path = load("menu2;40;List\nItem;1;\nmenu2;1;Fine\n");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(
        messages()[1].find("Error while loading system info in file " + path + " (line number 2"),
        std::string::npos);
    EXPECT_EQ(prof_menu2[1][1].title, "");
}

TEST_F(profile_loader, builtin_menus_fill_the_last_free_places) {
    std::string text = "queries\n";
    // Fills queries 1 to 190 and menus 1 to 28, so that the built-in menus get 29 and 30 and their
    // four queries 191 to 194. The next free query is then 195.
    for (int q = 1; q <= 190; ++q) text += std::to_string(q) + ";S;Q;sql;A;1;\n";
    for (int m = 1; m <= 28; ++m) text += "menu3;" + std::to_string(m) + ";M;T\n";
    load(text);
    EXPECT_EQ(prof_menu3[1][29].title, "query");
    EXPECT_EQ(prof_menu3[1][30].title, "grd");
    EXPECT_EQ(prof_queries[1][191].title, "Text for query");
    EXPECT_EQ(prof_queries[1][192].title, "Contents of");
    EXPECT_EQ(prof_queries[1][193].title, "SQL for");
    EXPECT_EQ(prof_queries[1][194].title, "Details of");
    EXPECT_EQ(prof_queries[1][194].sql, "grd2");
    EXPECT_EQ(prof_queries[1][194].cols[2].heading, "Value");
    // The menu item points at the number its query really got. A fixed number would be wrong here,
    // since the place depends on what the profile left free.
    EXPECT_EQ(prof_menu3[1][30].queries[2], "194");
    EXPECT_EQ(find_free_query(1), 195);
}

}  // namespace
}  // namespace vyx
