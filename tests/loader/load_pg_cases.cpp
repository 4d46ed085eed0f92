// LOAD into PostgreSQL when the server ends the session in the middle.
#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_fixture.h"
#include "core/options.h"
#include "core/text_basics.h"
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
    for (size_t at = 0; (at = errors.find('\n', at)) != std::string::npos; ++at) ++error_rows;
    error_rows += errors.empty() ? 0 : 1;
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
