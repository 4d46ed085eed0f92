// Time-zoned timestamps that leave one session for another, judged by the
// databases' own clients as instants (seconds since 1970). The sessions are
// put in zones of their own through the connection strings, as a server
// set up in another zone puts them: the PostgreSQL source in Tokyo, the
// MariaDB sessions at +05:00, the clients that run a script nine hours east
// of UTC.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// The connection string with its database replaced.
std::string on_database(std::string conn_str, const std::string& from, const std::string& to) {
    const std::string key = "Database=" + from + ";";
    const std::size_t at = conn_str.find(key);
    if (at != std::string::npos) conn_str.replace(at, key.size(), "Database=" + to + ";");
    return conn_str;
}

// A database a timestamp with time zone is loaded into: the program's
// connections (the source's first), the target's connection name and
// table, and its client's query of each row's instants (t, and w in a
// column without zone read as UTC).
struct zone_target {
    std::string name;
    std::string connects;
    std::string dbs;
    std::string conn;
    std::string create;
    std::string instants;
};

class zone_travel_test : public cross_dbms_acceptance {
  protected:
    void SetUp() override {
        cross_dbms_acceptance::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        source_ = on_database(pg, "vyxtest", "vyxtest2");
    }

    // The PostgreSQL source as the program signs on to it: its session in
    // Tokyo, nine hours east of UTC.
    std::string source_connect() const {
        return "--vyx connect,conn=" + source_ + ";ConnSettings={set timezone to 'Asia/Tokyo'}\n";
    }
    // MariaDB as the program signs on to it: its session at +05:00.
    std::string mariadb_connect() const {
        return "--vyx connect,conn=" + my + ";InitStmt={SET time_zone='+05:00'}\n";
    }

    zone_target target(const std::string& which) const {
        const std::string pg_create =
            "create table zt (id integer primary key, t timestamp with time zone, w timestamp)";
        const std::string pg_instants =
            "select id, extract(epoch from t)::bigint, extract(epoch from w)::bigint from zt "
            "order by id";
        if (which == "postgresql")
            return {which,
                    source_connect() + "--vyx connect,conn=" + pg + "\n",
                    "PostgreSQL Unicode (2)",
                    pg,
                    pg_create,
                    pg_instants};
        if (which == "postgresql_same_connection")
            return {which, source_connect(), "PostgreSQL Unicode", source_, pg_create, pg_instants};
        if (which == "mariadb")
            return {which,
                    source_connect() + mariadb_connect(),
                    "MariaDB Unicode",
                    my,
                    "create table zt (id integer primary key, t timestamp null, w datetime)",
                    "select id, unix_timestamp(t), timestampdiff(second, '1970-01-01', w) from zt "
                    "order by id"};
        return {which,
                source_connect() + "--vyx connect,conn=" + conn + "\n",
                name,
                conn,
                "create table zt (id integer primary key, t timestamp, w datetime)",
                "select id, strftime('%s', t), strftime('%s', w) from zt order by id"};
    }

    std::string source_;
};

class zone_load_test : public zone_travel_test,
                       public ::testing::WithParamInterface<const char*> {};

// LOAD from a table of the PostgreSQL source, whose session is in Tokyo:
// each target holds the same instants, a column without zone the UTC
// wall-clock time.
TEST_P(zone_load_test, load_from_a_table_keeps_the_instant_of_a_timestamp_with_time_zone) {
    const zone_target t = target(GetParam());
    native_query(source_, "drop table if exists zs");
    native_query(source_,
                 "create table zs (id integer primary key, t timestamp with time zone, "
                 "w timestamp with time zone)");
    native_query(source_,
                 "insert into zs values (1, '2024-03-01 12:00:00+04', '2024-03-01 12:00:00+04'), "
                 "(2, '1999-12-31 23:59:59-03:30', '1999-12-31 23:59:59-03:30'), "
                 "(3, '2024-07-01 00:00:00+00', '2024-07-01 00:00:00+00')");
    native_query(t.conn, "drop table if exists zt");
    native_query(t.conn, t.create);
    ASSERT_EQ(run(t.connects + "--vyx load,dbs=" + t.dbs +
                  ",tab=zt,fromdbs=PostgreSQL Unicode,source=table,fromtab=zs,"
                  "errorfile={DIR}err.csv\n"),
              0)
        << log_text();
    EXPECT_EQ(native_query(t.conn, t.instants),
              native_query(source_,
                           "select id, extract(epoch from t)::bigint, "
                           "extract(epoch from w)::bigint from zs order by id"))
        << log_text();
}

INSTANTIATE_TEST_SUITE_P(targets, zone_load_test,
                         ::testing::Values("postgresql", "postgresql_same_connection", "mariadb",
                                           "sqlite"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The MariaDB source's TIMESTAMPs, read by a session at +05:00, that arrive
// in another database by a LOAD from the table or by EXPORT CSV then LOAD:
// the target's client reads the source's instants, in a column with a zone
// and (w) in one without, which holds the UTC wall-clock time. The
// PostgreSQL target's session is in Tokyo; the MariaDB target is the
// source's own session, which keeps its zone after the load. A value at
// midnight UTC keeps its time.
struct mariadb_instants_case {
    const char* target;
    const char* path;
    friend void PrintTo(const mariadb_instants_case& c, std::ostream* os) {
        *os << c.target << " by " << c.path;
    }
};

class mariadb_instants_test : public zone_travel_test,
                              public ::testing::WithParamInterface<mariadb_instants_case> {};

TEST_P(mariadb_instants_test, load_keeps_the_instant_of_a_mariadb_timestamp) {
    const std::string which = GetParam().target;
    const bool csv = std::string(GetParam().path) == "csv";
    const bool via_sqlite = std::string(GetParam().path) == "sqlite";
    native_query(my, "drop table if exists zs");
    native_query(
        my, "create table zs (id integer primary key, t timestamp(3) null, w timestamp(3) null)");
    native_query(my,
                 "set time_zone = '+00:00'; insert into zs values (1, '2024-03-01 08:00:00.25', "
                 "'2024-03-01 08:00:00.25'), (2, '2000-01-01 03:29:59', '2000-01-01 03:29:59'), "
                 "(3, '1970-01-01 00:00:01', '1970-01-01 00:00:01'), (4, NULL, NULL), "
                 "(5, '2026-03-29 00:00:00', '2026-03-29 00:00:00')");
    struct instant_target {
        std::string connects, dbs, conn, create, instants;
    };
    const std::string pg_tokyo = pg + ";ConnSettings={set timezone to 'Asia/Tokyo'}";
    const instant_target t =
        which == "postgresql"
            ? instant_target{"--vyx connect,conn=" + pg_tokyo + "\n", "PostgreSQL Unicode", pg,
                             "create table zt (id integer primary key, t timestamp(3) with time "
                             "zone, w timestamp(3))",
                             "select id, extract(epoch from t), extract(epoch from w) from zt "
                             "order by id"}
        : which == "sqlite"
            ? instant_target{"--vyx connect,conn=" + conn + "\n", name, conn,
                             "create table zt (id integer primary key, t timestamp, w datetime)",
                             "select id, strftime('%s', t) + strftime('%f', t) - strftime('%S', "
                             "t), "
                             "strftime('%s', w) + strftime('%f', w) - strftime('%S', w) from zt "
                             "order by id"}
            : instant_target{"", "MariaDB Unicode", my,
                             "create table zt (id integer primary key, t timestamp(3) null, "
                             "w timestamp(3) null)",
                             "select id, unix_timestamp(t), unix_timestamp(w) from zt order by id"};
    native_query(t.conn, "drop table if exists zt");
    native_query(t.conn, t.create);
    native_query(my, "drop table if exists zone_after; create table zone_after (z text)");
    // Through SQLite: loaded into a SQLite table, and from it into the target.
    if (via_sqlite) {
        native_query(conn, "drop table if exists zm");
        native_query(conn, "create table zm (id integer primary key, t timestamp, w datetime)");
    }
    const std::string load =
        via_sqlite ? "--vyx load,dbs=" + name +
                         ",tab=zm,errorfile={DIR}err1.csv,fromdbs=MariaDB Unicode,source=table,"
                         "fromtab=zs\n--vyx load,dbs=" +
                         t.dbs + ",tab=zt,errorfile={DIR}err.csv,fromdbs=" + name +
                         ",source=table,fromtab=zm\n"
                   : "--vyx load,dbs=" + t.dbs + ",tab=zt,errorfile={DIR}err.csv," +
                         (csv ? "filename={DIR}zs.csv,fileheader=y\n"
                              : "fromdbs=MariaDB Unicode,source=table,fromtab=zs\n");
    // The MariaDB connection last: the exports run on it.
    ASSERT_EQ(run((via_sqlite ? "--vyx connect,conn=" + conn + "\n" : std::string()) + t.connects +
                  mariadb_connect() +
                  (csv ? "--vyx export,file={DIR}zs.csv\nselect * from zs order by id;\n" : "") +
                  load + "insert into zone_after values (@@session.time_zone);\n"),
              0)
        << log_text();
    // Each client's text of the same number: seconds with their fraction.
    const auto numbers = [](std::string text) {
        std::string out;
        for (const std::string& line : lines_of(text)) {
            std::string row;
            std::size_t from = 0;
            for (std::size_t bar = 0; bar != std::string::npos; from = bar + 1) {
                bar = line.find('|', from);
                const std::string cell = line.substr(from, bar - from);
                row += (from > 0 ? "|" : "") + (cell.empty() || cell == "NULL"
                                                    ? std::string("NULL")
                                                    : std::to_string(std::stod(cell)));
            }
            out += row + "\n";
        }
        return out;
    };
    EXPECT_EQ(numbers(native_query(t.conn, t.instants)),
              numbers(native_query(my,
                                   "select id, unix_timestamp(t), unix_timestamp(w) from zs "
                                   "order by id")))
        << log_text() << (csv ? "\n--- zs.csv:\n" + bytes("zs.csv") : std::string());
    // The session the load read its source on is back in its own zone.
    EXPECT_EQ(native_query(my, "select z from zone_after"), "+05:00\n");
}

INSTANTIATE_TEST_SUITE_P(targets, mariadb_instants_test,
                         ::testing::Values(mariadb_instants_case{"postgresql", "table"},
                                           mariadb_instants_case{"postgresql", "csv"},
                                           mariadb_instants_case{"sqlite", "table"},
                                           mariadb_instants_case{"sqlite", "csv"},
                                           mariadb_instants_case{"mariadb", "table"},
                                           mariadb_instants_case{"mariadb", "csv"},
                                           mariadb_instants_case{"mariadb", "sqlite"}),
                         [](const ::testing::TestParamInfo<mariadb_instants_case>& info) {
                             return std::string(info.param.target) + "_" + info.param.path;
                         });

// SQLite texts that end with their zone, moved into PostgreSQL by LOAD from
// the table, by EXPORT CSV then LOAD, and by DATACOMP's resync script run
// by psql on a copy of other values: the column with time zone holds the
// same instants, the column without it (which drops a zone it is given)
// their UTC wall-clock time, as sqlite3 reads each text.
class sqlite_zones_test : public zone_travel_test,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(sqlite_zones_test, texts_with_their_zone_keep_their_instant_in_postgresql) {
    const std::string path = GetParam();
    // sqlite3's seconds since 1970 of a column's text, with milliseconds.
    const auto sqlite_epoch = [](const std::string& c) {
        return "case when " + c + " is not null then printf('%.3f', strftime('%s', " + c +
               ") + strftime('%f', " + c + ") - strftime('%S', " + c + ")) end";
    };
    native_query(conn, "drop table if exists zq");
    native_query(conn, "create table zq (id integer primary key, t text, w text)");
    native_query(conn,
                 "insert into zq values (1, '2026-03-29 10:00:00+02:00', "
                 "'2026-03-29 10:00:00+02:00'), (2, '1999-12-31 23:59:59.25-03:30', "
                 "'1999-12-31 23:59:59.25-03:30'), (3, '2024-07-01 00:00:00+00:00', "
                 "'2024-07-01 00:00:00+00:00'), (4, NULL, NULL)");
    native_query(pg, "drop table if exists zt");
    native_query(pg,
                 "create table zt (id integer primary key, t timestamp(3) with time zone, "
                 "w timestamp(3))");
    // SQLite's connection last: the export runs on it.
    const std::string connects = "--vyx connect,conn=" + pg + "\n--vyx connect,conn=" + conn + "\n";
    if (path == "resync") {
        // Another instant, a row the source has not, and a row missing.
        native_query(pg,
                     "insert into zt values (1, '2026-03-29 10:00:00+00', '2026-03-29 10:00:00'), "
                     "(2, '1999-12-31 23:59:59.25-03:30', '1999-12-31 23:59:59.25'), "
                     "(5, NULL, NULL)");
        const std::string compare = connects + "--vyx datacomp,dbs1=" + name +
                                    ",tab1=zq,dbs2=PostgreSQL Unicode,tab2=zt,genscript=2,"
                                    "genfile={DIR}sync.sql,rpt=n\n";
        ASSERT_EQ(run(compare), 0) << log_text();
        native_apply(pg, file("sync.sql"));
        // The tables are the same now.
        ASSERT_EQ(run(compare), 0) << log_text();
        EXPECT_NE(log_text().find(" 0 differences found"), std::string::npos) << log_text();
    } else {
        const std::string load = "--vyx load,dbs=PostgreSQL Unicode,tab=zt,errorfile={DIR}err.csv,";
        ASSERT_EQ(run(connects + (path == "csv"
                                      ? "--vyx export,file={DIR}zq.csv\nselect * from zq;\n" +
                                            load + "filename={DIR}zq.csv,fileheader=y\n"
                                      : load + "fromdbs=" + name + ",source=table,fromtab=zq\n")),
                  0)
            << log_text();
    }
    EXPECT_EQ(native_query(pg,
                           "select id, extract(epoch from t)::numeric(20,3), "
                           "extract(epoch from w)::numeric(20,3) from zt order by id"),
              native_query(conn, "select id, " + sqlite_epoch("t") + ", " + sqlite_epoch("w") +
                                     " from zq order by id"))
        << log_text() << (path == "resync" ? "\n--- sync.sql:\n" + bytes("sync.sql") : "");
}

INSTANTIATE_TEST_SUITE_P(paths, sqlite_zones_test, ::testing::Values("table", "csv", "resync"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// DATACOMP of MariaDB TIMESTAMPs read by a session at +05:00: the resync
// script, run by the target's client in a session nine hours east of UTC,
// leaves the target holding the source's instants, in MariaDB and in
// PostgreSQL.
TEST_F(zone_travel_test, resync_script_keeps_the_instant_of_mariadb_timestamps) {
    native_query(my, "drop table if exists zs");
    native_query(my, "create table zs (id integer primary key, t timestamp null)");
    native_query(my,
                 "set time_zone = '+00:00'; insert into zs values (1, '2024-03-01 08:00:00'), "
                 "(2, '2000-01-01 03:29:59'), (3, '2024-07-01 00:00:00')");
    const std::string source_instants = "1|1709280000\n2|946697399\n3|1719792000\n";
    ASSERT_EQ(native_query(my, "select id, unix_timestamp(t) from zs order by id"),
              source_instants);
    struct script_target {
        std::string conn, dbs, create, east, instants;
    };
    const script_target targets[] = {
        {my, "MariaDB Unicode", "create table zt (id integer primary key, t timestamp null)",
         "SET time_zone = '+09:00';\n", "select id, unix_timestamp(t) from zt order by id"},
        {pg, "PostgreSQL Unicode",
         "create table zt (id integer primary key, t timestamp with time zone)",
         "SET TIME ZONE 'Asia/Tokyo';\n",
         "select id, extract(epoch from t)::bigint from zt order by id"},
    };
    for (const script_target& t : targets) {
        SCOPED_TRACE(t.dbs);
        native_query(t.conn, "drop table if exists zt");
        native_query(t.conn, t.create);
        // A row the source has not, and one with another instant.
        native_query(t.conn, "insert into zt values (2, '2000-01-01 00:00:00'), (4, NULL)");
        const std::string connects =
            t.conn == my ? mariadb_connect()
                         : mariadb_connect() + "--vyx connect,conn=" + t.conn + "\n";
        ASSERT_EQ(run(connects + "--vyx datacomp,dbs1=MariaDB Unicode,tab1=zs,dbs2=" + t.dbs +
                      ",tab2=zt,genscript=2,genfile={DIR}sync.sql,rpt=n\n"),
                  0)
            << log_text();
        write_file_bytes(file("sync_east.sql"), t.east + bytes("sync.sql"));
        native_apply(t.conn, file("sync_east.sql"));
        EXPECT_EQ(native_query(t.conn, t.instants), source_instants) << bytes("sync.sql");
    }
}

}  // namespace
}  // namespace vyx::test
