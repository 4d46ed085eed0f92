// The SQL window's command engines: analysis statements, recent-list names,
// Format/Unformat without lost text, history writing, error codes, the
// table export's load spec and the SQL*Plus script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/history_file.h"
#include "loader/load_options.h"
#include "loader/load_spec.h"
#include "sqlwin/col_analysis.h"
#include "sqlwin/err_codes.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/recent_names.h"
#include "sqlwin/sql_reformat.h"
#include "sqlwin/sqlplus_run.h"
#include "sqlwin/stmt_collect.h"
#include "sqlwin/table_export.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Connection 1 as a given DBMS for the text builders.
class fake_conn : public ::testing::Test {
  protected:
    // Resets the whole slot first, so that nothing set for one DBMS carries over when a test calls
    // this several times.
    void use(const std::string& dbms, bool db2 = false) {
        conns[1] = conn_info{};
        conns[1].conn_name = "c1";
        conns[1].dbms_type = dbms;
        conns[1].is_db2 = db2;
        conns[1].quote_open = "\"";
        conns[1].quote_close = "\"";
    }
    // The slot and the isolation level are globals which other tests in this program also see.
    void TearDown() override {
        conns[1] = conn_info{};
        isolation_level = 0;
    }
};

TEST_F(fake_conn, analysis_statements_are_exact) {
    use("O");
    // Level 1 adds nothing to the statements for "O"; it shows only in the DB2 cases below, as
    // "with UR".
    isolation_level = 1;
    EXPECT_EQ(analysis_sql(analysis_kind::rows, 1, "T", "", 0),
              "Select count(*) as Number_of_rows from T");
    EXPECT_EQ(analysis_sql(analysis_kind::analyse, 1, "T", "A", 1),
              "Select A, count(*) as \"count\" from T Group by A order by A");
    EXPECT_EQ(analysis_sql(analysis_kind::distinct, 1, "T", "A", 1),
              "Select count(distinct A) as \"Distinct values\" from T");
    // With a column count of 0 in place of 1, the distinct values are counted through a derived
    // table instead of count(distinct A).
    EXPECT_EQ(analysis_sql(analysis_kind::distinct, 1, "T", "A", 0),
              "select count(*) as \"Distinct values\" from (select distinct A from T ) a");
    // The sort names the count by its position, which comes after the chosen columns: 2 + 1 = 3.
    EXPECT_EQ(analysis_sql(analysis_kind::duplicates, 1, "T", "A, B", 2),
              "Select A, B, count(*) as \"count\" from T Group by A, B Having count(*) > 1 "
              "order by 3 desc");
    EXPECT_EQ(analysis_sql(analysis_kind::analyse, 1, "T", "", 0), "") << "no column chosen";
    use("I");
    // For "I" the alias is one unquoted word with an underscore, not a quoted name with a blank.
    EXPECT_EQ(analysis_sql(analysis_kind::distinct, 1, "T", "A", 1),
              "Select count(distinct A) as Distinct_values from T");
    use("A");
    // For "A" even a single column goes through the derived table.
    EXPECT_EQ(analysis_sql(analysis_kind::distinct, 1, "T", "A", 1),
              "select count(*) as \"Distinct values\" from (select distinct A from T ) a");
    use("D", true);
    EXPECT_EQ(analysis_sql(analysis_kind::rows, 1, "T", "", 0),
              "Select count(*) as Number_of_rows from T with UR");
    // The isolation clause has to end the statement, so it comes after the order by.
    EXPECT_EQ(analysis_sql(analysis_kind::duplicates, 1, "T", "A", 0),
              "Select A, count(*) as \"count\" from T Group by A Having count(*) > 1 order by 1 "
              "desc with UR");
    // Only the level changes here, which shows that "with UR" depends on it and not on DB2 alone.
    isolation_level = 2;
    EXPECT_EQ(analysis_sql(analysis_kind::rows, 1, "T", "", 0),
              "Select count(*) as Number_of_rows from T");
}

TEST(recent_lists, names_relative_to_the_query_folder) {
    // The folder is compared without regard to case. A query in the folder loses its path and its
    // .sql ending, one in a subfolder is shown from "../", a file elsewhere keeps its full path,
    // and another ending such as .txt stays.
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {{"/home/u/Queries/sales.SQL", "sales"},
                 {"/home/U/queries/old/q1.sql", "../old/q1"},
                 {"/tmp/x.sql", "/tmp/x.sql"},
                 {"/home/u/queries/notes.txt", "notes.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(recent_query_name(c.path, "/home/u/queries/"), c.shown) << c.path;
    EXPECT_EQ(recent_menu_caption(3, "a"), "&3. a");
    // The tenth entry takes 0 as its access key, because 1 already belongs to the first.
    EXPECT_EQ(recent_menu_caption(10, "a"), "1&0. a");
}

reformat_outcome reformat(const std::string& text, bool format) {
    sql_delim = ";";
    const collected_stmts c = collect_text_statements(text, 0, 1, false);
    return reformat_statements(c.items, text, 0, format, [] { return true; });
}

TEST(reformat, format_unformat_never_lose_text) {
    // "--" comments stay: the statement holding one is left as it was.
    const std::string commented = "select a, -- the key\n  b\nfrom t";
    reformat_outcome out = reformat(commented, false);
    EXPECT_TRUE(out.replace);
    EXPECT_NE(out.text.find("-- the key"), std::string::npos);
    out = reformat(commented, true);
    EXPECT_NE(out.text.find("-- the key"), std::string::npos) << out.text;

    // The statements are joined by CR LF whatever the line ends of the input, and the last one
    // gains the ';' it lacked.
    out = reformat("select a,\n   b from t;\nselect 2", false);
    EXPECT_EQ(out.text, "select a, b from t;\r\nselect 2;");
    EXPECT_EQ(out.status, "SQL Unformatted");
    out = reformat("select a\nfrom t;", false);
    EXPECT_EQ(out.text, "select a from t;") << "the one statement keeps its ';'";

    // No statement: nothing is replaced.
    out = reformat("   ", false);
    EXPECT_FALSE(out.replace);

    // Over 1000 statements: refused, the text stays whole.
    std::string many;
    // The loop includes its upper bound, so it makes one statement more than the limit.
    for (int i = 0; i <= reformat_max_stmts; ++i) many += "select " + std::to_string(i) + ";\n";
    out = reformat(many, true);
    EXPECT_FALSE(out.replace);
    EXPECT_NE(out.warning.find("at most 1000"), std::string::npos);

    // A statement longer than the one-line limit stays as it was.
    std::string longer = "select '" + std::string(unformat_max_len, 'x') + "'\nfrom t";
    out = reformat(longer, false);
    EXPECT_EQ(out.text, longer);
}

// The lines before the start line are passed over whatever their ends.
TEST(collect_statements, start_line_counts_every_kind_of_line_end) {
    sql_delim = ";";
    const struct {
        std::string text;
        int start_line;
        std::vector<std::string> items;
    } cases[] = {
        {"select 1;\nselect 2;\nselect 3;", 2, {"select 2", "select 3"}},
        {"select 1;\r\nselect 2;\r\nselect 3;", 3, {"select 3"}},
        {"select 1;\rselect 2;\rselect 3;", 2, {"select 2", "select 3"}},
        {"select 1;\r\rselect 3;", 3, {"select 3"}},
        {"select 1;\nselect 2;", 3, {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(collect_text_statements(k.text, 0, k.start_line, false).items, k.items)
            << k.text << " from line " << k.start_line;
}

TEST(reformat, abort_leaves_the_text) {
    sql_delim = ";";
    const collected_stmts c = collect_text_statements("select 1;\nselect 2;", 0, 1, false);
    // The callback refuses the first time it is asked, so the outcome must tell the caller to
    // leave the text alone.
    const reformat_outcome out = reformat_statements(c.items, "", 0, true, [] { return false; });
    EXPECT_FALSE(out.replace);
    EXPECT_EQ(out.status, "Format aborted");
}

class hist_files : public settings_test {};

TEST_F(hist_files, entries_the_grid_leaves_out_are_kept) {
    const std::string path = dir_.file("h.txt");
    const int extra = 3;
    // Three entries more than the grid shows. The newest are at the end of the file, so entries 1
    // to 3 are the ones left out.
    const int total = history_rows_shown + extra;
    std::string text;
    for (int i = 1; i <= total; ++i) {
        // The fields are separated by \x03. The literal is cut after the escapes because a digit
        // that follows directly, as in 0.1, would be read as part of the escape.
        text +=
            "2024-01-02 03:04:05\x03"
            "0.1\x03OK\x03\x03select " +
            std::to_string(i) +
            "\x03"
            "db\x03\x03\x03\x03k" +
            std::to_string(i) + "\x03SQL\r\n";
        // A save line belongs to the entry before it, whose key k2 it repeats. It must travel with
        // that entry and not count as one of its own, or the number of unshown entries below would
        // be wrong.
        if (i == 2) text += "save\x03k2\x03/tmp/r2.grd\r\n";
    }
    write_options o;
    o.unicode = true;
    ASSERT_EQ(write_file(path, text, new_file_for::user, o), "");
    const std::vector<std::string> unshown = history_unshown_entries(path);
    ASSERT_EQ(unshown.size(), static_cast<std::size_t>(extra));
    // The \x03 after the 1 keeps "select 10" and the like from matching.
    EXPECT_NE(unshown[0].find("select 1\x03"), std::string::npos);
    EXPECT_NE(unshown[1].find("\r\nsave\x03k2\x03/tmp/r2.grd"), std::string::npos);

    // The number says how many unshown entries to keep, counted from the newest: with 2 of the 3
    // the oldest is dropped. They go before the grid's rows, so the file stays in order of time.
    EXPECT_EQ(history_file_text(unshown, 2, {"r1", "r2"}),
              unshown[1] + "\r\n" + unshown[2] + "\r\nr1\r\nr2\r\n");
    // With 0 only the rows of the grid are written.
    EXPECT_EQ(history_file_text(unshown, 0, {"r1"}), "r1\r\n");
}

TEST(hist_purge, counts) {
    // Fractions round to the nearest whole number and halves to the even one, so 2.5 gives 2 and
    // 3.5 gives 4. A negative count becomes 0, and text that is no number gives no count at all,
    // which a caller can tell from 0.
    EXPECT_EQ(purge_count("5"), 5);
    EXPECT_EQ(purge_count("2.5"), 2);
    EXPECT_EQ(purge_count("3.5"), 4);
    EXPECT_EQ(purge_count("-4"), 0);
    EXPECT_EQ(purge_count("many"), std::nullopt);
}

class tool_engines : public settings_test {};

TEST_F(tool_engines, error_codes_are_stored_without_blanks_in_upper_case) {
    save_err_codes(" 23000 , s0002 ");
    EXPECT_EQ(err_codes, "23000,S0002");
    // The default "?" would come back if nothing had been stored, so this checks the saved setting
    // and not just the variable.
    EXPECT_EQ(Get_Setting(app_name, "Options", "ErrCodes", "?"), "23000,S0002");
    save_err_codes("");
    // An emptied list is stored as an empty value; had the setting been left out, the default "?"
    // would be read.
    EXPECT_EQ(Get_Setting(app_name, "Options", "ErrCodes", "?"), "");
}

TEST_F(tool_engines, table_export_control_statement) {
    EXPECT_EQ(export_table_default("CUSTOMER"), "CUSTOMER_new");
    EXPECT_EQ(export_table_default(""), "newtable");
    // A row limit is set so that the check for numrows below has something to catch.
    max_rows = 500;
    table_export_choice c;
    c.sql = "select \"a\" from t";
    c.target_dbs = "target";
    c.table = "t_new";
    const std::string spec = build_load_spec(table_export_options(c, load_options{}));
    EXPECT_EQ(spec.rfind("--vyx load,dbs=target,tab=t_new", 0), 0u) << spec;
    // The query is itself put in double quotes in the control statement, so its own quotes are
    // written as &dquote. to keep them from ending the value early.
    EXPECT_NE(spec.find(",source=query,querytext=\"select &dquote.a&dquote. from t\""),
              std::string::npos)
        << spec;
    // The row limit of a result window does not cut the export.
    EXPECT_EQ(spec.find("numrows"), std::string::npos) << spec;
    EXPECT_NE(spec.find(",tabcreate=y"), std::string::npos);
    EXPECT_NE(spec.find(",tabprompt=n"), std::string::npos);
    EXPECT_EQ(spec.find("tabdrop"), std::string::npos);
    // The opposite choices: options that were absent from the first spec have to appear now.
    c.create = false;
    c.del = true;
    c.drop = true;
    const std::string again = build_load_spec(table_export_options(c, load_options{}));
    EXPECT_NE(again.find(",tabdrop=y"), std::string::npos);
    EXPECT_NE(again.find(",del=y"), std::string::npos);
    // The row limit is a global and would otherwise stay set for later tests.
    max_rows = 0;
}

TEST_F(tool_engines, sqlplus_gets_no_password_on_its_command_line) {
    // The key is matched in either case, and when it occurs twice the last value counts.
    EXPECT_EQ(sqlplus_database("DSN=x;DBQ=orcl;dbq=prod;UID=a"), "prod");
    EXPECT_EQ(sqlplus_database("DSN=x"), "");

    // A program name that cannot be found has to give an error, not a launch.
    sqlplus_program = "vyx-no-such-sqlplus";
    conns[1] = conn_info{};
    conns[1].conn_name = "ora";
    conns[1].uid = "scott";
    conns[1].pwd = "tiger";
    conns[1].conn_str_out = "DBQ=orcl;";
    sqlplus_launch l = prepare_sqlplus(1, "select 1 from dual");
    EXPECT_NE(l.error.find("is not installed"), std::string::npos) << l.error;

    // Any program that exists will do, as the launch is only prepared here and never started;
    // SQL*Plus itself need not be installed.
    sqlplus_program = "/bin/true";
    vyx::temp_dir = dir_.path();
    l = prepare_sqlplus(1, "select 1 from dual");
    ASSERT_EQ(l.error, "");
    // Arguments of a running process can be read by other users of the machine. The password
    // therefore goes into the script, which is why that file's mode is checked next.
    for (const std::string& a : l.args) EXPECT_EQ(a.find("tiger"), std::string::npos) << a;
    struct stat st {};
    ASSERT_EQ(::stat(l.script_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by the user alone";
    const std::string script = read_file(l.script_path).text;
    // The name and password are quoted, the database comes from DBQ in the connection string, and
    // the statement gets the ';' it lacked.
    EXPECT_EQ(script, "CONNECT \"scott\"/\"tiger\"@orcl\r\nselect 1 from dual;\r\n");
    // A double quote would end the quoted password in the CONNECT line, so the launch is refused
    // with an error.
    conns[1].pwd = "ti\"ger";
    EXPECT_NE(prepare_sqlplus(1, "x").error, "") << "a password that cannot be quoted";
    // Puts the program name back and clears the slot with its password for the tests that follow.
    sqlplus_program = "sqlplus";
    conns[1] = conn_info{};
}

}  // namespace
}  // namespace vyx::test
