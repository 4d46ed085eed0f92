// Explain on PostgreSQL: the built-in form, the profile's template, and the
// procedure-call form with its failures; and the CREATE TABLE text of a
// query's result columns in the driver's own types; and the DBMS-specific
// commands the window does not offer on PostgreSQL.
#include <gtest/gtest.h>

#include <QLabel>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "platform/grid_widget.h"
#include "sqlwin/explain.h"
#include "sqlwin_fixture.h"
#include "support/native_client.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class explain_pg : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        VYX_REQUIRE_PG(cs);
        pg = true;
        sign_on(cs, "pgtest");
        make_rows("ex_t", 5);
        group = conns[1].profile_group;
        ASSERT_TRUE(valid_group(group));
        saved = prof_hdr[static_cast<std::size_t>(group)];
    }
    void TearDown() override {
        if (valid_group(group)) prof_hdr[static_cast<std::size_t>(group)] = saved;
        sqlwin_test::TearDown();
    }
    prof_header& profile() { return prof_hdr[static_cast<std::size_t>(group)]; }
    std::string plan_text(sql_window* w) {
        std::string text;
        for (const auto& row : grid(w)) text += row.empty() ? "" : row[0] + "\n";
        return text;
    }
    int group = 0;
    prof_header saved;
};

TEST_F(explain_pg, built_in_form_shows_the_plan_rows) {
    sql_window* w = open("select * from ex_t where id = 3");
    w->explain_command();
    EXPECT_EQ(w->sgsql->model().column(1).caption, "QUERY PLAN");
    EXPECT_NE(plan_text(w).find("Seq Scan on ex_t"), std::string::npos);
    EXPECT_NE(plan_text(w).find("cost="), std::string::npos);
    // The plan's lines are not cut at the option's maximum column width
    // (a line with its costs is wider than that).
    ASSERT_GT(max_col_width, 0);
    EXPECT_GT(w->sgsql->model().column(1).width, max_col_width);
}

TEST_F(explain_pg, profile_template_replaces_the_built_in_form) {
    profile().explain_sql = "explain (costs off) <sql>";
    sql_window* w = open("select * from ex_t where id = 3");
    w->explain_command();
    EXPECT_NE(plan_text(w).find("Seq Scan on ex_t"), std::string::npos);
    EXPECT_EQ(plan_text(w).find("cost="), std::string::npos);
}

// The procedure-call explain used to report "SQL Explained" whatever its
// call and return code said.
TEST_F(explain_pg, failing_explain_call_is_a_failure) {
    run("create or replace function vyx_expl_fail(t text) returns void as $$ begin "
        "raise exception 'no plan for %', t; end $$ language plpgsql");
    conns[1].dbms_type = "O";  // a DBMS whose explain writes a plan table
    profile().explain_sql = "{call vyx_expl_fail(?)}";
    profile().explain_values[1] = "in,varchar,<sql>";
    std::string sql = "select 1";
    const std::string msg = do_expl(1, sql, &status_, nullptr);
    EXPECT_NE(msg.find("no plan for select 1"), std::string::npos) << msg;
    EXPECT_NE(status_.text().find("no plan for"), std::string::npos);
    for (const std::string& s : status_.seen) EXPECT_NE(s, "SQL Explained");
    conns[1].dbms_type = "P";
}

TEST_F(explain_pg, explain_call_return_code_decides) {
    // The driver passes every marker, output ones too: they are INOUT.
    run("create or replace function vyx_expl_rc(t text, inout rc int4, inout errtext varchar) "
        "as $$ "
        "begin if t like '%bad%' then rc := 8; errtext := 'plan table missing'; else rc := 0; "
        "errtext := ''; end if; end $$ language plpgsql");
    conns[1].dbms_type = "O";
    profile().explain_sql = "{call vyx_expl_rc(?, ?, ?)}";
    profile().explain_values[1] = "in,varchar,<sql>";
    profile().explain_values[2] = "out,int4,,<rc>";
    profile().explain_values[3] = "out,varchar,,<errtext>";
    std::string bad = "select 'bad'";
    EXPECT_EQ(do_expl(1, bad, &status_, nullptr), "plan table missing");
    std::string good = "select 1";
    EXPECT_EQ(do_expl(1, good, &status_, nullptr), "SQL Explained");
    conns[1].dbms_type = "P";
}

TEST_F(explain_pg, query_table_ddl_has_the_result_columns_in_server_types) {
    std::vector<viewer_request> shown;
    set_msgbox_viewer([&shown](const viewer_request& r) { shown.push_back(r); });
    sql_window* w = open(
        "select id, cast('x' as varchar(12)) as name, cast(1.5 as numeric(10,2)) as amount, "
        "now() as at from ex_t");
    w->ddl_command();
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    const std::string& ddl = shown[0].text;
    EXPECT_EQ(shown[0].caption, "Create table DDL");
    EXPECT_EQ(ddl.rfind("create table <table> (", 0), 0u) << ddl;
    for (const char* part :
         {"\tid INT4,", "\tname VARCHAR(12),", "\tamount NUMERIC(10,2),", "\t\"at\" TIMESTAMPTZ"})
        EXPECT_NE(ddl.find(part), std::string::npos) << part << " in " << ddl;
}

// A result column of no declared length (a text, and bytes, whose size
// psqlODBC answers as 8190 and 1000000, and a varchar, which it describes
// as a varchar(255)) is written without one, in the server's type: psql
// makes the table from the text, and it takes a text longer than any
// default length and bytes.
TEST_F(explain_pg, query_table_ddl_writes_no_length_where_the_column_has_none) {
    std::vector<viewer_request> shown;
    set_msgbox_viewer([&shown](const viewer_request& r) { shown.push_back(r); });
    const std::string server = pg_connection_string();
    native_query(server,
                 "drop table if exists ex_wide; create table ex_wide (id integer, t text, b bytea, "
                 "v varchar)");
    sql_window* w = open("select id, t, b, v from ex_wide");
    w->ddl_command();
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    const std::string ddl = replace_all(shown[0].text, "<table>", "ex_made");
    ASSERT_NO_THROW(native_query(server, "drop table if exists ex_made; " + ddl)) << ddl;
    const std::string script = dir_.file("insert.sql");
    ASSERT_EQ(write_file(script,
                         "insert into ex_made values (1, '" + std::string(70000, 'x') +
                             "', '\\x00ff', '" + std::string(300, 'v') + "');",
                         new_file_for::user),
              "");
    ASSERT_NO_THROW(native_apply(server, script));
    EXPECT_EQ(native_query(server, "select length(t), length(b), length(v) from ex_made"),
              "70000|2|300\n");
    native_query(server, "drop table ex_made; drop table ex_wide");
}

// The Run and Tools menus offer the commands of another DBMS only on its
// connections: none of them on PostgreSQL.
TEST_F(explain_pg, dbms_specific_commands_are_not_offered_on_postgresql) {
    sql_window* w = open("select 1");
    for (const char* item : {"mensqlplus", "menora", "mendb2"}) {
        ASSERT_NE(w->menu_item(item), nullptr) << item;
        EXPECT_FALSE(w->menu_item(item)->isVisible()) << item;
    }
}

}  // namespace
}  // namespace vyx::test
