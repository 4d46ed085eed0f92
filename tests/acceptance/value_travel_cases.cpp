// Values that leave one database for another, judged by both clients: the
// source's client reads each value before, the target's client after, and
// they must be the same value. SQLite's REALs keep every bit (doubles that
// need 17 digits, a denormal, the largest and the smallest normal double)
// and its BOOLEAN 0 and 1 stay the integers they are, through LOAD from a
// table of another connection, EXPORT CSV read back by LOAD, and the INSERT
// form run by sqlite3. Time-zoned timestamps of PostgreSQL and MariaDB keep
// their instant in an INSERT export that the client runs in another zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// A number's text as the double it reads as, every bit shown ("%a"); any
// other text as it is.
std::string as_double(const std::string& text) {
    if (text.empty()) return text;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return text;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", d);
    return buf;
}

// The rows the client printed, each number field as the double it reads as.
std::vector<std::string> doubles_of(const std::string& printed) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(printed)) {
        std::string row;
        std::size_t from = 0;
        for (;;) {
            const std::size_t bar = line.find('|', from);
            row += as_double(line.substr(from, bar - from));
            if (bar == std::string::npos) break;
            row += '|';
            from = bar + 1;
        }
        out.push_back(row);
    }
    return out;
}

// The SQLite table of reals and booleans: x REAL, u of no declared type
// (which keeps -0.0 as it is), f BOOLEAN.
const std::vector<std::string> real_rows = {
    "1, -85.83333333333333, 0.1 + 0.2, 0",
    "2, 0.30000000000000004, 1e-310, 1",
    "3, 1e-310, -85.83333333333333, 0",
    "4, -0.0, 1.7976931348623157e308, 1",
    "5, 2.2250738585072014e-308, 123456789.12345679, 1",
    "6, 1.0, 5, 0",
};

// A database the SQLite table travels to: its connection, the name the
// program gives that connection, the table's definition there and the
// client's query of the values (x and u as text that reads back as the
// same double, f as 0 or 1).
struct real_target {
    std::string name;
    std::string conn;
    std::string dbs;
    std::string create;
    std::string shown;
    std::string table = "vt";
};

// The table's name on a server, which the test programs of other shards
// and of the other program reach at the same time: one per process.
std::string server_table() {
    return "vt_" + std::to_string(::getpid());
}

const std::string sqlite_shown =
    "select id, printf('%!.20e', x), printf('%!.20e', u), f from vt order by id";

class real_travel_test : public acceptance, public ::testing::WithParamInterface<char> {
  protected:
    // The target of the case; skips the case where its server is missing
    // or the program under test is not the SQLite one.
    bool target(real_target& t) {
        if (db != dbms::sqlite) return false;
        if (GetParam() == 'S') {
            t = {"SQLite", conn2, "SQLite3 (2)",
                 "create table vt (id integer primary key, x real, u, f boolean)", sqlite_shown};
            return true;
        }
        if (GetParam() == 'P') {
            const std::string cs = pg_connection_string();
            if (cs.empty()) return false;
            t = {"PostgreSQL",
                 cs,
                 "PostgreSQL Unicode",
                 "create table " + server_table() +
                     " (id integer primary key, x double precision, u double precision, "
                     "f boolean)",
                 "select id, x::text, u::text, f::int from " + server_table() + " order by id",
                 server_table()};
            return true;
        }
        const std::string cs = mariadb_connection_string();
        if (cs.empty()) return false;
        t = {"MariaDB",
             cs,
             "MariaDB Unicode",
             "create table " + server_table() +
                 " (id integer primary key, x double, u double, f boolean)",
             "select id, x, u, f from " + server_table() + " order by id",
             server_table()};
        return true;
    }

    void make_source() {
        std::vector<std::string> s = {drop("vt"),
                                      "create table vt (id integer primary key, x real, u, "
                                      "f boolean)"};
        for (const std::string& r : real_rows) s.push_back("insert into vt values (" + r + ")");
        exec(s);
    }

    static void make_target(const real_target& t) {
        raw_connection c(t.conn);
        c.exec("drop table if exists " + t.table);
        c.exec(t.create);
    }

    // The values as the source's client reads them.
    std::vector<std::string> source_values() {
        return doubles_of(native_query(conn, sqlite_shown));
    }

    static std::vector<std::string> target_values(const real_target& t) {
        return doubles_of(native_query(t.conn, t.shown));
    }

    std::string connect_target(const real_target& t) const {
        return t.name == "SQLite" ? "--vyx connect,conn={CONN2}\n"
                                  : "--vyx connect,conn=" + t.conn + "\n";
    }
};

TEST_P(real_travel_test, load_from_a_table_keeps_every_bit) {
    real_target t;
    if (!target(t)) GTEST_SKIP() << "a SQLite source, and the target's server";
    make_source();
    make_target(t);
    ASSERT_EQ(
        run(connect_line() + connect_target(t) + "--vyx load,dbs=" + t.dbs + ",tab=" + t.table +
            ",fromdbs={NAME},source=table,fromtab=vt,errorfile={DIR}err.csv,"
            "reportfile={DIR}rep.csv\n"),
        0)
        << log_text() << bytes("rep.csv");
    EXPECT_EQ(target_values(t), source_values()) << log_text() << bytes("rep.csv");
}

TEST_P(real_travel_test, csv_export_then_load_keeps_every_bit) {
    real_target t;
    if (!target(t)) GTEST_SKIP() << "a SQLite source, and the target's server";
    make_source();
    make_target(t);
    ASSERT_EQ(
        run(connect_line() + "--vyx export,file={DIR}vt.csv\nselect * from vt order by id;\n"), 0)
        << log_text();
    // The booleans are the integers SQLite holds.
    for (const std::string& line : lines_of(bytes("vt.csv")))
        EXPECT_EQ(line.find("True") + line.find("False"), 2 * std::string::npos) << line;
    ASSERT_EQ(
        run(connect_line() + connect_target(t) + "--vyx load,dbs=" + t.dbs + ",tab=" + t.table +
            ",filename={DIR}vt.csv,fileheader=y,errorfile={DIR}err.csv,"
            "reportfile={DIR}rep.csv\n"),
        0)
        << log_text() << bytes("rep.csv");
    EXPECT_EQ(target_values(t), source_values()) << bytes("vt.csv") << bytes("rep.csv");
}

TEST_P(real_travel_test, insert_export_run_by_sqlite3_keeps_every_bit) {
    real_target t;
    if (!target(t) || t.name != "SQLite") GTEST_SKIP() << "SQLite to SQLite";
    make_source();
    make_target(t);
    ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}vt.sql,type=insert,insert_tab=vt\n"
                                   "select * from vt order by id;\n"),
              0)
        << log_text();
    native_apply(t.conn, file("vt.sql"));
    EXPECT_EQ(target_values(t), source_values()) << bytes("vt.sql");
    // A REAL stays a REAL, an integer an integer, also in the column of no
    // declared type.
    const std::string classes =
        "select group_concat(typeof(x) || typeof(u) || typeof(f), ',') from vt";
    EXPECT_EQ(native_query(t.conn, classes), native_query(conn, classes));
}

// Each value of a SQLite column of no declared type keeps its storage class
// through the INSERT form run by sqlite3: the column is described as
// VARCHAR, and a REAL, an integer, a text of digits and a blob are told
// apart by the value, not by the column; a text holding a CR, a NUL or a
// backslash keeps its every byte.
TEST_F(acceptance, insert_export_keeps_the_storage_class_of_each_value) {
    if (db != dbms::sqlite) GTEST_SKIP() << "SQLite's storage classes";
    const std::string create = "create table sc (id integer primary key, v, c varchar(10))";
    exec({drop("sc"), create,
          "insert into sc values (1, 1.5, 1.5), (2, 5, 5), (3, '5', '5'), (4, '1.5', 'x'), "
          "(5, x'00ff41', x'00ff41'), (6, NULL, NULL), (7, 'it''s', 'it''s'), "
          "(8, 9007199254740993, 'X''41'''), (9, 0.1 + 0.2, -85.83333333333333), "
          "(10, 'X''41''', 1e-310), (11, 'C:\\dir', 'a' || char(13, 10) || 'b'), "
          "(12, 'x' || char(0) || 'y', 'a\\b')"});
    ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}sc.sql,type=insert,insert_tab=sc\n"
                                   "select * from sc order by id;\n"),
              0)
        << log_text();
    native_query(conn2, create);
    native_apply(conn2, file("sc.sql"));
    const std::string shown =
        "select id, typeof(v), case typeof(v) when 'real' then printf('%!.20e', v) else quote(v) "
        "|| hex(v) end, typeof(c), case typeof(c) when 'real' then printf('%!.20e', c) else "
        "quote(c) || hex(c) end from sc order by id";
    EXPECT_EQ(native_query(conn2, shown), native_query(conn, shown)) << bytes("sc.sql");
}

// A SQLite blob in a column declared as text, which the driver reads as
// the text X'..': LOAD from the table with TABCREATE copies it as its bytes,
// as it copies a blob in a column of no declared type, never as that text.
TEST_F(acceptance, load_copies_a_blob_held_in_a_text_column_as_its_bytes) {
    if (db != dbms::sqlite) GTEST_SKIP() << "SQLite's storage classes";
    exec({drop("bt"), "create table bt (id integer primary key, s text, n)",
          "insert into bt values (1, 'abc', 'abc'), (2, x'00ff41', 'x'), (3, 'def', x'41'), "
          "(4, NULL, NULL)"});
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn={CONN2}\n--vyx load,dbs=SQLite3 (2),tab=bt,"
                                   "fromdbs={NAME},source=table,fromtab=bt,tabcreate=y,"
                                   "errorfile={DIR}err.csv\n"),
              0)
        << log_text();
    const std::string shown =
        "select id, typeof(s), quote(s), typeof(n), quote(n) from bt order by id";
    EXPECT_EQ(native_query(conn2, shown), native_query(conn, shown)) << log_text();
    EXPECT_EQ(native_query(conn2, "select typeof(s), hex(s) from bt where id = 2"),
              "blob|00FF41\n");
    EXPECT_NE(log_text().find("Loaded OK=4. Dups rejected=0. Other error=0."), std::string::npos)
        << log_text();
}

INSTANTIATE_TEST_SUITE_P(targets, real_travel_test, ::testing::Values('S', 'P', 'M'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'S'   ? "sqlite"
                                                : info.param == 'P' ? "postgresql"
                                                                    : "mariadb");
                         });

// ----------------------------------------------------------------------
// An INSERT export of time-zoned timestamps, run by the client in a time
// zone other than the one the program's session read them in: every row
// holds the same instant (seconds since 1970) as the source.

TEST_F(acceptance, insert_export_keeps_the_instant_in_another_time_zone) {
    if (db == dbms::sqlite) GTEST_SKIP() << "SQLite has no time-zoned type";
    const bool pg = db == dbms::pg;
    const std::string type = pg ? "timestamp(6) with time zone" : "timestamp(6) null";
    exec({drop("tz"), drop("tz_copy"),
          "create table " + q("tz") + " (id integer primary key, t " + type + ")",
          "create table " + q("tz_copy") + " (id integer primary key, t " + type + ")"});
    // MariaDB reads a literal in its session's zone: the values are given
    // in UTC.
    exec(pg ? std::vector<std::string>{"insert into tz values (1, '2024-03-01 12:00:00+04'), "
                                       "(2, '1999-12-31 23:59:59.5-03:30'), "
                                       "(3, '2024-07-01 00:00:00+00')"}
            : std::vector<std::string>{"set time_zone = '+00:00'",
                                       "insert into tz values (1, '2024-03-01 08:00:00'), "
                                       "(2, '2000-01-01 03:29:59.5'), (3, '2024-07-01 00:00:00')"});
    ASSERT_EQ(run(connect_line() +
                  "--vyx export,file={DIR}tz.sql,type=insert,insert_tab=tz_copy\n"
                  "select * from " +
                  q("tz") + " order by id;\n"),
              0)
        << log_text();
    // The client applies the script in a zone 9 hours east of UTC.
    const std::string script = bytes("tz.sql");
    write_file_bytes(
        file("tz_east.sql"),
        (pg ? "SET TIME ZONE 'Asia/Tokyo';\n" : "SET time_zone = '+09:00';\n") + script);
    native_apply(conn, file("tz_east.sql"));
    const std::string epoch = pg ? "extract(epoch from t)" : "unix_timestamp(t)";
    auto instants = [&](const std::string& table) {
        return native_query(conn, "select id, " + epoch + " from " + q(table) + " order by id");
    };
    EXPECT_EQ(instants("tz_copy"), instants("tz")) << script;
}

}  // namespace
}  // namespace vyx::test
