// DATACOMP as a new user writes it, with the profiles the program ships and
// default options: keys read from tables named without their schema, key
// names given in quotes, and sync scripts for columns named by reserved
// words that make the tables equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../batch/fresh_install_fixture.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

class datacomp_names : public fresh_install_db {
  protected:
    batch_outcome run(const std::string& body) {
        return run_script(write_script("run" + std::to_string(++runs_) + ".sql",
                                       "--vyx connect,conn=" + conn_str + "\n" + body));
    }
    batch_outcome compare(const std::string& keys) {
        return run("--vyx datacomp,dbs1=" + name + ",dbs2=" + name + ",tab1=dc_a,tab2=dc_b" +
                   ",rptfile=" + dir_.file("report.txt") + ",genfile=" + dir_.file("sync.sql") +
                   ",genscript=2" + keys + "\n");
    }
    // The rows of a table, in key order, as one text.
    std::string rows(const std::string& table, const std::string& key) {
        std::string all;
        raw_connection db(conn_str);
        for (const char* k : {"1", "2", "3", "4"})
            all += std::string(k) + ":" +
                   db.scalar("select count(*) from " + table + " where " + key + " = " + k) + ":" +
                   db.scalar("select coalesce(max(" + q("select") + "), '-') from " + table +
                             " where " + key + " = " + k) +
                   " ";
        return all;
    }
};

TEST_F(datacomp_names, the_key_is_read_and_the_script_of_reserved_word_columns_makes_them_equal) {
    std::string setup;
    for (const char* t : {"dc_a", "dc_b"})
        setup += std::string("drop table if exists ") + t + ";\ncreate table " + t + " (" +
                 q("user") + " integer primary key, " + q("select") + " varchar(10), " +
                 q("order") + " integer);\n";
    setup +=
        "insert into dc_a values (1, 'a', 1);\ninsert into dc_a values (2, 'b', 2);\n"
        "insert into dc_a values (3, 'c', 3);\ninsert into dc_b values (2, 'x', 2);\n"
        "insert into dc_b values (3, 'c', 3);\ninsert into dc_b values (4, 'd', 4);\n";
    ASSERT_EQ(run(setup).exit_status, 0) << log_text();
    // No pk1 or pk2: the tables' own key.
    batch_outcome r = compare("");
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("3 differences found"), std::string::npos) << log_text();
    std::string script = read_file_bytes(dir_.file("sync.sql"));
    if (script.compare(0, 2, "\xFF\xFE") == 0)
        script = utf16le_to_utf8(script.data() + 2, script.size() - 2);
    r = run(script);
    EXPECT_EQ(r.exit_status, 0) << script << log_text();
    EXPECT_EQ(rows("dc_b", q("user")), rows("dc_a", q("user"))) << script;
    EXPECT_EQ(scalar("select " + q("order") + " from dc_b where " + q("user") + " = 2"), "2");
}

// Tables named as a statement names them find their own keys: in another
// case than the DBMS holds them where the DBMS reads names so (PostgreSQL
// folds a bare name to lower case, SQLite ignores case; the MariaDB test
// server keeps table names as stored), qualified by their schema or database.
TEST_F(datacomp_names, tables_named_as_in_a_statement_find_their_keys) {
    std::string setup;
    for (const char* t : {"dc_a", "dc_b"})
        setup += std::string("drop table if exists ") + t + ";\ncreate table " + t +
                 " (id integer primary key, v varchar(10));\ninsert into " + t +
                 " values (1, 'a');\n";
    setup += "insert into dc_a values (2, 'b');\ninsert into dc_b values (2, 'x');\n";
    ASSERT_EQ(run(setup).exit_status, 0) << log_text();
    const bool sqlite = conn_str.find("SQLite") != std::string::npos;
    std::string tab1 = "DC_A", tab2 = "Dc_B";
    if (maria) {
        tab1 = scalar("select database()") + ".dc_a";
        tab2 = "`dc_b`";
    } else if (!sqlite) {
        tab2 = to_upper(scalar("select current_schema()")) + ".Dc_B";
    }
    SCOPED_TRACE(tab1 + " " + tab2);
    const batch_outcome r = run("--vyx datacomp,dbs1=" + name + ",dbs2=" + name + ",tab1=" + tab1 +
                                ",tab2=" + tab2 + ",rptfile=" + dir_.file("report.txt") + "\n");
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("1 difference found"), std::string::npos) << log_text();
}

TEST_F(datacomp_names, a_key_given_in_quotes_is_one_column) {
    std::string setup;
    for (const char* t : {"dc_a", "dc_b"})
        setup += std::string("drop table if exists ") + t + ";\ncreate table " + t + " (" +
                 q("my col") + " integer, " + q("select") + " varchar(10));\n";
    setup +=
        "insert into dc_a values (1, 'a');\ninsert into dc_a values (2, 'b');\n"
        "insert into dc_b values (1, 'a');\ninsert into dc_b values (2, 'x');\n";
    ASSERT_EQ(run(setup).exit_status, 0) << log_text();
    batch_outcome r = compare(",pk1=\"my col\",pk2=\"my col\"");
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("1 difference found"), std::string::npos) << log_text();
}

// PostgreSQL finds a table named without its schema along the search path:
// a table of public is found, with its key, while the current schema is
// another one ahead of it in the path, and a table in both is the first's.
TEST_F(datacomp_names, a_table_named_bare_is_found_along_the_search_path) {
    if (conn_str.find("PostgreSQL") == std::string::npos)
        GTEST_SKIP() << "a search path is PostgreSQL's";
    std::string setup =
        "drop schema if exists dc_first cascade;\ncreate schema dc_first;\n"
        "drop table if exists public.dc_pa;\ndrop table if exists public.dc_pb;\n";
    for (const char* t : {"public.dc_pa", "public.dc_pb", "dc_first.dc_pb"})
        setup += std::string("create table ") + t +
                 " (id integer primary key, v varchar(10));\ninsert into " + t +
                 " values (1, 'a');\ninsert into " + t + " values (2, 'b');\n";
    setup += "update dc_first.dc_pb set v = 'x' where id = 2;\n";
    ASSERT_EQ(run(setup).exit_status, 0) << log_text();
    const batch_outcome r =
        run("set search_path to dc_first, public;\n--vyx datacomp,dbs1=" + name + ",dbs2=" + name +
            ",tab1=dc_pa,tab2=dc_pb,rptfile=" + dir_.file("report.txt") + "\n");
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("1 difference found"), std::string::npos) << log_text();
    run("drop schema dc_first cascade;\ndrop table public.dc_pa;\ndrop table public.dc_pb;\n");
}

}  // namespace
}  // namespace vyx::test
