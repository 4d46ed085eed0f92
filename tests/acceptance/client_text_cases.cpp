// Scripts as the databases' own clients read them, judged by those clients:
// the mariadb client's word commands (source, use, ...), the text SQLite
// stores for a CREATE statement; and what a run says when it is stopped
// while it starts, meets a locked SQLite database or loads inside the
// script's own transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/run_program.h"

namespace vyx::test {
namespace {

// The working folder of this process (and of the programs it starts) for a
// scope: the clients find the files a script names from there.
class scoped_cwd {
  public:
    explicit scoped_cwd(const std::string& dir) : old_(::get_current_dir_name()) {
        EXPECT_EQ(::chdir(dir.c_str()), 0);
    }
    ~scoped_cwd() {
        if (old_ && ::chdir(old_) != 0) ADD_FAILURE() << "cannot go back to " << old_;
        std::free(old_);
    }
    scoped_cwd(const scoped_cwd&) = delete;
    scoped_cwd& operator=(const scoped_cwd&) = delete;

  private:
    char* old_;
};

// A schema file with a "source triggers.sql" line lost its triggers and
// the statement after the line: the word command was glued to it.
TEST_F(acceptance, mariadb_word_commands_run_as_the_mariadb_client_runs_them) {
    if (db != dbms::mariadb) GTEST_SKIP() << "the mariadb client's commands";
    write_file_bytes(file("schema.sql"),
                     "create table wc_a (id int primary key, n int);\n"
                     "source wc_triggers.sql\n"
                     "create table wc_b (id int primary key);\n"
                     "use vyxtest2\n"
                     "create table wc_c (id int primary key);\n"
                     "USE `vyxtest`;\n"
                     "warnings\n"
                     "charset utf8mb4\n"
                     "create table wc_d (id int primary key);\n");
    write_file_bytes(file("wc_triggers.sql"),
                     "DELIMITER ;;\n"
                     "CREATE TRIGGER wc_ins BEFORE INSERT ON wc_a FOR EACH ROW\n"
                     "BEGIN\n  SET NEW.n = NEW.id * 2;\nEND;;\n"
                     "DELIMITER ;\n"
                     "status\n"
                     "CREATE TRIGGER wc_upd BEFORE UPDATE ON wc_a FOR EACH ROW SET NEW.n = 0;\n");
    const std::string reset =
        "drop table if exists vyxtest.wc_a, vyxtest.wc_b, vyxtest.wc_d, vyxtest2.wc_c";
    const std::string schema =
        "select table_schema, table_name from information_schema.tables where table_name like "
        "'wc\\_%' union all select trigger_schema, concat(trigger_name, ' ', action_timing, ' ', "
        "event_manipulation, ' ', replace(action_statement, '\\n', ' ')) from "
        "information_schema.triggers where trigger_name like 'wc\\_%' order by 1, 2";
    const scoped_cwd in_dir(dir_.path());
    native_query(conn, reset);
    native_apply(conn, "schema.sql");
    const std::string by_client = native_query(conn, schema);
    EXPECT_EQ(by_client,
              "vyxtest|wc_a\nvyxtest|wc_b\nvyxtest|wc_d\n"
              "vyxtest|wc_ins BEFORE INSERT BEGIN   SET NEW.n = NEW.id * 2; END\n"
              "vyxtest|wc_upd BEFORE UPDATE SET NEW.n = 0\nvyxtest2|wc_c\n");
    native_query(conn, reset);
    EXPECT_EQ(run(connect_line() + "--vyx include,file=schema.sql\n"), 0) << log_text();
    EXPECT_EQ(native_query(conn, schema), by_client) << log_text();
    const std::string log = log_text();
    EXPECT_NE(log.find("Finished: status is a command of the mariadb client that changes only "
                       "what it shows; nothing to do here"),
              std::string::npos)
        << log;
    native_query(conn, reset);

    // A command the program does not run ends the file at its line.
    write_file_bytes(file("shell.sql"),
                     "create table wc_a (id int primary key);\nsystem rm -rf /\n"
                     "create table wc_b (id int primary key);\n");
    EXPECT_EQ(run(connect_line() + "--vyx include,file=shell.sql\n"), 8) << log_text();
    EXPECT_NE(log_text().find("***ERROR: Line 2 of " + file("shell.sql") +
                              " holds system rm -rf /, a command of the mariadb client, which "
                              "this program does not run; the rest of the file was not run"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(native_query(conn, schema), "vyxtest|wc_a\n");
    native_query(conn, reset);
}

// Comments inside a CREATE and the blanks before its ";" were removed
// before sending: sqlite_master held another text than sqlite3 leaves (which
// joins the lines of a CR LF file with LF).
TEST_F(acceptance, sqlite_stores_a_create_statement_as_the_file_holds_it) {
    if (db != dbms::sqlite) GTEST_SKIP() << "SQLite stores the text of its CREATE statements";
    const std::string script =
        "-- The schema\n"
        "CREATE TABLE ct_t (\n"
        "  id integer primary key, -- the key; never reused\n"
        "  -- a line of its own\n"
        "  name text /* block */\n"
        ") ;\n"
        "CREATE VIEW ct_v AS\n"
        "  SELECT id, -- the id\n"
        "         name\n"
        "  FROM ct_t  ;\n"
        "CREATE TRIGGER ct_tr AFTER INSERT ON ct_t\n"
        "BEGIN\n"
        "  -- upper case; always\n"
        "  UPDATE ct_t SET name = upper(name) WHERE id = new.id;\n"
        "END ;\n"
        "CREATE INDEX ct_i ON ct_t (name) -- by name\n"
        ";\n"
        "INSERT INTO ct_t VALUES (1, 'one') ; -- after\n";
    const std::string master = "select type, name, sql from sqlite_master order by name";
    const std::string reset = "drop view if exists ct_v; drop table if exists ct_t";
    for (const std::string line_end : {"\n", "\r\n"}) {
        SCOPED_TRACE(line_end == "\n" ? "LF" : "CR LF");
        std::string text;
        for (char ch : script) text += ch == '\n' ? line_end : std::string(1, ch);
        write_file_bytes(file("schema.sql"), text);
        native_query(conn, reset);
        native_apply(conn, file("schema.sql"));
        const std::string by_client = native_query(conn, master);
        ASSERT_NE(by_client.find("-- the key; never reused"), std::string::npos) << by_client;
        native_query(conn, reset);
        EXPECT_EQ(run(connect_line() + text), 0) << log_text();
        EXPECT_EQ(native_query(conn, master), by_client) << log_text();
        EXPECT_EQ(native_query(conn, "select * from ct_t"), "1|ONE\n");
    }
}

// A statement SQLite works on for minutes, until it is cancelled.
constexpr const char* sqlite_long_statement =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
    "WHERE x < 100000000000) SELECT count(*) FROM c;";

// True once the process has its own handler for TERM.
bool catches_term(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// A TERM while the program started (it reads its settings, the command
// line, the ODBC environment) ended it without a log line, 9 times of 9.
// The script goes on with a long statement: a TERM that a busy machine
// delays past the start still finds the run going, not ended.
TEST_F(acceptance, a_run_stopped_while_it_starts_leaves_a_log_that_says_so) {
    if (db != dbms::sqlite) GTEST_SKIP() << "start-up is the same for every driver";
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t pid = start(connect_line() + "select 1;\n" + sqlite_long_statement + "\n");
        ASSERT_GT(pid, 0);
        for (int turns = 0; turns < 100000 && !catches_term(pid); ++turns)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ::kill(pid, SIGTERM);
        const int status = wait_for(pid, run_limit_seconds);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_NE(log_text().find("-----Run stopped by SIGTERM"), std::string::npos)
            << "attempt " << attempt << ": " << log_text();
    }
}

// TERM while a statement runs: the statement is cancelled and the run ends
// by the signal, without waiting out the time a stopped run is given, and
// the statement after it does not run.
TEST_F(acceptance, term_cancels_the_statement_under_way) {
    const std::string long_statement = db == dbms::pg        ? "select pg_sleep(600);"
                                       : db == dbms::mariadb ? "select sleep(600);"
                                                             : sqlite_long_statement;
    exec({drop("after_stop"), "create table after_stop (id integer)" + table_options()});
    const pid_t pid =
        start(connect_line() + long_statement + "\ninsert into after_stop values (1);\n");
    ASSERT_GT(pid, 0);
    const std::string running = "Running : " + long_statement.substr(0, 6);
    for (int turns = 0; turns < 6000 && log_text().find(running) == std::string::npos; ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Well inside the statement.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, SIGTERM);
    const int status = wait_for(pid, run_limit_seconds);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::string log = log_text();
    EXPECT_NE(log.find("-----Run stopped by SIGTERM: no further statement was run"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("did not stop within"), std::string::npos) << log;
    EXPECT_EQ(log.find("Running : insert"), std::string::npos) << log;
    EXPECT_EQ(rows("select * from after_stop"), "");
}

// A database another process holds locked was reported as "Cannot find
// table".
TEST_F(acceptance, a_locked_sqlite_database_is_reported_as_locked) {
    if (db != dbms::sqlite) GTEST_SKIP() << "SQLite's file locks";
    make_sample("order");
    write_file_bytes(file("in.csv"), "7,seven,x\n");
    const std::string holder = "sqlite3 '" + file("lite.db") + "'";
    std::FILE* other = ::popen(holder.c_str(), "w");
    ASSERT_NE(other, nullptr);
    std::fputs("begin exclusive;\ndelete from \"order\" where id = 1;\n", other);
    std::fflush(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The driver waits 100 seconds for a lock by default: here one. A
    // compare without its keys named looks them up in the locked database.
    const char* const commands[] = {
        "--vyx load,dbs={NAME},tab=order,filename={DIR}in.csv\n",
        "--vyx datacomp,dbs1={NAME},tab1=order,dbs2={NAME},tab2=order,genscript=2,"
        "genfile={DIR}sync.sql\n",
        "--vyx datacomp,dbs1={NAME},tab1=order,pk1=(id),dbs2={NAME},tab2=order,pk2=(id),"
        "genscript=2,genfile={DIR}sync.sql\n",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const int status = run("--vyx connect,conn=" + conn + ";Timeout=1000\n" + command);
        EXPECT_EQ(status, 8) << log_text();
        const std::string log = log_text();
        EXPECT_EQ(log.find("Cannot find table"), std::string::npos) << log;
        EXPECT_EQ(log.find("Primary key columns not specified"), std::string::npos) << log;
        EXPECT_NE(log.find("database is locked"), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(file("sync.sql")));
    }
    std::fputs("rollback;\n", other);
    ::pclose(other);
    EXPECT_EQ(rows(select_all("order")), sample_rows);
}

// A LOAD inside the script's own transaction committed it without a word,
// and left the connection in automatic commit: a ROLLBACK after the load
// undid nothing.
TEST_F(acceptance, a_load_says_it_commits_the_scripts_open_transaction) {
    make_sample("order");
    exec({drop("order copy"), "create table " + q("order copy") + " (id integer primary key, " +
                                  q("select") + " varchar(40), " + q("User Name") +
                                  " varchar(40))" + table_options()});
    write_file_bytes(file("in.csv"), "7,seven,x\n");
    EXPECT_EQ(run(connect_line() + "--vyx tran,mode=on\n" +
                  "insert into {Q:order} values (4, 'four', NULL);\n" +
                  "--vyx load,dbs={NAME},tab=order copy,filename={DIR}in.csv\n" +
                  "insert into {Q:order} values (5, 'five', NULL);\n" + "rollback;\n"),
              0)
        << log_text();
    EXPECT_NE(
        log_text().find("Load into order copy: the transaction open on connection " + name +
                        " (1 database update involving 1 row) is committed as the load starts"),
        std::string::npos)
        << log_text();
    EXPECT_EQ(rows(select_all("order")), sample_rows + "4|four|(null)\n") << log_text();
    EXPECT_EQ(rows(select_all("order copy")), "7|seven|x\n");
}

}  // namespace
}  // namespace vyx::test
