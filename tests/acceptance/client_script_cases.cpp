// Scripts written for a database's own command-line client: its command
// lines are handled as that client handles them or end the run at their
// line (never sent to the server), and statements that a driver refuses or
// loses when they are prepared run as the client runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

const std::string connect_script = "--vyx connect,conn={CONN}\n";
const std::string insert_four = "insert into {Q:order} values (4, 'four', NULL);\n";
const std::string insert_five = "insert into {Q:order} values (5, 'five', NULL);\n";

bool log_has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(acceptance, client_command_lines_pass_or_end_the_run_at_their_line) {
    make_sample("order");
    EXPECT_EQ(run(connect_script + "\\restrict 0NRi7ZeAsHT\n" + insert_four + "\\connect other\n" +
                  insert_five),
              8);
    EXPECT_EQ(rows(select_all("order")), sample_rows + "4|four|(null)\n") << log_text();
    const std::string client = db == dbms::pg        ? "the psql client"
                               : db == dbms::mariadb ? "the mariadb client"
                                                     : "a database's command-line client";
    const std::vector<std::string> log = script_log();
    EXPECT_TRUE(log_has(log,
                        "Finished: \\restrict is a command of the psql client; nothing to do "
                        "here"))
        << log_text();
    EXPECT_TRUE(log_has(log, expand("Finished: ***ERROR: Line 4 of {DIR}job1.sql holds \\connect, "
                                    "a command of " +
                                    client +
                                    ", which this program does not run; the rest of the file "
                                    "was not run")))
        << log_text();
}

TEST_F(acceptance, mariadb_scripts_run_as_the_mariadb_client_runs_them) {
    if (db != dbms::mariadb) GTEST_SKIP() << "the mariadb client's forms";
    make_sample("order");
    const std::string script = connect_script +
                               // SQL-level prepared statements, as MariaDB's install scripts use
                               // them; the server refuses EXECUTE in its prepared protocol.
                               "set @s = 'insert into `order` values (4, ''four'', NULL)';\n"
                               "PREPARE st FROM @s;\nEXECUTE st;\nDEALLOCATE PREPARE st;\n"
                               "set @q = 'select count(*) from `order`';\nPREPARE q FROM @q;\n"
                               "--vyx export,file={DIR}out.csv,sdelim=none,header=n\nEXECUTE q;\n"
                               // Bodies of statements under the client's DELIMITER.
                               "DELIMITER ;;\n"
                               "CREATE PROCEDURE add_row(IN v INT)\nBEGIN\n"
                               "  INSERT INTO `order` VALUES (v, 'p', NULL);\n"
                               "  INSERT INTO `order` VALUES (v + 1, 'p', NULL);\nEND;;\n"
                               "DELIMITER $$\n"
                               "CREATE TRIGGER trg BEFORE INSERT ON `order` FOR EACH ROW "
                               "BEGIN SET NEW.`User Name` = 'trg'; END$$\n"
                               "DELIMITER ;\n"
                               "CALL add_row(5);\nDROP TRIGGER trg;\nDROP PROCEDURE add_row;\n"
                               // A statement shorter than the driver lets through to the server.
                               "do 1;\n";
    EXPECT_EQ(run(script), 0) << log_text();
    EXPECT_EQ(rows(select_all("order")), sample_rows + "4|four|(null)\n5|p|trg\n6|p|trg\n")
        << log_text();
    EXPECT_EQ(bytes("out.csv"), "4\r\n") << log_text();
}

// Texts MariaDB's driver refuses before or after the server sees them end
// their step with an error and the run goes on: a word shorter than the
// driver sends, and several statements in one text (the driver once kept
// its connection locked after both, so the run waited for ever).
TEST_F(acceptance, mariadb_refused_texts_end_their_step_and_the_run_goes_on) {
    if (db != dbms::mariadb) GTEST_SKIP() << "the MariaDB driver's refusals";
    make_sample("order");
    EXPECT_EQ(run(connect_script +
                  "end;\nfoo;\nDELIMITER ;;\nselect 1; select 2;;\n"
                  "DELIMITER ;\n" +
                  insert_four),
              8);
    EXPECT_EQ(rows(select_all("order")), sample_rows + "4|four|(null)\n") << log_text();
}

TEST_F(acceptance, mariadb_set_names_says_why_the_driver_refuses_it) {
    if (db != dbms::mariadb) GTEST_SKIP() << "the MariaDB driver's refusal";
    EXPECT_EQ(run(connect_script + "SET NAMES utf8mb4;\n"), 8);
    EXPECT_NE(log_text().find("The MariaDB ODBC driver sets the connection's character set itself "
                              "and does not allow SET NAMES; this connection already exchanges "
                              "text in utf8mb4."),
              std::string::npos)
        << log_text();
}

// A script the database's own client runs, run by the program too: the
// rows it leaves are read by the client after each run and must be the
// same. setup runs before each run, outside both.
struct client_judged_case {
    const char* name;
    std::vector<dbms> on;
    std::vector<std::string> setup;
    std::string script;
    std::string query;
    int exit_code;
    // The file out.csv the script exports, "" for none.
    std::string exported = "";
};

const std::string items_trigger =
    "create trigger items_name_upper_update\n"
    "before update on items for each row\n"
    "begin\n"
    "if new.name<>old.name\n"
    "then\n"
    "set new.name_upper=upper(new.name);\n"
    "end if;\n"
    "end$$\n";

const std::string two_failures_in_transactions =
    "{BEGIN};\n"
    "insert into txn_rows values (1);\n"
    "insert into txn_rows values (1);\n"
    "insert into txn_rows values (2);\n"
    "commit;\n"
    "{BEGIN};\n"
    "insert into txn_rows values (3);\n"
    "savepoint s;\n"
    "insert into txn_rows values (3);\n"
    "rollback to savepoint s;\n"
    "insert into txn_rows values (4);\n"
    "commit;\n";

const client_judged_case client_judged_cases[] = {
    // Compound statements whose bodies hold several ";": MariaDB's driver
    // once crashed the run after each (the trigger from a shipped schema).
    {"compound_bodies",
     {dbms::mariadb},
     {"drop table if exists items", "drop procedure if exists add_item",
      "drop event if exists items_purge"},
     "create table items (id int primary key, name varchar(20), name_upper varchar(20));\n"
     "DELIMITER $$\n" +
         items_trigger +
         "create or replace procedure add_item(i int)\nbegin\n"
         "insert into items values (i, 'p', null);\n"
         "update items set name = 'q' where id = i;\nend$$\n"
         "create event items_purge on schedule every 1 day do\nbegin\n"
         "delete from items where id > 100;\ndelete from items where id < 0;\nend$$\n"
         "DELIMITER ;\n"
         "insert into items values (1, 'a', 'A');\n"
         "update items set name = 'b' where id = 1;\n"
         "call add_item(2);\n",
     "select * from items order by id",
     0},
    // SQL-level EXECUTE after a comment, as without one.
    {"execute_after_a_comment",
     {dbms::mariadb},
     {"drop table if exists exec_rows", "create table exec_rows (id int)"},
     "/* one */ execute immediate 'insert into exec_rows values (1)';\n"
     "-- two\nexecute immediate 'insert into exec_rows values (2)';\n"
     "prepare st from 'insert into exec_rows values (3)';\n"
     "/* three */ EXECUTE st;\n",
     "select id from exec_rows order by id",
     0},
    // A failed statement inside the script's own transaction: psql leaves
    // the transaction failed and its COMMIT rolls it back (a savepoint
    // before the failure saves the rest); SQLite and MariaDB undo the
    // statement alone.
    {"failed_statement_in_a_transaction",
     {},
     {"drop table if exists txn_rows", "create table txn_rows (id int primary key)"},
     two_failures_in_transactions,
     "select id from txn_rows order by id",
     8},
    // A WITH that changes data runs (the streaming cursor would refuse it);
    // a plain SELECT after it still streams through a cursor of its own.
    {"data_modifying_with",
     {dbms::pg},
     {"drop table if exists with_rows", "create table with_rows (id int)",
      "insert into with_rows values (1), (2), (3), (4), (5)"},
     "with d as (delete from with_rows where id < 3 returning *) select count(*) from d;\n"
     "with n as (select 9 as id) insert into with_rows select id from n;\n"
     "--vyx export,file={DIR}out.csv,sdelim=none,header=n\n"
     "select count(*) from pg_cursors;\n",
     "select id from with_rows order by id",
     0,
     "1\r\n"},
};

class client_judged : public acceptance,
                      public ::testing::WithParamInterface<client_judged_case> {};

TEST_P(client_judged, the_script_leaves_what_the_client_leaves) {
    const client_judged_case& c = GetParam();
    if (!c.on.empty() && std::find(c.on.begin(), c.on.end(), db) == c.on.end())
        GTEST_SKIP() << "a form of another database's client";
    const std::string script = expand(c.script);
    write_file_bytes(file("client.sql"), script);
    exec(c.setup);
    const std::string said = native_script(conn, file("client.sql"));
    const std::string client_left = native_query(conn, c.query);
    exec(c.setup);
    EXPECT_EQ(run(connect_script + script), c.exit_code) << log_text();
    EXPECT_EQ(native_query(conn, c.query), client_left) << "the client said:\n"
                                                        << said << log_text();
    if (!c.exported.empty()) {
        EXPECT_EQ(bytes("out.csv"), c.exported) << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(client_scripts, client_judged, ::testing::ValuesIn(client_judged_cases),
                         case_name<client_judged_case>);

// A COMMIT that the server turns into a rollback is not reported as a
// commit.
TEST_F(acceptance, commit_of_a_failed_transaction_says_it_rolled_back) {
    if (db != dbms::pg) GTEST_SKIP() << "psql's transaction rules";
    exec({"drop table if exists txn_rows", "create table txn_rows (id int primary key)"});
    EXPECT_EQ(run(connect_script + two_failures_in_transactions), 8);
    const std::vector<std::string> log = script_log();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "Finished: The transaction was rolled back, not committed: a statement "
                         "in it had failed"),
              1)
        << log_text();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Finished: Commit processed OK"), 1) << log_text();
}

}  // namespace
}  // namespace vyx::test
