// Template expansion, formats, template functions, query references and the
// list of generated statements, as tables of cases.
#include <gtest/gtest.h>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "admin_unit_fixture.h"
#include "connect/profile_tables.h"
#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/state.h"
#include "odbc/odbc_state.h"

namespace vyx {
namespace {

// Each case runs against one small set of definitions: SetUp loads them into group 1, builds obj_
// from them and gives it known values, and the cases then expand templates or look up queries
// against that object. Values written through set() and the generated SQL placed in a sub-object
// are what the tags, conditions and braces of a template read. The definitions must be loaded
// before obj_ reads its parameters, and a case that needs other values sets them before it calls
// gen(). The format, condition and statement-list cases mostly call the library functions directly
// and use little or nothing of obj_.
class adm_tmpl : public test::admin_unit_test {
  protected:
    void SetUp() override {
        admin_unit_test::SetUp();
        // Parameter k carries the separate id "kind", so set() and the tags reach it as kind.
        // Queries 7 and 12 exist here so that they can compete with the user file and with the
        // system queries of the same number.
        adm_load_info(1,
                      write("t_adm.cfg",
                            "action;obj;thing;tab;x;;;CAPTION=Thing <fullname>;"
                            "(n=name);(n=size);(n=comment);(n=col);(n=k,id=kind,v=(a:A:x,b:B:*));"
                            "SUBOBJ=(cols);\r\n"
                            "action;obj;cols;none;x;;;(n=c);\r\n"
                            "query;7;main 7;\r\nquery;12;main 12;\r\nquery;14;q14;\r\n"
                            "query;15;q15;\r\nddl;12;ddl twelve;\r\n"),
                      1, false);
        // Loaded second, as user definitions: query 7 now has two texts. A plain lookup finds
        // "user 7", while a lookup that asks for the main definitions still finds "main 7".
        adm_load_info(1, write("t_adm_usr.cfg", "query;7;user 7;\r\n"), 1, true);
        // A fatal failure here keeps the test body from running, so no case works on an object
        // without parameters.
        ASSERT_TRUE(obj_.get_parms(1, 1, 1));
        set("name", "T1");
        // Set by hand, so that <fullname> has a known result that does not depend on how a full
        // name is put together.
        obj_.fullname = "s.T1";
        obj_.ObjParms.set(1, "p1");
    }
    // Matches on the parameter's id, not its name. An id that no parameter has changes nothing and
    // reports nothing, so a misspelt one shows only as a wrong expansion. Pass changed = false to
    // test [ch,...], which drops its text when the parameter it uses is unchanged.
    void set(const std::string& id, const std::string& v, bool changed = true) {
        for (auto& p : obj_.Parameters)
            if (p->id == id) {
                p->value = v;
                p->changed = changed;
            }
    }
    std::string gen(const std::string& t, adm_gen_options o = {}) {
        return adm_gen(user_naming_rules(), 1, t, &obj_, o);
    }
    admobj obj_;
};

// The values are chosen to hit both sides of a condition: size is blank, so [nb,...] gives
// nothing; col has a value but is unchanged, so [ch,...] gives nothing, while the changed name
// keeps its text.
TEST_F(adm_tmpl, expansion_cases) {
    set("size", "");
    set("comment", "hi");
    set("col", "c", false);
    set("kind", "X");
    // Byte 1 separates the items of a sub-object's SQL; {cols} turns it into a comma and a blank,
    // {cols:<cr>} into a line end. The literal is split because a hex escape takes every hex digit
    // after it, and the "b" of the second item would become part of the byte.
    obj_.SubObjects[0]->genned_sql.set(1,
                                       "a int\x01"
                                       "b int");
    struct row {
        const char* tmpl;
        const char* out;
    };
    // Tags that name nothing come out as written, and so do stray < and >. Parameter names ignore
    // case but sub-object names do not, so {COLS} is empty. A list skips blank items: a, blank, b
    // gives (a,b), and a list of blanks only loses its brackets too. For kind, the value X matches
    // the x of a:A:x without regard to case and gives A, not the B of the * entry.
    const row rows[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"<NAME> <name>", "T1 T1"},
        {"<nosuch>", "<nosuch>"},
        {"a < b and c > d", "a < b and c > d"},
        {"a <> b", "a <> b"},
        {"<abcdefghijabcdefghijabcdefghij1>", "<abcdefghijabcdefghijabcdefghij1>"},
        {"[nb,size <size>,]", ""},
        {"[ch,alter column <col>,]", ""},
        {"[ch,alter <name>,]", "alter T1"},
        {"[ifnb(<comment>),comment is '<comment>']", "comment is 'hi'"},
        {"[foo(<name>),a,b]", "[foo(T1),a,b]"},
        {"<$1>|<$7>|<$6>", "p1|Invalid parameter: $7|"},
        {"a<c>b", "a,b"},
        {"a<cc>b", "a,b"},
        {"{cols}", "a int, b int"},
        {"{cols:<cr>}", "a int\r\nb int"},
        {"{COLS}", ""},
        {"<fullname>", "s.T1"},
        {"<name:conv(T1,one,two)>", "one"},
        {"<kind:datavals>", "A"},
        {"$fn(list,(,<c>,),a,,b)", "(a,b)"},
        {"$fn(list,(,<c>,),,)", ""},
        {"$fn(db2type,VARCHAR,B)|$fn(db2type,INTEGER,B)", "VARCHAR FOR BIT DATA|INTEGER"},
        {"$fn(deftype390,Y,Y)$fn(deftype390,Y,N)", "01"},
        {"$fn(def390,S,x)|$fn(def390,1,abc)|$fn(def390, U,x)", "CURRENT SQLID|'abc'|x"},
        {"$fn(def390,1,<comment:conv(hi,it's)>)", "'it''s'"},
        {"$fn(db2user,PUBLIC,G)|$fn(db2user,BOB,U)", "|user"},
        {"$fn(informixdef,x,T,)|$fn(informixdef,abc,L,0)|$fn(informixdef,0 hello,L,2)",
         "TODAY|'abc'|hello"},
        {"$fn(informixdef,<comment:conv(hi,o'k)>,L,0)", "'o''k'"},
        {"$fn(subobj,ind)|$fn(foo,1)|$fn(FOO,1)", "|Invalid function foo|Invalid function FOO"},
        {"$fn(coltype,,10,0)", ""},
    };
    for (const row& r : rows) EXPECT_EQ(gen(r.tmpl), r.out) << r.tmpl;
    // With keep_c the comma of <c> stays a marker, byte 3, in the result. The expected literal is
    // split for the same reason as the one above: "b" is a hex digit.
    adm_gen_options keep;
    keep.keep_c = true;
    EXPECT_EQ(gen("a<c>b", keep),
              "a\x03"
              "b");
    adm_gen_options nested;
    // At level 2 <cc> is left in the text, where the default level turned it into a comma.
    nested.level = 2;
    EXPECT_EQ(gen("a<cc>b", nested), "a<cc>b");
    set("size", "10");
    // The template that gave nothing while size was blank now gives its text, so the blank value
    // alone decided it.
    EXPECT_EQ(gen("[nb,size <size>,]"), "size 10");
}

TEST_F(adm_tmpl, query_columns) {
    // Entry 0 of both lists is filler, since columns count from 1. The second column holds the
    // text NULL, which a tag must show as empty.
    const adm_row row{{"", "one", "two", "three"}, {"", "a", "NULL", "c"}, 3};
    adm_qref ref;
    adm_gen_options o;
    // The row belongs to query 2, so a tag of query 3 has no value in it: the result is empty and
    // blank is set. This calls adm_gen_sql_obj itself because gen() does not hand back the two
    // flags.
    o.query_no = 2;
    o.row = &row;
    bool blank = false, unchanged = false;
    EXPECT_EQ(adm_gen_sql_obj(user_naming_rules(), 1, "<Q3.name>", &obj_, blank, unchanged, o), "");
    EXPECT_TRUE(blank);
    // With query number 0 the Q1 tags read the row. Column names ignore case; number 4 lies past
    // the three columns and gives an empty text, whereas an unknown name gives "Data not
    // available".
    o.query_no = 0;
    o.qref = &ref;
    EXPECT_EQ(gen("<Q1.three>|<Q1.4>|<Q1.2>|<Q1.ONE>|<Q1.none>", o), "c|||a|Data not available");
    // The last reference names no column of the row: it leaves none, not
    // the column of the reference before it.
    EXPECT_EQ(ref.qno, 0);
    EXPECT_EQ(ref.colno, 0);
    // The format is split off before the column is looked up, and ref keeps all three parts: query
    // 1, column 3 and perc.
    EXPECT_EQ(gen("<Q1.three:perc>", o), "c%");
    EXPECT_EQ(ref.qno, 1);
    EXPECT_EQ(ref.colno, 3);
    EXPECT_EQ(ref.format, "perc");
    // Without a row the tags find no column.
    EXPECT_EQ(gen("<Q1.three>|<Q1.1>"), "Data not available|");
}

// A value is literal text: a value holding tags, functions, braces,
// brackets, escapes or quotes is never expanded or run.
TEST_F(adm_tmpl, values_stay_literal) {
    // If the result were scanned again after the value went in, <name> would turn into T1 and the
    // bracketed condition would be evaluated. Each expectation below therefore wants the value
    // back byte for byte.
    const std::string hostile =
        "x'; drop table t; $fn(lookupm,a,b,c,1) {cols} [if(y),A,B] <name> <s>";
    set("comment", hostile);
    EXPECT_EQ(gen("comment is <comment>"), "comment is " + hostile);
    // The value holds commas and a closing bracket of its own; neither may end the branch it
    // stands in.
    EXPECT_EQ(gen("[ifnb(<comment>),c=<comment>,none]"), "c=" + hostile);
    // The value's brackets and commas must not end the function call early, so the whole value is
    // the list's single item.
    EXPECT_EQ(gen("$fn(list,(,<c>,),<comment>)"), "(" + hostile + ")");
    // A value holding "=" keeps the condition it is tested by.
    set("comment", "numeric check (x >= 0)");
    EXPECT_EQ(gen("[ifnb(<comment>),t <comment>,none]"), "t numeric check (x >= 0)");
    // A value's commas do not split the function's arguments.
    set("comment", "a,b");
    // The list has two items, "a,b" and z, joined by "-". Were the value split at its comma, the
    // result would be [a-b-z].
    EXPECT_EQ(gen("$fn(list,[,-,],<comment>,z)"), "[a,b-z]");
}

TEST_F(adm_tmpl, conditions) {
    struct row {
        const char* cond;
        bool result;
        // Whether the condition's operator is unknown. Such a condition counts as true and sets
        // the flag, as nope(1) does.
        bool skip;
    };
    // Comparisons ignore case, but if() does not: True is true and true is false. eq holds when
    // the first argument equals any of the others, ne when it equals none of them. gt compares
    // numbers, since as text 10 would sort before 9.
    const row rows[] = {
        {"a=A", true, false},
        {"a=\"b\"", false, false},
        {"a<>b", true, false},
        {"eq(a,b,A)", true, false},
        {"ne(a,b,c)", true, false},
        {"ne(a,A)", false, false},
        {"gt(10,9)", true, false},
        {"le(3x,2)", false, false},
        {"if(y)", true, false},
        {"if(True)", true, false},
        {"if(true)", false, false},
        {"ifnot(0)", true, false},
        {"ifnb( )", false, false},
        {"ifb()", true, false},
        {"con(Hello,ELL)", true, false},
        {"nope(1)", true, true},
        // An operator's expanded argument may hold "=" or "<>" itself.
        {"ifnb(numeric check (x >= 0))", true, false},
        {"ifb(a<>b)", false, false},
        {"eq(a=b,a=b)", true, false},
    };
    for (const row& r : rows) {
        // Starts as the opposite of what is expected, so a call that never writes the flag fails
        // the case.
        bool unknown = !r.skip;
        EXPECT_EQ(adm_check_cond(r.cond, &unknown), r.result) << r.cond;
        EXPECT_EQ(unknown, r.skip) << r.cond;
    }
}

TEST_F(adm_tmpl, formats) {
    struct row {
        const char* value;
        // The format with its arguments in brackets. The operator in if() is case-sensitive: 12
        // with if(gt,10) gives 1, with if(GT,10) it gives 0.
        const char* format;
        const char* out;
    };
    // size shortens only exact multiples: 3072 is 3 * 1024 and gives 3K, but 1500 stays.
    // secstotime drops the sign and splits 3725 into 3600 + 120 + 5. sqlmxuser splits by 256, so
    // 384 is 1 * 256 + 128. ifbit(4) tests one bit: 6 has it, 3 does not. between needs its two
    // words in order, else it gives nothing. The IS inside a quoted default does not end a
    // procedure's header for oraproc2. tstotime returns a date that does not exist unchanged.
    const row rows[] = {
        {"YES", "bool", "1"},
        {"true", "bool", "0"},
        {"n", "yn", "Yes"},
        {"N", "yn", "No"},
        {"", "yn", "Yes"},
        {"d", "conv(A,Ascending,D,Descending)", "Descending"},
        {"X", "conv(A,Ascending,D,Descending)", "X"},
        {"X", "conv(A,Ascending,D,Descending,Other)", "Other"},
        {"6", "ifbit(4,Y,N)", "Y"},
        {"3", "ifbit(4,Y,N)", "N"},
        {"5", "ifbit(4)", "1"},
        {"2", "ifbit(4)", "0"},
        {"7", "ifbit(0,Y,N)", "N"},
        {"12", "if(gt,10)", "1"},
        {"9", "if(gt,10)", "0"},
        {"", "if(gt,10)", "0"},
        {"12", "if(GT,10)", "0"},
        {"1048576", "size", "1M"},
        {"3072", "size", "3K"},
        {"1500", "size", "1500"},
        {"0", "size", "0M"},
        {"abc", "size", "abc"},
        {"59", "secstotime", "59 secs"},
        {"61", "secstotime", "1 mins 1 secs"},
        {"-61", "secstotime", "1 mins 1 secs"},
        {"3725", "secstotime", "1 hrs 02 mins 05 secs"},
        {"384", "sqlmxuser", "[1,128]"},
        {"65535", "sqlmxuser", "[255,255]"},
        {"select a from t1 where x = 1", "between(from,where)", "t1"},
        {"AFTER UPDATE OF c1, c2 ON tab", "between(of,on)", "c1, c2"},
        {"x ON t OF c", "between(of,on)", ""},
        {"PCTFREE=10 PCTUSED=40", "getparm(PCTFREE)", "10 "},
        {"PCTUSED=40", "getparm(PCTFREE)", ""},
        {"create table x (a int)", "wordafter(table)", "x "},
        {"create view v as select a from t", "after2(select)", "select a from t"},
        {"create view v as select a from t with check option", "vieww", "check option"},
        {"select 1 WITH CHECK OPTION;", "viewc", "1"},
        {"select a from t where x = 1 order by a", "before(order,where)",
         "select a from t where x = 1 "},
        {"  select a from t where x = 1", "before(where)", "  select a from t "},
        {"CREATE VIEW v AS SELECT 1", "chalter", "alter VIEW v AS SELECT 1"},
        {"'my.s'.t", "schema", "'my.s'"},
        {"'my.s'.t", "tabname", "t"},
        {"CHECK (a > (b + 1)) x", "debrak3", "a > (b + 1)"},
        {"(a)", "debrak3", ""},
        {"(a)", "debrak", "a"},
        {"CREATE TABLE t (a INT, b INT)", "debrak2", "a INT, b INT"},
        {"my table; InnoDB free: 4096 kB", "mdesc", "my table"},
        {"12", "perc", "12%"},
        {"", "perc", ""},
        {"it's", "dequote", "it''s"},
        {"abc", "foo", "abc"},
        {"x;  ", "trimsemi", "x"},
        {"a,b", "repc", "a*b"},
        {"\xC1\xC2\x40\xF1", "ascii", "AB 1"},
        {"PROCEDURE p(a NUMBER) IS BEGIN NULL; END;", "oraproc", "(a NUMBER) IS BEGIN NULL; END;"},
        {"PACKAGE BODY pk IS x", "oraproc(body)", "IS x"},
        {"PACKAGE pk\r\nIS x", "oraproc", "IS x"},
        {"CREATE PROCEDURE p(a INT) BEGIN END", "proctext", "(a INT) BEGIN END"},
        {"PROCEDURE p(a NUMBER) IS BEGIN NULL; END;", "oraproc2", "BEGIN NULL; END;"},
        {"FUNCTION f RETURN NUMBER\r\nAS\r\nx NUMBER; BEGIN RETURN x; END;", "oraproc2",
         "\nx NUMBER; BEGIN RETURN x; END;"},
        {"PROCEDURE p (s VARCHAR2 DEFAULT ' IS ') IS BEGIN NULL; END;", "oraproc2",
         "BEGIN NULL; END;"},
        {"BEGIN NULL; END;", "oraproc2", "BEGIN NULL; END;"},
        {"CREATE TRIGGER t AFTER INSERT ON x FOR EACH ROW BEGIN NULL; END", "trigtext",
         "BEGIN NULL; END"},
        {"CREATE TRIGGER t AFTER INSERT ON x FOR EACH STATEMENT BEGIN NULL; END", "trigtext",
         "BEGIN NULL; END"},
        {"CREATE TRIGGER t AFTER INSERT ON x BEGIN NULL; END", "trigtext",
         "CREATE TRIGGER t AFTER INSERT ON x BEGIN NULL; END"},
        {"CREATE PROCEDURE p () LANGUAGE SQL P1: BEGIN ... END P1", "db2proc",
         "P1: BEGIN ... END P1"},
        {"CREATE PROCEDURE p () LANGUAGE SQL BEGIN END", "db2proc", "BEGIN END"},
        {"CREATE PROCEDURE p () LANGUAGE SQL", "db2proc", "CREATE PROCEDURE p () LANGUAGE SQL"},
        {"CREATE TRIGGER t INSTEAD OF UPDATE ON v", "db2trigcols", ""},
        {"CREATE TRIGGER t AFTER UPDATE OF c1, c2 ON tab", "db2trigcols", "c1, c2"},
        {"CREATE TRIGGER t AFTER UPDATE\r\nOF c1, c2 ON tab", "db2trigcols", "c1, c2"},
        {"CREATE TRIGGER t AFTER INSERT ON tab", "db2trigcols", ""},
        {"2024-02-30 10:30:45", "tstotime", "2024-02-30 10:30:45"},
        {"not a time", "tstotime", "not a time"},
    };
    for (const row& r : rows)
        EXPECT_EQ(adm_format(user_naming_rules(), 1, r.value, r.format, nullptr), r.out)
            << r.value << " " << r.format;
}

// A timestamp as its time of day, with its day and month when the day of
// the month is not today's.
TEST_F(adm_tmpl, timestamp_to_time_of_day) {
    const int today = to_local_date(now()).day;
    // Padded to two digits, as the day stands in a timestamp.
    const std::string dd = (today < 10 ? "0" : "") + std::to_string(today);
    // A day that is never today's: 05, or 06 when today is the 5th. Both exist in every month.
    const std::string other = today == 5 ? "06" : "05";
    // Only the day of the month is compared, so a row from March 2024 with today's day number
    // shows the time alone. March has 31 days, so that date is valid whatever today is. Both
    // separators are accepted and fractions of a second are dropped.
    const std::string rows[][2] = {
        {"2024-03-" + dd + "-10.30.45.000000", "10:30:45"},
        {"2024-03-" + dd + " 10:30:45", "10:30:45"},
        {"2024-03-" + other + "-10.30.45.000000", "10:30:45 (" + other + " Mar)"},
        {"2023-12-" + other + " 23:59:59.5", "23:59:59 (" + other + " Dec)"},
    };
    for (const auto& [value, out] : rows)
        EXPECT_EQ(adm_format(user_naming_rules(), 1, value, "tstotime", nullptr), out);
}

// A definition that names a format that does not exist gets the value
// unchanged, and the log says so once.
TEST_F(adm_tmpl, a_format_that_does_not_exist_is_told_in_the_log) {
    // Batch mode with a log file of its own sends the note to a place the test can read back.
    batch_mode = true;
    batch_log_file = dir_.file("batch.log");
    EXPECT_EQ(adm_format(user_naming_rules(), 1, "abc", "foo(1)", nullptr), "abc");
    // The same format with another value: the note depends on the format, so this call must not
    // add a second one.
    EXPECT_EQ(adm_format(user_naming_rules(), 1, "def", "foo(1)", nullptr), "def");
    // The log is closed before it is read, and the batch flag is put back because it is global and
    // would carry over into later tests.
    close_batch_log();
    batch_mode = false;
    const std::string log = test::read_file_bytes(batch_log_file);
    const std::string line =
        "Note: the admin definitions name the value format \"foo(1)\", which "
        "does not exist; the value is used unchanged";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and last positions are equal only if the line occurs once. A missing line would
    // pass this check too, which is why the one before it is needed.
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

TEST_F(adm_tmpl, query_references) {
    // Query 12 now exists both here and in the admin definitions; the S in front of a number, in
    // either case, picks this list.
    prof_queries[1][12].sql = "system 12";
    prof_queries[1][3].sql = "system 3";
    prof_queries[1][4].sql = "system 4";
    struct row {
        const char* ref;
        const char* out;
    };
    // A reference that cannot be one, such as 0, 121 or S201, comes back as written, while 20 is a
    // possible number without a query and gives an empty text. [v:ge:9,14,15] takes its first
    // choice, query 14; [v:ge:10,14] has no second choice and stays as it is.
    const row rows[] = {
        {"7", "user 7"},
        {"12", "main 12"},
        {"S12", "system 12"},
        {"s12", "system 12"},
        {"S0", "S0"},
        {"S201", "S201"},
        {"0", "0"},
        {"121", "121"},
        {"[v:ge:9,14,15]", "q14"},
        {"[v:ge:10,14]", "[v:ge:10,14]"},
        {"[hasschema,S3,S4]", "system 3"},
        {"select 1", "select 1"},
        {"20", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(adm_get_sql2(user_naming_rules(), 1, 1, r.ref), r.out) << r.ref;
    admquery q;
    q.ADM_OBJ = &obj_;
    q.Query = "7";
    // The last argument asks for the main definition and passes over the user's query 7.
    EXPECT_EQ(q.get_sql(user_naming_rules(), 1, 1, true), "main 7");
    // The ddl reference is replaced inside the surrounding text; numbers such as 101 and 0 leave
    // the text untouched.
    EXPECT_EQ(adm_get_sql_obj(user_naming_rules(), 1, "create ddl12", &obj_), "create ddl twelve");
    EXPECT_EQ(adm_get_sql_obj(user_naming_rules(), 1, "ddl101", &obj_), "ddl101");
    EXPECT_EQ(adm_get_sql_obj(user_naming_rules(), 1, "ddl0", &obj_), "ddl0");
    // The reference splits into query 12, its column 2, the parameter in brackets, still
    // unexpanded, and the rest after the comma.
    const adm_combo_query c = admin_split_query(1, "<Q12.2(<p.name>),x>");
    EXPECT_EQ(c.sql, "main 12");
    EXPECT_EQ(c.column, 2);
    EXPECT_EQ(c.parm[0], "<p.name>");
    EXPECT_EQ(c.further, "x");
    EXPECT_EQ(admin_split_query(1, "<S12>").sql, "system 12");
    // Unlike adm_get_sql2, which returns an impossible number as text, the split leaves the SQL
    // empty.
    EXPECT_EQ(admin_split_query(1, "<Q0>").sql, "");
    EXPECT_EQ(admin_split_query(1, "<Q121>").sql, "");
}

TEST_F(adm_tmpl, statement_list) {
    std::vector<genned_sql> stmts;
    adm_sqlline(stmts, "-- a comment block", "c", 0, 0, 0);
    // <del> marks a statement boundary, so this one call adds two statements.
    adm_sqlline(stmts, adm_gen(user_naming_rules(), 1, "create table t<del>comment on t", &obj_),
                "p", 0, 0, 0);
    // Already in the list, so it is not added again. The empty text and the lone "." below add
    // nothing either, which leaves 1 + 2 + 1 + 1 = 5 entries.
    adm_sqlline(stmts, "comment on t", "p", 0, 0, 0);
    adm_sqlline(stmts, "", "p", 0, 0, 0);
    adm_sqlline(stmts, ".", "p", 0, 0, 0);
    adm_sqlline(stmts, "-- second", "c", 0, 0, 0);
    // "db2 " occurs twice, so the text shows whether only the leading one is removed. The 2 comes
    // back as the statement's ref_no.
    adm_sqlline(stmts, "db2 runstats on table db2 T", "s", 2, 3, 4);
    ASSERT_EQ(stmts.size(), 5u);
    EXPECT_EQ(stmts[4].ref_no, 2);
    // Comment entries get no semicolon, and a blank line goes before a later comment block but not
    // before the first.
    EXPECT_EQ(adm_genned_sql_text(stmts, false),
              "-- a comment block\r\ncreate table t;\r\ncomment on t;\r\n\r\n-- second\r\n"
              "db2 runstats on table db2 T;\r\n");
    // Only a leading "db2 " goes.
    EXPECT_NE(adm_genned_sql_text(stmts, true).find("\r\nrunstats on table db2 T;"),
              std::string::npos);
    stmts.clear();
    EXPECT_EQ(adm_genned_sql_text(stmts, false), "");
    // Pads up to the given column: nine blanks put the x in column 10.
    std::string colpos = "$@(10)x";
    EXPECT_EQ(adm_do_colpos(colpos), std::string(9, ' ') + "x");
}

}  // namespace
}  // namespace vyx
