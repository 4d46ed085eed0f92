/*
 * Checks the helpers that act on a connection slot: the DB2 command file and its runner, statement
 * rights, name and tag replacement, and the connection trace. The tests share slot 1 of the global
 * conns table, which SetUp fills by hand without opening a connection, and they change its fields
 * to reach each case. Message boxes and prompts go to the fixture's test host, where the tests
 * read or queue them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "connect/conn_actions.h"
#include "connect/conn_trace.h"
#include "connect/placeholders.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/state.h"
#include "platform/system.h"

namespace vyx {
namespace {

class conn_actions : public test::connect_test {
  protected:
    void SetUp() override {
        connect_test::SetUp();
        conn_info& c = conns[1];
        c.conn_name = c.dsn = "SAMPLE";
        c.uid = "db2inst1";
        c.pwd = "p;w";
    }
    // The runner tests point this global at other programs, so the default name is put back for
    // the tests that follow.
    void TearDown() override {
        db2_clp_program = "db2";
        connect_test::TearDown();
    }
};

TEST_F(conn_actions, db2_command_file) {
    EXPECT_EQ(db2_clp_input(1, "select 1 from sysibm.sysdummy1", ""),
              "connect to SAMPLE user db2inst1 using p;w;\r\nselect 1 from sysibm.sysdummy1;\r\n");
    // A node name turns the connect into an attach. The command already ends in a semicolon before
    // its trailing blanks, so none is added.
    EXPECT_EQ(db2_clp_input(1, "list tables;  ", "node1"),
              "attach to node1 user db2inst1 using p;w;\r\nlist tables;  \r\n");
    // Without a user id the user and using clauses are left out. The DBALIAS of the connection
    // string, SAMP2, takes the place of the data source name SAMPLE.
    conns[1].uid.clear();
    conns[1].conn_str_out = "DSN=SAMPLE;DBALIAS=SAMP2;";
    EXPECT_EQ(db2_clp_input(1, "x", ""), "connect to SAMP2;\r\nx;\r\n");
}

TEST_F(conn_actions, db2_runner_uses_a_private_file_and_removes_it) {
    // A stand-in processor that reports the input file's permissions as its
    // output: db2 -tvf IN -z OUT.
    std::string fake = write("fake-db2", "#!/bin/sh\nstat -c %a \"$2\" > \"$4\"\n");
    // The script needs its execute bit before it can be run as a program.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    db2_clp_program = fake;
    std::vector<std::string> statuses;
    const std::string output = run_db2_clp(
        1, "list tables", [&](const std::string& s) { statuses.push_back(s); }, true, "", true);
    // Mode 600 lets only the owner read and write the file, which matters because the connect line
    // in it carries the password.
    EXPECT_EQ(output, "600\n");
    EXPECT_FALSE(std::filesystem::exists(platform::private_temp_dir() + "vyxdb2.in"));
    EXPECT_EQ(statuses.front(), "Running DB2 command");
    EXPECT_TRUE(messages().empty());
}

TEST_F(conn_actions, db2_runner_refusals_and_missing_program) {
    // With no_save_password set the run is refused with a message. Clearing it lets the second run
    // get as far as the missing program, so the two messages come in this order.
    no_save_password = true;
    run_db2_clp(1, "x", nullptr, true, "", true);
    no_save_password = false;
    db2_clp_program = dir_.file("no-such-db2");
    run_db2_clp(1, "x", nullptr, true, "", true);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "For security reasons, this function can not be run");
    EXPECT_EQ(messages()[1].rfind("Error during processing " + platform::private_temp_dir() +
                                      "vyxdb2.in\r\nThe DB2 command line processor",
                                  0),
              0u);
}

TEST_F(conn_actions, statement_rights_follow_read_only_mode) {
    // The starting value 1 is neither of the results, 2 in read-only mode and 0 outside it, so
    // each call must really set the field.
    conns[1].perm_update = 1;
    read_only_mode = true;
    set_stmt_rights(1);
    EXPECT_EQ(conns[1].perm_update, 2);
    EXPECT_EQ(conns[1].perm_other, 2);
    read_only_mode = false;
    set_stmt_rights(1);
    EXPECT_EQ(conns[1].perm_update, 0);
    EXPECT_EQ(conns[1].perm_other, 0);
}

TEST_F(conn_actions, placeholders) {
    // The dot after a QSYS or QSYS2 library becomes a slash and the library name is put in
    // capitals; a name already written with a slash stays as it is.
    EXPECT_EQ(fix_qsys_names("select * from qsys2.systables, QSYS.x, QSYS2/X"),
              "select * from QSYS2/systables, QSYS/x, QSYS2/X");
    conns[1].sqlmx_def_schema = "DS";
    conns[1].sqlmx_node_cat = "NC";
    // Tags match by exact case, so <DefSchema> is left in the text.
    EXPECT_EQ(replace_schema_tags(1, "<defschema>.<nodecatalog> <DefSchema>"), "DS.NC <DefSchema>");
    EXPECT_EQ(replace_access_tags("<access_plan>/<access_code>", "P", "C"), "P/C");
    conns[1].conn_str_out = "DSN=x;schemalist='A','B';currentschema=S1";
    // Here case does not matter: <SchemaList1> finds schemalist, and its digit picks the first
    // entry, 'A', which comes back without quotes.
    EXPECT_EQ(get_schema_parm_value(1, "<SchemaList1>"), "A");
    EXPECT_EQ(get_schema_parm_value(1, "<currentschema>"), "S1");
    EXPECT_EQ(get_schema_parm_value(1, "'lit'"), "lit");
    EXPECT_EQ(get_schema_parm_value(0, "<currentschema>"), "");
    // The connection string still holds currentschema=S1, yet this database type gives an empty
    // schema.
    conns[1].dbms_type = "O";
    EXPECT_EQ(get_db2_current_schema(1), "");
}

TEST_F(conn_actions, sqlmx_node_catalog_from_the_server_name) {
    // No connection behind the slot: the schema query fails, the default stays.
    sqlmx_nodecat(1, "\\NSK1(3,380)");
    // The leading backslash and the part in parentheses are dropped from \NSK1(3,380) before the
    // prefix is added.
    EXPECT_EQ(conns[1].sqlmx_node_cat, "NONSTOP_SQLMX_NSK1");
    EXPECT_EQ(conns[1].sqlmx_def_schema, "DEFINITION_SCHEMA_VERSION_1200");
    host_.inputs.push_back(std::string());
    sqlmx_nodecat(1, "\\X");
    EXPECT_EQ(conns[1].sqlmx_node_cat, "");
}

TEST_F(conn_actions, connection_trace_lines) {
    debug_on = true;
    debug_file = dir_.file("vyxdebug.txt");
    conns[1].quote_open = conns[1].quote_close = "\"";
    // In ODBC the value 2 is SQL_TC_ALL, which the trace writes as ALL.
    conns[1].txn_capable = 2;
    trace_conn_info(1);
    debug_on = false;
    std::string trace = test::read_file_bytes(debug_file);
    EXPECT_NE(trace.find(";Delims are \" and \";"), std::string::npos);
    EXPECT_NE(trace.find(";SQL_TXN_CAPABLE is ALL;"), std::string::npos);
    EXPECT_NE(trace.find(";Database Info;1;"), std::string::npos);
}

}  // namespace
}  // namespace vyx
