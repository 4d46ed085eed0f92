// SQLite blobs in a column of no declared type, which SQLite's driver
// describes as text, moved by LOAD from the table, by EXPORT CSV then LOAD
// and by DATACOMP's resync script run by the target's own client: each
// arrives as the same bytes, and a text that reads like a blob, or begins
// with the byte the fetch marks blobs with, arrives as the same text. The
// copies are read by sqlite3 and psql and compared with sqlite3's reading
// of the source.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// A way of moving the table and its target: another table of the SQLite
// database, of no declared type, or a PostgreSQL bytea column.
struct blob_case {
    const char* name;
    const char* path;  // "table", "csv" or "resync"
    bool postgresql;
    friend void PrintTo(const blob_case& c, std::ostream* os) { *os << c.name; }
};

class sqlite_blob_test : public cross_dbms_acceptance,
                         public ::testing::WithParamInterface<blob_case> {};

TEST_P(sqlite_blob_test, a_blob_of_a_column_of_no_type_arrives_as_its_bytes) {
    const blob_case& c = GetParam();
    const std::string path = c.path;
    // Blobs, the empty one and one whose bytes spell X'00FF'; into SQLite
    // also texts, which a bytea column does not take.
    std::string rows = "(1, x'00ff'), (2, x''), (3, NULL), (4, x'58273030464627')";
    if (!c.postgresql) rows += ", (5, 'X''00FF'''), (6, char(1) || 'a')";
    native_query(conn,
                 "drop table if exists tb; create table tb (id integer primary key, a); "
                 "insert into tb values " +
                     rows);
    const std::string target = c.postgresql ? pg : conn;
    const std::string dbs = c.postgresql ? "PostgreSQL Unicode" : name;
    native_query(target, c.postgresql ? "drop table if exists tt; create table tt (id integer "
                                        "primary key, a bytea)"
                                      : "drop table if exists tt; create table tt (id integer "
                                        "primary key, a)");
    // SQLite's connection last: the export runs on it.
    const std::string connects =
        (c.postgresql ? "--vyx connect,conn=" + pg + "\n" : std::string()) + connect_line();
    if (path == "resync") {
        // Another value, the other kind of the same bytes, a row the source
        // has not, a row missing.
        native_query(target, c.postgresql
                                 ? "insert into tt values (1, '\\x00'), (4, '\\x'), (9, '\\xff')"
                                 : "insert into tt values (1, 'X''00FF'''), (4, 'X''00FF'''), "
                                   "(5, x'58273030464627'), (6, 'a'), (9, x'ff')");
        const std::string compare = connects + "--vyx datacomp,dbs1=" + name +
                                    ",tab1=tb,dbs2=" + dbs +
                                    ",tab2=tt,genscript=2,genfile={DIR}sync.sql,rpt=n\n";
        ASSERT_EQ(run(compare), 0) << log_text();
        native_apply(target, file("sync.sql"));
        // The tables are the same now.
        ASSERT_EQ(run(compare), 0) << log_text();
        EXPECT_NE(log_text().find(" 0 differences found"), std::string::npos) << log_text();
    } else {
        const std::string load = "--vyx load,dbs=" + dbs + ",tab=tt,errorfile={DIR}err.csv,";
        ASSERT_EQ(run(connects + (path == "csv"
                                      ? "--vyx export,file={DIR}tb.csv\nselect * from tb;\n" +
                                            load + "filename={DIR}tb.csv,fileheader=y\n"
                                      : load + "fromdbs=" + name + ",source=table,fromtab=tb\n")),
                  0)
            << log_text();
    }
    const std::string shown = c.postgresql
                                  ? "select id, case when a is null then 'null' else 'blob' end, "
                                    "upper(encode(a, 'hex')) from tt order by id"
                                  : "select id, typeof(a), hex(a) from tt order by id";
    EXPECT_EQ(native_query(target, shown),
              native_query(conn, "select id, typeof(a), hex(a) from tb order by id"))
        << log_text() << (path == "csv" ? "\n--- tb.csv:\n" + bytes("tb.csv") : "")
        << (path == "resync" ? "\n--- sync.sql:\n" + bytes("sync.sql") : "");
}

const blob_case blob_cases[] = {
    {"load_into_sqlite", "table", false},  {"load_into_postgresql", "table", true},
    {"csv_into_postgresql", "csv", true},  {"resync_sqlite", "resync", false},
    {"resync_postgresql", "resync", true},
};

// A column declared ANY holds what it is given: a LOAD with TABCREATE
// makes a server's column of numbers of it, which never takes a blob as
// the number its hexadecimal digits spell (x'41' as 41). The row is
// refused with its reason and counted, as a text the column cannot take
// is; every other row arrives as it is.
TEST_F(cross_dbms_acceptance, a_load_with_tabcreate_never_turns_a_blob_into_a_number) {
    native_query(conn,
                 "drop table if exists ta; create table ta (id integer primary key, a any); "
                 "insert into ta values (1, x'41'), (2, 41), (3, 'abc'), (4, NULL), (5, 2.5)");
    for (const auto& [target, dbs] : {std::pair{pg, std::string("PostgreSQL Unicode")},
                                      std::pair{my, std::string("MariaDB Unicode")}}) {
        native_query(target, "drop table if exists ta");
        ASSERT_EQ(run("--vyx connect,conn=" + target + "\n" + connect_line() +
                      "--vyx load,dbs=" + dbs + ",tab=ta,errorfile={DIR}err.csv,fromdbs=" + name +
                      ",source=table,fromtab=ta,tabcreate=y\n"),
                  0)
            << log_text();
        EXPECT_EQ(native_query(target, "select id, a from ta order by id"),
                  target == pg ? "2|41\n4|\n5|2.5\n"
                               : "2|41.000000000000000000000000000000\n4|NULL\n"
                                 "5|2.500000000000000000000000000000\n")
            << dbs << log_text();
        EXPECT_NE(log_text().find("Loaded OK=3. Dups rejected=0. Other error=2."),
                  std::string::npos)
            << log_text();
        EXPECT_NE(log_text().find("The value for column a is a blob (bytes)"), std::string::npos)
            << log_text();
        EXPECT_EQ(lines_of(bytes("err.csv")).size(), 2u) << bytes("err.csv");
    }
}

INSTANTIATE_TEST_SUITE_P(paths, sqlite_blob_test, ::testing::ValuesIn(blob_cases),
                         case_name<blob_case>);

}  // namespace
}  // namespace vyx::test
