// Run Procedure value checks, the explain plan statements, the DB2 tool
// commands and the server output steps, without a database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "odbc/parameters.h"
#include "proctools/plan_queries.h"
#include "proctools/proc_run.h"
#include "proctools/server_output.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Each row gives a type, size and kind, the text typed, and the look and warning expected back.
// The type numbers are ODBC codes: 12 is varchar, 4 integer, and 91, 92 and 93 are date, time and
// timestamp.
TEST(run_procedure, value_checks_by_type) {
    struct tc {
        std::int16_t sql_type;
        std::int32_t size;
        std::int16_t kind;
        std::string text;
        value_look look;
        std::string warning;
    };
    const std::string long25(25, 'x');
    // Length counts only against a size above 0: 25 characters fail for size 20, exactly 20 pass,
    // and size 0 lets 25 through. An integer accepts a sign, decimals and the word NULL. The same
    // "abc" that fails as kind 1 passes as kind 4. The date and time types answer unchanged
    // whatever the text, so a caller must handle that third result.
    const std::vector<tc> cases = {
        {12, 20, 1, long25, value_look::err, ". Warning: value is too long."},
        {12, 20, 1, std::string(20, 'x'), value_look::normal, ""},
        {12, 0, 1, long25, value_look::normal, ""},
        {4, 10, 1, "abc", value_look::err, ". Warning: value is not numeric"},
        {4, 10, 1, "-12.5", value_look::normal, ""},
        {4, 10, 1, "NULL", value_look::normal, ""},
        {4, 10, 4, "abc", value_look::normal, ""},
        {91, 10, 1, "not a date", value_look::unchanged, ""},
        {92, 8, 1, "xx", value_look::unchanged, ""},
        {93, 26, 1, "xx", value_look::unchanged, ""},
    };
    for (const tc& c : cases) {
        proc_parm_rec p;
        p.sql_type = c.sql_type;
        p.col_size = c.size;
        p.io_type = static_cast<parm_dir>(c.kind);
        // A fresh string for each case, so a warning left by the row before cannot satisfy this
        // one, and accepted values are checked to leave it empty.
        std::string warning;
        EXPECT_EQ(check_parm_value(p, c.text, warning), c.look) << c.text;
        EXPECT_EQ(warning, c.warning) << c.text;
    }
}

TEST(run_procedure, value_comments_output_words_and_the_filter) {
    EXPECT_EQ(parm_value_comment("(null)"), "Parameter is NULL");
    EXPECT_EQ(parm_value_comment("hello"), "Text length: 5 characters");
    EXPECT_EQ(parm_value_comment("h"), "Text length: 1 character");
    // Empty text is a value of its own, distinct from NULL, so the comment tells the user how to
    // enter NULL instead.
    EXPECT_EQ(parm_value_comment(""),
              "Text length: no characters . Note: to pass a NULL value, enter NULL");
    EXPECT_TRUE(is_output_word("out"));
    EXPECT_TRUE(is_output_word("RC"));
    // INOUT still takes a value from the user, so it must not count as output only.
    EXPECT_FALSE(is_output_word("INOUT"));
    const std::vector<std::string> names = {" Alpha ", "beta", "ALPHABET"};
    // Names are trimmed, matched without regard to case and kept in their given order. An empty
    // filter keeps every name but still trims.
    EXPECT_EQ(filter_proc_names(names, "alp"), (std::vector<std::string>{"Alpha", "ALPHABET"}));
    EXPECT_EQ(filter_proc_names(names, ""),
              (std::vector<std::string>{"Alpha", "beta", "ALPHABET"}));
    EXPECT_TRUE(filter_proc_names(names, "zzz").empty());
}

TEST(explain_plans, list_cost_and_delete_statements_per_dbms) {
    // The statement builders read these globals, so they must be set before the first call: 678
    // turns up in the queryno lists and APLAN as the table for store C.
    exp390_qno = "678";
    idms_plan_table = "APLAN";
    // The third field picks the form of the statement, the fourth is the schema and the fifth the
    // plan table. R stands for a DBMS without plan statements, for which the builders answer an
    // empty text.
    plan_store o{0, 0, "O", "", "plan_table"}, d{0, 0, "D", "", "plan_table"},
        z{0, 0, "3", "SYSADM", "SYSADM.plan_table"}, c{0, 0, "C", "", "plan_table"},
        other{0, 0, "R", "", "plan_table"};
    EXPECT_EQ(plan_list_sql(o),
              "select distinct statement_id from plan_table where statement_id like 'vyx%' "
              "order by 1 desc");
    // D reads EXPLAIN_STATEMENT and ignores the plan table in its store, while Z below uses that
    // name as given, schema included.
    EXPECT_EQ(plan_list_sql(d),
              "select distinct char(EXPLAIN_TIME) from EXPLAIN_STATEMENT "
              "where queryno in (678, 666) order by 1 desc");
    EXPECT_EQ(plan_list_sql(z),
              "select distinct char(timestamp) from SYSADM.plan_table where "
              "queryno in (678, 666) order by 1 desc");
    EXPECT_EQ(plan_list_sql(c), "select distinct SECTION from APLAN order by 1 desc");
    EXPECT_EQ(plan_list_sql(other), "");
    EXPECT_EQ(plan_cost_sql(o, "vyx1"),
              "select position, optimizer from plan_table where statement_id='vyx1' and id=0");
    EXPECT_EQ(plan_cost_sql(other, "x"), "");
    // The tags match in either case. The schema brings its own dot, so "<SCHEMA>explain" becomes
    // "SYSADM.explain", and with no schema the tag vanishes without leaving a dot behind. The
    // question mark becomes a quoted literal here.
    EXPECT_EQ(replace_sql_parms(z, "select * from <SCHEMA>explain where q=<queryno> and t=?", "t1"),
              "select * from SYSADM.explain where q=678 and t='t1'");
    EXPECT_EQ(replace_sql_parms(d, "from <schema>x", ""), "from x");
    // For C the value goes in bare, giving SECTION=12 and not SECTION='12'.
    EXPECT_EQ(replace_sql_parms(c, "select * from <access_plan> where SECTION=?", "12"),
              "select * from APLAN where SECTION=12");
    // With false the named plan is deleted; with true, as in the next two checks, every plan but
    // the named one goes.
    EXPECT_EQ(plan_delete_sql(o, "vyx1", false),
              "delete from plan_table where statement_id='vyx1' ");
    EXPECT_EQ(plan_delete_sql(z, "t1", true),
              "delete from SYSADM.plan_table where queryno in "
              "(678, 666) and timestamp<>'t1'");
    EXPECT_EQ(plan_delete_sql(c, "12", true), "delete from APLAN where SECTION <> 12");
    EXPECT_EQ(plan_text_sql(plan_text_kind::optimised, "t"),
              "Select STATEMENT_TEXT from EXPLAIN_STATEMENT WHERE EXPLAIN_LEVEL = 'P' AND "
              "explain_time='t'");
}

// DB2 comments used to lose every quote ("don't" was stored as "dont").
TEST(explain_plans, comments_keep_their_quotes) {
    // A doubled quote inside an SQL literal stands for one quote; left single, it would end the
    // literal after "don".
    EXPECT_EQ(plan_comment_sql("don't", "t1"),
              "update EXPLAIN_INSTANCE set remarks='don''t' WHERE explain_time='t1'");
}

// The separators are passed as thousands first, then decimal, while the input has a point as its
// decimal sign. So 1234567.891 with '.' and ',' gives 1.234.567,89. Reading stops at the first
// character that is no number, and empty text stays empty and does not become 0.00.
TEST(explain_plans, cost_in_the_locale_form) {
    EXPECT_EQ(format_plan_cost("1234.5", ',', '.'), "1,234.50");
    EXPECT_EQ(format_plan_cost("1234567.891", '.', ','), "1.234.567,89");
    EXPECT_EQ(format_plan_cost("12abc", ',', '.'), "12.00");
    EXPECT_EQ(format_plan_cost("", ',', '.'), "");
}

// The commands are built from the global connection table and the password flag, so both are reset
// before and after each test to keep one test's password from reaching the next.
class db2_tools : public ::testing::Test {
  protected:
    void SetUp() override {
        conns[1] = conn_info{};
        conns[1].conn_name = "db2";
        // The space in the name shows that a value stays one argument. The user names differ in
        // case below so that the -e and -u values can be told apart.
        conns[1].dsn = "SAMPLE DB";
        conns[1].uid = "me";
        conns[1].db_user = "ME";
        no_save_password = false;
    }
    void TearDown() override {
        conns[1] = conn_info{};
        no_save_password = false;
    }
};

// The command used to be one shell line filled with unquoted values; now
// each word is one argument and "> file" is a redirection.
TEST_F(db2_tools, commands_are_argument_lists) {
    // No password is set yet, so the -a pair is left out. The advisor's output file travels in
    // stdout_file, whereas the formatter below gets its file through -o.
    db2_command a = db2_tool_command(1, db2_tool::advisor, "/p/in.sql", "/p/out.txt", "", "", "");
    EXPECT_EQ(a.args, (std::vector<std::string>{"db2advis", "-d", "SAMPLE DB", "-i", "/p/in.sql"}));
    EXPECT_EQ(a.stdout_file, "/p/out.txt");
    conns[1].pwd = "s3cret";
    a = db2_tool_command(1, db2_tool::advisor, "/p/in.sql", "/p/out.txt", "", "", "");
    EXPECT_EQ(a.args, (std::vector<std::string>{"db2advis", "-d", "SAMPLE DB", "-a", "me/s3cret",
                                                "-i", "/p/in.sql"}));
    db2_command f = db2_tool_command(1, db2_tool::formatter, "/p/x.txt", "/p/out.txt",
                                     "2026-01-01-10.00.00", "MY SCHEMA", "SRC;rm -rf");
    // The semicolon and spaces stay inside one argument because no shell splits the list. User and
    // password are two arguments after -u, but one joined by a slash after the advisor's -a.
    EXPECT_EQ(f.args, (std::vector<std::string>{"db2exfmt", "-d", "SAMPLE DB", "-e", "ME", "-n",
                                                "SRC;rm -rf", "-s", "MY SCHEMA", "-t", "-#", "0",
                                                "-u", "me", "s3cret", "-w", "2026-01-01-10.00.00",
                                                "-o", "/p/out.txt"}));
    // An empty answer means the tool may run. The flag alone does not refuse it: once the user
    // name is cleared, the same flag lets it through.
    EXPECT_EQ(db2_tool_refusal(1), "");
    no_save_password = true;
    EXPECT_EQ(db2_tool_refusal(1), "For security reasons, this function can not be run");
    conns[1].uid.clear();
    EXPECT_EQ(db2_tool_refusal(1), "");
}

TEST(server_output, refresh_intervals) {
    struct tc {
        std::string box;
        int interval, ticks, secs;
    };
    // Values below 5 or not numeric become 5. Up to 30 the timer runs the whole interval and the
    // tick count is 0. Longer ones are split into ticks of whole seconds: 45 gives 2 of 22, and 90
    // gives 4 of 22, the remainder being dropped.
    for (const tc& c : std::vector<tc>{{"3", 5, 0, 5},
                                       {"30", 30, 0, 30},
                                       {"45", 45, 2, 22},
                                       {"90", 90, 4, 22},
                                       {"abc", 5, 0, 5}}) {
        const refresh_steps s = refresh_steps_of(c.box);
        EXPECT_EQ(s.interval, c.interval) << c.box;
        EXPECT_EQ(s.ticks_per_fetch, c.ticks) << c.box;
        EXPECT_EQ(s.tick_secs, c.secs) << c.box;
    }
}

TEST(server_output, values_split_into_lines) {
    // The marker matches in either case and ends a line, so the closing one adds no empty line. A
    // lone marker therefore means one empty line.
    EXPECT_EQ(split_output_value(" a <vyx>b  <VYX>"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_output_value("<vyx>"), (std::vector<std::string>{""}));
    std::string many;
    for (int i = 1; i <= 150; ++i) many += std::to_string(i) + "<vyx>";
    const std::vector<std::string> lines = split_output_value(many);
    // The list stops at 100 lines and drops the rest, here 101 to 150. The size is asserted first
    // because back() needs a non-empty list.
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.back(), "100");
}

// The advisor's input file cut short by the file size limit (or a full
// disk) was reported as "Error during processingSuccess", the reason lost.
TEST_F(db2_tools, an_advisor_input_the_file_cannot_take_is_told_and_not_run) {
    test::temp_dir dir;
    // A stand-in advisor on the PATH that says it ran.
    const std::string fake = dir.file("db2advis");
    test::write_file_bytes(fake, "#!/bin/sh\necho ran\n");
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    // Copied before PATH is changed, since setenv may invalidate the pointer getenv returned.
    const std::string path = old_path ? old_path : "";
    ::setenv("PATH", (dir.path() + ":" + path).c_str(), 1);
    // Declared outside the block so the result outlives the limit, which covers only the run
    // itself.
    db2_tool_result r;
    {
        const test::file_size_limit limit(10, true);
        ASSERT_TRUE(limit.set());
        r = run_db2_tool(1, db2_tool::advisor, "select name from staff where id = 10", "", "", "");
    }
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output,
              "Error during processingthe file size limit (ulimit -f) does not let the file grow "
              "larger");
}

}  // namespace
}  // namespace vyx
