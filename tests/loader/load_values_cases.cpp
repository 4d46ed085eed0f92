// LOAD from tables and queries of the target's own database, run by batch
// scripts with the shipped profiles and default options, on each driver;
// the database's own client reads back what arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../batch/batch_fixture.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_run.h"
#include "loader/load_source.h"
#include "odbc/odbc_state.h"
#include "support/driver_trace.h"
#include "support/native_client.h"
#include "support/scoped_change.h"
#include "support/test_env.h"
#include "support/type_tables.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;

class load_values_test : public batch_db {
  protected:
    void SetUp() override {
        batch_db::SetUp();
        if (IsSkipped()) return;
        // The profiles that ship with the program (an empty profile folder
        // of the user's own).
        ini_dir = dir_.file("profiles");
        kind = native_kind(conn_str);
    }
    batch_outcome run(const std::vector<std::string>& lines) {
        std::string text = "--vyx connect,conn=" + conn_str + "\n";
        for (const std::string& l : lines) text += l + (l.rfind("--vyx", 0) == 0 ? "\n" : ";\n");
        return run_script(write_script("load" + std::to_string(++runs_) + ".sql", text));
    }
    std::string files_spec() const {
        return ",dupfile=" + dir_.file("dups.csv") + ",errorfile=" + dir_.file("errors.csv") +
               ",reportfile=" + dir_.file("report.csv");
    }
    std::string native(const std::string& sql) { return native_query(conn_str, sql); }
    int lines_of(const std::string& name) {
        const std::string text = read_or_empty(dir_.file(name));
        if (text.empty()) return 0;
        int n = 1;
        for (size_t i = 0; i + 2 < text.size(); ++i) n += text[i] == '\r' && text[i + 1] == '\n';
        return n;
    }
    std::string read_or_empty(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return "";
        std::fclose(f);
        return read_file_bytes(path);
    }
    std::string drop(const std::string& table) const { return "drop table if exists " + table; }
    char kind = 'S';
    int runs_ = 0;
};

// A load from a table (or query) of the target's own connection stopped at
// the first duplicate on PostgreSQL ("Error reading table ... Query aborted
// after processing 1 rows", nothing loaded): the failed insert aborted the
// transaction that held the source's cursor. Every good row goes in and
// each duplicate is counted and written, whichever connection the source
// is read on.
TEST_F(load_values_test, copying_new_rows_from_a_table_of_the_same_database_skips_duplicates) {
    std::string fill = "insert into lv_src (id, name) values ";
    for (int k = 1; k <= 300; ++k)
        fill += (k > 1 ? ",(" : "(") + std::to_string(k) + ",'n" + std::to_string(k) + "')";
    for (const std::string& source : {std::string("table"), std::string("query")}) {
        SCOPED_TRACE(source);
        const std::string from =
            source == "table"
                ? ",source=table,fromtab=lv_src"
                : ",source=query,querytext=\"select id, name from lv_src order by id\"";
        batch_outcome r = run(
            {drop("lv_src"), drop("lv_dst"),
             "create table lv_src (id integer not null primary key, name varchar(20))",
             "create table lv_dst (id integer not null primary key, name varchar(20))", fill,
             "insert into lv_dst (id, name) values (7, 'old'), (150, 'old'), (299, 'old')",
             "--vyx load,dbs=" + name + ",tab=lv_dst" + from + ",fromdbs=" + name + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_NE(log_text().find("Load completed. Rows read=300. Loaded OK=297. Dups rejected=3. "
                                  "Other error=0."),
                  std::string::npos)
            << log_text();
        EXPECT_EQ(native("select count(*) from lv_dst"), "300\n");
        EXPECT_EQ(native("select count(*) from lv_dst where name = 'old'"), "3\n");
        EXPECT_EQ(native("select count(*) from lv_dst where name = 'n150'"), "0\n");
        EXPECT_EQ(lines_of("dups.csv"), 3);
        EXPECT_EQ(lines_of("errors.csv"), 0);
        EXPECT_NE(read_or_empty(dir_.file("dups.csv")).find("\"150\",\"n150\""), std::string::npos);
    }
}

// SQLite keeps a value of any class in a column declared BLOB, BOOLEAN,
// DATE, DATETIME, NUMERIC, DECIMAL or INTEGER, a text or a blob in one
// declared REAL and a blob in one declared TEXT or CHAR (sqlite_affinity_table): a
// load from such a table into a copy of it gives each value of its class,
// a blob byte for byte, as sqlite3 reads them back. A BLOB column's texts
// and numbers had arrived as blobs.
TEST_F(load_values_test, a_sqlite_table_loads_each_value_of_its_own_class) {
    if (kind != 'S') GTEST_SKIP() << "SQLite's own typing";
    const type_table t = sqlite_affinity_table();
    for (const auto& [table, filled] : {std::pair{"lv_af", true}, std::pair{"lv_af_copy", false}})
        for (const std::string& sql : type_table_statements(t, dbms::sqlite, table, filled))
            native(sql);
    batch_outcome r =
        run({"--vyx load,dbs=" + name +
             ",tab=lv_af_copy,source=table,fromtab=lv_af,fromdbs=" + name + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native(shown_values_query(t, dbms::sqlite, "lv_af_copy", {})),
              native(shown_values_query(t, dbms::sqlite, "lv_af", {})))
        << log_text() << read_or_empty(dir_.file("errors.csv"));
}

// A table of the target's own database is read as the target's session
// sees it, on whichever connection the rows are read: a name without a
// schema in the schema or database the session chose (PostgreSQL's
// search_path, MariaDB's USE), the rows the session's own transaction
// wrote and has not committed, and the session's temporary table that
// stands in for a table of its name.
TEST_F(load_values_test, a_table_of_the_same_database_is_read_as_the_session_sees_it) {
    const std::string make = "(id integer not null primary key, name varchar(20))";
    const std::string load = "--vyx load,dbs=" + name +
                             ",tab=lv_dst,source=table,fromtab=lv_src,fromdbs=" + name +
                             files_spec();
    if (kind != 'S') {
        // The chosen schema or database holds a table of the source's name
        // with other rows.
        const std::string other = kind == 'P' ? "lv_other" : "vyxtest2";
        std::vector<std::string> lines = {drop("lv_src"), "create table lv_src " + make,
                                          "insert into lv_src values (1, 'default')"};
        if (kind == 'P') lines.push_back("create schema if not exists lv_other");
        lines.insert(lines.end(), {drop(other + ".lv_src"), drop(other + ".lv_dst"),
                                   "create table " + other + ".lv_src " + make,
                                   "create table " + other + ".lv_dst " + make,
                                   "insert into " + other + ".lv_src values (1, 'chosen')"});
        lines.push_back(kind == 'P' ? "set search_path to lv_other, public" : "use vyxtest2");
        lines.push_back(load);
        batch_outcome r = run(lines);
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native("select id, name from " + other + ".lv_dst"), "1|chosen\n") << log_text();
    }
    // The session's own rows, not yet committed.
    const std::string begin = kind == 'M' ? "start transaction" : "begin";
    batch_outcome r = run({drop("lv_src"), drop("lv_dst"), "create table lv_src " + make,
                           "create table lv_dst " + make, "insert into lv_src values (1, 'one')",
                           begin, "insert into lv_src values (2, 'mine')", load, "commit"});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native("select id, name from lv_dst order by id"), "1|one\n2|mine\n") << log_text();
    if (kind == 'S') return;
    r = run({drop("lv_src"), drop("lv_dst"), "create table lv_src " + make,
             "create table lv_dst " + make, "insert into lv_src values (1, 'one')",
             "create temporary table lv_src " + make, "insert into lv_src values (3, 'temporary')",
             load});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native("select id, name from lv_dst order by id"), "3|temporary\n") << log_text();
}

// A query of the target's own PostgreSQL database, read on a connection of
// its own, gives what the session's own query gives: the session's custom
// setting, zone, date style and bytea output, and the role it took,
// whose "$user" in the search_path finds that role's table. The reader had
// none of them: it read the sign-on's own table as that user, at UTC, its
// dates month first, without the setting. A role the sign-on can no longer
// take (its grant revoked after SET ROLE) is read on the session's own
// connection.
TEST_F(load_values_test, a_query_of_the_same_database_reads_the_sessions_own_settings) {
    if (kind != 'P') GTEST_SKIP() << "the settings of a PostgreSQL session";
    const std::string make =
        "(k integer, name varchar(20), d date, b bytea, ts timestamp, tz timestamptz, t time, "
        "iv interval)";
    const std::vector<std::string> session = {"set my.k = '5'", "set timezone = 'Asia/Tokyo'",
                                              "set datestyle = 'SQL, DMY'",
                                              "set bytea_output = 'escape'", "set role lv_seen"};
    const std::string query =
        "select k, name, current_user, to_char(timestamptz '2026-01-02 03:04:05+00', "
        "'YYYY-MM-DD HH24:MI TZ'), date '04/03/2026', cast(d as text), "
        "current_setting('my.k', true), d, b, ts, tz, t, iv from lv_src order by k";
    // The session's settings before its role: how psql shows the values.
    std::string shown;
    for (const std::string& l : session) shown += l.starts_with("set role") ? "" : l + "; ";
    for (const bool revoked : {false, true}) {
        SCOPED_TRACE(revoked ? "role revoked" : "role granted");
        native(
            "do $$ begin if not exists (select from pg_roles where rolname = 'lv_seen') then "
            "create role lv_seen; end if; end $$; grant lv_seen to current_user; "
            "create schema if not exists lv_seen authorization lv_seen; "
            "drop table if exists lv_seen.lv_src, public.lv_src, public.lv_dst; "
            "create table lv_seen.lv_src " +
            make + "; create table public.lv_src " + make +
            "; insert into lv_seen.lv_src values (5, 'role''s', '2026-03-04', '\\x00ff41', "
            "'2026-03-04 05:06:07.5', '2026-03-04 05:06:07.25+02', '10:11:12.5', '1 day 2 hours'), "
            "(6, 'other', null, null, null, null, null, null); "
            "insert into public.lv_src values (5, 'login''s', '2026-03-05', '\\x01', null, null, "
            "null, null); "
            "grant select on lv_seen.lv_src to lv_seen; "
            "create table public.lv_dst (k integer, name varchar(20), who varchar(20), "
            "stamp varchar(40), parsed date, day varchar(20), mine varchar(20), d date, b bytea, "
            "ts timestamp, tz timestamptz, t time, iv interval); "
            "grant all on public.lv_dst to lv_seen; "
            "create or replace function public.lv_leave_role() returns void language plpgsql "
            "security definer as $$ begin execute format('revoke lv_seen from %I', "
            "session_user); end $$; grant execute on function public.lv_leave_role() to lv_seen");
        const std::string seen = native(shown + "set role lv_seen; " + query);
        EXPECT_EQ(seen,
                  "5|role's|lv_seen|2026-01-02 12:04 JST|04/03/2026|04/03/2026|5|04/03/2026|"
                  "\\000\\377A|04/03/2026 05:06:07.5|04/03/2026 12:06:07.25 JST|10:11:12.5|"
                  "1 day 02:00:00\n"
                  "6|other|lv_seen|2026-01-02 12:04 JST|04/03/2026||5||||||\n");
        std::vector<std::string> lines = session;
        if (revoked) lines.push_back("select lv_leave_role()");
        lines.push_back("--vyx load,dbs=" + name + ",tab=lv_dst,source=query,querytext=\"" + query +
                        "\",fromdbs=" + name + files_spec());
        batch_outcome r = run(lines);
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native(shown + "select * from lv_dst order by k"), seen) << log_text();
    }
}

// A table copied into another of the same database and into itself: SQLite's
// driver held the whole rest of the source in memory once the first insert
// ran on its connection; the table is now read in pieces (lowered here to
// seven rows), which must neither skip nor repeat a row: rowids with gaps,
// a column named rowid, a row at each piece's edge.
TEST_F(load_values_test, a_table_of_the_same_database_arrives_whole_read_in_pieces) {
    const std::int32_t pieces = load_source_piece_rows;
    load_source_piece_rows = 7;
    std::string fill = "insert into lv_pc (id, rowid, name) values ";
    for (int k = 1; k <= 200; ++k)
        fill += (k > 1 ? ",(" : "(") + std::to_string(k * 3) + "," + std::to_string(k % 5) + ",'n" +
                std::to_string(k) + "')";
    const std::string rowid_col = kind == 'M' ? "`rowid`" : "\"rowid\"";
    const std::string sum =
        "select count(*), sum(id), sum(" + rowid_col + "), sum(length(name)) from ";
    batch_outcome r = run(
        {drop("lv_pc"), drop("lv_pc2"),
         "create table lv_pc (id integer not null, " + rowid_col + " integer, name varchar(20))",
         "create table lv_pc2 (id integer not null primary key, " + rowid_col +
             " integer, name varchar(20))",
         replace_all(fill, "rowid", rowid_col), "delete from lv_pc where id % 21 = 0",
         "--vyx load,dbs=" + name + ",tab=lv_pc2,source=table,fromtab=lv_pc,fromdbs=" + name +
             ",commitrows=10" + files_spec()});
    load_source_piece_rows = pieces;
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native(sum + "lv_pc2"), "172|51774|343|595\n");
    EXPECT_EQ(lines_of("errors.csv"), 0);
}

// MariaDB named the index of a duplicate key ("Duplicate entry '150' for
// key 'PRIMARY'"), which the load did not read: a batch that met one was
// sent again in tenths down to single rows. With 1% of the keys repeated in
// the file, or already in the table, every duplicate still gets its own
// line in the duplicate file and the report with its own key in the
// server's words, and every other row goes in; on MariaDB the rows tried
// stay near the rows read (a counter the failed statements cannot roll
// back), with the table's keys read at once and asked batch by batch.
TEST_F(load_values_test, duplicates_in_the_file_or_the_table_each_get_their_own_key) {
    const size_t keys_most = load_table_keys_most;
    for (const bool in_file : {true, false}) {
        std::string csv, old = "insert into lv_dk (id, name) values (-1, 'old')";
        for (int k = 1; k <= 3000; ++k) {
            csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
            if (in_file && k % 100 == 50)
                csv += std::to_string(k) + ",again" + std::to_string(k) + "\n";
            if (!in_file && k % 100 == 50) old += ",(" + std::to_string(k) + ",'old')";
        }
        const int lines = in_file ? 3030 : 3000;
        write_file_bytes(dir_.file("dk.csv"), csv);
        for (const size_t most : {keys_most, size_t{10}}) {
            SCOPED_TRACE(std::string(in_file ? "in the file" : "in the table") +
                         ", keys read at once: " + std::to_string(most));
            load_table_keys_most = most;
            std::vector<std::string> run_lines = {
                drop("lv_dk"), drop("lv_dk_tries"),
                "create table lv_dk (id integer not null primary key, name varchar(20))", old};
            if (kind == 'M') {
                run_lines.push_back("create table lv_dk_tries (n integer) engine=MyISAM");
                run_lines.push_back("insert into lv_dk_tries values (0)");
                run_lines.push_back(
                    "create trigger lv_dk_try before insert on lv_dk for each row update "
                    "lv_dk_tries set n = n + 1");
            }
            run_lines.push_back("--vyx load,dbs=" + name + ",tab=lv_dk,filename=" +
                                dir_.file("dk.csv") + ",commitrows=1000" + files_spec());
            batch_outcome r = run(run_lines);
            load_table_keys_most = keys_most;
            EXPECT_EQ(r.exit_status, 0) << log_text();
            const std::string loaded = in_file ? "3000" : "2970";
            EXPECT_NE(log_text().find("Rows read=" + std::to_string(lines) + ". Loaded OK=" +
                                      loaded + ". Dups rejected=30. Other error=0."),
                      std::string::npos)
                << log_text();
            EXPECT_EQ(native("select count(*) from lv_dk where name like 'n%'"), loaded + "\n");
            EXPECT_EQ(native("select count(*) from lv_dk where name = 'old'"),
                      in_file ? "1\n" : "31\n");
            const std::string dups = read_or_empty(dir_.file("dups.csv"));
            const std::string report = read_or_empty(dir_.file("report.csv"));
            EXPECT_EQ(lines_of("dups.csv"), 30);
            for (int k = 50; k <= 3000; k += 100) {
                const std::string key = std::to_string(k);
                EXPECT_NE(dups.find(key + (in_file ? ",again" : ",n") + key + "\r\n"),
                          std::string::npos)
                    << key;
                // Each in the server's words, with its own key.
                const std::string words = kind == 'M'   ? "Duplicate entry '" + key + "' for key"
                                          : kind == 'P' ? "Key (id)=(" + key + ") already exists"
                                                        : "UNIQUE constraint failed";
                EXPECT_NE(report.find(words), std::string::npos) << key;
            }
            if (kind == 'M') {
                const long tries = std::stol(native("select n from lv_dk_tries"));
                EXPECT_LT(tries, lines * 3 / 2) << "rows tried";
            }
        }
    }
}

// One database the binary values come from or go to.
struct binary_side {
    std::string conn_str, name;
    std::string b1, b2;  // its binary column types
    char kind = 'S';
    std::string hex(const std::string& col) const {
        const std::string h =
            kind == 'P' ? "upper(encode(" + col + ", 'hex'))" : "hex(" + col + ")";
        return "case when " + col + " is null then 'null' else " + h + " end";
    }
    std::string literal(const std::string& hex_digits) const {
        return kind == 'P' ? "decode('" + hex_digits + "', 'hex')" : "X'" + hex_digits + "'";
    }
};

binary_side side_of(const std::string& cs, const std::string& name) {
    binary_side s;
    s.conn_str = cs;
    s.name = name;
    s.kind = native_kind(cs);
    s.b1 = s.kind == 'S' ? "blob" : s.kind == 'P' ? "bytea" : "varbinary(32)";
    s.b2 = s.kind == 'Y' || s.kind == 'M' ? "blob" : s.b1;
    return s;
}

// The sources of a load into the database under test (conn_str, known as
// name): one of each DBMS, the test's own SQLite file unless the target is
// SQLite, the target's own database last.
std::vector<binary_side> every_source(const std::string& conn_str, const std::string& name,
                                      const std::string& sqlite_file) {
    const char kind = native_kind(conn_str);
    std::vector<binary_side> sources = {
        side_of("Driver=SQLite3;Database=" + sqlite_file + ";StepAPI=1", "SQLite3")};
    if (kind == 'S') sources[0] = side_of(conn_str, name);
    for (const std::string& cs : {pg_connection_string(), mariadb_connection_string()})
        if (!cs.empty() && cs != conn_str) sources.push_back(side_of(cs, ""));
    if (kind != 'S') sources.push_back(side_of(conn_str, name));
    return sources;
}

// The script's CONNECT lines for a load from src into the database under
// test, and the name the load knows the source's connection by.
std::string connect_lines(const std::string& conn_str, const std::string& name,
                          const binary_side& src, std::string& from) {
    std::string script = "--vyx connect,conn=" + conn_str + "\n";
    from = src.name;
    if (src.conn_str != conn_str) {
        script += "--vyx connect,conn=" + src.conn_str + "\n";
        from = src.kind == 'S'   ? "SQLite3"
               : src.kind == 'P' ? "PostgreSQL Unicode"
                                 : "MariaDB Unicode";
        if (from == name) from += "1";
    }
    return script;
}

// Binary values went into MariaDB re-encoded as characters (00 FF 80 stored
// as 00 C3BF C280) and a varbinary as its hex text; into SQLite as hex text,
// or cut at their first NUL. Bytes arrive as bytes from every binary source
// into every binary target, from a table and from a query.
TEST_F(load_values_test, binary_values_arrive_byte_for_byte_from_every_database) {
    const std::vector<std::string> values = {"00", "FF", "80", "410042", "00FF80DEADBEEF", ""};
    std::vector<binary_side> sources = every_source(conn_str, name, dir_.file("src.db"));
    const binary_side target = side_of(conn_str, name);
    std::string expected;
    for (size_t k = 0; k < values.size(); ++k)
        expected += std::to_string(k + 1) + "|" + values[k] + "|" + values[k] + "\n";
    expected += std::to_string(values.size() + 1) + "|null|null\n";
    // The MariaDB server is shared by the programs of every database: each
    // reads its own source table there.
    const std::string src_table = std::string("lvb_src_") + static_cast<char>(std::tolower(kind));
    for (binary_side& src : sources) {
        std::string fill;
        for (size_t k = 0; k < values.size(); ++k)
            fill += (k ? "," : "") + ("(" + std::to_string(k + 1) + ", " + src.literal(values[k]) +
                                      ", " + src.literal(values[k]) + ")");
        fill += ",(" + std::to_string(values.size() + 1) + ", null, null)";
        native_query(src.conn_str, "drop table if exists " + src_table);
        native_query(src.conn_str, "create table " + src_table +
                                       " (id integer not null primary key, b1 " + src.b1 + ", b2 " +
                                       src.b2 + ")");
        native_query(src.conn_str, "insert into " + src_table + " (id, b1, b2) values " + fill);
        for (const std::string& how : {std::string("table"), std::string("query")}) {
            SCOPED_TRACE(src.conn_str + " by " + how);
            native("drop table if exists lvb_dst");
            native("create table lvb_dst (id integer not null primary key, b1 " + target.b1 +
                   ", b2 " + target.b2 + ")");
            std::string from;
            std::string script = connect_lines(conn_str, name, src, from);
            script += "--vyx load,dbs=" + name + ",tab=lvb_dst" +
                      (how == "table" ? ",source=table,fromtab=" + src_table
                                      : ",source=query,querytext=\"select id, b1, b2 from " +
                                            src_table + "\"") +
                      ",fromdbs=" + from + files_spec() + "\n";
            batch_outcome r =
                run_script(write_script("bin" + std::to_string(++runs_) + ".sql", script));
            EXPECT_EQ(r.exit_status, 0) << log_text();
            EXPECT_EQ(native("select id, " + target.hex("b1") + ", " + target.hex("b2") +
                             " from lvb_dst order by id"),
                      expected)
                << log_text();
            EXPECT_EQ(lines_of("errors.csv"), 0) << read_or_empty(dir_.file("errors.csv"));
        }
        native_query(src.conn_str, "drop table " + src_table);
    }
}

// A long text column (PostgreSQL's text, MariaDB's longtext, SQLite's text)
// of every database, copied by table into batches and by query one row at
// a time: values are read into memory and, past the most memory keeps,
// through a file, and each arrives exactly, with the characters at the ends
// of the driver's reads whole, trailing blanks kept, an empty text apart
// from NULL, and a NUL byte inside a MariaDB or SQLite text (SQLite's
// driver gives a text only up to its first NUL; PostgreSQL's text holds
// none).
TEST_F(load_values_test, long_texts_of_every_length_arrive_exactly_from_every_database) {
    const scoped_change<std::size_t> restore(load_text_in_memory_most, load_text_in_memory_most);
    const std::size_t kept_most = restore.old();
    struct text_value {
        std::string head, unit;
        int times = 0;
        std::string tail;
        bool null = false;
        std::string text() const {
            std::string t = head;
            for (int i = 0; i < times; ++i) t += unit;
            return t + tail;
        }
    };
    const std::vector<text_value> values = {{"", "", 0, ""},
                                            {"", "", 0, "", true},
                                            {"x  ", "", 0, ""},
                                            {"", "a", 255, "\xC3\xA9"},
                                            {"", "a", 511, "\xC3\xA9"},
                                            {"", "a", 510, "\xF0\x9F\x98\x80"},
                                            {"", "\xE6\x9D\xB1", 3000, "!"},
                                            {"<", "\xC3\xA9", 70000, "end"},
                                            {"", "\xE6\x9D\xB1\xF0\x9F\x98\x80", 60000, " "}};
    // The value made on the source's server, without a statement of its size.
    auto made_by = [](char k, const text_value& v) {
        if (v.null) return std::string("null");
        std::string rep = "''";
        if (v.times > 0)
            rep = k == 'S' ? "replace(hex(zeroblob(" + std::to_string(v.times) + ")), '00', '" +
                                 v.unit + "')"
                           : "repeat('" + v.unit + "', " + std::to_string(v.times) + ")";
        return k == 'M' ? "concat('" + v.head + "', " + rep + ", '" + v.tail + "')"
                        : "'" + v.head + "' || " + rep + " || '" + v.tail + "'";
    };
    auto text_type = [](char k) { return std::string(k == 'M' ? "longtext" : "text"); };
    auto options = [](char k) { return std::string(k == 'M' ? " default charset=utf8mb4" : ""); };
    std::vector<binary_side> sources = every_source(conn_str, name, dir_.file("src.db"));
    const std::string src_table = std::string("lvt_src_") + static_cast<char>(std::tolower(kind));
    for (binary_side& src : sources) {
        const bool with_nul = (src.kind == 'M' || src.kind == 'S') && kind != 'P';
        std::string fill;
        for (size_t k = 0; k < values.size(); ++k)
            fill += (k ? "," : "") +
                    ("(" + std::to_string(k + 1) + ", " + made_by(src.kind, values[k]) + ")");
        // A NUL in a short text and in one longer than a read, which is sent
        // from its file in pieces.
        const std::string nul_id = std::to_string(values.size() + 1),
                          long_nul_id = std::to_string(values.size() + 2);
        if (with_nul && src.kind == 'M')
            fill += ",(" + nul_id + ", concat('a', char(0), 'b')),(" + long_nul_id +
                    ", concat('a', char(0), repeat('b', 500000)))";
        if (with_nul && src.kind == 'S')
            fill += ",(" + nul_id + ", 'a' || char(0) || 'b'),(" + long_nul_id +
                    ", 'a' || char(0) || replace(hex(zeroblob(500000)), '00', 'b'))";
        native_query(src.conn_str, "drop table if exists " + src_table);
        native_query(src.conn_str, "create table " + src_table +
                                       " (id integer not null primary key, v " +
                                       text_type(src.kind) + ")" + options(src.kind));
        native_query(src.conn_str, "insert into " + src_table + " (id, v) values " + fill);
        for (const std::string& how : {std::string("table"), std::string("query")})
            for (const std::size_t most : {kept_most, std::size_t{100000}}) {
                SCOPED_TRACE(src.conn_str + " by " + how + ", in memory up to " +
                             std::to_string(most));
                load_text_in_memory_most = most;
                native("drop table if exists lvt_dst");
                native("create table lvt_dst (id integer not null primary key, v " +
                       text_type(kind) + ")" + options(kind));
                std::string from;
                std::string script = connect_lines(conn_str, name, src, from);
                script +=
                    "--vyx load,dbs=" + name + ",tab=lvt_dst" +
                    (how == "table"
                         ? ",source=table,fromtab=" + src_table + ",commitrows=1000"
                         : ",source=query,querytext=\"select id, v from " + src_table + "\"") +
                    ",fromdbs=" + from + files_spec() + "\n";
                batch_outcome r =
                    run_script(write_script("text" + std::to_string(++runs_) + ".sql", script));
                EXPECT_EQ(r.exit_status, 0) << log_text();
                // SQLite's driver ends a value sent in pieces at its NUL: the
                // long one sent from its file is refused, never stored cut.
                const bool long_nul_refused = with_nul && kind == 'S' && most < 500002;
                EXPECT_EQ(lines_of("errors.csv"), long_nul_refused ? 1 : 0)
                    << read_or_empty(dir_.file("errors.csv"));
                for (size_t k = 0; k < values.size(); ++k) {
                    const std::string got = native(
                        "select case when v is null then '(null)' else v "
                        "end from lvt_dst where id = " +
                        std::to_string(k + 1));
                    const std::string want = (values[k].null ? "(null)" : values[k].text()) + "\n";
                    EXPECT_TRUE(got == want)
                        << "row " << k + 1 << ": " << got.size() << " bytes arrived, "
                        << want.size() << " expected; they part at byte "
                        << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first -
                               got.begin();
                }
                if (with_nul) {
                    const std::string bytes = kind == 'S' ? "length(cast(v as blob))" : "length(v)";
                    EXPECT_EQ(
                        native("select " + bytes + ", hex(v) from lvt_dst where id = " + nul_id),
                        "3|610062\n");
                    // SQLite's substr of a text ends at its NUL; of its bytes, not.
                    const std::string head =
                        kind == 'S' ? "hex(substr(cast(v as blob), 1, 3))" : "hex(substr(v, 1, 3))";
                    EXPECT_EQ(native("select " + bytes + ", " + head +
                                     " from lvt_dst where id = " + long_nul_id),
                              long_nul_refused ? "" : "500002|610062\n");
                    if (long_nul_refused) {
                        EXPECT_NE(log_text().find("Other error=1."), std::string::npos)
                            << log_text();
                    }
                }
            }
        native_query(src.conn_str, "drop table " + src_table);
    }
}

// A table or query of another connection is read ahead, in chunks, while
// the rows read before are sent. Every row arrives once and in its order,
// long texts the reader keeps in files among them (one every 300 rows, so
// that chunks of the reader hold some), whether the load runs to its end or
// stops at numrows while rows read ahead still wait; and no long-value file
// is left behind.
TEST_F(load_values_test, a_source_read_ahead_gives_every_row_once_and_leaves_no_file) {
    const scoped_change<std::size_t> most(load_text_in_memory_most, 100000);
    constexpr int rows = 1500;
    auto value_of = [](int id) {
        if (id % 300 == 0) return "L" + std::string(150000, 'x') + std::to_string(id);
        if (id % 7 == 0) return std::string("(null)");
        return "r" + std::to_string(id);
    };
    auto made_by = [](char k, int id) {
        if (id % 300 == 0) {
            const std::string rep =
                k == 'S' ? "replace(hex(zeroblob(150000)), '00', 'x')" : "repeat('x', 150000)";
            return k == 'M' ? "concat('L', " + rep + ", '" + std::to_string(id) + "')"
                            : "'L' || " + rep + " || '" + std::to_string(id) + "'";
        }
        if (id % 7 == 0) return std::string("null");
        return "'r" + std::to_string(id) + "'";
    };
    auto text_type = [](char k) { return std::string(k == 'M' ? "longtext" : "text"); };
    auto files_under = [](const std::string& folder) {
        std::error_code ec;
        int n = 0;
        if (folder.empty() || !fs::exists(folder, ec)) return 0;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    const std::string src_table = std::string("lvr_src_") + static_cast<char>(std::tolower(kind));
    for (binary_side& src : every_source(conn_str, name, dir_.file("src.db"))) {
        // Only a source on a connection of its own is read ahead.
        if (src.conn_str == conn_str) continue;
        std::string fill;
        for (int id = 1; id <= rows; ++id)
            fill += (id > 1 ? "," : "") +
                    ("(" + std::to_string(id) + ", " + made_by(src.kind, id) + ")");
        native_query(src.conn_str, "drop table if exists " + src_table);
        native_query(src.conn_str, "create table " + src_table +
                                       " (id integer not null primary key, v " +
                                       text_type(src.kind) + ")");
        native_query(src.conn_str, "insert into " + src_table + " (id, v) values " + fill);
        struct stop_case {
            const char* how;
            std::string options;
            int arrive;  // the rows 1..arrive
        };
        const std::vector<stop_case> cases = {
            {"table", ",source=table,fromtab=" + src_table + ",commitrows=1000", rows},
            {"query, stopped at numrows",
             ",source=query,querytext=\"select id, v from " + src_table +
                 " order by id\",numrows=700,commitrows=100",
             700}};
        for (const stop_case& c : cases) {
            SCOPED_TRACE(src.conn_str + " by " + c.how);
            const int files_before = files_under(lob_temp_dir);
            native("drop table if exists lvr_dst");
            native("create table lvr_dst (id integer not null primary key, v " + text_type(kind) +
                   ")");
            std::string from;
            std::string script = connect_lines(conn_str, name, src, from);
            script += "--vyx load,dbs=" + name + ",tab=lvr_dst" + c.options + ",fromdbs=" + from +
                      files_spec() + "\n";
            batch_outcome r =
                run_script(write_script("ahead" + std::to_string(++runs_) + ".sql", script));
            EXPECT_EQ(r.exit_status, 0) << log_text();
            EXPECT_NE(log_text().find("Loaded OK=" + std::to_string(c.arrive) + "."),
                      std::string::npos)
                << log_text();
            std::string want;
            for (int id = 1; id <= c.arrive; ++id)
                want += std::to_string(id) + "|" + value_of(id) + "\n";
            const std::string got =
                native("select id, coalesce(v, '(null)') from lvr_dst order by id");
            EXPECT_TRUE(got == want)
                << got.size() << " bytes arrived, " << want.size()
                << " expected; they part at byte "
                << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first -
                       got.begin();
            EXPECT_EQ(files_under(lob_temp_dir), files_before) << lob_temp_dir;
        }
        native_query(src.conn_str, "drop table " + src_table);
    }
}

// A long text of a table is asked of the driver in a few reads whatever its
// length, and arrives whole: read in pieces of the column's display length,
// each of which SQLite's driver answered by measuring the whole value again,
// a 1 MB text was copied at 8 MB/s.
TEST_F(load_values_test, a_long_text_of_a_table_is_read_in_a_few_reads_and_arrives_whole) {
    const std::string text_type = kind == 'M' ? "longtext" : "text";
    const std::string options = kind == 'M' ? " default charset=utf8mb4" : "";
    std::int32_t short_reads = -1;
    for (const int chars : {10, 4096, 300000, 1 << 20, 3 << 20}) {
        SCOPED_TRACE(std::to_string(chars) + " characters");
        const std::string n = std::to_string(chars);
        const std::string made = kind == 'S'
                                     ? "replace(hex(zeroblob(" + n + ")), '00', '\xC3\xA9') || '!'"
                                 : kind == 'M' ? "concat(repeat('\xC3\xA9', " + n + "), '!')"
                                               : "repeat('\xC3\xA9', " + n + ") || '!'";
        native(drop("lvr_src"));
        native(drop("lvr_dst"));
        for (const char* table : {"lvr_src", "lvr_dst"})
            native(std::string("create table ") + table + " (id integer not null primary key, v " +
                   text_type + ")" + options);
        native("insert into lvr_src (id, v) values (1, " + made + "), (2, " + made + "), (3, " +
               made + ")");
        batch_outcome r;
        const std::int32_t reads =
            traced_driver_calls(dir_.file("getdata.trace"), {"SQLGetData.c"}, [&] {
                r = run({"--vyx load,dbs=" + name +
                         ",tab=lvr_dst,source=table,fromtab=lvr_src,fromdbs=" + name +
                         files_spec()});
            });
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_NE(log_text().find("Loaded OK=3."), std::string::npos) << log_text();
        std::string want;
        for (int k = 0; k < chars; ++k) want += "\xC3\xA9";
        want += "!\n";
        for (const char* id : {"1", "3"}) {
            const std::string got = native(std::string("select v from lvr_dst where id = ") + id);
            EXPECT_TRUE(got == want)
                << got.size() << " bytes arrived, " << want.size() << " expected";
        }
        // The reads of the three long values beyond those of three short
        // ones: a few each.
        ASSERT_GT(reads, 0) << "the trace saw no read";
        if (short_reads < 0) short_reads = reads;
        EXPECT_LE(reads - short_reads, 3 * 3) << reads << " reads against " << short_reads;
    }
    native(drop("lvr_src"));
    native(drop("lvr_dst"));
}

// A value longer than MariaDB takes in one statement (max_allowed_packet,
// 16 MB by default) made the server end the connection: the rows after it
// were never loaded and the load ended "Connection lost". Such a value is
// refused with its row, which goes whole to the error file, and the load
// goes on.
TEST_F(load_values_test, a_value_longer_than_the_database_takes_goes_to_the_error_file) {
    if (kind != 'M') GTEST_SKIP() << "MariaDB's statement size limit";
    const std::string big(17 << 20, 'x');
    write_file_bytes(dir_.file("big.csv"), "1,short\n2," + big + "\n3,short\n");
    batch_outcome r = run(
        {drop("lv_big"), "create table lv_big (id integer primary key, t longtext)",
         "--vyx load,dbs=" + name + ",tab=lv_big,filename=" + dir_.file("big.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("Loaded OK=2. Dups rejected=0. Other error=1."), std::string::npos)
        << log_text();
    EXPECT_EQ(native("select id, t from lv_big order by id"), "1|short\n3|short\n");
    EXPECT_EQ(read_or_empty(dir_.file("errors.csv")), "2," + big + "\r\n");
    EXPECT_NE(read_or_empty(dir_.file("report.csv")).find("bytes long: the database takes at most"),
              std::string::npos);
}

// A long record without string delimiters is kept once, in its values, and
// a long value is bound where it stands: each row must still load exactly,
// the short row after a long one included (its own value, not the long
// one's), and each refused row reach its file byte for byte, also a row
// with a field more than the table has, whose text is joined before its
// values are sent.
TEST_F(load_values_test, long_rows_kept_in_their_values_reach_the_table_and_files_exactly) {
    const std::string a(2 << 20, 'a'), b(2 << 20, 'b'), c(1 << 20, 'c'), d(2 << 20, 'd'),
        e(2 << 20, 'e');
    const std::string nul_row = "4," + c + std::string(1, '\0') + c;
    const std::string extra_row = "2," + d + ",extra";
    write_file_bytes(dir_.file("long.csv"), "1," + a + "\n2,short\n1," + b + "\n" + nul_row +
                                                "\n5,\"q," + e + "\"\n" + extra_row + "\n");
    const std::string text_type = kind == 'M' ? "longtext" : "text";
    batch_outcome r =
        run({drop("lv_long"), "create table lv_long (id integer primary key, t " + text_type + ")",
             "--vyx load,dbs=" + name + ",tab=lv_long,filename=" + dir_.file("long.csv") +
                 files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    // The row with a NUL byte: SQLite and MariaDB store every byte of it;
    // PostgreSQL's text holds no NUL, and the row goes to the error file.
    const bool nul_stored = kind != 'P';
    EXPECT_NE(log_text().find(nul_stored ? "Loaded OK=4. Dups rejected=2. Other error=0."
                                         : "Loaded OK=3. Dups rejected=2. Other error=1."),
              std::string::npos)
        << log_text();
    EXPECT_TRUE(native("select id, t from lv_long where id <> 4 order by id") ==
                "1|" + a + "\n2|short\n5|q," + e + "\n");
    if (nul_stored) {
        const std::string bytes = kind == 'S' ? "length(cast(t as blob))" : "length(t)";
        EXPECT_EQ(native("select " + bytes + ", instr(t, char(0)) from lv_long where id = 4"),
                  std::to_string(2 * c.size() + 1) + "|" + std::to_string(c.size() + 1) + "\n");
    }
    EXPECT_TRUE(read_or_empty(dir_.file("dups.csv")) == "1," + b + "\r\n" + extra_row + "\r\n");
    EXPECT_EQ(read_or_empty(dir_.file("errors.csv")).size(), nul_stored ? 0 : nul_row.size() + 2);
}

// A long row is kept in its values and its text made from them when a file
// needs it: a value that takes its column's form (hexadecimal digits
// becoming bytes) must not change the row the duplicate file gets.
TEST_F(load_values_test,
       a_long_duplicate_row_reaches_the_file_as_read_after_its_bytes_are_decoded) {
    const std::string a(2 << 20, 'a');
    const std::string dup_row = "1,00FF80," + a;
    write_file_bytes(dir_.file("longbin.csv"), dup_row + "\n" + dup_row + "\n");
    const std::string text_type = kind == 'M' ? "longtext" : "text";
    const std::string bin_type = kind == 'S' ? "blob" : kind == 'P' ? "bytea" : "varbinary(32)";
    batch_outcome r =
        run({drop("lv_longbin"),
             "create table lv_longbin (id integer primary key, b " + bin_type + ", t " + text_type +
                 ")",
             "--vyx load,dbs=" + name + ",tab=lv_longbin,filename=" + dir_.file("longbin.csv") +
                 files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("Loaded OK=1. Dups rejected=1. Other error=0."), std::string::npos)
        << log_text();
    EXPECT_TRUE(read_or_empty(dir_.file("dups.csv")) == dup_row + "\r\n");
}

// Rows whose values are each within MariaDB's statement size limit
// (max_allowed_packet, 16 MB by default) but not together: 40 rows of
// 900 kB went in one multi-row INSERT of 36 MB and a row of two 9 MB values
// in one of 18 MB; the server ended the connection at each and the load
// ended "Connection lost" with the rows after them. A batch is sent before
// it grows past the limit's share, and a row over the limit is refused with
// its row in the error file.
TEST_F(load_values_test, rows_over_the_statement_limit_together_still_load) {
    if (kind != 'M') GTEST_SKIP() << "MariaDB's statement size limit";
    const std::string mid(900 << 10, 'y'), half(9 << 20, 'z');
    std::string csv;
    for (int k = 1; k <= 40; ++k) csv += std::to_string(k) + "," + mid + ",b\n";
    csv += "41," + half + "," + half + "\n42,short,b\n";
    write_file_bytes(dir_.file("wide.csv"), csv);
    batch_outcome r = run({drop("lv_wide"),
                           "create table lv_wide (id integer primary key, t longtext, u longtext)",
                           "--vyx load,dbs=" + name +
                               ",tab=lv_wide,filename=" + dir_.file("wide.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("Loaded OK=41. Dups rejected=0. Other error=1."), std::string::npos)
        << log_text();
    EXPECT_EQ(native("select count(*), sum(length(t)) from lv_wide where id <= 40"),
              "40|" + std::to_string(40 * mid.size()) + "\n");
    EXPECT_EQ(native("select t from lv_wide where id = 42"), "short\n");
    std::string errors = read_or_empty(dir_.file("errors.csv"));
    if (errors.size() >= 2 && errors.compare(errors.size() - 2, 2, "\r\n") == 0)
        errors.resize(errors.size() - 2);
    EXPECT_TRUE(errors == "41," + half + "," + half) << errors.size();
}

// The type of each column of a table, as its DBMS declares it.
std::string declared_types(const std::string& cs, const std::string& table) {
    switch (native_kind(cs)) {
        case 'P':
            return native_query(cs,
                                "select attname || ' ' || format_type(atttypid, atttypmod) "
                                "from pg_attribute where attrelid = '" +
                                    table + "'::regclass and attnum > 0 order by attnum");
        case 'S':
            return native_query(
                cs, "select name || ' ' || type from pragma_table_info('" + table + "')");
        default:
            return native_query(cs,
                                "select concat(column_name, ' ', column_type) from "
                                "information_schema.columns where table_schema = database() "
                                "and table_name = '" +
                                    table + "' order by ordinal_position");
    }
}

// The primary key of a table, as its DBMS's catalog lists it: its
// columns in the key's order, joined by ",".
std::string declared_key(const std::string& cs, const std::string& table) {
    switch (native_kind(cs)) {
        case 'P':
            return native_query(
                cs,
                "select string_agg(a.attname, ',' order by k.i) from pg_constraint con cross join "
                "generate_subscripts(con.conkey, 1) k(i) join pg_attribute a on a.attrelid = "
                "con.conrelid and a.attnum = con.conkey[k.i] where con.contype = 'p' and "
                "con.conrelid = '\"" +
                    table + "\"'::regclass");
        case 'S':
            return native_query(cs,
                                "select group_concat(name, ',') from (select name from "
                                "pragma_table_info('" +
                                    table + "') where pk > 0 order by pk)");
        default:
            return native_query(cs,
                                "select coalesce(group_concat(column_name order by "
                                "seq_in_index separator ','), '') from "
                                "information_schema.statistics where "
                                "table_schema = database() and table_name = '" +
                                    table + "' and index_name = 'PRIMARY'");
    }
}

// A table created for a table source gets the source's primary key: from
// the target's own DBMS (a key of two columns with odd names, declared as
// a constraint of the table) and from SQLite (a column's INTEGER PRIMARY
// KEY, which SQLite's driver reports through no column description). A key
// column the load leaves out leaves the table without a key, whose rows
// might repeat, and so does a key MariaDB cannot hold. Before, every
// created table had no key.
TEST_F(load_values_test, a_created_table_has_the_primary_key_of_its_source_table) {
    const std::string q = kind == 'M' ? "`" : "\"";
    auto quoted = [&q](const std::string& n) { return q + n + q; };
    native("drop table if exists key_src");
    native("create table key_src (" + quoted("order") + " integer, " + quoted("Line No") +
           " integer, v varchar(10), primary key (" + quoted("Line No") + ", " + quoted("order") +
           "))");
    native("insert into key_src values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')");
    // On SQLite the target's own database holds the SQLite source too.
    const std::string lite =
        kind == 'S' ? conn_str : "Driver=SQLite3;Database=" + dir_.file("keys.db");
    const std::string lite_name = kind == 'S' ? name : "SQLite3";
    native_query(lite, "drop table if exists items");
    native_query(lite, "create table items (id INTEGER PRIMARY KEY, name TEXT)");
    native_query(lite, "insert into items values (7, 'seven'), (9, 'nine')");
    native_query(lite, "drop table if exists codes");
    native_query(lite, "create table codes (code TEXT PRIMARY KEY, n INTEGER)");
    native_query(lite, "insert into codes values ('a', 1), ('b', 2), ('c', 3)");
    struct key_case {
        std::string what, from, load, key, rows;
    };
    const std::string same = ",source=table,fromtab=key_src,fromdbs=" + name;
    const key_case cases[] = {
        {"the same DBMS", conn_str, same, "Line No,order", "3"},
        {"SQLite", lite, ",source=table,fromtab=items,fromdbs=" + lite_name, "id", "2"},
        // MariaDB keys a text column by a prefix of its values only: the
        // table comes without the key, its rows all loaded.
        {"a text key", lite, ",source=table,fromtab=codes,fromdbs=" + lite_name,
         kind == 'M' ? "" : "code", "3"},
        {"a key column left out", conn_str, same + ",tabcols=(k,v),loadcols=(<1>^<3>)", "", "3"},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        native("drop table if exists kdst");
        std::string script = "--vyx connect,conn=" + conn_str + "\n";
        if (c.from != conn_str) script += "--vyx connect,conn=" + c.from + "\n";
        script += "--vyx load,dbs=" + name + ",tab=kdst,tabcreate=y" + c.load + files_spec() + "\n";
        batch_outcome r =
            run_script(write_script("key" + std::to_string(++runs_) + ".sql", script));
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(declared_key(conn_str, "kdst"), c.key + "\n") << log_text();
        EXPECT_EQ(native("select count(*) from kdst"), c.rows + "\n") << log_text();
    }
    native("drop table if exists kdst");
    native("drop table key_src");
    native_query(lite, "drop table if exists items");
    native_query(lite, "drop table if exists codes");
}

// TABCREATE from a PostgreSQL source made numeric numeric(28,6) (1.23456789
// stored as 1.234568 with "Loaded OK"), varchar varchar(255) and jsonb
// character varying, and failed on json, arrays and money; from MariaDB
// datetime(3) became datetime, bit(3) bit(1), and enum failed. Within one
// DBMS a created column has its source column's type, and every value
// arrives.
TEST_F(load_values_test, a_created_table_has_the_types_of_its_source_in_the_same_dbms) {
    struct column {
        std::string type, value, back;
    };
    std::vector<column> cols;
    if (kind == 'P')
        cols = {{"numeric", "1.23456789012345678901", "1.23456789012345678901"},
                {"numeric(10,2)", "12.50", "12.50"},
                {"character varying", "'" + std::string(300, 'v') + "'", std::string(300, 'v')},
                {"jsonb", "'{\"a\": [1, 2]}'", "{\"a\": [1, 2]}"},
                {"json", "'{\"b\":1}'", "{\"b\":1}"},
                {"integer[]", "'{1,2,3}'", "{1,2,3}"},
                {"money", "12.34", "$12.34"},
                {"timestamp(3) without time zone", "'2024-01-31 10:11:12.345'",
                 "2024-01-31 10:11:12.345"}};
    else if (kind == 'S')
        cols = {{"NUMERIC(10,2)", "12.5", "12.5"},
                {"REAL", "8.0", "8.0"},
                {"VARCHAR(5)", "'abc'", "abc"}};
    else
        cols = {{"datetime(3)", "'2024-01-31 10:11:12.345'", "2024-01-31 10:11:12.345"},
                {"bit(3)", "b'101'", "5"},
                {"enum('a','b')", "'b'", "b"},
                {"decimal(30,10)", "12345678901234567890.0123456789",
                 "12345678901234567890.0123456789"},
                {"varchar(300)", "'" + std::string(300, 'v') + "'", std::string(300, 'v')}};
    std::string create = "create table lvt_src (id integer not null primary key", values = "1";
    std::string read = "select id", types = "id integer\n", back = "1";
    for (size_t k = 0; k < cols.size(); ++k) {
        const std::string c = "c" + std::to_string(k + 1);
        create += ", " + c + " " + cols[k].type;
        values += ", " + cols[k].value;
        read += ", " + (kind == 'M' && cols[k].type == "bit(3)" ? c + " + 0" : c);
        back += "|" + cols[k].back;
    }
    native("drop table if exists lvt_src");
    native(create + ")");
    native("insert into lvt_src values (" + values + ")");
    const std::string source_types = declared_types(conn_str, "lvt_src");
    // The source also named with its schema (SQLite's "main", the database
    // on MariaDB): on SQLite its declared types were lost so.
    std::string schema = kind == 'S'   ? "main"
                         : kind == 'P' ? "public"
                                       : native("select database()");
    if (!schema.empty() && schema.back() == '\n') schema.pop_back();
    for (const std::string& how :
         {std::string("table"), std::string("qualified table"), std::string("query")}) {
        SCOPED_TRACE(how);
        native("drop table if exists lvt_dst");
        batch_outcome r = run(
            {"--vyx load,dbs=" + name + ",tab=lvt_dst,tabcreate=y" +
             (how == "table"             ? ",source=table,fromtab=lvt_src"
              : how == "qualified table" ? ",source=table,fromtab=" + schema + ".lvt_src"
                                         : ",source=query,querytext=\"select * from lvt_src\"") +
             ",fromdbs=" + name + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        if (kind == 'S' && how == "query") continue;  // a query's columns declare no types
        std::string expected = source_types;
        // A query's columns may be NULL whatever their table says.
        EXPECT_EQ(declared_types(conn_str, "lvt_dst"), expected);
        EXPECT_EQ(native(read + " from lvt_dst"), back + "\n") << log_text();
    }
}

// After an EXPORT to CSV, a LOAD with TABCREATE into SQLite typed a column
// of whole reals (8.0) DECIMAL, whose numeric affinity stored them as the
// integer 8.
TEST_F(load_values_test, whole_reals_of_a_file_stay_reals_in_a_created_sqlite_table) {
    if (kind != 'S') GTEST_SKIP() << "SQLite's type affinity";
    write_file_bytes(dir_.file("reals.csv"), "id,amount,n\r\n1,8.0,3\r\n2,2.5,123456\r\n");
    batch_outcome r = run({"drop table if exists lvt_reals",
                           "--vyx load,dbs=" + name + ",tab=lvt_reals,tabcreate=y,filename=" +
                               dir_.file("reals.csv") + ",fileheader=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native("select typeof(Column2), Column2, typeof(Column3), Column3 from lvt_reals "
                     "order by Column1"),
              "real|8.0|integer|3\nreal|2.5|integer|123456\n");
}

// SQLite reads some doubles from no decimal text (about one in twelve
// between 4e-308 and 8e-292): a data file's 17 digits of one, sent as the
// text or written into the statement, were stored as a neighbour, in a REAL
// column and in a NUMERIC one, and an update keyed on one found no row.
// sqlite3 reads back every double's 8 bytes; the smallest normal double
// and denormals arrive as they did before.
TEST_F(load_values_test, sqlite_reals_no_decimal_text_reaches_arrive_as_their_8_bytes) {
    if (kind != 'S') GTEST_SKIP() << "SQLite's reading of decimal texts";
    const std::vector<std::string> reals = {"4.0003366234219403e-308", "-3.3065029793676625e-307",
                                            "2.105519423941951e-305",  "1.2283018115435821e-293",
                                            "7.9231319111552985e-292", "2.2250738585072014e-308",
                                            "2.225073858507201e-308",  "-4.94e-322",
                                            "1.23456789e-315"};
    // Each double's 8 bytes as a reader that rounds to the nearest double
    // reads its text (sqlite3's own reading of the text is what misreads).
    std::vector<std::string> hex;
    for (const std::string& v : reals) {
        double d = 0;
        std::from_chars(v.data(), v.data() + v.size(), d);
        std::uint64_t b = 0;
        std::memcpy(&b, &d, sizeof b);
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(b));
        hex.emplace_back(buf);
    }
    std::string file = "k,r,n\r\n", changed = "k,r,n\r\n", exact_rows, loaded, updated;
    for (std::size_t i = 0; i < reals.size(); ++i) {
        const std::string& next = hex[(i + 1) % reals.size()];
        file += reals[i] + "," + reals[i] + "," + reals[i] + "\r\n";
        changed += reals[i] + ",1.5," + reals[(i + 1) % reals.size()] + "\r\n";
        const std::string k = "ieee754_from_blob(x'" + hex[i] + "')";
        exact_rows += (i ? ", (" : "(") + k + ", " + k + ", " + k + ")";
        loaded += hex[i] + " " + hex[i] + " " + hex[i] + "\n";
        updated += hex[i] + " 3FF8000000000000 " + next + "\n";
    }
    write_file_bytes(dir_.file("reals.csv"), file);
    write_file_bytes(dir_.file("changed.csv"), changed);
    const std::string bytes =
        "select hex(ieee754_to_blob(k)) || ' ' || hex(ieee754_to_blob(r)) "
        "|| ' ' || hex(ieee754_to_blob(n)) from lvt_exact order by rowid";
    for (const std::string& mode : {std::string(), std::string(",imode=y")}) {
        SCOPED_TRACE(mode);
        batch_outcome r =
            run({"drop table if exists lvt_exact",
                 "create table lvt_exact (k real primary key, r real, n numeric)",
                 "--vyx load,dbs=" + name + ",tab=lvt_exact,filename=" + dir_.file("reals.csv") +
                     ",fileheader=y" + mode + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native(bytes), loaded) << log_text();
        // The rows as sqlite3 writes their bytes, updated by their keys.
        native("delete from lvt_exact; insert into lvt_exact values " + exact_rows);
        r = run({"--vyx load,dbs=" + name + ",tab=lvt_exact,filename=" + dir_.file("changed.csv") +
                 ",fileheader=y,mode=update,pk=(k)" + mode + (mode.empty() ? "" : ",umode=y") +
                 files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native(bytes), updated) << log_text();
    }
}

// A file's numbers loaded into SQLite's NUMERIC and INTEGER columns, each
// judged by what SQLite stores of it: a REAL's exact text with more digits
// than its shortest (as the export writes 701.80727306's double, which
// SQLite reads back) and a REAL to 19 digits arrived nowhere, refused as
// "the floating-point number" of their shortest, while a whole number
// written with a point arrived as another integer. sqlite3 reads back each
// row that arrives; the report says what SQLite would store of each one
// refused.
TEST_F(load_values_test, a_sqlite_number_column_is_given_each_number_it_stores_as_it_is) {
    if (kind != 'S') GTEST_SKIP() << "SQLite's type affinity";
    struct number_case {
        const char* text;
        const char* held;  // as sqlite3 reads it back; "" refused
        const char* why;   // the report's reason of a refused row
    };
    const number_case cases[] = {
        {"7.0180727306000006e+02", "real|7.01807273060000056828e+02", ""},
        {"0.3000000000000000444", "real|3.00000000000000044408e-01", ""},
        {"9223372036854775807", "integer|9223372036854775807", ""},
        {"12345678901234567.0", "", "as the integer 12345678901234568"},
        {"1.2345678901234567890123456789", "", "as the floating-point number 1.2345678901234567"},
    };
    std::string file = "id,n\r\n", held;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        file += std::to_string(k + 1) + "," + cases[k].text + "\r\n";
        if (*cases[k].held) held += std::to_string(k + 1) + "|" + cases[k].held + "\n";
    }
    write_file_bytes(dir_.file("numbers.csv"), file);
    for (const char* type : {"NUMERIC", "INTEGER"}) {
        SCOPED_TRACE(type);
        native(drop("lvt_num"));
        native(std::string("create table lvt_num (id integer primary key, n ") + type + ")");
        batch_outcome r =
            run({"--vyx load,dbs=" + name + ",tab=lvt_num,filename=" + dir_.file("numbers.csv") +
                 ",fileheader=y" + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native("select id, typeof(n), case typeof(n) when 'real' then "
                         "printf('%!.20e', n) else quote(n) end from lvt_num order by id"),
                  held)
            << log_text();
        const std::string report = read_or_empty(dir_.file("report.csv"));
        for (const number_case& c : cases) {
            if (!*c.why) continue;
            EXPECT_NE(
                report.find(std::string("is ") + c.text +
                            ", which SQLite would store in a column of type " + type + " " + c.why),
                std::string::npos)
                << report;
        }
        EXPECT_EQ(lines_of("errors.csv"), 2) << report;
    }
}

// A created table holds every value of a file whose column mixes numbers
// with text (an export's Inf beside its floats, a price beside "n/a"): the
// text column was as wide as the digits before a number's point, and the
// rows of the longer numbers were refused.
TEST_F(load_values_test, a_created_text_column_holds_the_numbers_of_its_file_column) {
    write_file_bytes(dir_.file("mixed.csv"),
                     "id,price,big,f\r\n"
                     "1,12.50,12345678901234567168.0,1.7976931348623157E+308\r\n"
                     "2,n/a,Inf,-inf\r\n");
    batch_outcome r = run({"drop table if exists lvt_mixed",
                           "--vyx load,dbs=" + name +
                               ",tab=lvt_mixed,tabcreate=y,tabcols=(k,price,big,f),filename=" +
                               dir_.file("mixed.csv") + ",fileheader=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native("select price, big, f from lvt_mixed order by k"),
              "12.50|12345678901234567168.0|1.7976931348623157E+308\nn/a|Inf|-inf\n")
        << log_text();
}

// Across DBMSs a created column holds every value of its source column (an
// unconstrained PostgreSQL numeric keeps its digits), and a column no type
// of the target can hold is refused before anything is created.
TEST_F(load_values_test, a_created_table_holds_every_value_of_a_source_of_another_dbms) {
    const std::string pg = pg_connection_string();
    if (pg.empty() || kind == 'P') GTEST_SKIP() << "needs a PostgreSQL source and another target";
    native_query(pg, "drop table if exists lvt_pg");
    native_query(pg,
                 "create table lvt_pg (id integer primary key, n numeric, t varchar, "
                 "j jsonb, a integer[])");
    native_query(pg, "insert into lvt_pg values (1, 1.2345678901, '" + std::string(400, 'w') +
                         "', '{\"k\": 1}', '{1,2}')");
    native("drop table if exists lvt_cross");
    const std::string load = "--vyx load,dbs=" + name +
                             ",tab=lvt_cross,tabcreate=y,source=table,"
                             "fromtab=lvt_pg,fromdbs=PostgreSQL Unicode" +
                             files_spec();
    std::string script = "--vyx connect,conn=" + conn_str + "\n--vyx connect,conn=" + pg + "\n";
    batch_outcome r = run_script(write_script("cross1.sql", script + load + "\n"));
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native("select id, n, t, j, a from lvt_cross"),
              "1|1.2345678901" + std::string(kind == 'S' ? "" : "00000000000000000000") + "|" +
                  std::string(400, 'w') + "|{\"k\": 1}|{1,2}\n")
        << log_text();
    if (kind != 'M') return;
    native_query(pg, "drop table lvt_pg");
    native_query(pg, "create table lvt_pg (id integer primary key, n numeric(70,2))");
    native("drop table if exists lvt_cross");
    r = run_script(write_script("cross2.sql", script + load + "\n"));
    EXPECT_EQ(r.exit_status, 8) << log_text();
    EXPECT_NE(log_text().find("holds every value of column n (numeric(70,2))"), std::string::npos)
        << log_text();
    EXPECT_EQ(native("select count(*) from information_schema.tables where table_schema = "
                     "database() and table_name = 'lvt_cross'"),
              "0\n");
    native_query(pg, "drop table lvt_pg");
}

}  // namespace
}  // namespace vyx::test
