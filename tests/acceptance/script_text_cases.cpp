// A script's text reaches the database as the file holds it and as the
// database's own client takes it: line ends between quotes, each DBMS's own
// literal and comment forms, a "?" that is no parameter marker, a chunk of
// several statements under the mariadb client's DELIMITER, and bytes that
// are not UTF-8 where the server takes UTF-8. The database's own client
// reads the stored bytes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

class script_text : public acceptance {
  protected:
    void SetUp() override {
        acceptance::SetUp();
        if (IsSkipped()) return;
        exec({drop("script_text"), "create table " + q("script_text") +
                                       " (id integer primary key, v varchar(40))" +
                                       table_options()});
    }
    // "id|hex of v" for every row, as the database's own client reads them.
    std::string stored_hex() {
        const std::string hex =
            db == dbms::pg ? "upper(encode(convert_to(v, 'UTF8'), 'hex'))" : "hex(v)";
        return native_query(conn,
                            "select id, " + hex + " from " + q("script_text") + " order by id");
    }
    bool logged(const std::string& line) const {
        const std::vector<std::string> log = script_log();
        return std::find(log.begin(), log.end(), expand(line)) != log.end();
    }
};

// psql keeps a CR LF inside a literal; the sqlite3 shell and the mariadb
// client read their input by lines and drop the CR before each LF, inside
// quotes too. Bytes between quotes are data: every DBMS gets them whole.
TEST_F(script_text, line_ends_between_quotes_reach_the_database_as_the_file_holds_them) {
    EXPECT_EQ(run("--vyx connect,conn={CONN}\r\n"
                  "insert into {Q:script_text} values (1, 'a\r\nb');\r\n"
                  "insert into {Q:script_text} values (2, 'c\rd'); "
                  "insert into {Q:script_text} values (3, 'e  \r\n\r\nf');\r\n"),
              0)
        << log_text();
    EXPECT_EQ(stored_hex(), "1|610D0A62\n2|630D64\n3|6520200D0A0D0A66\n") << log_text();
}

// PostgreSQL's E'...' with a backslash before a quote, MariaDB's "#"
// comments holding a quote, the sqlite3 shell's "#" lines.
TEST_F(script_text, each_dbms_own_literal_and_comment_forms) {
    const std::string script =
        db == dbms::pg ? "insert into {Q:script_text} values (1, E'it\\'s ?;');\n"
                         "insert into {Q:script_text} values (2, 'y');\n"
        : db == dbms::mariadb
            ? "# it's a note\ninsert into {Q:script_text} values (1, 'x'); # it's\n"
              "insert into {Q:script_text} values (2, 'y') # ;'\n;\n"
            : "# it's a note\ninsert into {Q:script_text} values (1, 'x');\n#x'\n"
              "insert into {Q:script_text} values (2, 'y');\n";
    EXPECT_EQ(run(connect_line() + script), 0) << log_text();
    EXPECT_EQ(stored_hex(),
              (db == dbms::pg ? "1|69742773203F3B\n" : "1|78\n") + std::string("2|79\n"))
        << log_text();
    if (db == dbms::sqlite) {
        EXPECT_TRUE(
            logged("Finished: A line that begins with # is a comment to the sqlite3 shell; "
                   "nothing to do here"))
            << log_text();
    }
}

// A "?" in a comment or a literal is no marker: the statements run as their
// client runs them, so the rolled-back row is gone and the next transaction
// begins. On PostgreSQL a "?" in SQL text proper is jsonb's operator in a
// script that gave no parameter values.
TEST_F(script_text, a_question_mark_that_is_no_marker) {
    std::string script = connect_line() +
                         "{BEGIN} /* why? */;\n"
                         "insert into {Q:script_text} values (1, 'gone?');\n"
                         "rollback /* undo? */;\n"
                         "{BEGIN};\n"
                         "insert into {Q:script_text} values (2, '?'), (/* ? */ 3, 'y?') -- ?\n;\n"
                         "commit;\n";
    std::string expected = "2|3F\n3|793F\n";
    if (db == dbms::pg) {
        script +=
            "insert into {Q:script_text} select 4, 'a' where '{\"a\":1}'::jsonb ? 'a';\n"
            "insert into {Q:script_text} select 5, 'b' where '{\"a\":1}'::jsonb ?| "
            "array['b'];\n"
            "create view {Q:script_view} as select 6 as id, 'c' as v where '{}'::jsonb "
            "?& array[]::text[];\n"
            "insert into {Q:script_text} select * from {Q:script_view};\n"
            "drop view {Q:script_view};\n";
        expected += "4|61\n6|63\n";
    }
    EXPECT_EQ(run(script), 0) << log_text();
    EXPECT_EQ(stored_hex(), expected) << log_text();
}

// The mariadb client sends a DELIMITER chunk whole and the server runs each
// of its statements; the program runs them one by one, the routine's body
// whole.
TEST_F(script_text, a_mariadb_delimiter_chunk_runs_every_statement) {
    if (db != dbms::mariadb) GTEST_SKIP() << "the mariadb client's DELIMITER";
    EXPECT_EQ(run(connect_line() +
                  "DELIMITER $$\n"
                  "DROP PROCEDURE IF EXISTS add_two; CREATE PROCEDURE add_two () SQL SECURITY "
                  "INVOKER\nBEGIN\n"
                  "  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;\n"
                  "  INSERT INTO `script_text` VALUES (1, 'p');\n"
                  "  IF 1 THEN INSERT INTO `script_text` VALUES (2, 'q'); END IF;\n"
                  "END$$\n"
                  "DELIMITER ;\n"
                  "CALL add_two();\nDROP PROCEDURE add_two;\n"),
              0)
        << log_text();
    EXPECT_EQ(stored_hex(), "1|70\n2|71\n") << log_text();
}

// psql refuses a statement whose bytes are not UTF-8; so does the program,
// naming the line, and the statements around it run.
TEST_F(script_text, bytes_that_are_not_utf8_are_refused_on_postgresql) {
    if (db != dbms::pg) GTEST_SKIP() << "PostgreSQL takes the script's text as UTF-8";
    const std::string statements =
        "insert into {Q:script_text} values (1, 'caf\xE9');\n"
        "insert into {Q:script_text} values (2, 'ok');\n"
        "insert into {Q:script_text} values (3,\n '\xED\xA0\x80');\n";
    EXPECT_EQ(run(connect_line() + statements), 8);
    EXPECT_EQ(stored_hex(), "2|6F6B\n") << log_text();
    for (const char* line : {"Line 2 of {DIR}job1.sql holds the byte 0xE9",
                             "Line 5 of "
                             "{DIR}job1.sql holds "
                             "the byte 0xED"})
        EXPECT_TRUE(logged("Finished: ***ERROR: " + std::string(line) +
                           ", which is not UTF-8 text; the statement was not run (save the script "
                           "as UTF-8)"))
            << log_text();
    const std::string first = file("first.sql");
    write_file_bytes(first, expand(statements.substr(0, statements.find('\n') + 1)));
    EXPECT_THROW(native_apply(conn, first), std::runtime_error);
}

}  // namespace
}  // namespace vyx::test
