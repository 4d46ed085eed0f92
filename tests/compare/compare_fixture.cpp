/*
 * Creates the two sides of a schema compare, runs COMPSCHEMA scripts against them and reads the
 * reports back. SetUp asks compare_driver() for the database and creates both sides through one
 * script; run_lines then puts its lines behind fresh connect lines, and the report functions read
 * the file those lines wrote. Tests of the engine and the windows call sign_on() for connections
 * in this process. db, filled in SetUp, steers nearly every step, so nothing here works before it.
 */
#include "compare_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "connect/conn_trace.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "odbc/odbc_state.h"
#include "support/test_env.h"

namespace vyx::test {

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // Text after the last line break still counts as a line; start then passes the end and the
        // loop stops. An empty line in the middle is kept: "a\r\n\r\nb" gives "a", "" and "b".
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// Together the sides have nine names. Six differ in a full compare: extra_col, only_a, only_b,
// other_len, other_null and other_type. aa, MixedCase and same agree. The window tests count on
// these numbers, so a changed table here changes their expected texts.
std::vector<std::string> compare_tables_ddl(const std::string& p, int side, const std::string& q) {
    // Quoted, because PostgreSQL folds an unquoted name to lower case.
    const std::string mixed = q + "MixedCase" + q;
    if (side == 1)
        return {"create table " + p + "aa (id integer)",
                "create table " + p + "extra_col (id integer, v varchar(10))",
                "create table " + p + mixed + " (id integer)",
                "create table " + p + "only_a (id integer)",
                "create table " + p + "other_len (id integer, v varchar(10))",
                "create table " + p + "other_null (id integer not null)",
                "create table " + p + "other_type (id integer, v varchar(10))",
                "create table " + p + "same (id integer not null, name varchar(20))"};
    // The view aa selects from only_b, so it has to come after that table.
    return {"create table " + p + "extra_col (id integer, v varchar(10), w integer)",
            "create table " + p + mixed + " (id integer)",
            "create table " + p + "only_b (id integer)",
            "create table " + p + "other_len (id integer, v varchar(30))",
            "create table " + p + "other_null (id integer)",
            "create table " + p + "other_type (id bigint, v varchar(10))",
            "create table " + p + "same (id integer not null, name varchar(20))",
            // A view: catalog lists give it after every table.
            "create view " + p + "aa as select id from " + p + "only_b"};
}

void compare_fixture::SetUp() {
    // The base class goes first, as the steps below use its dir_.
    batch_test::SetUp();
    db = compare_driver(dir_.path());
    if (!db.available) {
        // A missing server normally skips the test; with this variable set to a non-empty value it
        // fails instead, so that a run meant to cover the server cannot pass without it.
        const char* required = std::getenv(db.mariadb ? "VYX_MARIADB_REQUIRED" : "VYX_PG_REQUIRED");
        if (required && *required)
            FAIL() << db.missing << " but the test command requires a server";
        GTEST_SKIP() << db.missing;
    }
    if (!profile_addition.empty()) {
        // The program is pointed at a private folder whose profile is the shipped one plus the
        // added lines, which leaves the shipped file untouched.
        ini_dir = dir_.file("cfg");
        write_file_bytes(
            ini_dir + "/postgresql.cfg",
            read_file_bytes(shipped_data_dir() + "/profiles/postgresql.cfg") + profile_addition);
    }
    report = dir_.file("report.txt");
    // Both sides created once; later scripts only connect.
    ASSERT_EQ(run_script(write_script("setup.sql", connect_lines(true))).exit_status, 0)
        << join_lines(script_lines());
}

void compare_fixture::TearDown() {
    // Connections are closed before the base class takes its environment down.
    sign_off();
    batch_test::TearDown();
}

void compare_fixture::sign_off() {
    // Slots without a handle are passed over, so this also suits PostgreSQL with its single
    // connection, and a test that never signed on.
    for (int d = 1; d <= 2; ++d)
        if (conns[d].hdbc) close_connection(d);
}

std::string compare_fixture::connect_lines(bool ddl) const {
    std::string s = "--vyx connect,conn=" + db.conn_strs[0] + "\n";
    // A server keeps what an earlier run left, so the old schemas go first. SQLite needs no such
    // step, its files being in the test's own folder.
    if (ddl && db.pg)
        s += "drop schema if exists cs_a cascade;\ndrop schema if exists cs_b cascade;\n"
             "create schema cs_a;\ncreate schema cs_b;\n";
    for (int side = 1; side <= 2; ++side) {
        // The second connect comes before side 2's statements, which are meant for the second
        // database. PostgreSQL stays on one connection and tells the sides apart by the schema
        // prefix.
        if (side == 2 && !db.pg) s += "--vyx connect,conn=" + db.conn_strs[1] + "\n";
        if (!ddl) continue;
        const std::string schema = side == 1 ? db.schema1 : db.schema2;
        const std::string q = db.mariadb ? "`" : "\"";
        // One list of names from both sides serves either database; aa appears as view and as
        // table because it is a different kind on each side.
        if (db.mariadb)
            s += "drop view if exists aa;\ndrop table if exists aa, extra_col, MixedCase, only_a, "
                 "only_b, other_len, other_null, other_type, same;\n";
        for (const std::string& stmt :
             compare_tables_ddl(schema.empty() ? "" : schema + ".", side, q))
            s += stmt + ";\n";
    }
    return s;
}

std::string compare_fixture::compschema_line(const std::string& keys) const {
    std::string line = "--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=" + db.dbs2;
    if (db.pg) line += ",schema1=" + db.schema1 + ",schema2=" + db.schema2;
    return line + ",file=" + report + (keys.empty() ? "" : "," + keys);
}

int compare_fixture::run_lines(const std::vector<std::string>& lines) {
    std::string s = connect_lines(false);
    for (const std::string& l : lines) s += l + "\n";
    // The number gives each run its own script and log, such as compare1.sql and compare1.log.
    const std::string n = std::to_string(++runs_);
    return run_script(write_script("compare" + n + ".sql", s), dir_.file("compare" + n + ".log"))
        .exit_status;
}

std::vector<std::string> compare_fixture::report_lines(const std::string& path) const {
    return crlf_lines(read_file_bytes(path.empty() ? report : path));
}

std::vector<std::string> compare_fixture::report_body(const std::string& path) const {
    std::vector<std::string> lines = report_lines(path);
    auto at = std::find(lines.begin(), lines.end(), "Table\tCols1\tCols2\tDifference");
    // Without the column heading the whole report is returned, so a failed comparison shows what
    // was written.
    return at == lines.end() ? lines : std::vector<std::string>(at, lines.end());
}

std::string compare_fixture::schema_part(int side) const {
    return db.pg ? "Schema " + std::string(side == 1 ? db.schema1 : db.schema2) + " in " : "";
}

std::string compare_fixture::finished_line() const {
    std::string last;
    // Each match replaces the one before, so the last stays; with no match the result is empty.
    for (const std::string& l : script_lines())
        if (l.rfind("Finished: ", 0) == 0) last = l;
    return last;
}

void compare_fixture::sign_on() {
    batch_mode = false;
    alloc_henv();
    // PostgreSQL has both schemas on one connection, so a single pass is enough and both numbers
    // below are 1.
    for (int side = 0; side < (db.pg ? 1 : 2); ++side) {
        do_conn_args a;
        a.dbnum = side + 1;
        a.conn_str = db.conn_strs[static_cast<std::size_t>(side)];
        a.dsn = db.dbs1;  // the second SQLite file becomes "SQLite3 (2)"
        // A failed connect leaves the function here, with dbnum1 and dbnum2 not yet set.
        ASSERT_EQ(do_conn(a).message(), "");
    }
    dbnum1 = 1;
    dbnum2 = db.pg ? 1 : 2;
}

}  // namespace vyx::test
