// LOAD into PostgreSQL when the server ends the session in the middle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../batch/batch_fixture.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "loader/load_run.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

TEST_F(batch_db, a_load_cut_off_by_the_server_loses_no_row) {
    std::string csv;
    for (int k = 1; k <= 100; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\r\n";
    write_file_bytes(dir_.file("in.csv"), csv);
    const std::string spec = "--vyx load,dbs=" + name +
                             ",tab=lt_k,commitrows=10,dupfile=" + dir_.file("dups.csv") +
                             ",errorfile=" + dir_.file("errors.csv") +
                             ",reportfile=" + dir_.file("report.csv") + ",filename=";
    {
        raw_connection db(conn_str);
        db.exec("drop table if exists lt_k");
        db.exec("create table lt_k (id integer primary key, name varchar(10))");
        db.exec(
            "create or replace function lt_k_kill() returns trigger as $$ begin "
            "if new.id = 57 then perform pg_terminate_backend(pg_backend_pid()); end if; "
            "return new; end $$ language plpgsql");
        db.exec(
            "create trigger lt_k_kill before insert on lt_k for each row execute function "
            "lt_k_kill()");
    }
    const std::string script = write_script(
        "cut.sql", "--vyx connect,conn=" + conn_str + "\n" + spec + dir_.file("in.csv") + "\n");
    batch_outcome r = run_script(script);
    EXPECT_EQ(r.exit_status, 8);
    const std::string report = read_file_bytes(dir_.file("report.csv"));
    EXPECT_NE(report.find("Last committed row: Row=50"), std::string::npos) << report;
    raw_connection db(conn_str);
    const int in_table = static_cast<int>(val_int(db.scalar("select count(*) from lt_k")));
    std::string errors = read_file_bytes(dir_.file("errors.csv"));
    if (errors.compare(0, 2, "\xFF\xFE") == 0) errors = errors.substr(2);
    int error_rows = 0;
    // Every line ends, the last one too.
    for (size_t at = 0; (at = errors.find('\n', at)) != std::string::npos; ++at) ++error_rows;
    // The batch of rows 51 to 60 was lost with the session; rows after it
    // were never read.
    EXPECT_EQ(in_table, 50);
    EXPECT_EQ(in_table + error_rows, 60) << errors;
    // Loading the error file completes the table.
    db.exec("drop trigger lt_k_kill on lt_k");
    write_file_bytes(dir_.file("again.csv"), read_file_bytes(dir_.file("errors.csv")));
    r = run_script(write_script("again.sql", "--vyx connect,conn=" + conn_str + "\n" + spec +
                                                 dir_.file("again.csv") + "\n"));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(db.scalar("select count(*) from lt_k"), "60");
}

// Ends, from another session, the server sessions whose last statement
// matches pattern (ILIKE), once the condition when holds; done once it has.
// Its session opens before the thread starts: psqlODBC sets the locale
// while it connects, which is no safe thing to do while the program under
// test connects in the same process.
class session_killer {
  public:
    session_killer(const std::string& conn, const std::string& pattern,
                   const std::string& when = "true")
        : db_(conn), thread_([this, pattern, when] {
              while (!stop_ && !killed_) {
                  killed_ = db_.scalar(
                                "select count(pg_terminate_backend(pid)) from "
                                "pg_stat_activity where pid <> pg_backend_pid() and "
                                "query ilike '" +
                                pattern + "' and (" + when + ")") != "0";
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~session_killer() {
        stop_ = true;
        thread_.join();
    }
    bool killed() const { return killed_; }

  private:
    std::atomic<bool> stop_{false}, killed_{false};
    raw_connection db_;
    std::thread thread_;
};

std::string file_text(const std::string& path) {
    std::string text = read_file_bytes(path);
    if (text.compare(0, 2, "\xFF\xFE") == 0)
        text = utf16le_to_utf8(text.data() + 2, text.size() - 2);
    return text;
}

// Every line ends, the last one too.
int file_lines(const std::string& text) {
    if (text.empty()) return 0;
    int n = text.back() == '\n' ? 0 : 1;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++n;
    return n;
}

// The session of the target is ended from outside in the middle of a load:
// the load stops at the first row that meets the dead connection, and says
// how far the rows were committed.
TEST_F(batch_db, a_load_whose_session_is_ended_from_outside_stops_at_once) {
    std::string csv;
    for (int k = 1; k <= 200000; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
    write_file_bytes(dir_.file("in.csv"), csv);
    {
        raw_connection db(conn_str);
        db.exec("drop table if exists lt_gone");
        db.exec("create table lt_gone (id integer primary key, name varchar(10))");
    }
    const std::string script = write_script(
        "gone.sql", "--vyx connect,conn=" + conn_str + "\n--vyx load,dbs=" + name +
                        ",tab=lt_gone,commitrows=1000,errorfile=" + dir_.file("errors.csv") +
                        ",reportfile=" + dir_.file("report.csv") +
                        ",filename=" + dir_.file("in.csv") + "\n");
    batch_outcome r;
    {
        session_killer killer(conn_str, "insert into lt_gone%",
                              "(select count(*) from lt_gone) >= 5000");
        r = run_script(script);
        ASSERT_TRUE(killer.killed());
    }
    EXPECT_EQ(r.exit_status, 8);
    raw_connection db(conn_str);
    const std::string in_table = db.scalar("select count(*) from lt_gone");
    const std::string report = file_text(dir_.file("report.csv"));
    std::string said;
    for (const std::string& l : log_lines())
        if (l.find("Connection lost: ") != std::string::npos) said = l;
    EXPECT_NE(said.find("Connection lost: rows up to " + in_table + " were committed"),
              std::string::npos)
        << said << "\n"
        << report;
    // No commit is tried once the connection is gone.
    const size_t lost = report.find(" error. ");
    ASSERT_NE(lost, std::string::npos) << report;
    EXPECT_EQ(report.find("Commit issued", lost), std::string::npos) << report;
    // Only the rows in flight meet the dead connection: one statement's
    // rows (a batch of at most 1000), each in the error file.
    const int error_rows = file_lines(file_text(dir_.file("errors.csv")));
    EXPECT_GE(error_rows, 1);
    EXPECT_LE(error_rows, 1000);
}

// The session of a query source on PostgreSQL is ended from outside while a
// load into SQLite reads it: the log names the source and gives the counts.
TEST_F(batch_db, a_load_whose_source_session_is_ended_names_it_and_counts) {
    const std::string lite = "Driver=SQLite3;Database=" + dir_.file("dest.db") + ";StepAPI=1";
    {
        raw_connection db(conn_str);
        db.exec("drop table if exists lt_srcq");
        db.exec(
            "create table lt_srcq as select g as id, 'n' || g as name from "
            "generate_series(1, 2000000) g");
        raw_connection dest(lite);
        dest.exec("create table lt_dest (id integer primary key, name varchar(10))");
    }
    const std::string script = write_script(
        "src.sql", "--vyx connect,conn=" + conn_str + "\n--vyx connect,conn=" + lite +
                       "\n--vyx load,dbs=SQLite3,tab=lt_dest,source=query,fromdbs=" + name +
                       ",querytext=\"select id, name from lt_srcq order by id\",commitrows=1000,"
                       "errorfile=" +
                       dir_.file("errors.csv") + ",reportfile=" + dir_.file("report.csv") + "\n");
    batch_outcome r;
    {
        session_killer killer(conn_str, "fetch%");
        r = run_script(script);
        ASSERT_TRUE(killer.killed());
    }
    EXPECT_EQ(r.exit_status, 8);
    std::string said;
    for (const std::string& l : log_lines())
        if (l.find("Error reading") != std::string::npos) said = l;
    EXPECT_NE(said.find("Error reading query "), std::string::npos) << said;
    raw_connection dest(lite);
    const std::string in_table = dest.scalar("select count(*) from lt_dest");
    EXPECT_NE(said.find("Loaded OK=" + in_table + "."), std::string::npos) << said;
    EXPECT_NE(said.find("Rows read="), std::string::npos) << said;
}

// Keys the file repeats a little after loading them (1 row in 30), and keys
// the table holds already (1 in 100, or half of them; a batch sets aside only
// as many rows as the default stop rules leave room for and is cut before
// the rest), in a small table (its keys are read once) and, of a date and a
// text column, among 140,000 other rows, over the lowered limit of keys
// read at once (each batch asks for its keys): once the first duplicate has named
// the key, a batch goes in at its first attempt and only the rows sure to
// fail go alone, so the server sees each row about once rather than the
// rest of each batch again after every duplicate (a sequence in a trigger
// counts the attempts: it is not rolled back). The outcome is that of one
// row at a time: the same duplicate file, report lines and table.
// commitrows 1000: batches need a commit interval.
TEST_F(batch_db, duplicate_keys_leave_the_rest_of_a_batch_to_go_in_at_once) {
    struct key_case {
        const char* what;
        bool in_table;
        const char* key;
        int others;  // rows of the table the file does not touch
        int every;   // the table holds one key in every
    };
    const key_case cases[] = {
        {"keys the file repeats", false, "id", 0, 0},
        {"keys in a small table", true, "id", 0, 100},
        {"keys of a date and a text in a large table", true, "day, code", 140000, 100},
        // More than the stop rules let wait beside a batch: the batch is cut.
        {"half the keys in a small table", true, "id", 0, 2}};
    // A date of its own for every row number.
    auto day = [](int k) {
        char text[40];
        std::snprintf(text, sizeof text, "%d-%02d-%02d", 2000 + k / 300, 1 + k % 300 / 25,
                      1 + k % 25);
        return std::string(text);
    };
    // A code with the characters an array of keys must escape: c"{\ }k,
    // quoted in the file.
    auto code = [](int k) { return "c\"{\\ }" + std::to_string(k); };
    auto line = [&](int k, const std::string& name) {
        return std::to_string(k) + "," + day(k) + ",\"c\"\"{\\ }" + std::to_string(k) + "\"," +
               name;
    };
    const size_t keys_most = load_table_keys_most;
    load_table_keys_most = 100000;
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string csv,
            old = "insert into lt_rep values (0, '" + day(0) + "', '" + code(0) + "', 'zero')";
        int lines = 0;
        for (int k = 1; k <= 6000; ++k) {
            csv += line(k, "n" + std::to_string(k)) + "\n";
            ++lines;
            if (c.in_table && k % c.every == 0) {
                const int o = k - (c.every > 3 ? 3 : 1);
                old += ",(" + std::to_string(o) + ",'" + day(o) + "','" + code(o) + "','old')";
            }
            if (!c.in_table && k % 30 == 0) {
                csv += line(k - 3, "again" + std::to_string(k)) + "\n";
                ++lines;
            }
        }
        write_file_bytes(dir_.file("in.csv"), csv);
        const std::string script = write_script(
            "rep.sql", "--vyx connect,conn=" + conn_str + "\n--vyx load,dbs=" + name +
                           ",tab=lt_rep,commitrows=1000,dupfile=" + dir_.file("dups.csv") +
                           ",errorfile=" + dir_.file("errors.csv") + ",reportfile=" +
                           dir_.file("report.csv") + ",filename=" + dir_.file("in.csv") + "\n");
        std::vector<std::string> outcome[2];
        for (int pass = 0; pass < 2; ++pass) {
            load_batch_rows = pass == 0 ? 0 : 1;
            {
                raw_connection db(conn_str);
                db.exec("drop table if exists lt_rep");
                db.exec("drop sequence if exists lt_rep_tries");
                db.exec(
                    "create table lt_rep (id integer not null, day date not null, code "
                    "varchar(10) not null, name varchar(20), primary key (" +
                    std::string(c.key) + "))");
                db.exec(old);
                db.exec(
                    "insert into lt_rep select -g, date '1900-01-01' + g, 'o' || g, 'other' "
                    "from generate_series(1, " +
                    std::to_string(c.others) + ") g");
                db.exec("create sequence lt_rep_tries");
                db.exec(
                    "create or replace function lt_rep_try() returns trigger as $$ begin "
                    "perform nextval('lt_rep_tries'); return new; end $$ language plpgsql");
                db.exec(
                    "create trigger lt_rep_try before insert on lt_rep for each row execute "
                    "function lt_rep_try()");
            }
            batch_outcome r = run_script(script);
            EXPECT_EQ(r.exit_status, 0);
            raw_connection db(conn_str);
            const long tries = val_int(db.scalar("select last_value from lt_rep_tries"));
            if (pass == 0) {
                EXPECT_LT(tries, lines * 3 / 2) << "rows tried: " << tries;
            }
            std::string rows_named;
            const std::string report = file_text(dir_.file("report.csv"));
            for (size_t at = 0; (at = report.find("Row=", at)) != std::string::npos; ++at)
                rows_named += report.substr(at, report.find(' ', at) - at) + " ";
            // Each duplicate's entry names its own key, in the server's words:
            // the report up to its last line (which holds the time taken).
            const std::string dup_lines = report.substr(0, report.find("Load completed"));
            outcome[pass] = {file_text(dir_.file("dups.csv")), rows_named, dup_lines,
                             db.scalar("select count(*) || ' ' || sum(id) from lt_rep where "
                                       "id >= 0"),
                             db.scalar("select count(*) from lt_rep where name like 'again%'")};
        }
        load_batch_rows = 0;
        EXPECT_EQ(outcome[0], outcome[1]);
        EXPECT_EQ(file_lines(outcome[0][0]), c.in_table ? 6000 / c.every : 200);
        EXPECT_NE(outcome[0][2].find("already exists"), std::string::npos) << outcome[0][2];
        EXPECT_EQ(outcome[0][3], "6001 18003000");
        EXPECT_EQ(outcome[0][4], "0");
    }
    load_table_keys_most = keys_most;
}

// Once the key is known, a batch goes in as a plain batch and the rows that
// may meet a key (the file's repeats, keys the table holds) are named by a
// statement of their own. The table is over the lowered limit of keys read
// at once and the file's keys are sparse among its keys (more of them
// between a batch's least and greatest key than a batch has rows, so each
// batch asks for its keys one by one), and one repeat breaks another rule as
// well (a name too long for its column): that statement fails, and its rows
// go one by one after the rest of their batch went in, each with the
// server's own reason. The outcome is that of one row at a time: the same
// duplicate and error files, report and table, read back by psql.
TEST_F(batch_db, a_repeat_that_breaks_another_rule_gets_its_own_reason_beside_its_batch) {
    std::string csv, others =
                         "insert into lt_rb select 3 * g + 1, 'other' from "
                         "generate_series(0, 2999) g union all select 210 * g, 'old' from "
                         "generate_series(1, 42) g";
    for (int k = 1; k <= 3000; ++k) {
        const std::string key = std::to_string(3 * k);
        csv += key + ",n" + std::to_string(k) + "\n";
        if (k % 50 == 0)
            csv += key + (k == 2500 ? ",far too long a name\n" : ",again" + key + "\n");
    }
    write_file_bytes(dir_.file("in.csv"), csv);
    const std::string script =
        write_script("rb.sql", "--vyx connect,conn=" + conn_str + "\n--vyx load,dbs=" + name +
                                   ",tab=lt_rb,commitrows=1000,dupfile=" + dir_.file("dups.csv") +
                                   ",errorfile=" + dir_.file("errors.csv") +
                                   ",reportfile=" + dir_.file("report.csv") +
                                   ",filename=" + dir_.file("in.csv") + "\n");
    const size_t keys_most = load_table_keys_most;
    load_table_keys_most = 1000;
    std::vector<std::string> outcome[2];
    for (int pass = 0; pass < 2; ++pass) {
        load_batch_rows = pass == 0 ? 0 : 1;
        native_query(conn_str, "drop table if exists lt_rb");
        native_query(conn_str, "create table lt_rb (id integer primary key, name varchar(10))");
        native_query(conn_str, others);
        std::filesystem::remove(dir_.file("errors.csv"));
        batch_outcome r = run_script(script);
        EXPECT_EQ(r.exit_status, 0);
        const std::string report = file_text(dir_.file("report.csv"));
        outcome[pass] = {
            file_text(dir_.file("dups.csv")), file_text(dir_.file("errors.csv")),
            report.substr(0, report.find("Load completed")),
            native_query(conn_str,
                         "select count(*), sum(id), count(*) filter (where name = 'old'), "
                         "count(*) filter (where name like 'again%') from lt_rb where id % 3 = 0")};
    }
    load_batch_rows = 0;
    load_table_keys_most = keys_most;
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_EQ(file_lines(outcome[0][0]), 42 + 59);
    EXPECT_EQ(outcome[0][1], "7500,far too long a name\r\n");
    EXPECT_NE(outcome[0][2].find("value too long"), std::string::npos) << outcome[0][2];
    EXPECT_EQ(outcome[0][3], "3000|13504500|42|0\n");
}

// Export data to Table's load: a query on one connection (SQLite, with a
// long value) into a new table on the other; refused in read-only mode.
TEST_F(batch_db, a_query_on_another_connection_fills_a_new_table) {
    const std::string lite = "Driver=SQLite3;Database=" + dir_.file("src.db") + ";StepAPI=1";
    {
        raw_connection src(lite);
        src.exec("create table lt_src (id integer, body text)");
        src.exec("insert into lt_src values (1, 'short'), (2, printf('%.*c', 100000, 'x'))");
    }
    raw_connection db(conn_str);
    db.exec("drop table if exists lt_exp");
    const std::string load = "--vyx load,dbs=" + name +
                             ",tab=lt_exp,source=query,querytext=\"select id, body from lt_src\","
                             "fromdbs=SQLite3,tabcreate=y,numrows=1000,reportfile=" +
                             dir_.file("report.csv") + ",errorfile=" + dir_.file("errors.csv");
    const std::string text =
        "--vyx connect,conn=" + conn_str + "\n--vyx connect,conn=" + lite + "\n" + load + "\n";
    batch_outcome r = run_script(write_script("exp.sql", text));
    EXPECT_EQ(r.exit_status, 0) << read_file_bytes(dir_.file("report.csv"));
    EXPECT_EQ(db.scalar("select count(*) from lt_exp"), "2");
    EXPECT_EQ(db.scalar("select length(body) from lt_exp where id = 2"), "100000");
    read_only_mode = true;
    db.exec("drop table lt_exp");
    r = run_script(write_script("exp2.sql", text));
    read_only_mode = false;
    EXPECT_EQ(r.exit_status, 8);
    bool said = false;
    for (const std::string& l : log_lines())
        said = said || l.find("Data Loader can not be run in read-only mode") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace vyx::test
