// The query model's tables, lists and correlation names, the options
// codec, the queryinfo line and the list and clause-text helpers.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/settings.h"
#include "core/startup.h"
#include "exec/parm_lists.h"
#include "exec/query_files.h"
#include "qb_fixture.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_options.h"
#include "qbuilder/qb_parser.h"
#include "qbuilder/qb_tabpos.h"
#include "script/directive_interp.h"

namespace vyx {
namespace {

using v = std::vector<std::string>;

// Adds nothing to qb_test; a class of its own gives these tests their suite name, while fresh,
// load_query, write and messages come from the base.
class qb_model : public test::qb_test {};

// Stands in for a list control: the helpers write to it through list_sink and the tests read the
// fields back. items and data run in parallel, so data[i] is the number stored with items[i].
struct memory_list : list_sink {
    v items;
    std::vector<int> data;
    // Zero-based position, with -1 for no selection. clear puts it back, so a helper has to select
    // after it has filled the list.
    int selected = -1;
    std::string text;
    void clear() override {
        items.clear();
        data.clear();
        selected = -1;
    }
    void append(const std::string& t, int d) override {
        items.push_back(t);
        data.push_back(d);
    }
    int count() const override { return static_cast<int>(items.size()); }
    void select(int pos) override { selected = pos; }
    void set_text(const std::string& t) override { text = t; }
};

// Four conditions are loaded: the two that compare columns become joins, the two with a literal
// become where rows. Deleting dept must take its join and its d.dname condition along and leave
// those of emp and proj.
TEST_F(qb_model, slots_are_reused_and_removal_takes_everything_with_it) {
    query_model& m = fresh();
    ASSERT_TRUE(m.sql_addtable("emp"));
    ASSERT_TRUE(m.sql_addtable("dept"));
    ASSERT_TRUE(m.sql_addtable("proj"));
    EXPECT_EQ(m.tabs[1].corr_name, "emp");
    EXPECT_EQ(m.tabs[2].corr_name, "dep");
    EXPECT_EQ(m.collist_count, 5 + 2 + 3) << "new tables bring their columns";
    load_query(m,
               "select e.ename from emp e, dept d, proj p where e.dept_id = d.dept_id and "
               "e.emp_id = p.emp_id and d.dname = 'x' and p.title = 'y' order by p.title");
    m.sql_delete_table(2);
    // tabs_count is the highest slot in use, not the number of tables: proj stays in slot 3, so it
    // remains 3 while tabs_count_actual drops to 2. Loops up to tabs_count therefore have to skip
    // empty slots.
    EXPECT_EQ(m.tabs_count, 3);
    EXPECT_EQ(m.tabs_count_actual, 2);
    EXPECT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(m.joinlist[1].tnum1, 1);
    EXPECT_EQ(m.wherelist_count, 1);
    EXPECT_EQ(m.wherelist[1].colval, "'y'");
    EXPECT_EQ(gensql_db(m),
              "SELECT   e.ename \nFROM     emp e, \n         proj p \n"
              "WHERE    e.emp_id=p.emp_id \nAND      p.title = 'y' \nORDER BY p.title");
    // While this flag is set the generator returns an empty text, so it must be cleared again
    // before SQL is wanted from the model.
    m.rebuilding = true;
    EXPECT_EQ(gensql_db(m), "") << "its builder is loading it";
    m.rebuilding = false;
    memory_list tables;
    m.va_tab(tables);
    EXPECT_EQ(tables.items, (v{"emp", "proj"}));
    // The data holds the slot number, not the list position: proj is second in the list but
    // carries 3, because slot 2 is empty.
    EXPECT_EQ(tables.data, (std::vector<int>{1, 3}));
    // The new table goes into the free slot 2 and not behind proj; new_tabnum tells the caller
    // where it went.
    ASSERT_TRUE(m.sql_addtable("dept"));
    EXPECT_EQ(m.new_tabnum, 2);
    m.sql_delete_table(2);
    m.sql_delete_table(3);
    // Deleting the last slot lowers the count by one, from 3 to 2. It does not go back past slot
    // 2, which was emptied just before.
    EXPECT_EQ(m.tabs_count, 2);
    EXPECT_EQ(m.tabs_count_actual, 1);
}

TEST_F(qb_model, lookups_say_when_nothing_matches) {
    query_model& m = fresh();
    m.sql_addtable("emp");
    EXPECT_EQ(m.sql_get_colnum(1, "ename"), 3);
    EXPECT_EQ(m.sql_get_colnum(1, "ENAME"), 0) << "exact names; a miss is no column";
    EXPECT_EQ(m.sql_tabnum("emp"), 1);
    EXPECT_EQ(m.sql_tabnum("EMP"), 0);
    load_query(m, "select e.ename, e.salary as pay, e.mgr_id from emp e");
    // The out parameter tells how the column was found: 1 for its position in the list, 2 for its
    // name, where case and outer blanks do not count.
    int how = -1;
    EXPECT_EQ(m.sql_find_column_in_expression_list("2", how), 2);
    EXPECT_EQ(how, 1);
    EXPECT_EQ(m.sql_find_column_in_expression_list(" PAY ", how), 2);
    EXPECT_EQ(how, 2);
    // Reset so that the 2 left by the call before cannot hide a change: a miss returns 0 and
    // leaves the out parameter alone.
    how = -1;
    EXPECT_EQ(m.sql_find_column_in_expression_list("7", how), 0);
    EXPECT_EQ(how, -1);
}

TEST_F(qb_model, correlation_names_by_table_id_style) {
    struct id_case {
        int style, chars, offset;
        const char* name;
        const char* expected;
    };
    // Style 0 takes letters from the front, 4 from the end, 1 the whole name, 3 a letter of the
    // alphabet and 2 nothing; the schema is cut off first. Offset 2 on EMPLOYEES skips EM and
    // gives PLO, or from the end skips ES and gives OYE. Offset 5 is too far for ABCD, so its last
    // three letters are taken.
    const id_case cases[] = {
        {0, 3, 0, "SALES.EMPLOYEES", "EMP"},
        {4, 3, 0, "SALES.EMPLOYEES", "EES"},
        {1, 3, 0, "SALES.EMPLOYEES", "EMPLOYEES"},
        {3, 3, 0, "SALES.EMPLOYEES", "a"},
        {0, 3, 2, "EMPLOYEES", "PLO"},
        {0, 3, 5, "ABCD", "BCD"},
        {0, 3, 0, "AB", "AB"},
        {4, 3, 2, "EMPLOYEES", "OYE"},
        {0, 3, 0, "(select 1)", "exp"},
        {2, 3, 0, "emp", ""},
    };
    query_model& m = fresh();
    for (const id_case& c : cases) {
        SCOPED_TRACE(c.name);
        m.opt.optsql_tabid = c.style;
        // The front and end styles have fields of their own; setting both pairs lets one table of
        // cases serve either style.
        m.opt.optsql_tabid_chars = m.opt.optsql_tabid_chars_end = c.chars;
        m.opt.optsql_tabid_offset = m.opt.optsql_tabid_offset_end = c.offset;
        EXPECT_EQ(m.get_correlname(c.name, 1), c.expected);
    }
}

TEST_F(qb_model, correlation_names_are_made_unique) {
    struct unique_case {
        int style;
        bool ignore_case;
        v tables;
        v expected;
    };
    // A name already taken gets a number from 1 up: emp, emp1, emp2. Style 2 gives no names, yet
    // the second emp needs one, or the FROM list would hold two tables that cannot be told apart.
    // Whether emp and EMP clash depends on optsql_qualcase.
    const unique_case cases[] = {
        {0, true, {"emp", "emp", "emp"}, {"emp", "emp1", "emp2"}},
        {2, true, {"emp", "dept", "emp"}, {"", "", "emp1"}},
        {3, true, {"emp", "dept"}, {"a", "b"}},
        {0, true, {"(select 1)", "(select 2)"}, {"exp", "exp1"}},
        {1, true, {"emp", "EMP"}, {"emp", "EMP1"}},
        {1, false, {"emp", "EMP"}, {"emp", "EMP"}},
    };
    for (const unique_case& c : cases) {
        SCOPED_TRACE(c.tables.back());
        query_model& m = fresh();
        m.opt.optsql_tabid = c.style;
        m.opt.optsql_qualcase = c.ignore_case;
        // Keeps added tables from bringing their columns into the select list, which these cases
        // do not look at.
        m.opt.optsql_newcols = false;
        for (const std::string& t : c.tables) m.sql_addtable(t);
        v got;
        for (int t = 1; t <= m.tabs_count; ++t) got.push_back(m.tabs[t].corr_name);
        EXPECT_EQ(got, c.expected);
    }
    // One table without a correlation name keeps none whatever the style.
    query_model& m = fresh();
    m.sql_addtable("emp");
    m.opt.optsql_tabid = 3;
    m.do_change_correl_options();
    EXPECT_EQ(m.tabs[1].corr_name, "");
    EXPECT_EQ(gensql_db(m), "SELECT   * \nFROM     emp");
    m.sql_addtable("dept");
    // With a second table the style takes effect, and for both tables: emp, which had no name
    // while it stood alone, becomes a.
    m.do_change_correl_options();
    EXPECT_EQ(m.tabs[1].corr_name, "a");
    EXPECT_EQ(m.tabs[2].corr_name, "b");
    EXPECT_EQ(m.format_tabname(2), "dept b");
}

TEST_F(qb_model, options_codec_and_settings) {
    qb_options o;
    decode_gui_options(default_gui_options, o);
    const qb_options d;
    // Decoding and encoding must give back the same string, and a default-constructed record must
    // encode to it as well. A changed default therefore has to be changed in both places.
    EXPECT_EQ(encode_gui_options(o), default_gui_options);
    EXPECT_EQ(encode_gui_options(d), default_gui_options)
        << "the record's defaults are the setting's";
    decode_gui_options("0010011111101100", o);
    EXPECT_TRUE(o.optsql_newcols) << "a missing 17th character reads as on";
    EXPECT_FALSE(o.optsql_sortcols);
    // A string that is too short and holds a letter is still decoded: the 2 reaches
    // optsql_colcase, and optsql_keycase comes out as 0.
    decode_gui_options("21x", o);
    EXPECT_EQ(o.optsql_colcase, 2);
    EXPECT_EQ(o.optsql_keycase, 0);
    qb_options saved;
    saved.optsql_tabid = 4;
    saved.optsql_tabid_chars = 5;
    saved.optsql_boxwidth = 3000;
    saved.optsql_keycase = 2;
    save_options(saved);
    // The number is stored with a blank in front, which matters to code that compares the raw text
    // of the setting.
    EXPECT_EQ(Get_Setting(app_name, "Options", "TabidOpt", ""), " 4");
    // Zero letters would make no name, so loading replaces this value with 3, while the 5 saved
    // for the front style is kept.
    Save_Setting(app_name, "Options", "TabidCharsE", "0");
    qb_options loaded;
    load_options(1, loaded);
    EXPECT_EQ(loaded.optsql_tabid, 4);
    EXPECT_EQ(loaded.optsql_tabid_chars, 5);
    EXPECT_EQ(loaded.optsql_tabid_chars_end, 3);
    EXPECT_EQ(loaded.optsql_boxwidth, 3000);
    EXPECT_EQ(loaded.optsql_keycase, 2);
    EXPECT_EQ(loaded.optsql_outerjoin, 0);
    // The connection's DBMS has a say in the loaded options: the same saved settings gave 0 for
    // type L a moment ago.
    conns[1].dbms_type = "B";
    load_options(1, loaded);
    EXPECT_EQ(loaded.optsql_outerjoin, 1) << "SQLBase joins are native";
    // conns is shared, so the type is put back before the next load.
    conns[1].dbms_type = "L";
    // A setting that is not a number must be reported by its name, not passed over in silence.
    Save_Setting(app_name, "Options", "GuiHeight", "tall");
    load_options(1, loaded);
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("GuiHeight"), std::string::npos);
}

TEST_F(qb_model, queryinfo_line_keeps_the_box_positions) {
    query_model& m = fresh();
    EXPECT_EQ(get_tabpos(m), "") << "option off";
    m.opt.optsql_savepos = true;
    EXPECT_EQ(get_tabpos(m), "--vyx queryinfo\r\n");
    m.opt.optsql_newcols = false;
    for (const char* t : {"emp", "dept", "proj"}) m.sql_addtable(t);
    // Left and height differ from box to box, so an item that lands in the wrong place shows up in
    // the comparison.
    for (int k = 1; k <= 3; ++k) {
        m.tabs[k].box_top = 100;
        m.tabs[k].box_left = 2500 * k;
        m.tabs[k].box_width = 2000;
        m.tabs[k].box_height = static_cast<std::int16_t>(2400 + k);
    }
    m.sql_delete_table(2);
    const std::string line = get_tabpos(m);
    // Each item is top:left:width:height and its place in the line is the slot number. The box of
    // the deleted slot 2 is still written, which keeps proj's box the third item.
    EXPECT_EQ(line, "--vyx queryinfo,100:2500:2000:2401,100:5000:2000:2402,100:7500:2000:2403\r\n");
    // Read back, with CR LF or LF, behind the query's parameter lines.
    const std::string sql = gensql_db(m);
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol.size());
        // Takes off the two characters of CR LF and puts the line end under test in their place.
        std::string text = line.substr(0, line.size() - 2) + eol + sql;
        const parm_rows header = {{"Name", "x", "", "", 0}};
        const std::string path = write("q.sql", "");
        std::string when;
        ASSERT_TRUE(query_write(path, when, text, &header, false, false));
        parm_rows read;
        // Reading splits the parameter lines off into the rows but leaves the queryinfo line in
        // the text, where load_query finds it and fills tabpos.
        const query_reading got = query_read(path, false, &read);
        ASSERT_TRUE(got.ok);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].value, "x");
        query_model& r = fresh();
        load_query(r, got.text);
        EXPECT_EQ(r.tabs_count, 2);
        EXPECT_EQ(r.tabpos[3].left, 7500);
        EXPECT_EQ(r.tabpos[3].height, 2403);
        // given tells a position read from the line from a default one; the line had three items,
        // so the fourth is a default.
        EXPECT_TRUE(r.tabpos[2].given);
        EXPECT_FALSE(r.tabpos[4].given);
    }
    // A script run passes the line over.
    std::string directive = line.substr(0, line.size() - 2);
    int dbnum_out = 1;
    std::string msg;
    EXPECT_EQ(vyxcomm(directive, 1, dbnum_out, msg), "");
    // A text without the line gets the defaults.
    query_model& d = fresh();
    load_query(d, "select ename from emp");
    EXPECT_EQ(d.tabpos[1].left, 2500);
    // Ten boxes fill a row. The eleventh starts the next one from the first box's place, moved by
    // 110 both ways: 2500 + 110 = 2610 and 100 + 110 = 210.
    EXPECT_EQ(d.tabpos[11].left, 2610);
    EXPECT_EQ(d.tabpos[11].top, 210);
    EXPECT_FALSE(d.tabpos[1].given);
}

TEST_F(qb_model, saving_a_query_and_the_question_before_changes_are_lost) {
    query_model& m = fresh();
    m.opt.optsql_savepos = true;
    m.sql_addtable("dept");
    m.tabs[1].box_top = 7;
    query_file_state f;
    const std::string path = write("saved.sql", "old");
    f.sql_modified = true;
    ASSERT_TRUE(sql_query_save(m, f, path, "select * from dept", true));
    EXPECT_FALSE(f.sql_modified);
    // The state keeps the bare SQL, while the file gets the queryinfo line in front of it.
    EXPECT_EQ(f.query_sql, "select * from dept");
    EXPECT_TRUE(messages().empty()) << "the saved message is an option";
    EXPECT_EQ(query_read(path, false, nullptr).text,
              "--vyx queryinfo,7:0:0:0\r\nselect * from dept");
    // Unnamed or unchanged: no question.
    f.sql_modified = true;
    EXPECT_FALSE(check_file_save(m, f, "select 1"));
    f.queryname = path;
    f.sql_modified = false;
    EXPECT_FALSE(check_file_save(m, f, "select 1"));
    EXPECT_TRUE(messages().empty());
    f.sql_modified = true;
    // The answers are used up in this order. A result of true tells the caller to stop: cancel
    // gives true, no gives false and leaves the query marked as changed, yes writes the file and
    // clears the mark.
    host_.answers = {msg_answer::cancel, msg_answer::no, msg_answer::yes};
    EXPECT_TRUE(check_file_save(m, f, "select 1"));
    EXPECT_EQ(messages().back(), "Do you want to save your changes to query saved?");
    EXPECT_FALSE(check_file_save(m, f, "select 1"));
    EXPECT_TRUE(f.sql_modified);
    EXPECT_FALSE(check_file_save(m, f, "select 2"));
    EXPECT_FALSE(f.sql_modified);
    EXPECT_EQ(query_read(path, false, nullptr).text, "--vyx queryinfo,7:0:0:0\r\nselect 2");
}

TEST_F(qb_model, queryinfo_items_that_do_not_fit) {
    query_model& m = fresh();
    // Item 1 gives two numbers, so width and height keep their defaults. abc reads as 0 and
    // becomes the top of box 2. 70000 does not fit a 16-bit field, so box 3 keeps its default top
    // of 100, but the 5 behind it is still used.
    set_tabpos(m, ",100:2500,abc,70000:5");
    EXPECT_EQ(m.tabpos[1].top, 100);
    EXPECT_EQ(m.tabpos[1].left, 2500);
    EXPECT_EQ(m.tabpos[1].width, 2000);
    EXPECT_EQ(m.tabpos[1].height, 2500);
    EXPECT_TRUE(m.tabpos[1].given);
    EXPECT_EQ(m.tabpos[2].top, 0);
    EXPECT_EQ(m.tabpos[2].left, 5000);
    EXPECT_EQ(m.tabpos[3].top, 100);
    EXPECT_EQ(m.tabpos[3].left, 5);
    std::string many;
    for (int i = 1; i <= 40; ++i) many += "," + std::to_string(i) + ":1:1:1";
    set_tabpos(m, many);
    // Slots run from 1 to 30 with slot 0 unused, hence 31 entries; items 31 to 40 are dropped.
    EXPECT_EQ(m.tabpos.size(), 31u);
    EXPECT_EQ(m.tabpos[30].top, 30);
}

TEST_F(qb_model, condition_text) {
    struct text_case {
        const char* op;
        const char* value;
        const char* value2;
        bool opnot;
        int mode;
        const char* expected;
    };
    // NULL turns = and <> into IS NULL and IS NOT NULL, and opnot swaps them. For = 5 the negation
    // becomes <>, for IN it is a not in front. An empty value leaves the clause open after LIKE
    // without quotes, and a BETWEEN without its second value ends after the first. The mode
    // changes the case of the keywords.
    const text_case cases[] = {
        {"CONTAINS", "SM", "", false, 0, "e.ENAME LIKE '%SM%'"},
        {"STARTS WITH", "SM", "", false, 0, "e.ENAME LIKE 'SM%'"},
        {"CONTAINS", "", "", false, 0, "e.ENAME LIKE "},
        {"=", "NULL", "", false, 0, "e.ENAME IS NULL"},
        {"<>", "NULL", "", false, 0, "e.ENAME IS NOT NULL"},
        {"=", "NULL", "", true, 0, "e.ENAME IS NOT NULL"},
        {"=", "5", "", true, 0, "e.ENAME <> 5"},
        {"IN", "1,2", "", true, 0, "e.ENAME not IN (1,2)"},
        {"BETWEEN", "1", "5", false, 0, "e.ENAME BETWEEN 1 and 5"},
        {"BETWEEN", "1", "5", false, 2, "e.ENAME BETWEEN 1 AND 5"},
        {"BETWEEN", "1", "5", false, 1, "e.ENAME between 1 and 5"},
        {"BETWEEN", "1", "", false, 0, "e.ENAME BETWEEN 1"},
    };
    for (const text_case& c : cases) {
        where_rec w;
        w.tnum = w.cnum = 1;
        w.op = c.op;
        w.colval = c.value;
        w.colval2 = c.value2;
        w.opnot = c.opnot;
        EXPECT_EQ(gen_where_clause(1, w, "e.ENAME", c.mode), c.expected);
    }
    where_rec w;
    w.tnum = 1;
    w.cnum = 1;
    w.op = "=";
    w.colval = "'X'";
    // The colon marks the place where the column reference goes.
    w.cfunc = "ucase(:)";
    EXPECT_EQ(gen_where_clause(1, w, "e.ENAME", 0), "ucase(e.ENAME) = 'X'");
    // Without a table number the row is free text: the value is written as it stands, and column,
    // operator, function and opnot are left out.
    w.tnum = 0;
    w.opnot = true;
    EXPECT_EQ(gen_where_clause(1, w, "e.ENAME", 0), "'X'");
}

TEST_F(qb_model, column_references) {
    // A single table without a correlation name needs no qualifier; with two tables the table name
    // steps in. Mode 1 puts the column name in lower case.
    EXPECT_EQ(gen_col_ref(1, "ENAME", "", "", "EMP", 1, 0), "ENAME");
    EXPECT_EQ(gen_col_ref(1, "ENAME", "e", "", "EMP", 1, 0), "e.ENAME");
    EXPECT_EQ(gen_col_ref(1, "ENAME", "", "", "EMP", 2, 0), "EMP.ENAME");
    EXPECT_EQ(gen_col_ref(1, "ENAME", "e", "sum(:)", "EMP", 2, 1), "sum(e.ename)");
    EXPECT_EQ(gen_col_ref(1, "my col", "e", "", "EMP", 2, 0), "e.\"my col\"");
    // For type O the database link moves from the table name to the end of the reference. The type
    // is put back afterwards because conns is shared.
    conns[1].dbms_type = "O";
    EXPECT_EQ(gen_col_ref(1, "ENAME", "", "", "EMP@L1", 2, 0), "EMP.ENAME@L1");
    conns[1].dbms_type = "L";
}

TEST_F(qb_model, list_helpers) {
    memory_list list;
    std::vector<dialog_table> tables(4);
    tables[1] = {"e", "emp", 1};
    tables[2] = {"", "dept", 2};
    tables[3] = {"p", "proj", 3};
    // Table 1 is excluded and table 3 wanted. The result is the wanted table's place counted from
    // 1, here 2, while select gets the zero-based 1; 0 means it is not in the list.
    EXPECT_EQ(build_combo(list, tables, 3, 3, 1), 2);
    EXPECT_EQ(list.items, (v{"dept ", "proj p"}));
    EXPECT_EQ(list.data, (std::vector<int>{2, 3}));
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(build_combo(list, tables, 1, 0, 1), 0);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(build_combo(list, tables, 3, 9, 0), 0);
    EXPECT_EQ(list.selected, -1);
    load_operator_list(list, true);
    EXPECT_EQ(list.items, (v{"=", "LIKE", "BETWEEN", "IN", ">", "<", ">=", "<=", "<>", "!="}));
    load_operator_list(list, false);
    EXPECT_EQ(list.count(), 7);
    // Sum and average are offered for a numeric type and left out for a character type.
    load_func_list(1, list, "INTEGER", true, "x");
    EXPECT_EQ(list.items, (v{"sum(:)", "min(:)", "max(:)", "avg(:)", "count(*)"}));
    load_func_list(1, list, "VARCHAR(10)", true, "");
    EXPECT_EQ(list.items, (v{"min(:)", "max(:)", "count(*)"}));
    load_func_list(1, list, "VARCHAR(10)", false, "upper(:)");
    EXPECT_EQ(list.text, "upper(:)");
    load_const_list(1, list, "VARCHAR", true);
    EXPECT_EQ(list.items, v{"count(*)"});
    load_const_list(1, list, "VARCHAR", false);
    EXPECT_EQ(list.items.front(), "NULL");
    // Without the second argument's strictness part of the type name is enough, in any case; with
    // it DATE does not fit DATETIME.
    EXPECT_TRUE(type_pattern_fits("CHAR", false, "varchar"));
    EXPECT_FALSE(type_pattern_fits("DATE", true, "DATETIME"));
}

TEST_F(qb_model, recent_tables) {
    // The list is shared by the whole program, so it is emptied first.
    recent_tables = {};
    for (int i = 1; i <= 10; ++i) recent_table_add("t" + std::to_string(i));
    // A name already in the list moves to the front instead of appearing twice: t8, t10, t9, t7
    // and so on.
    recent_table_add("t8");
    EXPECT_EQ(recent_tables[1], "t8");
    EXPECT_EQ(recent_tables[2], "t10");
    EXPECT_EQ(recent_tables[4], "t7");
    recent_table_add("new");
    EXPECT_EQ(recent_tables[1], "new");
    EXPECT_EQ(recent_tables[10], "t2") << "the tenth drops off";
    // Names are compared exactly, so NEW and new stand side by side; an empty name is ignored.
    recent_table_add("NEW");
    EXPECT_EQ(recent_tables[2], "new");
    recent_table_add("");
    EXPECT_EQ(recent_tables[1], "NEW");
}

}  // namespace
}  // namespace vyx
