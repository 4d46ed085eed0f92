// Scripts written for a database's own command-line client: its command
// lines are handled as that client handles them or end the run at their
// line (never sent to the server), and statements that a driver refuses or
// loses when they are prepared run as the client runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"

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

}  // namespace
}  // namespace vyx::test
