/*
 * Checks that a profile written from one group's tables and read back gives the same tables again.
 * round_trip() loads a file into group 1, writes that group out, loads the result into group 2 and
 * compares the two field by field and as text. Both groups stay loaded afterwards, and the tests
 * go on to check single values against literals, because a value that the reader drops both times
 * would look equal in the comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "connect/conn_trace.h"
#include "connect/profile_loader.h"
#include "connect/profile_tables.h"
#include "connect/profile_writer.h"
#include "connect_fixture.h"

namespace vyx {
namespace {

class profile_writer : public test::connect_test {
  protected:
    // Reads path into group 1, writes it, reads the written file into
    // group 2 and checks that both groups hold the same tables.
    void round_trip(const std::string& path) {
        load_system_info(1, path);
        const std::string written = dir_.file("written.cfg");
        // write_profile() returns an empty string on success. A failing ASSERT leaves round_trip()
        // only, so the calling test still runs its own checks after it.
        ASSERT_EQ(write_profile(1, written), "");
        load_system_info(2, written);
        // Covers both loads, as the messages add up. front() is evaluated only when the check
        // fails, and then there is at least one message.
        EXPECT_TRUE(messages().empty()) << messages().front();
        expect_same_tables(1, 2);
        // The text also shows differences in the order of lines, which the comparison by fields
        // does not see.
        EXPECT_EQ(profile_text(1), profile_text(2));
    }

    // Tables with a fixed number of places are compared over all of them, used or not, so an entry
    // that moved to another number is found. Tables with a count are compared up to that count,
    // once the counts agree.
    static void expect_same_tables(int a, int b) {
        for (int q = 1; q <= max_prof_queries; ++q) {
            SCOPED_TRACE("query " + std::to_string(q));
            const prof_query &x = prof_queries[a][q], &y = prof_queries[b][q];
            EXPECT_EQ(x.sql, y.sql);
            EXPECT_EQ(x.kind, y.kind);
            EXPECT_EQ(x.kind2, y.kind2);
            EXPECT_EQ(x.title, y.title);
            EXPECT_EQ(x.schema_list, y.schema_list);
            // ASSERT, because the loop below runs to this count. It ends the whole comparison, not
            // just this query, and the trace names the query it stopped at.
            ASSERT_EQ(x.col_count, y.col_count);
            for (int c = 1; c <= x.col_count; ++c) {
                EXPECT_EQ(x.cols[c].heading, y.cols[c].heading);
                EXPECT_EQ(x.cols[c].width, y.cols[c].width);
                EXPECT_EQ(x.cols[c].format, y.cols[c].format);
            }
        }
        EXPECT_EQ(prof_menu1_title[a], prof_menu1_title[b]);
        for (int i = 1; i <= max_menu1_entries; ++i) {
            const prof_menu1_entry &x = prof_query_list[a][i], &y = prof_query_list[b][i];
            EXPECT_EQ(x.query, y.query);
            EXPECT_EQ(x.caption, y.caption);
            EXPECT_EQ(x.menu_set, y.menu_set);
            EXPECT_EQ(x.obj_type, y.obj_type);
            EXPECT_EQ(x.schema_flag, y.schema_flag);
            EXPECT_EQ(x.showif, y.showif);
        }
        for (int m = 1; m <= max_menu2_blocks; ++m) {
            const prof_menu2_block &x = prof_menu2[a][m], &y = prof_menu2[b][m];
            EXPECT_EQ(x.title, y.title);
            // These fields are whole containers, so one comparison covers every item of the block,
            // the empty places included.
            EXPECT_EQ(x.queries, y.queries);
            EXPECT_EQ(x.captions, y.captions);
            EXPECT_EQ(x.obj_types, y.obj_types);
            EXPECT_EQ(x.showifs, y.showifs);
        }
        for (int m = 1; m <= max_menu3_blocks; ++m) {
            const prof_menu3_block &x = prof_menu3[a][m], &y = prof_menu3[b][m];
            EXPECT_EQ(x.title, y.title);
            EXPECT_EQ(x.obj_types, y.obj_types);
            EXPECT_EQ(x.marker, y.marker);
            EXPECT_EQ(x.queries, y.queries);
            EXPECT_EQ(x.captions, y.captions);
            EXPECT_EQ(x.pop_menus, y.pop_menus);
            EXPECT_EQ(x.item_types, y.item_types);
            EXPECT_EQ(x.showifs, y.showifs);
        }
        ASSERT_EQ(prof_menu4_count[a], prof_menu4_count[b]);
        for (int e = 1; e <= prof_menu4_count[a]; ++e) {
            const prof_menu4_entry &x = prof_menu4[a][e], &y = prof_menu4[b][e];
            EXPECT_EQ(x.set_no, y.set_no);
            EXPECT_EQ(x.caption, y.caption);
            EXPECT_EQ(x.query, y.query);
            EXPECT_EQ(x.query2, y.query2);
            EXPECT_EQ(x.text2, y.text2);
            EXPECT_EQ(x.suffix, y.suffix);
        }
        const prof_header &x = prof_hdr[a], &y = prof_hdr[b];
        EXPECT_EQ(x.col_queries, y.col_queries);
        EXPECT_EQ(x.col_query_marks, y.col_query_marks);
        // The braced list needs pointers to members of one single type, so a new header field of
        // that type belongs in it, while fields of other types are compared one by one below.
        for (auto field : {&prof_header::a_query, &prof_header::b_query, &prof_header::u_query,
                           &prof_header::r_query, &prof_header::w_query, &prof_header::proc_query,
                           &prof_header::key_query, &prof_header::tablist_count,
                           &prof_header::explain_query_count, &prof_header::fk_query,
                           &prof_header::dep_query, &prof_header::uniq_query,
                           &prof_header::explainlist_query, &prof_header::explaincost_query})
            EXPECT_EQ(x.*field, y.*field);
        EXPECT_EQ(x.use_parms, y.use_parms);
        EXPECT_EQ(x.use_proc_query, y.use_proc_query);
        EXPECT_EQ(x.explain_queries, y.explain_queries);
        EXPECT_EQ(x.db2advis_cmd, y.db2advis_cmd);
        EXPECT_EQ(x.db2exfmt_cmd, y.db2exfmt_cmd);
        EXPECT_EQ(x.dbms_line, y.dbms_line);
        EXPECT_EQ(x.dblist_query, y.dblist_query);
        EXPECT_EQ(x.explain_sql, y.explain_sql);
        EXPECT_EQ(x.explain_values, y.explain_values);
        // What the loader added by itself has to land in the same places on both reads, as the
        // written file leaves those additions out.
        EXPECT_EQ(x.added_menu3, y.added_menu3);
        EXPECT_EQ(x.added_queries, y.added_queries);
        ASSERT_EQ(prof_func_count[a], prof_func_count[b]);
        for (int f = 1; f <= prof_func_count[a]; ++f) {
            EXPECT_EQ(prof_funcs[a][f].type_name, prof_funcs[b][f].type_name);
            EXPECT_EQ(prof_funcs[a][f].expr, prof_funcs[b][f].expr);
            EXPECT_EQ(prof_funcs[a][f].result_type, prof_funcs[b][f].result_type);
            EXPECT_EQ(prof_funcs[a][f].starred, prof_funcs[b][f].starred);
        }
        ASSERT_EQ(prof_const_count[a], prof_const_count[b]);
        for (int c = 1; c <= prof_const_count[a]; ++c) {
            EXPECT_EQ(prof_consts[a][c].type_name, prof_consts[b][c].type_name);
            EXPECT_EQ(prof_consts[a][c].value, prof_consts[b][c].value);
        }
        for (int o = 1; o <= max_prof_objs; ++o) {
            EXPECT_EQ(prof_objs[a][o].name, prof_objs[b][o].name);
            EXPECT_EQ(prof_objs[a][o].code, prof_objs[b][o].code);
            EXPECT_EQ(prof_objs[a][o].number, prof_objs[b][o].number);
        }
        for (int n = 1; n <= max_objxrefs; ++n) {
            EXPECT_EQ(prof_objxref[a][n].number, prof_objxref[b][n].number);
            EXPECT_EQ(prof_objxref[a][n].keys, prof_objxref[b][n].keys);
        }
        ASSERT_EQ(prof_displaycol_count[a], prof_displaycol_count[b]);
        for (int d = 1; d <= prof_displaycol_count[a]; ++d)
            EXPECT_EQ(prof_displaycol[a][d].col_b, prof_displaycol[b][d].col_b);
        for (int t = 1; t <= x.tablist_count; ++t)
            EXPECT_EQ(prof_tablist[a][t].name2, prof_tablist[b][t].name2);
        // Types that came from a profile, matched by name.
        for (int t = 1; t <= prof_type_count[a]; ++t) {
            const prof_type& pa = prof_types[a][t];
            // Types that did not come from a profile line are not the writer's business, so they
            // are not expected in the other group.
            if (!pa.from_profile) continue;
            bool found = false;
            for (int u = 1; u <= prof_type_count[b]; ++u) {
                const prof_type& pb = prof_types[b][u];
                // Matching by name leaves the order open: the same type may stand at another index
                // in the second group. Only a name that is absent altogether fails the found
                // check.
                if (pb.type_name != pa.type_name) continue;
                found = true;
                EXPECT_EQ(pa.ddl_name, pb.ddl_name);
                EXPECT_EQ(pa.sql_type, pb.sql_type);
                EXPECT_EQ(pa.has_length, pb.has_length);
                EXPECT_EQ(pa.has_scale, pb.has_scale);
                EXPECT_EQ(pa.two_params, pb.two_params);
            }
            EXPECT_TRUE(found) << pa.type_name;
        }
    }
};

// Every kind of line the reader takes, with the values the writer used to
// drop: show-if fields, dblist, explain, displaycol, schemalist, dbms, the
// sysquery roles uniq, explainlist and explaincost, type display names and
// menu4 entries past the twentieth.
TEST_F(profile_writer, every_line_kind_survives_write_and_read) {
    // The first two lines begin like comments but are switches: they turn use_parms off and
    // use_proc_query on, as the last checks show. Query 3 has a semicolon inside quotes in its
    // SQL, which must not end the field. In "Keys;5;;T;" and "explain <sql>;a;;c;" an empty field
    // in the middle has to keep its place.
    std::string text =
        "'noparms\r\n'vyxprocparms\r\n"
        "menu1;&Show\r\n"
        "&Tables;1;1;Z;Y;dbms=P\r\n"
        "&Roles;2;2;U;N;\r\n"
        "menu2;1;Table List;\r\n"
        "All;1;;admin\r\n"
        "Views;3;V;\r\n"
        "menu2;2;Roles;\r\n"
        "Roles;2;\r\n"
        "menu3;1;Table Info;T;X;*;\r\n"
        "Columns;4;\r\n"
        "Keys;5;;T;\r\n"
        "Deps;6;2;;has=1\r\n"
        "menu4;2;5;Tab;6;TAB;\r\n"  // a menu4 line inside a block
        "-;1;\r\n"
        "queries;\r\n"
        "1;L;Tables within;select a, b from t where s = ?;Name;2000;Type;1:ascii;\r\n"
        "2;S;Roles;select r from roles;Role;1500;\r\n"
        "3;L;Views within;select v from views where x = ';';View;2000;\r\n"
        "4;C1;Columns of;O;Name;2000;\r\n"
        "5:x;K;Keys of;select k from keys(?, ?);Key;1000;\r\n"
        "6;B;Deps of;B;Dep;1000;\r\n"
        "7;Z;Plan;explain <sql>;Step;500:\"fmt;80\";\r\n"
        "8;W;DDL for;select ddl();Text;2000;\r\n"
        "9;F;Deps;select 1;A;1;\r\n"
        "schemalist;1;and s in (<schemalist>)\r\n"
        "sysquery;fk;5;\r\nsysquery;dep;6;\r\nsysquery;uniq;5;\r\n"
        "sysquery;explainlist;7;\r\nsysquery;explaincost;8;\r\n"
        "dbms;begin dbms_output.enable; end;\r\n"
        "dblist;select name from dbs;\r\n"
        "explain;explain <sql>;a;;c;\r\n"
        "displaycol;TAB;name;\r\n"
        "db2advis;advis -d;\r\ndb2exfmt;exfmt -d;\r\n"
        "tablist;tabs;select t from x;\r\n"
        "objxref;1;2;TAB=T;;VIEW=V;\r\n"
        "obj;Table;T;1;\r\nobj;View;V;2;\r\n"
        "type;numeric(p,s);y;y;2;decimal;y\r\n"
        "type;text;n;n;-1\r\n";
    // Spreads 24 entries over the sets: i = 1 goes to set 2, i = 19 to set 20, i = 20 to set 1 and
    // i = 24 to set 5. With the menu4 line above that makes 25, and Item24 is the last of them.
    for (int i = 1; i <= 24; ++i)
        text += "menu4;" + std::to_string(i % 20 + 1) + ";9;Item" + std::to_string(i) + ";\r\n";
    // Stands last because the reader ignores menu lines once a func line has been seen.
    text +=
        "func;CHAR*;mid(:,1,5);;len(:);INTEGER;\r\n"
        "func;DATE;year(:);INTEGER;\r\n"
        "const;BIT;True;False;\r\n";
    round_trip(write("rich.cfg", text));
    EXPECT_EQ(prof_query_list[2][1].showif, "dbms=P");
    EXPECT_EQ(prof_menu2[2][1].showifs[1], "admin");
    EXPECT_EQ(prof_menu3[2][1].showifs[3], "has=1");
    EXPECT_EQ(prof_menu3[2][1].item_types[2], "T");
    // The "-" item follows the menu4 line and still becomes item 4 of the block, so a menu4 line
    // does not close the block around it.
    EXPECT_EQ(prof_menu3[2][1].captions[4], "-");
    // The closing semicolon is cut off here, whereas the dbms line below is kept to its very end,
    // with the semicolons of its statements.
    EXPECT_EQ(prof_hdr[2].dblist_query, "select name from dbs");
    EXPECT_EQ(prof_hdr[2].dbms_line, "begin dbms_output.enable; end;");
    EXPECT_EQ(prof_hdr[2].explain_values[3], "c");
    // Query 5 has three roles at once: fk, uniq and key query. The writer has to keep each of
    // them.
    EXPECT_EQ(prof_hdr[2].uniq_query, 5);
    EXPECT_EQ(prof_hdr[2].explaincost_query, 8);
    EXPECT_EQ(prof_hdr[2].key_query, 5);
    // The reader stores kind K as M and kind B as O. The written line must lead back to the same
    // stored kind and to the same role, such as key_query 5.
    EXPECT_EQ(prof_queries[2][5].kind, "M");
    EXPECT_EQ(prof_queries[2][6].kind, "O");
    // The quotes protect the semicolon: "500:" with the quoted text gives width 500 and the format
    // fmt;80 instead of two fields.
    EXPECT_EQ(prof_queries[2][7].cols[1].format, "fmt;80");
    EXPECT_EQ(prof_queries[2][1].schema_list, "and s in (<schemalist>)");
    EXPECT_EQ(prof_menu4_count[2], 25);
    EXPECT_EQ(prof_menu4[2][25].caption, "Item24");
    EXPECT_FALSE(prof_hdr[2].use_parms);
    EXPECT_TRUE(prof_hdr[2].use_proc_query);
}

// The menus and queries the loader adds are not written, so a written
// profile read again does not hold them twice.
TEST_F(profile_writer, loader_additions_are_left_out) {
    // One menu and one query, so the loader's own two menus go to 2 and 3 right behind them.
    round_trip(write("small.cfg",
                     "menu1;&Show\r\nTables;1;1;T;\r\nmenu3;1;Table Info;T;\r\nCols;1;\r\n"
                     "queries;\r\n1;L;Tables;select 1;Name;100;\r\n"));
    const std::string text = profile_text(2);
    // The profile's only block is number 1, so any "menu3;2;" in the text would have to be an
    // addition of the loader.
    EXPECT_EQ(text.find("menu3;2;"), std::string::npos);
    EXPECT_EQ(text.find("grd"), std::string::npos);
    EXPECT_EQ(text.find(";query;"), std::string::npos);
    EXPECT_EQ(prof_menu3[2][2].title, "query");
    EXPECT_EQ(prof_menu3[2][3].title, "grd");
    // Had the additions been written, the second read would have added them once more and block 4
    // would be in use.
    EXPECT_TRUE(prof_menu3[2][4].title.empty());
}

TEST_F(profile_writer, shipped_profiles_survive_write_and_read) {
    for (const char* name : {"postgresql", "mysql", "sqlite"}) {
        SCOPED_TRACE(name);
        round_trip(shipped_data_dir() + "/profiles/" + name + ".cfg");
        // An empty profile would survive the round trip as well. These checks make sure that the
        // shipped file was really read and fills the menus and query roles.
        EXPECT_GT(prof_menu1_count[1], 2);
        EXPECT_EQ(prof_menu3[1][1].title, "Table Info");
        EXPECT_EQ(prof_menu3[1][2].title, "View Info");
        EXPECT_GT(prof_hdr[1].fk_query, 0);
        EXPECT_GT(prof_hdr[1].uniq_query, 0);
        EXPECT_GT(prof_hdr[1].w_query, 0);
        // All three shipped profiles keep their key query at number 7.
        EXPECT_EQ(prof_hdr[1].key_query, 7);
    }
}

}  // namespace
}  // namespace vyx
