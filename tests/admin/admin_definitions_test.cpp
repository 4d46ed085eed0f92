// The admin definition tables and file, the action lookups, ShowIf lists
// and the object builder, on small definition files of the test folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_window_open.h"
#include "admin_unit_fixture.h"
#include "connect/connect_hooks.h"
#include "core/conn_table.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Feeds small definition texts to the loader and checks what the tables, lookups, ShowIf test,
// object builder and window dispatch make of them. The load helper writes the text to a file in
// the test folder and reads it into group 1, replacing the tables or, with append, adding to them
// as a user file. Entries are numbered from 1 in the order they are read, so a number expected in
// a test is the entry's place in the texts loaded before it. Problems are also reported as
// messages in the host's transcript, which a test clears before the step whose messages it counts.
class adm_defs : public test::admin_unit_test {
  protected:
    void SetUp() override { admin_unit_test::SetUp(); }
    // Loads text as group 1's main file.
    std::string load(const std::string& text, bool append = false,
                     const std::string& name = "main_adm.cfg") {
        return adm_load_info(1, write(name, text), 1, append);
    }
};

TEST_F(adm_defs, reads_records_by_the_line_rules) {
    load(
        "' a comment;action;x\r\n"
        "action;table,obj;Table;tab;prop;hasschema;image=tab;CAPTION=Table <fullname>;\r\n"
        "\t(n=name,stype=n);\r\n"
        "  'quoted;\r\n"
        "query;7;select 1;ignored\r\n"
        "query;0;zero\r\nquery;121;too far\r\nquery;7.5;later\r\n"
        "ddl;3;create x;\r\n"
        "action;a,b,,c;Five;none;new\r\n"
        "action;k1,k2,k3,k4,k5,k6;Six;none;new;image=pic;seven\r\n");
    const adm_group_tables& t = adm_tables(1);
    // The first line starts with a quote mark and is a comment as a whole, so the "action" inside
    // it makes no entry.
    ASSERT_EQ(t.action_count, 3);
    const adm_action& a = t.actions[1];
    EXPECT_EQ(a.key_count, 2);
    EXPECT_EQ(a.show_if, "hasschema");
    EXPECT_EQ(a.image, "tab");
    // An action's lines are what follows its fixed fields, on the same file line or on the lines
    // after it, up to the next record. Here that is one line from the record itself and two from
    // below it.
    ASSERT_EQ(a.line_count, 3);
    EXPECT_EQ(a.line(1), "CAPTION=Table <fullname>");
    EXPECT_EQ(a.line(2), "(n=name,stype=n)");
    // The blanks before the quote mark keep this line from being a comment. They are then trimmed
    // off, and the quote mark stays in the text.
    EXPECT_EQ(a.line(3), "'quoted");
    EXPECT_EQ(t.main_queries[7], "select 1");  // 7.5 rounds to 8
    EXPECT_EQ(t.main_queries[8], "later");
    // Numbers 0 and 121 are left out, so the highest query is the one 7.5 was rounded to.
    EXPECT_EQ(t.max_query, 8);
    EXPECT_EQ(t.ddl[3], "create x");
    // The key list "a,b,,c" ends at its first empty key, so c is not read.
    EXPECT_EQ(t.actions[2].key_count, 2);
    EXPECT_EQ(t.actions[2].line_count, 0);
    EXPECT_EQ(t.actions[3].keys[4], "k5");
    EXPECT_EQ(t.actions[3].show_if, "");
    // "image=pic" stands in the ShowIf place but is not kept as a condition, and the field after
    // it gives the image. That field may carry "image=" or not: "image=tab" gave "tab" above and
    // "seven" is taken as it is.
    EXPECT_EQ(t.actions[3].image, "seven");
    EXPECT_TRUE(t.loaded);
}

TEST_F(adm_defs, bounds_of_the_file) {
    std::string text;
    // One action more than a group holds. A251 is dropped and A250 stays the last entry.
    for (int i = 1; i <= 251; ++i) text += "action;k;A" + std::to_string(i) + ";none;x\r\nL=1\r\n";
    load(text);
    EXPECT_EQ(adm_tables(1).action_count, 250);
    EXPECT_EQ(adm_tables(1).actions[250].action_name, "A250");

    std::string lines = "action;k;Long;none;x\r\n";
    for (int i = 1; i <= 66; ++i) lines += "L" + std::to_string(i) + "=1\r\n";
    lines += "action;k;After;none;x\r\nquery;40000;q\r\nquery;2;kept\r\n";
    host_.transcript.clear();
    load(lines);
    // The 66th line and the out-of-range query number are reported with the
    // file and line; the rest of the file loads.
    const auto msgs = messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[0].find("main_adm.cfg (line number 67"), std::string::npos) << msgs[0];
    EXPECT_NE(msgs[1].find("(line number 69"), std::string::npos) << msgs[1];
    EXPECT_EQ(adm_tables(1).action_count, 2);
    EXPECT_EQ(adm_tables(1).actions[1].line_count, 65);
    EXPECT_EQ(adm_tables(1).actions[2].action_name, "After");
    EXPECT_EQ(adm_tables(1).main_queries[2], "kept");

    host_.transcript.clear();
    // A line before the first action has no entry to belong to. It is reported, and the action
    // after it still becomes entry 1.
    load("L=1\r\naction;k;Ok;none;x\r\n");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("(line number 1"), std::string::npos);
    EXPECT_EQ(adm_tables(1).action_count, 1);
}

TEST_F(adm_defs, save_and_reread_give_the_same_tables) {
    load(
        "action;table,obj;Table;tab;prop;hasschema;image=tab;CAPTION=T;(n=a,m=n);\r\n"
        "action;sql;Create Table;tab;new;;;obj=table;mode=new;\r\n"
        "ddl;2;create <x>;\r\nquery;1;select 1;\r\nquery;3;select 3;\r\n");
    // Appended, these become entries 3 and 4. Entry 3 repeats entry 2 word for word, and query 3
    // goes to the user's queries beside the main one.
    load(
        "action;sql;Create Table;tab;new;;;obj=table;mode=new;\r\n"
        "action;sql;Mine;none;new;;;X=1;\r\nquery;3;user 3;\r\n",
        true, "main_adm_usr.cfg");
    // Copied by value, as the reloads below replace the live tables.
    adm_group_tables before = adm_tables(1);
    adm_get_actions_for_type(1, 1, "sql", 10);  // records the override
    const std::string main = dir_.file("again_adm.cfg"), user = dir_.file("again_adm_usr.cfg");
    EXPECT_EQ(adm_save_info(1, main, false), "");
    EXPECT_EQ(adm_save_info(1, user, true), "");
    adm_load_info(1, main, 1, false);
    adm_load_info(1, user, 1, true);
    const adm_group_tables& after = adm_tables(1);
    // The unchanged user copy of "Create Table" is not written again.
    ASSERT_EQ(after.action_count, 3);
    // "Mine" was entry 4 before the save and moves up to 3. That is why the loop below compares
    // just the two main entries by number.
    EXPECT_EQ(after.actions[3].action_name, "Mine");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(after.actions[i].lines, before.actions[i].lines);
        EXPECT_EQ(after.actions[i].keys, before.actions[i].keys);
        EXPECT_EQ(after.actions[i].image, before.actions[i].image);
    }
    EXPECT_EQ(after.main_queries, before.main_queries);
    EXPECT_EQ(after.user_queries, before.user_queries);
    EXPECT_EQ(after.ddl, before.ddl);
    // Query 2 was never defined, yet the gap between 1 and 3 is written as an empty record.
    EXPECT_EQ(test::read_file_bytes(main).find("query;2;;\r\n") != std::string::npos, true);

    // A ";" in a text is refused naming the entry; the file stays whole.
    const std::string old = test::read_file_bytes(main);
    // Sets the line directly on the entry instead of through the editor's calls, so the save
    // itself has to find the ";".
    adm_entry(1, 1).set_line(1, "CAPTION=a;b");
    host_.transcript.clear();
    const std::string err = adm_save_info(1, main, false);
    EXPECT_NE(err.find("action 1 (Table) line 1"), std::string::npos) << err;
    EXPECT_EQ(test::read_file_bytes(main), old);

    // A user file that would get nothing is deleted.
    adm_reset_state();
    load("action;k;A;none;x\r\n");
    // The file written by the earlier save is still there, so its absence afterwards shows that
    // this call removed it.
    adm_save_info(1, user, true);
    EXPECT_FALSE(std::filesystem::exists(user));
}

// Compares the built line as a whole, so the order of its parts counts too. In the first call the
// id differs from the name only in case and the rest are defaults, which leaves the name alone. In
// the second, the empty mandatory flag becomes m=n, the single "n" for show is spread to "nnnn",
// and commas inside texts become <c>.
TEST_F(adm_defs, parm_line_leaves_out_defaults) {
    EXPECT_EQ(adm_build_parm_line("name", "NAME", "", "", "", "", "y", "0", "c", "1", "", "", "",
                                  "yyyy", "", "", "", "", "y", "", ""),
              "(n=name)");
    EXPECT_EQ(adm_build_parm_line("n", "i", "<Q1.a>", "t", "(a,b)", "d", "", "y", "n", "2", "a,b",
                                  "f", "x,y", "n", "s", "v:ge:9", "e", "ae", "n", "w", "c"),
              "(n=n,id=i,s=<Q1.a>,t=t,v=(a,b),def=d,m=n,ro=y,d=n,f=2,desc=a<c>b,form=f,"
              "asql=x<c>y,show=nnnn,stype=s,showif=v:ge:9,en=e,alten=ae,comp=n,warn=\"w\","
              "crit=\"c\")");
}

TEST_F(adm_defs, lookups_apply_user_overrides) {
    load(
        "action;table;Props;tab;prop;;;X=1;\r\n"
        "action;Table;Other;tab;prop;\r\n"
        "action;table;Old;tab;prop;v:ge:10;\r\n"
        "action;table,x,table;Twice;tab;prop;\r\n"
        "action;obj;Table;tab;prop;;;mode=NEW;MODE = x;\r\n"
        "action;sql;Create Index;sing;new;;;obj=pk;\r\n"
        "action;;Gone;none;new;\r\n");
    load(
        "action;table;Props;tab;prop;;;X=2;\r\naction;table;Props;tab;prop;;;X=3;\r\n"
        "action;obj;Table;tab;prop;\r\n",
        true, "u.cfg");
    const auto list = adm_get_actions_for_type(1, 1, "table", 50);
    // Entry 8 is the user's copy of 1 and takes its place. Entry 2 is left out because its key
    // "Table" differs in case, and 3 because of its version condition. Entry 4 names the key twice
    // and is listed twice. Entry 9, a second user copy of the same action, finds 1 already
    // replaced and is added at the end.
    EXPECT_EQ(list, (std::vector<int>{8, 4, 4, 9}));
    EXPECT_EQ(adm_entry(1, 8).replaces, 1);
    EXPECT_EQ(adm_get_actions_for_type(1, 1, "table", 2).size(), 2u);
    // Unlike the keys above, the object's name is matched without regard to case. The user's entry
    // 10 is found in place of 5.
    EXPECT_EQ(adm_get_act_for_obj(1, 1, "TABLE"), 10);
    EXPECT_EQ(adm_entry(1, 10).replaces, 5);
    // Entry 5 has two mode lines. The first one counts, and its value keeps its case.
    EXPECT_EQ(adm_get_oneparm(1, 5, "mode"), "NEW");
    // Entry 7 is a "new" action too, but it has no key and is not listed.
    EXPECT_EQ(adm_get_new_actions(1, 1, 50), (std::vector<int>{6}));
    EXPECT_EQ(adm_get_action_objtype(1, 6), "key");
    // Without an obj= line the type is the action's name in lower case, "Props" giving "props".
    // Entry 6 above has obj=pk, which is reported as "key".
    EXPECT_EQ(adm_get_action_objtype(1, 1), "props");
}

TEST_F(adm_defs, showif_lists) {
    struct row {
        double ver;
        const char* list;
        bool holds;
    };
    // A list holds when one of its items does, and an unknown or incomplete item counts as false.
    // The results fit a "v" number rounded to a whole one, halves to the even side, against the
    // full version: 8.5 becomes 8, so 8.2 passes ge, and 9.5 becomes 10, so 9.2 fails gt. "ve"
    // compares the main version alone and "vd" keeps the decimals. In the six-item row the last
    // item would hold, but it is past the part that is read.
    const row rows[] = {
        {9.2, "v:ge:9", true},
        {9.2, "v:eq:9", false},
        {9.2, "v:ve:9", true},
        {9.2, "vd:eq:9.2", true},
        {9.2, "vd:gt:9.1", true},
        {9.2, "v:gt:9.5", false},
        {8.2, "v:ge:8.5", true},
        {8.2, "V:GE:8", true},
        {9.2, "v:ge:9,foo:bar", true},
        {9.2, "foo:bar", false},
        {9.2, "v", false},
        {9.2, "v:xx:9", false},
        {9.2, "", false},
        {1, "a,b,c,d,e,hasschema", false},
        {1, "hasschema", true},
        {1, "hasschema,v:ge:10", true},
    };
    for (const row& r : rows) {
        conns[1].dbms_ver_num = r.ver;
        EXPECT_EQ(adm_showif(1, r.list), r.holds) << r.list << " " << r.ver;
    }
    // "hasschema" depends on the connection's schema term and not on its version.
    conns[1].schema_term.clear();
    EXPECT_FALSE(adm_showif(1, "hasschema"));
    host_.transcript.clear();
    EXPECT_FALSE(adm_showif(0, "v:ge:1,foo"));
    // The list has two items, but the bad connection number is reported once.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(adm_defs, builds_an_object_tree) {
    load(
        "action;obj;table;tab;prop;;;CAPTION=Table <fullname>;"
        "(n=Schema,stype=s,s=<Q1.schema>);(N=name,stype=n,comp=y,s=<Q1.name>);"
        "(n=kind,id=k,v=(Table:T:\"BASE TABLE\",View,Other::x,d:,c:p:q),def=T,m=N,f=2.5);"
        "Q1=12(<$1>,<$2>),concat(1,2),concatd(<b>-<b>),runif(hasschema:eq:y);"
        "Q2=[v:ge:9,14,15];SQL=(create <name>,,redef <name>);SQL=plain;"
        "SECTION=(Cols,,nnyy);SECTION=(Keys,Grid,);"
        "SUBOBJ=(columns,(<name>,<schema>),,n);RELOBJ=(index,(<schema>,<name>),(2,3),(2,1));"
        "RELOBJ=(parent,3,,,,y);FILTER=N;FAV=Y;CREPL=y;CREPL=n;ADDSQL=a;ADDSQL=b;ADDSQL=c;"
        "AUTH=(tabauth,x);title=the sql <$$1> thing;\r\n"
        "action;obj;columns;none;x;;;(n=col,s=<Q1.1>);(n=type);\r\n"
        "action;obj;index;sing;x;;;CAPTION=Index;(n=iname);SUBOBJ=(columns);\r\n"
        "action;obj;parent;tab;x;;;RELOBJ=(index,1);\r\n"
        "action;obj;tabauth;auth;x;;;(n=grantee,stype=u);(n=select,stype=a);\r\n"
        "action;table;Properties;tab;prop;;;obj=table;objparms=main,x;mode=;\r\n");
    admobj o;
    // Entry 6 has no parameters of its own. Its obj=table leads to entry 1, whose definition is
    // built, while the mode and objparms come from entry 6.
    ASSERT_TRUE(o.get_parms(1, 1, 6));
    EXPECT_EQ(o.ActionNo, 1);
    // The empty "mode=" line does not count, so the mode comes from the entry's own field.
    EXPECT_EQ(o.Mode, "prop");
    // <$$1> is replaced by the first of objparms, "main", and the title is then put in capitals
    // word by word, with SQL as a whole.
    EXPECT_EQ(o.title, "The SQL Main Thing");
    ASSERT_EQ(o.parm_count(), 3);
    EXPECT_TRUE(o.ParmOK(3));
    // Parameters are numbered from 1, so both 0 and one past the last are refused.
    EXPECT_FALSE(o.ParmOK(0));
    EXPECT_FALSE(o.ParmOK(4));
    // The schema and name parameters are found by their stype codes s and n, not by their position
    // or caption.
    EXPECT_EQ(o.Schema_Parmno, 1);
    EXPECT_EQ(o.Name_Parmno, 2);
    const admparm& name = o.parm(2);
    EXPECT_EQ(name.parmname, "name");
    EXPECT_EQ(name.Do_Compare, "y");
    EXPECT_EQ(name.SectionNo, 0);
    const admparm& kind = o.parm(3);
    EXPECT_EQ(kind.id, "k");
    EXPECT_FALSE(kind.mand);
    // The whole part of f=2.5 is the section number. A parameter without f= has 0, as above.
    EXPECT_EQ(kind.SectionNo, 2);
    // Each value is display:pass:database. "View" has no second part and "Other::x" an empty one,
    // so the display text is passed for both. The quotes round "BASE TABLE" are taken off.
    EXPECT_EQ(kind.num_datavals, 5);
    EXPECT_EQ(kind.dataval_array_dispval.get(1), "Table");
    EXPECT_EQ(kind.dataval_array_passval.get(1), "T");
    EXPECT_EQ(kind.dataval_array_dbsval.get(1), "BASE TABLE");
    EXPECT_EQ(kind.dataval_array_passval.get(2), "View");
    EXPECT_EQ(kind.dataval_array_passval.get(3), "Other");
    EXPECT_EQ(kind.dataval_array_dbsval.get(3), "x");
    // Reading past the last value gives an empty text.
    EXPECT_EQ(kind.dataval_array_dispval.get(21), "");
    EXPECT_TRUE(o.parm(1).in_caption == false);
    ASSERT_EQ(o.queries.size(), 2u);
    const admquery& q = *o.queries[0];
    EXPECT_EQ(q.Query, "12");
    EXPECT_EQ(q.Parms.get(1), "<$1>");
    EXPECT_EQ(q.Parms.get(2), "<$2>");
    EXPECT_EQ(q.concat, "1,2");
    // <b> stands for a blank, which a definition line could not otherwise show at the ends of a
    // delimiter.
    EXPECT_EQ(q.concat_delim, " - ");
    EXPECT_EQ(q.runif, "hasschema:eq:y");
    // The choice by version stays in the text as written; building the object does not settle it.
    EXPECT_EQ(o.queries[1]->Query, "[v:ge:9,14,15]");
    ASSERT_EQ(o.sql.size(), 2u);
    // In the bracketed form the first part is the create text and the third the redefine text.
    // Without brackets the whole text is the create statement.
    EXPECT_EQ(o.sql[0]->sqlddl, "create <name>");
    EXPECT_EQ(o.sql[0]->sqlredef, "redef <name>");
    EXPECT_EQ(o.sql[1]->sqlddl, "plain");
    ASSERT_EQ(o.sections.size(), 2u);
    // The middle part of SECTION is its style. An empty last part means shown in all four places,
    // "yyyy".
    EXPECT_EQ(o.sections[0]->style, "");
    EXPECT_EQ(o.sections[0]->showsection, "nnyy");
    EXPECT_EQ(o.sections[1]->showsection, "yyyy");
    ASSERT_EQ(o.SubObjects.size(), 1u);
    EXPECT_EQ(o.SubObjects[0]->pass_parm.get(2), "<schema>");
    EXPECT_FALSE(o.SubObjects[0]->mand);
    ASSERT_TRUE(o.GetSubObject(1));
    EXPECT_EQ(o.GetSubObject(1)->ParentObj, &o);
    EXPECT_EQ(o.GetSubObject(2), nullptr);
    ASSERT_EQ(o.RelObjects.size(), 2u);
    const admrelobj& r = *o.RelObjects[0];
    // The second part of RELOBJ is either a query number or a list of parameters. Here it is a
    // list, so the query number stays "0".
    EXPECT_EQ(r.get_list_queryno, "0");
    EXPECT_EQ(r.get_list_parm.get(2), "<name>");
    // The last list, (2,1), maps by position: the first parameter takes column 2 and the second
    // column 1. Positions not given read as 0.
    EXPECT_EQ(r.pass_col.get(1), 2);
    EXPECT_EQ(r.pass_col.get(2), 1);
    EXPECT_EQ(r.pass_col.get(3), 0);
    EXPECT_EQ(r.pass_col.get(11), 0);
    ASSERT_TRUE(r.relobj);
    ASSERT_EQ(r.relobj->SubObjects.size(), 1u);
    EXPECT_TRUE(r.relobj->SubObjects[0]->subobj);  // a related object builds its sub-objects
    EXPECT_TRUE(o.RelObjects[1]->is_parent);
    // The parent names a related object of its own, which is recorded but not built, so the tree
    // ends one level of related objects down.
    EXPECT_TRUE(o.RelObjects[1]->relobj->RelObjects[0]->relobj == nullptr);
    EXPECT_TRUE(o.DoFilter);
    EXPECT_FALSE(o.Fav_CopyList);
    // CREPL is given twice and the later "n" stands.
    EXPECT_FALSE(o.UseCreateReplace);
    EXPECT_EQ(o.AddSQL.get(2), "b");
    // Two ADDSQL texts are kept, and the third reads as empty.
    EXPECT_EQ(o.AddSQL.get(3), "");
    ASSERT_TRUE(o.Auth_ObjId);
    EXPECT_EQ(o.Auth_Parms.get(1), "<schema>");
    EXPECT_EQ(o.Auth_Parms.get(5), "");
}

TEST_F(adm_defs, build_failures) {
    load(
        "action;obj;self;tab;x;;;RELOBJ=(self,1);\r\n"
        "action;obj;sub;tab;x;;;SUBOBJ=(sub);MON=(m,Cap,sub,\"q\");\r\n"
        "action;obj;bad;tab;x;;;SUBOBJ=(nothing);\r\n"
        "action;x;Go;tab;x;;;obj=missing;\r\n");
    {
        admobj o;
        host_.transcript.clear();
        // The related object is the object itself. The inner build detects this and fails first,
        // then the outer one reports which related object it could not create, hence the order of
        // the messages.
        EXPECT_FALSE(o.get_parms(1, 1, 1));
        const auto msgs = messages();
        ASSERT_FALSE(msgs.empty());
        EXPECT_EQ(msgs[0], "get_parms has detected a possible recursive situation");
        EXPECT_EQ(msgs[1], "Cannot create related-object 1");
    }
    {
        admobj o;
        // Naming itself as a sub-object and as a monitored object is no failure, unlike the
        // related object above.
        EXPECT_TRUE(o.get_parms(1, 1, 2));
        EXPECT_TRUE(o.MonObjs[0]->monobj);
    }
    admobj a, b, c;
    host_.transcript.clear();
    // Three separate objects fail for three reasons: an undefined sub-object, an obj= line naming
    // no object, and action number 0. Each gives exactly one message, compared below in the order
    // of the calls.
    EXPECT_FALSE(a.get_parms(1, 1, 3));
    EXPECT_FALSE(b.get_parms(1, 1, 4));
    EXPECT_FALSE(c.get_parms(1, 1, 0));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Sub-object \"nothing\" is not defined",
                                        "Cannot find object: missing",
                                        "admobj_get_parms called with zero action-no"}));
}

TEST_F(adm_defs, dispatch_by_window_kind) {
    load("action;sql;Open;tab;prop;;\r\naction;sql;Odd;zzz;prop;;\r\naction;sql;Plain;none;x;\r\n");
    adm_open_request r;
    r.dbgroup = 1;
    r.dbnum = 1;
    r.action = 1;
    host_.transcript.clear();
    // "tab" is a known window type with no window registered yet, so nothing opens and nothing is
    // reported. Type "none" behaves the same way, and the unknown "zzz" alone gives a message.
    EXPECT_FALSE(adm_show_object(r));
    r.action = 2;
    EXPECT_FALSE(adm_show_object(r));
    r.action = 3;
    EXPECT_FALSE(adm_show_object(r));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Unknown window type \"zzz\" in admin action 2 (Odd)"}));
    EXPECT_TRUE(adm_sql_actions(1).empty());
    std::vector<std::string> opened;
    adm_register_window("tab", [&opened](const adm_open_request& o) {
        opened.push_back(o.window_type + ":" + o.mode);
    });
    r.action = 1;
    EXPECT_TRUE(adm_show_object(r));
    // The request carried neither window type nor mode. Both were filled in from the entry before
    // the handler got it.
    EXPECT_EQ(opened, (std::vector<std::string>{"tab:prop"}));
    // The list follows the registered windows: it was empty before and now holds "Open" alone, as
    // "zzz" and "none" have no window.
    ASSERT_EQ(adm_sql_actions(1).size(), 1u);
    EXPECT_EQ(adm_sql_actions(1)[0].caption, "Open");
    // The handler refers to the local vector opened, so it is taken out before that vector goes.
    adm_register_window("tab", nullptr);
}

TEST_F(adm_defs, shipped_files_are_copied_once_and_signon_resets_the_group) {
    const char* data = std::getenv("VYX_DATA");
    ASSERT_TRUE(data);
    const std::string folder = dir_.file("profiles");
    const auto first = adm_copy_shipped_files(data, folder);
    EXPECT_NE(std::find(first.begin(), first.end(), "postgresql_adm.cfg"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "default_adm.cfg"), first.end());
    // A file the user changed is never overwritten.
    test::write_file_bytes(folder + "/default_adm.cfg", "' mine\r\n");
    // Both files are already in the folder, so the second call copies nothing and returns an empty
    // list.
    EXPECT_TRUE(adm_copy_shipped_files(data, folder).empty());
    EXPECT_EQ(test::read_file_bytes(folder + "/default_adm.cfg"), "' mine\r\n");

    install_admin_services();
    load("action;k;A;none;x\r\n");
    ASSERT_TRUE(conn_hooks().admin_group_reset);
    // The reset just marks the group as not loaded. No file is read until the tables are next
    // used, so the connection's file names can still be set below.
    conn_hooks().admin_group_reset(1, true);
    EXPECT_FALSE(adm_tables(1).loaded);
    EXPECT_TRUE(adm_tables(1).uses_default_file);
    // The next use reads the connection's files again.
    conns[1].adm_cfg_file = folder + "/postgresql_adm.cfg";
    conns[1].usr_cfg_file = folder + "/postgresql_adm_usr.cfg";
    test::write_file_bytes(conns[1].usr_cfg_file, "action;sql;Mine;tab;new;;;obj=table;\r\n");
    adm_ensure_loaded(1);
    EXPECT_TRUE(adm_tables(1).loaded);
    EXPECT_GT(adm_tables(1).action_count, 40);
    // The user file is read after the main one, which puts its single entry last.
    EXPECT_EQ(adm_entry(1, adm_tables(1).action_count).action_name, "Mine");
    EXPECT_TRUE(adm_entry(1, adm_tables(1).action_count).from_user_file);
    // The hook is shared by the whole program, so it is cleared to keep later tests from calling
    // it.
    conn_hooks().admin_group_reset = nullptr;
}

}  // namespace
}  // namespace vyx
