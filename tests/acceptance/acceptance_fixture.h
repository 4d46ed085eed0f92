#pragma once
// The built program run as a scheduler runs it: a script file and a log,
// no display, a private settings folder left at its defaults, the shipped
// profiles. Each test binary defines acceptance::SetUp for its driver
// (SQLite always, PostgreSQL and MariaDB against the test servers); the
// cases are one body for all three.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/dbms_kind.h"
#include "support/test_env.h"

namespace vyx::test {

class raw_connection;

// A case that cannot pass yet: the reason, and the drivers it holds for
// (none listed: every driver).
struct pending_mark {
    const char* reason = nullptr;
    std::vector<dbms> on = {};
    bool applies(dbms d) const;
};

// The rows of the sample table (acceptance::make_sample) as rows() gives
// them.
inline const std::string sample_rows =
    "1|it's|a,b\n"
    "2|two\nlines|(null)\n"
    "3|M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC|say \"hi\"\n";

// The lines of a text (CR LF or LF), without the last empty one.
std::vector<std::string> lines_of(const std::string& text);

class acceptance : public ::testing::Test {
  protected:
    void SetUp() override;

    // The text with "{DIR}" replaced by the test's folder (with a trailing
    // "/"), "{NAME}" by the connection's name, "{CONN}" and "{CONN2}" by the
    // connection strings, "{Q:name}" by the name quoted for the DBMS, and
    // "{BEGIN}" by the DBMS's statement that begins a transaction.
    std::string expand(const std::string& text) const;
    // Runs the program on the script text (expanded, written to a file of
    // the test's folder); its exit status, -2 when it ran longer than
    // run_limit_seconds. The log is the last run's.
    int run(const std::string& script_text);
    static constexpr int run_limit_seconds = 300;
    // Starts the program on the script text as run does, without waiting
    // for it: its process id (wait for it with support/run_program.h).
    pid_t start(const std::string& script_text);
    // The lines of the last run's log without their date and time, from
    // "-----Processing file " to "-----End of file ".
    std::vector<std::string> script_log() const;
    // The whole log of the last run, one text, for failure messages.
    std::string log_text() const;
    // The line "--vyx connect,conn=..." of the driver under test.
    std::string connect_line() const { return "--vyx connect,conn=" + conn + "\n"; }

    // Statements on the database under test, outside the program.
    void exec(const std::vector<std::string>& statements);
    // Every row of the query, fields joined by "|", NULL as "(null)", each
    // row ended by "\n".
    std::string rows(const std::string& query);
    // The name quoted as the DBMS under test quotes identifiers (a quote
    // inside doubled).
    std::string q(const std::string& name) const;
    // What follows "create table t (...)" so that a table holds any text:
    // on MariaDB the character set, whose server default is narrower.
    std::string table_options() const {
        return db == dbms::mariadb ? " default charset=utf8mb4" : "";
    }
    // The table dropped when present.
    std::string drop(const std::string& table) const;
    // The table of sample rows: a reserved word for its name, a reserved
    // word and a mixed-case name with a blank for columns, and values with
    // quotes, commas, a line break, a NULL and non-ASCII text; its rows in
    // the form of rows() are sample_rows.
    void make_sample(const std::string& table, const std::string& connection = "");
    // The same on a connection already open.
    void make_sample(const std::string& table, raw_connection& on);
    // "select * from" the table, quoted, in key order.
    std::string select_all(const std::string& table) const {
        return "select * from " + q(table) + " order by id";
    }
    // A file of the test's own folder.
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string bytes(const std::string& name) const { return read_file_bytes(file(name)); }
    // Skips the running case when the mark holds for this driver.
    bool pending(const pending_mark& mark) const { return mark.applies(db); }

    temp_dir dir_;
    dbms db = dbms::sqlite;
    // The connection string and the name the program knows the connection
    // by (the driver's name).
    std::string conn, name;
    // Another database on the same server (PostgreSQL, MariaDB) or another
    // SQLite file.
    std::string conn2;
    int runs_ = 0;
    // The account (user and group id) the program runs as, through
    // setpriv; -1: the test's own.
    int run_as_id = -1;
    // "DSN_LINES": the connection string as the lines of a data source
    // without user and password; "UID", "PWD": those two.
    std::string data_source_part(const std::string& part) const;
    std::string last_log_, last_script_;
};

// A case that moves values between the three DBMSs: it needs a PostgreSQL
// and a MariaDB server besides the SQLite database of the fixture.
class cross_dbms_acceptance : public acceptance {
  protected:
    void SetUp() override {
        acceptance::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        VYX_REQUIRE_PG(pg_server);
        VYX_REQUIRE_MARIADB(mariadb_server);
        pg = pg_server;
        my = mariadb_server;
    }

    // The servers' connection strings.
    std::string pg, my;
};

// Skips the case when its pending mark holds for the driver under test.
#define VYX_SKIP_IF_PENDING(mark) \
    if (pending(mark)) GTEST_SKIP() << (mark).reason

// The case's label in test names: its name field.
template <class C>
std::string case_name(const ::testing::TestParamInfo<C>& info) {
    return info.param.name;
}

}  // namespace vyx::test
