// DATACOMP between two databases of one DBMS, tables typed without their
// schema: the result in the log, the report, the difference file and the
// resync script, which, run by the program on side 2, makes it like side 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

struct datacomp_case {
    std::string name;
    std::string table;
    // Options after the sides and files: the keys, or none to take the
    // table's own key.
    std::string keys;
    pending_mark pending = {};
    friend void PrintTo(const datacomp_case& c, std::ostream* os) { *os << c.name; }
};

class datacomp_test : public acceptance, public ::testing::WithParamInterface<datacomp_case> {};

TEST_P(datacomp_test, reports_and_resynchronises_side_two) {
    const datacomp_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    const std::string t = c.table;
    make_sample(t);
    make_sample(t, conn2);
    {
        // Side 2: row 1 changed, row 2 missing, row 4 extra.
        raw_connection side2(conn2);
        side2.exec("update " + q(t) + " set " + q("User Name") + " = 'a;b' where id = 1");
        side2.exec("delete from " + q(t) + " where id = 2");
        side2.exec("insert into " + q(t) + " values (4, 'extra', NULL)");
    }
    const int status =
        run(connect_line() + "--vyx connect,conn={CONN2}\n--vyx datacomp,dbs1={NAME},tab1=" + t +
            ",dbs2={NAME} (2),tab2=" + t +
            ",rptfile={DIR}report.txt,genscript=2,genfile={DIR}sync.sql,gendiff=y,"
            "diff_file={DIR}diff.txt" +
            (c.keys.empty() ? "" : "," + c.keys) + "\n");
    EXPECT_EQ(status, 0) << log_text();
    // The compare's line follows its "Running :" line.
    std::string result;
    for (const std::string& l : script_log())
        if (result.empty() && l.rfind("Compare ", 0) == 0)
            result = l.substr(0, l.find(" Elapsed="));
    EXPECT_EQ(result, "Compare completed. 4 rows compared. 3 differences found. Rows read=(3,3).")
        << log_text();

    // Plain UTF-8 files, as every other tool here reads them.
    std::vector<std::string> report;
    for (const std::string& l : lines_of(bytes("report.txt")))
        if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0) report.push_back(l);
    EXPECT_EQ(report, (std::vector<std::string>{
                          "STATUS=Rows are different KEY=1",
                          "column=User Name,value1='a,b',value2='a;b'",
                          "STATUS=Row not in table 2 KEY=2",
                          "STATUS=Row not in table 1 KEY=4",
                      }))
        << bytes("report.txt");
    EXPECT_EQ(lines_of(bytes("diff.txt")),
              (std::vector<std::string>{"1;0;0;Rows are different;", "2;0;0;Row not in table 2;",
                                        "4;0;0;Row not in table 1;"}));
    const std::string sync = bytes("sync.sql");
    // The row only side 2 holds is deleted first, after the statement that
    // sets the zone its TIMESTAMPs were read in (MariaDB).
    const std::string statements =
        sync.rfind("SET TIME_ZONE=", 0) == 0 ? sync.substr(sync.find('\n') + 1) : sync;
    EXPECT_EQ(statements.substr(0, 3), "del") << sync;

    // The script, run on side 2, makes it like side 1.
    ASSERT_EQ(run("--vyx connect,conn={CONN2}\n--vyx include,file={DIR}sync.sql\n"), 0)
        << log_text();
    EXPECT_EQ(raw_connection(conn2).rows(select_all(t)), sample_rows);
}

const datacomp_case datacomp_cases[] = {
    {"reserved_word_by_given_key", "order", "pk1=id,pk2=id"},
    {"reserved_word_by_the_tables_key", "order", ""},
    {"mixed_case_with_a_blank", "Price List", ""},
};

INSTANTIATE_TEST_SUITE_P(tables, datacomp_test, ::testing::ValuesIn(datacomp_cases),
                         case_name<datacomp_case>);

// Long values kept in files (blobs=y) reach the script: texts as markers and
// the files they stand for, kept beside it, bytes as the target's literal of
// bytes; the script, run by the program on side 2, sends every byte, which
// the client reads back.
TEST_F(acceptance, datacomp_scripts_long_values_through_the_files_it_keeps) {
    const std::string blob = db == dbms::pg        ? "bytea"
                             : db == dbms::mariadb ? "longblob"
                                                   : "longvarbinary";
    const std::string text = db == dbms::mariadb ? "longtext" : "text";
    std::string bytes_hex;
    for (int i = 0; i < 40000; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        bytes_hex += digits[(i * 7 / 16) % 16];
        bytes_hex += digits[(i * 7) % 16];
    }
    const std::string hex_literal =
        db == dbms::pg ? "decode('" + bytes_hex + "', 'hex')" : "x'" + bytes_hex + "'";
    std::string long_text;
    while (long_text.size() < 30000) long_text += "M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC a;b ";
    const std::string ddl = "create table " + q("lv") + " (id integer primary key, b " + blob +
                            ", t " + text + ")" + table_options();
    const std::string rows = "insert into " + q("lv") + " values (1, " + hex_literal + ", '" +
                             long_text + "'), (2, " + hex_literal + ", 'two')";
    exec({drop("lv"), ddl, rows});
    {
        raw_connection side2(conn2);
        side2.exec(drop("lv"));
        side2.exec(ddl);
        side2.exec("insert into " + q("lv") + " values (1, NULL, 'old')");
    }
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn={CONN2}\n--vyx datacomp,dbs1={NAME},"
                                   "tab1=lv,dbs2={NAME} (2),tab2=lv,blobs=y,genscript=2,"
                                   "genfile={DIR}sync.sql\n"),
              0)
        << log_text();
    const std::string sync = bytes("sync.sql");
    EXPECT_NE(sync.find("--vyx parms,parmno=1,value=<vyxfile>"), std::string::npos) << sync;
    ASSERT_EQ(run("--vyx connect,conn={CONN2}\n--vyx include,file={DIR}sync.sql\n"), 0)
        << log_text();
    // SQLite keeps the bytes as bytes (a blob), not as text of those bytes.
    const std::string shown =
        db == dbms::pg       ? "select id, upper(encode(b, 'hex')), t from lv order by id"
        : db == dbms::sqlite ? "select id, hex(b) || typeof(b), t from lv order by id"
                             : "select id, hex(b), t from lv order by id";
    const std::string kind = db == dbms::sqlite ? "blob" : "";
    EXPECT_EQ(native_query(conn2, shown),
              "1|" + bytes_hex + kind + "|" + long_text + "\n2|" + bytes_hex + kind + "|two\n");
}

// Tables of more columns than a result window shows (the most result
// columns option, 500 by default) are compared in every column: a
// difference in the last one is found and the script mends it.
TEST_F(acceptance, datacomp_compares_every_column_of_a_wide_table) {
    const int columns = 600;
    std::string ddl = " (c1 integer primary key";
    std::string values = " values (1";
    for (int i = 2; i <= columns; ++i) {
        ddl += ", c" + std::to_string(i) + " integer";
        values += ", " + std::to_string(i);
    }
    ddl += ")" + table_options();
    exec({drop("wide"), drop("wide2"), "create table wide" + ddl, "create table wide2" + ddl,
          "insert into wide" + values + ")", "insert into wide2" + values + ")",
          "update wide2 set c600 = 0"});
    ASSERT_EQ(run(connect_line() + "--vyx datacomp,dbs1={NAME},tab1=wide,dbs2={NAME},tab2=wide2,"
                                   "genscript=2,genfile={DIR}sync.sql\n"),
              0)
        << log_text();
    std::string result;
    for (const std::string& l : script_log())
        if (result.empty() && l.rfind("Compare ", 0) == 0)
            result = l.substr(0, l.find(" Elapsed="));
    EXPECT_EQ(result, "Compare completed. 1 row compared. 1 difference found. Rows read=(1,1).")
        << log_text();
    ASSERT_EQ(run(connect_line() + "--vyx include,file={DIR}sync.sql\n"), 0) << log_text();
    EXPECT_EQ(rows("select * from wide2"), rows("select * from wide"));
    exec({drop("wide"), drop("wide2")});
}

}  // namespace
}  // namespace vyx::test
