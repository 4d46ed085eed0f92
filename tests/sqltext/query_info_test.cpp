// The SELECT clause parser and the FROM-list readers.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/startup.h"
#include "sqltext/from_list.h"
#include "sqltext/query_info.h"
#include "sqltext/sql_scanner.h"
#include "sqltext_fixture.h"

namespace vyx::test {
namespace {

using fields = std::map<std::string, std::string>;

// The record's fields by name, for comparing only those a case names.
fields describe(const query_info& qi) {
    // Flags become "1" or "0" and numbers become decimal text, so a case can state any expectation
    // as a string. A parser field that a case wants to check has to be listed here first. The
    // tests look names up with operator[], which yields an empty string for an unknown name, so a
    // misspelt name paired with "" would pass unnoticed.
    return {{"stmt_type", qi.stmt_type},
            {"stmt_kind", qi.stmt_kind},
            {"is_call", qi.is_call ? "1" : "0"},
            {"proc_name", qi.proc_name},
            {"wrapper_sql", qi.wrapper_sql},
            {"has_group_by", qi.has_group_by ? "1" : "0"},
            {"is_distinct", qi.is_distinct ? "1" : "0"},
            {"into_text", qi.into_text},
            {"from_text", qi.from_text},
            {"select_list", qi.select_list},
            {"where_clause", qi.where_clause},
            {"group_by_list", qi.group_by_list},
            {"having_text", qi.having_text},
            {"order_by_list", qi.order_by_list},
            {"table_count", std::to_string(qi.table_count)},
            {"is_complex", qi.is_complex ? "1" : "0"},
            {"first_table", qi.first_table},
            {"first_table_sql", qi.first_table_sql},
            {"select_pos", std::to_string(qi.select_pos)},
            {"table_list", qi.table_list}};
}

class query_info_test : public sqltext_test {};

// Each row is parsed into a fresh record, turned into named strings by describe, and compared only
// in the fields the row lists. The first row shows the general shape: the closing semicolon
// belongs to no clause, where_clause keeps its keyword, and order_by_list holds just "b" without
// ORDER BY.
TEST_F(query_info_test, parser_examples) {
    struct row {
        // The connection slot changes the result. The same "explain plan for" text is of kind EXP
        // on the pg slot and SEL on the mysql slot. On slot 0 the clauses are still cut out, but
        // the tables are not counted: table_count stays 0 and is_complex is 1.
        int dbnum;
        std::string sql;
        // Fields left out of a row are not checked at all, so a row makes no promise about them.
        fields expected;
    };
    // Keywords inside parentheses or quotes end no clause: the subquery with "from u where u.k =
    // t.k" stays whole in select_list, and so does 'x from y where z'. On the mssql slot,
    // bracketed names appear in the clauses in double quotes, while the string '[lit]' keeps its
    // brackets and first_table_sql is written with brackets again, as dbo.[my table].
    const row rows[] = {
        {pg,
         "select a, b from t1 x where x.a = 1 order by b;",
         {{"stmt_type", "S"},
          {"stmt_kind", "SEL"},
          {"select_list", "a, b"},
          {"from_text", "t1 x"},
          {"where_clause", "where x.a = 1"},
          {"order_by_list", "b"},
          {"table_count", "1"},
          {"is_complex", "0"},
          {"first_table", "t1"},
          {"table_list", "t1\x01x\x01"}}},
        {pg,
         "SELECT a INTO t2 FROM t1",
         {{"select_list", "a"}, {"into_text", "t2"}, {"stmt_type", "I"}, {"stmt_kind", "INS"}}},
        {pg,
         "insert into t2 (select a from t1)",
         {{"stmt_kind", "INS"},
          {"stmt_type", "O"},
          {"wrapper_sql", "insert into t2 ($sql)"},
          {"select_list", "a"},
          {"from_text", "t1"}}},
        {pg,
         "update t set a = 1",
         {{"stmt_kind", "UPD"},
          {"stmt_type", "S"},
          {"select_list", ""},
          {"from_text", ""},
          {"select_pos", "0"}}},
        {pg,
         "{call upd_stock(?)}",
         {{"is_call", "1"},
          {"stmt_kind", "PROC"},
          {"proc_name", "upd_stock"},
          {"is_complex", "1"}}},
        {pg, "exec myproc", {{"is_call", "1"}, {"proc_name", "myproc"}}},
        {pg,
         "{?= call get_a_rather_long_procedure_name(?)}",
         {{"proc_name", "get_a_rather_long_procedure_name"}}},
        {pg, "explain plan for select 1 from dual", {{"stmt_kind", "EXP"}}},
        {mysql, "explain plan for select 1 from dual", {{"stmt_kind", "SEL"}}},
        {pg,
         "select (select max(x) from u where u.k = t.k) m from t where a in (select b from v) "
         "order by 1",
         {{"select_list", "(select max(x) from u where u.k = t.k) m"},
          {"from_text", "t"},
          {"where_clause", "where a in (select b from v)"},
          {"order_by_list", "1"}}},
        {pg,
         "select 'x from y where z' c, \"order\" from t",
         {{"select_list", "'x from y where z' c, \"order\""},
          {"from_text", "t"},
          {"where_clause", ""}}},
        {pg, "select * from a, b", {{"table_count", "2"}, {"is_complex", "1"}}},
        {pg,
         "select count(*) from t group by x having count(*) > 1",
         {{"has_group_by", "1"},
          {"is_complex", "1"},
          {"group_by_list", "x"},
          {"having_text", "count(*) > 1"}}},
        {0, "select a from t", {{"table_count", "0"}, {"is_complex", "1"}, {"from_text", "t"}}},
        {mssql,
         "select [my col] from [dbo].[my table] where [x] = '[lit]'",
         {{"select_list", "\"my col\""},
          {"from_text", "\"dbo\".\"my table\""},
          {"where_clause", "where \"x\" = '[lit]'"},
          {"first_table", "dbo.my table"},
          {"first_table_sql", "dbo.[my table]"}}},
        {pg,
         "select distinct a -- note from x\n from t\twhere b = 'tab\there'",
         {{"is_distinct", "1"},
          {"select_list", "a"},
          {"from_text", "t"},
          {"where_clause", "where b = 'tab\there'"}}},
        {pg, "WITH c AS (select 1 x) select x from c", {{"stmt_kind", "SEL"}, {"stmt_type", "O"}}},
        // Statements without SELECT or UNION: the kind of the first word
        // past comments, blanks and parentheses; calls in every form.
        {pg,
         "-- load\n  /* one */ (insert into t values (1, 'a  b'))",
         {{"stmt_kind", "INS"}, {"stmt_type", "S"}, {"select_pos", "0"}, {"is_call", "0"}}},
        {pg, "delete-- all\nfrom t", {{"stmt_kind", "DEL"}, {"from_text", ""}}},
        {pg,
         "-- a call\n{call p(?)}",
         {{"is_call", "1"}, {"proc_name", "p"}, {"stmt_kind", "PROC"}}},
        {pg, "  CALL p2()", {{"is_call", "1"}, {"proc_name", "p2"}, {"stmt_kind", "PROC"}}},
        {pg, "/* c */ {call p3}", {{"is_call", "0"}, {"stmt_kind", "UNK"}}},
        {mysql, "explain t", {{"stmt_kind", "SEL"}}},
        {mssql, "[x] = 1", {{"stmt_kind", "UNK"}}},
        {pg, "", {{"stmt_kind", "UNK"}, {"stmt_type", "S"}}},
    };
    for (const row& r : rows) {
        // The record is declared inside the loop so that nothing parsed from one row can satisfy
        // the next.
        query_info qi;
        splitsql_queryinfo(r.dbnum, r.sql, qi, false);
        // The map is not const because operator[] below may insert a missing name.
        fields got = describe(qi);
        for (const auto& [name, value] : r.expected) {
            EXPECT_EQ(got[name], value) << r.sql << " -> " << name;
        }
    }
}

// Only the first SELECT is split into clauses, while qi.sql keeps the whole text including the
// part after UNION. The last argument decides whether the user is told about the cut.
TEST_F(query_info_test, union_is_cut_with_a_message) {
    query_info qi;
    splitsql_queryinfo(pg, "select a from t union select b from u", qi, true);
    EXPECT_EQ(qi.select_list, "a");
    EXPECT_EQ(qi.from_text, "t");
    EXPECT_EQ(qi.sql, "select a from t union select b from u");
    // An assertion rather than an expectation, because the next check reads element 0 and must not
    // run on an empty list.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Your SQL consists of multiple Select statements Unioned together. VYX will only "
              "process the first Select statement");
    // The same text with the flag off must add no message. The count stays at 1 because the
    // message from the first call is still in the list.
    splitsql_queryinfo(pg, "select a from t union select b from u", qi, false);
    EXPECT_EQ(messages().size(), 1u);
}

// Positions count from 1, so the S of SELECT is at 1 and the list, after six letters and a blank,
// is at 8. A statement without SELECT has select_pos 0, as the UPDATE row of parser_examples
// shows, which is why 0 cannot be a real position.
TEST_F(query_info_test, clause_positions) {
    query_info qi;
    splitsql_queryinfo(pg, "select a from t where b = 1 group by a having c > 0 order by a", qi,
                       false);
    EXPECT_EQ(qi.select_pos, 1);
    EXPECT_EQ(qi.select_list_pos, 8);
    EXPECT_EQ(qi.from_pos, 9);    // the blank before FROM
    EXPECT_EQ(qi.where_pos, 17);  // the W of WHERE
    // GROUP, HAVING and ORDER are counted like WHERE, from the first letter of the keyword. FROM
    // is the exception, being one lower than its F, so code that cuts text by these numbers cannot
    // treat them all alike.
    EXPECT_EQ(qi.group_pos, 29);
    EXPECT_EQ(qi.having_pos, 40);
    EXPECT_EQ(qi.order_pos, 53);
}

// The SELECT inside the parentheses is replaced by $sql, and the statement text on both sides of
// it is kept. The leading comment and blanks take 12 characters that the cleaned text no longer
// has, so an offset measured in one text and applied to the other would cut " returning *" at the
// wrong place.
TEST_F(query_info_test, wrapper_tail_is_taken_from_the_cleaned_text) {
    query_info qi;
    splitsql_queryinfo(pg, "  -- lead\n  insert into t2 (select a from t1) returning *", qi, false);
    EXPECT_EQ(qi.wrapper_sql, "insert into t2 ($sql) returning *");
    EXPECT_EQ(qi.from_text, "t1");
}

// In the list, a table adds its name and its correlation name, with a \x01 after each. A table
// without a correlation name therefore leaves two separators in a row, as in "a\x01\x01". On the
// oracle slot unquoted parts are put in upper case and quoted ones keep theirs, so owner."Tab" is
// listed as OWNER."Tab" and reported as first table OWNER.Tab.
TEST_F(query_info_test, from_list_examples) {
    struct row {
        int dbnum;
        std::string from;
        int count;
        // Where the text after a separator starts with a hex digit, the literal is split in two. A
        // \x escape takes in all the hex digits that follow, so "\x01e" would be the single
        // character 0x1e instead of a separator and an e.
        std::string list;
        std::string first;
    };
    const row rows[] = {
        {pg, "emp e, dept d", 2,
         "emp\x01"
         "e\x01"
         "dept\x01"
         "d\x01",
         "emp"},
        {pg, "emp AS e LEFT OUTER JOIN dept d ON e.dno = d.dno", 2,
         "emp\x01"
         "e\x01"
         "dept\x01"
         "d\x01",
         "emp"},
        {pg, "a JOIN b USING (id)", 2,
         "a\x01\x01"
         "b\x01\x01",
         "a"},
        {pg, "a CROSS JOIN b", 2,
         "a\x01"
         "CROSS\x01"
         "b\x01\x01",
         "a"},
        {pg, "(select x from t) v", 1, "(select x from t)\x01v\x01", "(expression)"},
        {pg, "dbx.owner.tab", 1, "dbx.owner.tab\x01\x01", "dbx.owner.tab"},
        {informix, "dbx:owner.tab", 1, "dbx:owner.tab\x01\x01", "dbx:owner.tab"},
        {oracle, "owner.tab t", 1, "OWNER.TAB\x01t\x01", "OWNER.TAB"},
        {oracle, "owner.\"Tab\"", 1, "OWNER.\"Tab\"\x01\x01", "OWNER.Tab"},
        {mssql, "[my table] t", 1, "[my table]\x01t\x01", "my table"},
        // A correlation name in quotes is one name, blanks and all.
        {pg, "emp \"a b\", emp AS \"c d\" JOIN dept \"e f\" ON 1 = 1", 3,
         "emp\x01"
         "a b\x01"
         "emp\x01"
         "c d\x01"
         "dept\x01"
         "e f\x01",
         "emp"},
        {0, "emp e", 0, "", ""},
    };
    for (const row& r : rows) {
        // Starting at -1 shows that a count of 0 was really written by the call, and the "kept"
        // texts below show which outputs it left alone.
        std::int16_t count = -1;
        std::string first = "kept", first_sql = "kept", list = "kept";
        splitsql_tablist_simple(r.dbnum, r.from, count, first, first_sql, list);
        EXPECT_EQ(count, r.count) << r.from;
        // Slot 0 sets the count to 0 and leaves the list as the caller had it. The row's empty
        // list and first name are placeholders that are never compared.
        if (r.dbnum == 0) {
            EXPECT_EQ(list, "kept");
            continue;
        }
        EXPECT_EQ(list, r.list) << r.from;
        EXPECT_EQ(first, r.first) << r.from;
    }
    // The limit caps the count: three tables with a limit of 2 give 2. It is lowered only after
    // the loop because one of the rows expects three tables.
    max_query_tables = 2;
    std::int16_t count = 0;
    std::string first, first_sql, list;
    splitsql_tablist_simple(pg, "a, b, c", count, first, first_sql, list);
    EXPECT_EQ(count, 2);
}

TEST_F(query_info_test, table_entry_parts) {
    std::string entry = "dbx.owner.tab", database, corr, schema, table, qualified, sql_name;
    // Set to true beforehand so that the false expected for an unquoted table name must come from
    // the call.
    bool quoted = true;
    split_table_entry(pg, entry, database, corr, schema, table, quoted, qualified, sql_name);
    EXPECT_EQ(database, "dbx");
    EXPECT_EQ(schema, "owner");
    EXPECT_EQ(table, "tab");
    EXPECT_FALSE(quoted);

    // Quoting is judged for the table part: the unquoted schema is put in upper case, while "Tab"
    // keeps its case, loses its quotes in table and sets quoted. The quotes come back in sql_name,
    // which is meant to be used as SQL text.
    entry = "Owner.\"Tab\" AS t";
    // Emptied so that the name t can come only from the AS in this entry.
    corr.clear();
    split_table_entry(oracle, entry, database, corr, schema, table, quoted, qualified, sql_name);
    EXPECT_EQ(schema, "OWNER");
    EXPECT_EQ(table, "Tab");
    EXPECT_EQ(corr, "t");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(sql_name, "OWNER.\"Tab\"");
}

// The pieces are cut before a table or before the first word of a join, so "full outer join" stays
// together with its ON condition. A comma stays at the end of the piece it closes and the blank
// after it is dropped, but a blank in front of a join stays with the piece before, as in "a x ".
TEST_F(query_info_test, from_pieces_for_the_formatter) {
    std::vector<std::string> pieces;
    EXPECT_TRUE(splitsql_table_list("a LEFT JOIN b ON a.k = b.k, c", 20, pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a ", "LEFT JOIN b ON a.k = b.k,", "c"}));
    // The vector still holds three pieces from the call above. The result must be exactly the new
    // three, so the function replaces the contents and does not append.
    EXPECT_TRUE(splitsql_table_list("a x full outer join b on 1=1 join c on 2=2", 20, pieces));
    EXPECT_EQ(pieces,
              (std::vector<std::string>{"a x ", "full outer join b on 1=1 ", "join c on 2=2"}));
    // With room for two pieces out of three, the result is false and the first two are still
    // delivered.
    EXPECT_FALSE(splitsql_table_list("a, b, c", 2, pieces));
    EXPECT_EQ(pieces.size(), 2u);
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {

// The one-pass search for either of two words finds what a search for each
// finds, in every letter case, and takes no other byte for a letter.
TEST(occurs_either_ci, finds_what_a_search_for_each_finds) {
    // The byte 0xd3 differs from S only in its top bit, and 0x13 only in bit 0x40; 0xf5 and 0x15
    // stand in the same relation to u and U. A comparison that masks off too many bits would take
    // them for letters. The digit rows put a word at offset 7 or 8, ending on the last byte, and
    // UNIO cut short after 16 characters, to test the edges of a search that reads several bytes
    // at a time.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"insert into t values (1, 'name 1', 1.25)", false},
        {"SELECT 1", true},
        {"insert into t sElEcT * from u", true},
        {"x UNION y", true},
        {"x uniON", true},
        {"selec unio", false},
        {"a'select'", true},
        {"\xd3"
         "elect \xf5nion",
         false},
        {"\x13"
         "elect \x15nion",
         false},
        {"S", false},
        {"0123456Select", true},
        {"01234567union", true},
        {"0123456789abcdefUNIO", false},
        {"insert into vyx_script_bench values (1, 'name 1', 1.25)", false},
        {"insert into vyx_script_bench values (1, 'name 1', 1.25) union all", true},
    };
    for (const auto& [text, found] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(occurs_either_ci(text, "select", "union"), found);
        // The two single-word searches serve as a reference, so a wrong entry in the table cannot
        // hide a difference between them and the combined search.
        EXPECT_EQ(occurs_either_ci(text, "select", "union"),
                  occurs_anywhere_ci(text, "select") || occurs_anywhere_ci(text, "union"));
        // Swapping the words must change nothing. One has six letters and the other five, so both
        // the longer and the shorter word are tried in first place.
        EXPECT_EQ(occurs_either_ci(text, "union", "select"), found);
    }
}

}  // namespace vyx::test
