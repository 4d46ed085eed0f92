// Statement pipeline pieces that need no database: marker substitution,
// statement kinds, row-limit rules, result titles, parameter types.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/marker_subst.h"
#include "exec/query_tables.h"
#include "exec/result_title.h"
#include "exec/stmt_kind.h"
#include "exec/stmt_parms.h"
#include "exec/stmt_rules.h"
#include "odbc/parameters.h"
#include "sqltext/query_info.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Fixture for the tests below, which pass 1 as the connection number and so work on conns[1]. The
// code under test reads the kind table, the connection entry and several settings from globals, so
// a test picks a case by assigning to them before the call, and later checks in the same test see
// what earlier ones left behind.
class pipeline_unit : public test::settings_test {
  protected:
    void SetUp() override {
        // The base class goes first, so the assignments below stand on top of whatever it sets.
        settings_test::SetUp();
        // Keys hold at most the first five letters of a statement's first word, and the value is
        // the three-letter kind. WITH and VALUE both count as SEL. A word that is missing here,
        // such as COPY, gives UNK, and "within" does not match the shorter key WITH.
        stmt_kind_table = {{"SELEC", "SEL"}, {"INSER", "INS"}, {"UPDAT", "UPD"}, {"DELET", "DEL"},
                           {"COMMI", "COM"}, {"ROLLB", "ROL"}, {"WITH", "SEL"},  {"VALUE", "SEL"},
                           {"TRUNC", "TRU"}, {"CREAT", "CRE"}, {"DROP", "DRO"},  {"ALTER", "ALT"},
                           {"EXPLA", "EXP"}};
        conns[1].conn_name = "one";
        conns[1].dbms_type = "P";
        // This is the quote put around names. The test of show statements replaces it with a
        // backtick.
        conns[1].quote_open = conns[1].quote_close = "\"";
    }
};

// Builds a value list whose slot 0 is an unused empty string, so the value for the first marker
// sits at index 1. For example, {"5", "x"} becomes {"", "5", "x"}, and the number of real values
// is size() - 1.
std::vector<std::string> values(std::initializer_list<std::string> v) {
    std::vector<std::string> out{""};
    out.insert(out.end(), v);
    return out;
}

TEST_F(pipeline_unit, markers_take_literals_in_order) {
    struct test_case {
        std::string sql;
        std::vector<std::string> vals;
        bool no_quote;
        std::string expected;
        // The number of markers replaced, which can be lower than the number of values given.
        int count;
    };
    // A number goes in bare, other text is quoted, and a value that is already a complete literal,
    // such as '5', is kept as it is. Quotes written around a marker are taken over and not
    // doubled. Two rows stop early: with ten markers only nine are replaced and the tenth "?"
    // stays, and an empty second value ends the work, so "3" is never used and the count is 1.
    const test_case cases[] = {
        {"select * from t where a = ? and b = ?", values({"5", "x"}), false,
         "select * from t where a = 5 and b = 'x'", 2},
        {"select * from t where a = ? and b = ?", values({"'5'", "x"}), false,
         "select * from t where a = '5' and b = 'x'", 2},
        {"select * from t where a = '?'", values({"x"}), false, "select * from t where a = 'x'", 1},
        {"? ? ? ? ? ? ? ? ? ?", values({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), false,
         "1 2 3 4 5 6 7 8 9 ?", 9},
        {"a = ? and b = ?", values({"1", "", "3"}), false, "a = 1 and b = ?", 1},
        // Quotes inside a value are doubled; a value that looks like a
        // literal but is not one is quoted whole.
        {"a = ?", values({"O'Brien"}), false, "a = 'O''Brien'", 1},
        {"a = ?", values({"'x' or 1=1 --'"}), false, "a = '''x'' or 1=1 --'''", 1},
        {"a = '?'", values({"it's"}), false, "a = 'it''s'", 1},
        // A "?" inside a value is not taken for the next marker.
        {"a = ? and b = ?", values({"why?", "2"}), false, "a = 'why?' and b = 2", 2},
    };
    for (const test_case& t : cases) {
        int count = 0;
        EXPECT_EQ(subst_parm_markers(1, t.sql, t.vals, count, t.no_quote), t.expected) << t.sql;
        EXPECT_EQ(count, t.count) << t.sql;
    }
}

// A "show" statement of MySQL takes no bound values: each value goes in as
// the name or the literal its place needs, so it cannot change what the
// statement does.
TEST_F(pipeline_unit, show_statement_values_are_names_or_literals) {
    // The type and the backtick have to be set before the calls, since they select the rules for
    // show statements and the quote used for names.
    conns[1].dbms_type = "Y";
    conns[1].quote_open = conns[1].quote_close = "`";
    // The place of the marker decides the form. After "from" or "for" the value becomes a name in
    // backticks, with an inner backtick doubled. After "like" or "=" it becomes a literal in which
    // both quotes and backslashes are doubled: a\' turns into a\\'', so the backslash cannot
    // escape the quote that follows it.
    const std::pair<std::vector<std::string>, std::pair<const char*, const char*>> cases[] = {
        {values({"it's x"}), {"show columns from ?", "show columns from `it's x`"}},
        {values({"current_user"}), {"show grants for ?", "show grants for `current_user`"}},
        {values({"t`1 x", "it's x"}),
         {"show columns from ? like ?", "show columns from `t``1 x` like 'it''s x'"}},
        {values({"a\\' or 1 -- "}),
         {"show variables where variable_name = ?",
          "show variables where variable_name = 'a\\\\'' or 1 -- '"}},
        {values({"it's x\\"}), {"show tables like '?'", "show tables like 'it''s x\\\\'"}},
    };
    for (const auto& [vals, c] : cases) {
        int count = 0;
        // The last argument is true here, where the previous test passes false, and the values are
        // quoted all the same.
        EXPECT_EQ(subst_parm_markers(1, c.first, vals, count, true), c.second) << c.first;
        // Slot 0 is not a value, hence the minus one. All values given must have been used.
        EXPECT_EQ(count, static_cast<int>(vals.size()) - 1) << c.first;
    }
}

// The first word decides whether a statement is a WITH or a COPY from the
// client, in any letter case and after anything the scanner passes over; a
// statement whose first word is another is read no further.
TEST_F(pipeline_unit, the_first_word_makes_a_with_or_a_copy_from_the_client) {
    struct row {
        const char* sql;
        const char* kind;
        bool changes_objects;
        bool copies_from_client;
    };
    // The kind covers the whole text, so a drop or alter decides it whether it stands before or
    // after the select. Words inside a literal do not count: the insert whose text contains a WITH
    // and a delete stays INS. A copy needs both the exact first word and "from stdin", so "copy t
    // to stdout", "copyx" and a select from stdin are all refused.
    const row rows[] = {
        {"wItH a AS (select 1) delete from t", "DEL", false, false},
        {"WITH a AS (select 1) select * from a", "SEL", false, false},
        {"(with a as (select 1) update t set x = 1)", "UPD", false, false},
        {"/* c */with a as (select 1) insert into t select * from a", "INS", false, false},
        {"insert into t values ('with a as (delete from t) select 1')", "INS", false, false},
        {"within t", "UNK", false, false},
        {"copy t from stdin", "UNK", false, true},
        {"CoPy t (a, b) FROM STDIN", "UNK", false, true},
        {"-- c\ncopy t from stdin", "UNK", false, true},
        {"copy t to stdout", "UNK", false, false},
        {"copyx t from stdin", "UNK", false, false},
        {"select 1 from stdin", "SEL", false, false},
        {"create table t (a int)", "CRE", true, false},
        {"select 1; drop table t", "DRO", true, false},
        {"alter table t add b int; select 2", "ALT", true, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(strictest_kind(1, r.sql), r.kind) << r.sql;
        EXPECT_EQ(changes_objects(1, r.sql), r.changes_objects) << r.sql;
        EXPECT_EQ(copies_from_client(1, r.sql), r.copies_from_client) << r.sql;
    }
}

TEST_F(pipeline_unit, with_statements_take_the_kind_of_what_they_do) {
    // A WITH takes its kind from the statement after its list, unless a list entry itself changes
    // data: "with d as (delete ...) select" is DEL although it ends in a select. The scan also has
    // to step over "recursive", "materialized" and a "search ... set" clause to reach the main
    // statement.
    const std::pair<const char*, const char*> cases[] = {
        {"select 1", "SEL"},
        {"WITH x AS (SELECT 1) DELETE FROM t", "DEL"},
        {"with recursive c(n) as (select 1 union all select n + 1 from c) select n from c", "SEL"},
        {"with a as (select 1), b as materialized (select 2) update t set x = 1", "UPD"},
        {"with d as (delete from t returning *) select * from d", "DEL"},
        {"with a as (select 1) search depth first by n set o select * from a", "SEL"},
        {"-- note\n/* c */ with a as (select 1) insert into t select * from a", "INS"},
        {"select 1; delete from t", "DEL"},
        {"select ';' from t; select 2", "SEL"},
    };
    for (const auto& [sql, kind] : cases) EXPECT_EQ(strictest_kind(1, sql), kind) << sql;
    // Directives are written as SQL comments, so the kind scan cannot classify them and they have
    // their own check. The directive word matches in any letter case; load and DataComp count as
    // changing data, export does not.
    EXPECT_TRUE(directive_changes_data("--vyx load,file=x.csv"));
    EXPECT_TRUE(directive_changes_data("--VYX DataComp,rpt=y;"));
    EXPECT_FALSE(directive_changes_data("--vyx export,file=x.csv"));
}

TEST_F(pipeline_unit, permission_words_and_read_only_mode) {
    test_host host;
    scoped_host h(host);
    // Batch mode stays on for the whole test, and the question at level 1 below is still asked.
    batch_mode = true;
    EXPECT_EQ(check_stmt_permission(1, "SEL"), "");
    EXPECT_EQ(check_stmt_permission(1, "DEL"), "");
    // Level 2 refuses an INS outright, while UPD still passes, so this setting does not govern
    // UPD.
    conns[1].perm_other = 2;
    EXPECT_EQ(check_stmt_permission(1, "INS"), not_authorized_text);
    EXPECT_EQ(check_stmt_permission(1, "UPD"), "");
    // Level 1 asks the user. The two calls take the queued answers in order: "no" gives the
    // refusal text, "yes" gives the empty string that means the statement may run.
    conns[1].perm_other = 1;
    host.answers = {msg_answer::no, msg_answer::yes};
    EXPECT_EQ(check_stmt_permission(1, "INS"), "Statement not run");
    EXPECT_EQ(host.transcript.back().text,
              "Warning: you are about to run an UPDATE statement. Do you wish this to proceed?");
    EXPECT_EQ(check_stmt_permission(1, "INS"), "");
    // Read-only mode refuses even a commit, with the same text as level 2 and without needing
    // another queued answer.
    read_only_mode = true;
    EXPECT_EQ(check_stmt_permission(1, "COM"), not_authorized_text);
}

TEST_F(pipeline_unit, row_limit_clauses_by_dbms) {
    statement_rules rules;
    // With both clauses allowed, the connection's type picks which one is added. The type changes
    // from P to D to M further down, so the order of the checks matters.
    rules.limit_clause = rules.fetch_first = true;
    const std::string sel = "select * from t";
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel, 100, false, false), sel + " limit 100");
    // An existing limit is found in any letter case and is not replaced by the larger 100.
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel + " LIMIT 10", 100, false, false),
              sel + " LIMIT 10");
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel + " limit 10 offset 5", 100, false, false),
              sel + " limit 10 offset 5 limit 100");
    // Either of the two last flags alone is enough to leave the select untouched.
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel, 100, true, false), sel);
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel, 100, false, true), sel);
    EXPECT_EQ(add_row_limit_clause(rules, 1, "update t set a = 1", 100, false, false),
              "update t set a = 1");
    conns[1].dbms_type = "D";
    conns[1].is_db2 = true;
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel, 500, false, false),
              sel + " Fetch First 500 Rows Only Optimize for 500 Rows");
    // A select that ends in "with ur" is returned unchanged, with no fetch clause added.
    EXPECT_EQ(add_row_limit_clause(rules, 1, sel + " with ur", 500, false, false),
              sel + " with ur");
    // Works on a copy, so that rules keeps get_more_rows off for the checks that follow.
    statement_rules more = rules;
    more.get_more_rows = true;
    // When more rows can be fetched later, neither the text nor the driver may cap the result: the
    // clause is left out and the driver limit is 0.
    EXPECT_EQ(add_row_limit_clause(more, 1, sel, 500, false, false), sel);
    EXPECT_EQ(driver_max_rows(more, 1, "SEL", 500, false), 0);
    EXPECT_EQ(driver_max_rows(rules, 1, "SEL", 500, false), 500);
    // The last flag turns the driver limit off, giving 0 in place of 500.
    EXPECT_EQ(driver_max_rows(rules, 1, "SEL", 500, true), 0);
    conns[1].dbms_type = "M";
    EXPECT_EQ(driver_max_rows(rules, 1, "UPD", 500, false), 0);
    // Direct execution is off until the rule allows it, even for a select without markers.
    EXPECT_FALSE(choose_exec_direct(rules, 1, sel));
    rules.exec_direct = true;
    EXPECT_TRUE(choose_exec_direct(rules, 1, sel));
    // Only a "?" in SQL text proper is a marker.
    EXPECT_TRUE(choose_exec_direct(rules, 1, "select * from t where a = '?' /* ? */ -- ?"));
    // The rule is still on, but a real marker rules out direct execution.
    EXPECT_FALSE(choose_exec_direct(rules, 1, "select * from t where a = ?"));
}

TEST_F(pipeline_unit, result_titles) {
    // Joins the long title and the short name with "|", so one comparison checks both. The
    // procedure name goes into every call but shows up only in the title of the procedure call.
    auto title = [](const std::string& sql, int set_no = 1) {
        query_info qi;
        splitsql_queryinfo(1, sql, qi, false);
        std::string short_name;
        std::string t = result_window_title(1, qi, "sales.report", set_no, short_name);
        return t + "|" + short_name;
    };
    // A count without "group by" is titled as a number of rows; with "group by" it becomes a
    // summary.
    EXPECT_EQ(title("select count(*) from orders"), "Number of rows in orders|#rows in orders");
    EXPECT_EQ(title("select a, count(*) from t1, t2 group by a"), "Summary of table join|Summary");
    EXPECT_EQ(title("select a, count(*) from t1 group by a"), "Summary of t1|Summary");
    EXPECT_EQ(title("select * from t1 join t2 on t1.a = t2.a"), "Table join|Join");
    EXPECT_EQ(title("select * from (select 1 a) x"), "Subselect|Subselect");
    // A plan is named for what it explains, not for a join.
    EXPECT_EQ(title("explain select * from t1 join t2 on t1.a = t2.a"),
              "Explain plan for table join|Explain");
    EXPECT_EQ(title("explain select * from orders"), "Explain plan for orders|Explain");
    EXPECT_EQ(title("select * from orders"), "orders|orders");
    // Without a table there is nothing to name, so the title is empty and only the short name is
    // filled.
    EXPECT_EQ(title("select 1 a, 2 b"), "|Results");
    // A set number of 3 is added to the title, and the short name drops the "sales." prefix.
    EXPECT_EQ(title("{call sales.report(?)}", 3),
              "Run Procedure sales.report (result set 3)|report");
    std::string short_name;
    query_info qi;
    // With an empty query_info the name comes from the file path, less its folders and extension.
    EXPECT_EQ(result_name(1, qi, "/home/u/queries/sales.sql", "", 1, short_name), "sales");
    EXPECT_EQ(short_name, "sales");
}

TEST_F(pipeline_unit, procedure_calls_and_type_texts) {
    proc_call call;
    call.call_name = "app.reorder";
    // The return value is parameter 1: "?=" and two arguments.
    call.has_return = true;
    // The count of 3 includes the return value, which leaves two markers inside the parentheses.
    EXPECT_EQ(proc_call_text(call, 3), "{ ?=call app.reorder (?,?) }");
    call.has_return = false;
    EXPECT_EQ(proc_call_text(call, 0), "{ call app.reorder }");
    struct form_case {
        proc_call_form form;
        bool has_return;
        // Counts only the markers inside the parentheses, unlike the count passed with a
        // proc_call: the first row has a return value and still gives 0.
        int markers;
        const char* text;
    };
    // With no arguments the escape form drops the parentheses, while the CALL form keeps them
    // empty.
    const form_case forms[] = {
        {proc_call_form::escape, true, 0, "{ ?=call app.reorder }"},
        {proc_call_form::call_statement, false, 2, "CALL app.reorder (?,?)"},
        {proc_call_form::call_statement, false, 0, "CALL app.reorder ()"},
        {proc_call_form::select_value, false, 1, "SELECT app.reorder (?)"},
    };
    for (const form_case& f : forms)
        EXPECT_EQ(proc_call_text(f.form, f.has_return, "app.reorder", f.markers), f.text);
    std::int16_t type = 0, digits = 0;
    std::int32_t size = 0;
    parse_type_spec(0, "DECIMAL(10,2)", type, size, digits);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(digits, 2);
    // digits still holds 2 from the call before, so this also shows that a type without a scale
    // sets it back to 0.
    parse_type_spec(0, "VARCHAR(20)", type, size, digits);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(digits, 0);
    EXPECT_EQ(proc_parm_type_num("inout"), parm_dir::in_out);
    EXPECT_EQ(proc_parm_type_num("rc"), parm_dir::unknown);
    EXPECT_EQ(proc_parm_type_name(parm_dir::out), "OUT");
    // A value outside the known directions is shown with its number, so it is not mistaken for a
    // real one.
    EXPECT_EQ(proc_parm_type_name(static_cast<parm_dir>(9)), "? (9)");
}

// alloc_query_tables writes the corrected limit back into the global: 5 is raised to 10 and 1000
// is cut to 300.
TEST_F(pipeline_unit, query_table_limits) {
    max_query_tables = 5;
    alloc_query_tables();
    EXPECT_EQ(max_query_tables, 10);
    max_query_tables = 1000;
    alloc_query_tables();
    EXPECT_EQ(max_query_tables, 300);
    EXPECT_TRUE(is_blob_sqltype(-4));
    EXPECT_TRUE(is_blob_sqltype(-98));
    // A negative type code is not enough to count as a blob.
    EXPECT_FALSE(is_blob_sqltype(-1));
}

}  // namespace
}  // namespace vyx
