// The data compare run by DATACOMP scripts against real databases: the
// keyed merge, value comparison, report, scripts, difference file, second
// pass, and the ways a compare fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "compare_fixture.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "datacomp_db.h"
#include "odbc/odbc_state.h"
#include "support/native_client.h"
#include "support/run_program.h"
#include "support/test_env.h"
#include "support/type_tables.h"

namespace vyx::test {

namespace {

const std::vector<std::string> emp_ddl = {
    "create table {T}emp (id integer not null primary key, name varchar(20), "
    "amount decimal(12,2), born date, note varchar(20))"};

// Side 2 differs from side 1: row 2 changed, row 3's note NULL where side 1
// holds the text "(null)", row 4 only in side 1, row 6 only in side 2; row
// 1's amount written with another scale.
std::vector<std::string> emp_rows(int side) {
    std::vector<std::string> s = emp_ddl;
    if (side == 1)
        s.push_back(
            "insert into {T}emp values (1,'Ann',10.50,'2001-02-03','x'), "
            "(2,'Bob',20,'1999-12-31',NULL), (3,'Cy',30.25,'2000-01-01','(null)'), "
            "(4,'Di',40,'2002-02-02','it''s'), (5,'Ed',50,'2003-03-03',NULL)");
    else
        s.push_back(
            "insert into {T}emp values (1,'Ann',10.5,'2001-02-03','x'), "
            "(2,'Bobby',20,'1999-12-31',NULL), (3,'Cy',30.25,'2000-01-01',NULL), "
            "(5,'Ed',50,'2003-03-03',NULL), (6,'Fay',60,'2004-04-04','z')");
    return s;
}

std::string count_line(const std::string& result) {
    return result.substr(0, result.find(" Elapsed="));
}

}  // namespace

// The compare reads what an open transaction holds, and leaves the
// connection in transaction mode (the test is about that mode, the
// interactive default, and switches it on): the end of a script rolls back
// what was not committed.
TEST_P(datacomp_test, compares_uncommitted_rows_and_keeps_transaction_mode) {
    make_sides(emp_rows(1), emp_rows(1));
    const std::string sides =
        "tab1=" + tab(1, "emp") + ",pk1=(id),tab2=" + tab(2, "emp") + ",pk2=(id)";
    const std::string tran = "--vyx tran,mode=on\n";
    const std::string row =
        "insert into " + tab(2, "emp") + " values (7,'Gus',70,'2005-05-05',NULL);\n";
    EXPECT_EQ(compare(sides, tran + row), 8) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 6 rows compared. 1 difference found. Rows read=(5,6).")
        << result;
    EXPECT_EQ(compare(sides, tran, row), 8) << result;
    EXPECT_NE(result.find("Transaction rolled back at end of script"), std::string::npos) << result;
    ASSERT_EQ(compare(sides), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 5 rows compared. 0 differences found. Rows read=(5,5).")
        << result;
}

TEST_P(datacomp_test, compares_reports_and_scripts_side_two_like_side_one) {
    make_sides(emp_rows(1), emp_rows(2));
    const std::string sides =
        "tab1=" + tab(1, "emp") + ",pk1=(id),tab2=" + tab(2, "emp") + ",pk2=(id)";
    ASSERT_EQ(compare(sides + ",genscript=2,gendiff=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 6 rows compared. 4 differences found. Rows read=(5,5).")
        << result;
    EXPECT_NE(result.find("Compare report has been written to " + report), std::string::npos);
    EXPECT_NE(result.find("Resync script has been written to " + script), std::string::npos);

    std::vector<std::string> rpt = file_lines(report);
    std::vector<std::string> body;
    for (const std::string& l : rpt)
        if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0) body.push_back(l);
    EXPECT_EQ(body,
              (std::vector<std::string>{
                  "STATUS=Rows are different KEY=2", "column=name,value1='Bob',value2='Bobby'",
                  "STATUS=Rows are different KEY=3", "column=note,value1='(null)',value2='(null)'",
                  "STATUS=Row not in table 2 KEY=4", "STATUS=Row not in table 1 KEY=6"}))
        << join_lines(rpt);
    // Deletes first, then updates, then inserts: an insert the target
    // refuses is never followed by the delete of its key.
    EXPECT_EQ(file_lines(script), (std::vector<std::string>{
                                      "delete from " + tab(2, "emp") + " where id=6;",
                                      "update " + tab(2, "emp") + " set name='Bob' where id=2;",
                                      "update " + tab(2, "emp") + " set note='(null)' where id=3;",
                                      "insert into " + tab(2, "emp") +
                                          "(id, name, amount, born, note) values(4, 'Di', 40" +
                                          (db.pg ? ".00" : "") + ", '2002-02-02', 'it''s');"}));
    const read_outcome d = read_file(diff);
    EXPECT_FALSE(d.is_unicode);
    EXPECT_EQ(crlf_lines(d.text),
              (std::vector<std::string>{"2;0;0;Rows are different;", "3;0;0;Rows are different;",
                                        "4;0;0;Row not in table 2;", "6;0;0;Row not in table 1;"}));

    // The script makes side 2 like side 1.
    std::vector<std::string> sync;
    for (const std::string& l : file_lines(script)) sync.push_back(l.substr(0, l.size() - 1));
    ASSERT_EQ(run_on(2, sync), 0) << join_lines(script_lines());
    ASSERT_EQ(compare(sides + ",genscript=2"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 5 rows compared. 0 differences found. Rows read=(5,5).");
    // An empty script is not named.
    EXPECT_EQ(result.find("Resync script"), std::string::npos) << result;

    // With the debug trace on, one line times the run's phases.
    ASSERT_EQ(compare(sides, "--vyx options,debug=yes\n"), 0) << result;
    debug_on = false;
    const std::string trace = read_file(debug_file).text;
    const std::string n = "[0-9.E+-]+";
    EXPECT_TRUE(std::regex_search(
        trace, std::regex(";Compare Timing;Elapsed=" + n + " init=" + n + " fetch1=" + n +
                          " fetch1_proc=" + n + " fetch2=" + n + " fetch2_proc=" + n +
                          " compare=" + n + " file-write-report=" + n + " file-write-script=" + n +
                          " grid=" + n + " events=" + n + ";")))
        << trace;
}

std::string emp_sides(const datacomp_test& t) {
    return "tab1=" + t.tab(1, "emp") + ",pk1=(id),tab2=" + t.tab(2, "emp") + ",pk2=(id)";
}

TEST_P(datacomp_test, options_choose_rows_columns_and_outputs) {
    make_sides(emp_rows(1), emp_rows(2));
    const std::string sides = emp_sides(*this);
    struct row {
        std::string keys, counts;
    };
    const std::string q1 = "query1=(select id, name, amount, born, note from " + tab(1, "emp") +
                           " order by id),pk1=(id),tab2=" + tab(2, "emp") + ",pk2=(id)";
    const row rows[] = {
        {sides + ",filter1=(id < 5),filter2=(id < 5)",
         "4 rows compared. 3 differences found. Rows read=(4,3)."},
        // A column marked "*" is carried, not compared.
        {sides + ",cols1=(id,*name,amount,born,note),cols2=(id,*name,amount,born,note)",
         "6 rows compared. 3 differences found. Rows read=(5,5)."},
        {q1 + ",genscript=2", "6 rows compared. 4 differences found. Rows read=(5,5)."},
        // The next rows are fetched before the limit is tested where the
        // database does not apply it to the SELECT.
        {sides + ",maxrows=2", std::string("2 rows compared. 1 difference found. Rows read=") +
                                   (db.pg ? "(3,3)." : "(2,2).")},
        {sides + ",maxdiffs=1", "2 rows compared. 1 difference found. Rows read=(3,3)."},
        {sides + ",showdiff=y,twopass=y,gendiff=y",
         "6 rows compared. 4 differences found. Rows read=(5,5)."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.keys);
        ASSERT_EQ(compare(r.keys), 0) << result;
        EXPECT_EQ(count_line(result), "Compare completed. " + r.counts) << result;
    }
    // The two-pass run re-read the differing rows and says so.
    std::vector<std::string> rpt = file_lines(report);
    EXPECT_NE(std::find(rpt.begin(), rpt.end(), "Number of rows which now compare OK: 0"),
              rpt.end())
        << join_lines(rpt);

    // Side 1 made like side 2, each statement kind in a file of its own too.
    const std::string u = dir_.file("u.sql"), i = dir_.file("i.sql"), d = dir_.file("d.sql");
    ASSERT_EQ(compare(sides + ",genscript=1,genfileU=" + u + ",genfileI=" + i + ",genfileD=" + d),
              0)
        << result;
    const std::string t1 = tab(1, "emp");
    EXPECT_EQ(file_lines(u),
              (std::vector<std::string>{"update " + t1 + " set name='Bobby' where id=2;",
                                        "update " + t1 + " set note=NULL where id=3;"}));
    EXPECT_EQ(file_lines(d), (std::vector<std::string>{"delete from " + t1 + " where id=4;"}));
    ASSERT_EQ(file_lines(i).size(), 1u);
    EXPECT_EQ(file_lines(i)[0].rfind(
                  "insert into " + t1 + "(id, name, amount, born, note) values(6, 'Fay', 60", 0),
              0u);
    EXPECT_EQ(file_lines(script).size(), 4u);
}

TEST_P(datacomp_test, keys_compare_exactly_and_in_the_database_order) {
    const std::string ddl =
        "create table {T}k (code varchar(10) not null, big bigint not null, "
        "amount decimal(20,4), stamp timestamp, primary key (code, big))";
    make_sides({ddl,
                "insert into {T}k values ('a',9007199254740992,2,'2004-01-01 00:00:00'), "
                "('a',9007199254740993,1.5,'2004-01-01 12:30:00'), ('b',5,3,NULL)"},
               {ddl,
                "insert into {T}k values ('a',9007199254740993,1.50,'2004-01-01 "
                "12:30:00.000000'), ('b',5,3.0000,NULL), ('b',6,1,NULL)"});
    const std::string keys =
        "tab1=" + tab(1, "k") + ",pk1=(code,big),tab2=" + tab(2, "k") + ",pk2=(code,big)";
    ASSERT_EQ(compare(keys), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 4 rows compared. 2 differences found. Rows read=(3,3).");
    std::vector<std::string> status;
    for (const std::string& l : file_lines(report))
        if (l.rfind("STATUS=", 0) == 0) status.push_back(l);
    EXPECT_EQ(status, (std::vector<std::string>{"STATUS=Row not in table 2 KEY=a+9007199254740992",
                                                "STATUS=Row not in table 1 KEY=b+6"}));

    // A character key the database sorts with case while the compare
    // ignores it: the compare says so and sorts that side's rows itself,
    // which pair without regard to case.
    const std::string cddl = "create table {T}c (code varchar(10) not null primary key, v integer)";
    make_sides({cddl, "insert into {T}c values ('B',1), ('a',2)"},
               {cddl, "insert into {T}c values ('A',2), ('b',1)"});
    const std::string ckeys =
        "tab1=" + tab(1, "c") + ",pk1=(code),tab2=" + tab(2, "c") + ",pk2=(code),genscript=2";
    ASSERT_EQ(compare(ckeys), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 2 rows compared. 0 differences found. Rows read=(2,2).");
    const std::string note = "The rows of " + tab(1, "c") + " in database " + db.dbs1 +
                             " do not come in the compare's key order (key a follows key B): the "
                             "compare read them again and sorted them itself";
    EXPECT_NE(result.find(note), std::string::npos) << result;
    const std::string rpt = read_file(report).text;
    EXPECT_NE(rpt.find(note), std::string::npos) << rpt;
    // The first rows of each side's own order are not one set of keys:
    // stopped, before any script is written.
    std::filesystem::remove(script);
    EXPECT_EQ(compare(ckeys + ",maxrows=5"), 8);
    EXPECT_NE(result.find("maxrows reads only the first rows of each side): no script is written"),
              std::string::npos)
        << result;
    EXPECT_FALSE(std::filesystem::exists(script));
    // Ordered as the compare orders, the rows pair without regard to case.
    ASSERT_EQ(compare(ckeys + ",orderby1=\"upper(:)\",orderby2=\"upper(:)\""), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 2 rows compared. 0 differences found. Rows read=(2,2).");
    // With case, the database's order is the compare's.
    ASSERT_EQ(compare(ckeys + ",case=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 4 rows compared. 4 differences found. Rows read=(2,2).");
}

TEST_P(datacomp_test, second_pass_reports_only_rows_that_still_differ) {
    const std::string ddl = "create table {T}d (day date not null primary key, v integer)";
    make_sides({ddl,
                "insert into {T}d values ('2004-01-01',1), ('2004-01-02',2), "
                "('2004-01-03',3), ('2004-01-04',4)"},
               {ddl,
                "insert into {T}d values ('2004-01-01',9), ('2004-01-02',9), "
                "('2004-01-04',4), ('2004-01-05',5)"});
    const std::string keys =
        "tab1=" + tab(1, "d") + ",pk1=(day),tab2=" + tab(2, "d") + ",pk2=(day)";
    ASSERT_EQ(compare(keys + ",gendiff=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 5 rows compared. 4 differences found. Rows read=(4,4).");
    // Between the passes: one row mended, one deleted from both sides.
    ASSERT_EQ(run_on(1, {"delete from {T}d where day = '2004-01-03'"}), 0);
    ASSERT_EQ(run_on(2, {"update {T}d set v = 1 where day = '2004-01-01'",
                         "delete from {T}d where day = '2004-01-05'"}),
              0);
    ASSERT_EQ(run_on(1, {"insert into {T}d values ('2004-01-05',5)"}), 0);
    const std::string diff2 = dir_.file("diff2.txt");
    ASSERT_EQ(
        compare(keys + ",genscript=2,diff_file_in=" + diff + ",diff_file=" + diff2 + ",gendiff=y"),
        0)
        << result;
    EXPECT_NE(result.find("Difference file has been written to " + diff2), std::string::npos);
    std::vector<std::string> rpt = file_lines(report);
    std::vector<std::string> status;
    for (const std::string& l : rpt)
        if (l.rfind("STATUS=", 0) == 0 || l.rfind("Number of rows", 0) == 0 ||
            l.rfind("***Warning", 0) == 0)
            status.push_back(l.substr(0, 60));
    EXPECT_EQ(status, (std::vector<std::string>{
                          "STATUS=Rows are different KEY=2004-01-02",
                          "STATUS=Row not in either table KEY=2004-01-03",
                          "STATUS=Row not in table 2 KEY=2004-01-05",
                          "Number of rows which now compare OK: 1",
                          "***Warning: 1 rows were not present in either table. This is"}))
        << join_lines(rpt);
    EXPECT_EQ(crlf_lines(read_file(diff2).text),
              (std::vector<std::string>{"2004-01-02;0;0;Rows are different;",
                                        "2004-01-03;0;0;Row not in either table;",
                                        "2004-01-05;0;0;Row not in table 2;"}));
    EXPECT_EQ(file_lines(script).size(), 2u) << join_lines(file_lines(script));

    // A second pass that cannot read its rows says it failed, not that it
    // is complete.
    test::write_file_bytes(diff2, "2004-01-02,2004-01-03;0;0;Rows are different;");
    EXPECT_EQ(compare(keys + ",diff_file_in=" + diff2 + ",diff_file=" + diff), 8);
    EXPECT_NE(read_file(report).text.find("Compare 2nd pass failed. Rows Read=1."),
              std::string::npos)
        << read_file(report).text;
}

TEST_P(datacomp_test, a_failed_compare_is_no_success_and_leaves_no_script) {
    make_sides(emp_rows(1), emp_rows(2));
    const std::string sides = emp_sides(*this);
    test::write_file_bytes(script, "old script");
    const std::string folder = dir_.file("folder");
    std::filesystem::create_directory(folder);
    struct row {
        std::string keys, message;
    };
    const row rows[] = {
        {sides + ",genscript=2,rptfile=" + folder,
         "Report file " + folder + " cannot be written: it is a folder, not a file"},
        {sides + ",genscript=2,gendiff=y,diff_file=" + folder,
         "Difference file " + folder + " cannot be written: it is a folder, not a file"},
        {"tab1=" + tab(1, "emp") + ",pk1=(id),tab2=" + tab(2, "nosuch") + ",pk2=(id),genscript=2",
         "Cannot find table " + tab(2, "nosuch") + " in database "},
        {sides + ",pk2=(nosuch),genscript=2", "Cannot find PK column nosuch in table "},
        {sides + ",pk2=(id,name),genscript=2",
         "The tables have a different number of primary key columns specified"},
        {sides + ",genscript=2,twopass=y",
         "Two-pass mode needs the difference file: turn on gendiff"},
        {"query1=(select * from " + tab(1, "emp") + "),pk1=(id)," +
             sides.substr(sides.find(",tab2") + 1) + ",genscript=1",
         "A synchronisation script cannot change a query: side 1 must be a table"},
        {sides + ",maxrows=3000000000,genscript=2", "Invalid value for maxrows: 3000000000"},
        {sides + ",genscript=2,bogus=1", "Unknown parameter: bogus"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.keys);
        EXPECT_EQ(compare(r.keys), 8);
        EXPECT_NE(join_lines(script_lines()).find(r.message), std::string::npos)
            << join_lines(script_lines());
        EXPECT_EQ(result.find("has been written"), std::string::npos) << result;
        EXPECT_EQ(read_file(script).text, "old script");
    }
}

TEST_P(datacomp_test, long_values_compare_whole_and_are_scripted_as_files_the_script_names) {
    const std::string ddl = std::string("create table {T}l (id integer not null primary key, b ") +
                            (db.pg ? "bytea" : "longvarbinary") + ")";
    auto bytes = [&](const std::string& hex) {
        return db.pg ? "decode('" + hex + "','hex')" : "x'" + hex + "'";
    };
    // Beyond the 10000 bytes a bound column holds, the values differ.
    const std::string big(30000, 'a');
    make_sides(
        {ddl, "insert into {T}l values (1," + bytes("0102") + "), (2," + bytes(big + "01") +
                  "), (3," + bytes("ff") + ")"},
        {ddl, "insert into {T}l values (1," + bytes("0102") + "), (2," + bytes(big + "02") + ")"});
    const std::string keys =
        "tab1=" + tab(1, "l") + ",pk1=(id),tab2=" + tab(2, "l") + ",pk2=(id),blobs=y";
    ASSERT_EQ(compare(keys), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 3 rows compared. 2 differences found. Rows read=(3,2).");
    EXPECT_NE(read_file(report).text.find("Files are different at byte 15001"), std::string::npos)
        << read_file(report).text;
    // Bytes kept in a file are written whole, as the target's own literal
    // of bytes (bound from the file, they reached SQLite as text); never the
    // file's name as the value.
    ASSERT_EQ(compare(keys + ",genscript=2"), 0) << result;
    const std::vector<std::string> lines = file_lines(script);
    ASSERT_EQ(lines.size(), 2u) << join_lines(lines);
    std::string big_hex;
    for (int i = 0; i < 15000; ++i) big_hex += "AA";
    EXPECT_EQ(lines[0],
              "update " + tab(2, "l") + " set b=" +
                  (db.pg ? "decode('" + big_hex + "01', 'hex')" : "X'" + big_hex + "01'") +
                  " where id=2;");
    EXPECT_EQ(lines[1], "insert into " + tab(2, "l") + "(id, b) values(3, " +
                            (db.pg ? "decode('FF', 'hex')" : "X'FF'") + ");");
    std::vector<std::string> sync;
    for (const std::string& l : lines) sync.push_back(l.substr(0, l.size() - 1));
    ASSERT_EQ(run_on(2, sync), 0) << join_lines(script_lines());
    ASSERT_EQ(compare(keys), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 3 rows compared. 0 differences found. Rows read=(3,3).");

    // SQLite describes a BLOB column as binary of no long type: values of
    // 20,000 bytes that differ only in their last byte still differ.
    if (db.pg) return;
    const std::string blob_ddl = "create table {T}lb (id integer not null primary key, b blob)";
    const std::string same(39998, 'b');
    make_sides({blob_ddl, "insert into {T}lb values (1, x'" + same + "01')"},
               {blob_ddl, "insert into {T}lb values (1, x'" + same + "02')"});
    ASSERT_EQ(
        compare("tab1=" + tab(1, "lb") + ",pk1=(id),tab2=" + tab(2, "lb") + ",pk2=(id),blobs=y"), 0)
        << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 1 row compared. 1 difference found. Rows read=(1,1).");
    const std::string text = read_file(report).text;
    EXPECT_NE(text.find("STATUS=Rows are different KEY=1"), std::string::npos) << text;
}

// Presses Abort once the compare reads its rows: its statements are open on
// the first side's connection and none is running (a pump while the script
// file is read, or while a statement runs, comes before that).
struct abort_while_merging : test_host {
    void pump_events() override {
        ++pumps;
        if (!query_running && conn_in_use(1) && conns[1].stmt_active) abort_flag = true;
    }
};

TEST_P(datacomp_test, an_aborted_compare_fails_and_says_where_it_stopped) {
    const std::string ddl = "create table {T}n (id integer not null primary key, v integer)";
    const std::string fill =
        db.pg ? "insert into {T}n select i, i from generate_series(1, 300) i"
              : "insert into {T}n with recursive c(i) as (select 1 union all select i + 1 from c "
                "where i < 300) select i, i from c";
    make_sides({ddl, fill}, {ddl, fill, "update {T}n set v = 0"});
    test::write_file_bytes(script, "old script");
    abort_while_merging host;
    {
        scoped_host in(host);
        EXPECT_EQ(compare("tab1=" + tab(1, "n") + ",pk1=(id),tab2=" + tab(2, "n") +
                          ",pk2=(id),genscript=2"),
                  8);
    }
    EXPECT_GT(host.pumps, 0);
    EXPECT_NE(result.find("Compare aborted after "), std::string::npos) << result;
    EXPECT_EQ(read_file(script).text, "old script");
    // The old script stayed without a word: the log and the report say so.
    const std::string kept = "Not written, as the compare did not complete: " + script +
                             " (a file of that name from an earlier run is as it was)";
    EXPECT_NE(result.find(kept), std::string::npos) << result;
    const std::string rpt = read_file(report).text;
    EXPECT_NE(rpt.find("Compare aborted after "), std::string::npos) << rpt;
    EXPECT_NE(rpt.find(kept), std::string::npos) << rpt;
}

TEST_P(datacomp_test, a_connection_ended_by_the_server_fails_the_compare) {
    if (!db.pg) GTEST_SKIP() << "a server that ends the session: PostgreSQL only";
    // The session ends at key 15000, past the rows that describing the
    // query reads (one fetch block).
    const std::string ddl = "create table {T}n (id integer not null primary key, v integer)";
    const std::string fill = "insert into {T}n select i, i from generate_series(1, 20000) i";
    make_sides({ddl, fill,
                "create function {T}stop_at(i integer) returns integer as $$ begin "
                "if i = 15000 then perform pg_terminate_backend(pg_backend_pid()); end if; "
                "return i; end $$ language plpgsql"},
               {ddl, fill, "update {T}n set v = 0 where id % 1000 = 0"});
    test::write_file_bytes(script, "old script");
    EXPECT_EQ(compare("query1=(select " + tab(1, "stop_at") + "(t.id) as id, t.v from " +
                      tab(1, "n") + " t order by t.id),pk1=(id),tab2=" + tab(2, "n") +
                      ",pk2=(id),genscript=2,gendiff=y"),
              8);
    EXPECT_EQ(result.find("Compare completed"), std::string::npos) << result;
    EXPECT_NE(result.find("Error fetching data for "), std::string::npos) << result;
    EXPECT_NE(result.find("Compare stopped after 1"), std::string::npos) << result;
    EXPECT_EQ(read_file(script).text, "old script");
    EXPECT_FALSE(std::filesystem::exists(diff));
    EXPECT_NE(read_file(report).text.find("Compare stopped after "), std::string::npos);
}

// With the default options texts compare without regard to case, and a
// script "to make table 2 the same as table 1" left 'Y' where table 1
// holds 'y'. The report and the count keep the case-blind verdict and the
// report's head says how texts were compared; the script also sets the
// texts that differ only in case, in one pass and in two, so that side 2
// then compares the same even with case on.
TEST_P(datacomp_test, a_resync_script_makes_texts_that_differ_only_in_case_the_same) {
    const std::string ddl =
        "create table {T}people (id integer not null primary key, name varchar(20), "
        "note varchar(20))";
    const std::string side2 =
        "insert into {T}people values (1, 'Y', 'a'), (2, 'same', 'X'), "
        "(3, 'bob', 'q'), (4, 'same', 'same')";
    make_sides({ddl,
                "insert into {T}people values (1, 'y', 'a'), (2, 'same', 'x'), "
                "(3, 'Bob', 'z'), (4, 'same', 'same')"},
               {ddl, side2});
    const std::string sides =
        "tab1=" + tab(1, "people") + ",pk1=(id),tab2=" + tab(2, "people") + ",pk2=(id)";
    const std::string t2 = tab(2, "people");
    const std::vector<std::string> expected_script = {
        "update " + t2 + " set name='y' where id=1;", "update " + t2 + " set note='x' where id=2;",
        "update " + t2 + " set name='Bob', note='z' where id=3;"};
    for (const std::string& mode : {std::string(), std::string(",twopass=y")}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(run_on(2, {"delete from {T}people", side2}), 0);
        ASSERT_EQ(compare(sides + ",genscript=2,gendiff=y" + mode), 0) << result;
        if (mode.empty()) {
            EXPECT_EQ(count_line(result),
                      "Compare completed. 4 rows compared. 1 difference found. Rows read=(4,4).");
        }
        std::vector<std::string> status;
        bool said = false;
        for (const std::string& l : file_lines(report)) {
            if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0) status.push_back(l);
            said |= l ==
                    "Texts are compared without regard to case; the script also makes "
                    "texts that differ only in case the same";
        }
        EXPECT_TRUE(said) << join_lines(file_lines(report));
        EXPECT_EQ(status, (std::vector<std::string>{"STATUS=Rows are different KEY=3",
                                                    "column=note,value1='z',value2='q'"}));
        EXPECT_EQ(file_lines(script), expected_script);
    }
    std::vector<std::string> sync;
    for (const std::string& l : file_lines(script)) sync.push_back(l.substr(0, l.size() - 1));
    ASSERT_EQ(run_on(2, sync), 0) << join_lines(script_lines());
    ASSERT_EQ(compare(sides + ",case=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 4 rows compared. 0 differences found. Rows read=(4,4).");
    for (const std::string& l : file_lines(report)) {
        if (l.rfind("Texts are compared", 0) == 0) {
            EXPECT_EQ(l, "Texts are compared with regard to case");
        }
    }
}

// Keys with blanks at their ends or with text like the difference file's
// own tags were read back from it changed, so the second pass found those
// rows in neither table and the script left them unmended. Each comes back
// whole; the script, run by the side's own client, makes side 2 the same.
TEST_P(datacomp_test, the_second_pass_finds_every_key_the_first_pass_wrote) {
    const std::vector<std::string> keys = {" lead", "trail ", "  ",    "<c>",
                                           "a<s>b", "<null>", "<lt>x", "x<b>y<cr>"};
    const std::string ddl =
        "create table {T}tagged (k varchar(20) not null primary key, v integer)";
    std::string rows1, rows2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        rows1 += (i ? ", ('" : "('") + keys[i] + "', " + n + ")";
        rows2 += (i ? ", ('" : "('") + keys[i] + "', " + n + "0)";
    }
    make_sides({ddl, "insert into {T}tagged values " + rows1},
               {ddl, "insert into {T}tagged values " + rows2});
    const std::string sides =
        "tab1=" + tab(1, "tagged") + ",pk1=(k),tab2=" + tab(2, "tagged") + ",pk2=(k)";
    ASSERT_EQ(compare(sides + ",twopass=y,gendiff=y,genscript=2"), 0) << result;
    std::set<std::string> found;
    for (const std::string& l : file_lines(report))
        if (l.rfind("STATUS=", 0) == 0) found.insert(l);
    std::set<std::string> expected;
    for (const std::string& k : keys) expected.insert("STATUS=Rows are different KEY=" + k);
    EXPECT_EQ(found, expected) << join_lines(file_lines(report));
    native_apply(db.conn_strs.back(), script);
    ASSERT_EQ(compare(sides), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 8 rows compared. 0 differences found. Rows read=(8,8).")
        << join_lines(file_lines(report));
}

// SQLite reads some doubles from no decimal text (a REAL between 4e-308
// and 8e-292, written by sqlite3 here as a product of a double it reads
// exactly and 2^-64): a key that holds one was not found by the second
// pass's "k = ?" with the key's text, and the script's statements wrote and
// looked for a neighbour, so that side 2 stayed different after it ran.
// Each row is found, and the script, run by sqlite3, makes side 2 the same.
TEST_P(datacomp_test, sqlite_reals_no_decimal_text_reaches_are_found_and_scripted_exactly) {
    if (db.pg) GTEST_SKIP() << "SQLite's reading of REAL literals";
    const std::string half = "*5.42101086242752217003726400434970855712890625e-20)";
    const std::string a = "(7.3793185900951955e-289" + half, b = "(-6.0994214239353404e-288" + half,
                      c = "(2.265816916281828e-274" + half;
    const std::string ddl = "create table {T}reals (k real not null primary key, v real)";
    make_sides({ddl, "insert into {T}reals values (" + a + ", " + b + "), (" + b + ", 1.5), (" + c +
                         ", " + a + ")"},
               {ddl, "insert into {T}reals values (" + a + ", 2.5), (" + b + ", 1.5)"});
    const std::string sides =
        "tab1=" + tab(1, "reals") + ",pk1=(k),tab2=" + tab(2, "reals") + ",pk2=(k)";
    ASSERT_EQ(compare(sides + ",twopass=y,gendiff=y,genscript=2"), 0) << result;
    std::vector<std::string> status;
    for (const std::string& l : file_lines(report))
        if (l.rfind("STATUS=", 0) == 0) status.push_back(l.substr(0, l.find(" KEY=")));
    EXPECT_EQ(status,
              (std::vector<std::string>{"STATUS=Rows are different", "STATUS=Row not in table 2"}))
        << join_lines(file_lines(report));
    native_apply(db.conn_strs.back(), script);
    ASSERT_EQ(compare(sides), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 3 rows compared. 0 differences found. Rows read=(3,3).")
        << join_lines(file_lines(report)) << join_lines(file_lines(script));
    const std::string bytes =
        "select hex(ieee754_to_blob(k)) || ' ' || hex(ieee754_to_blob(v)) from {T}reals order by k";
    EXPECT_EQ(native_query(db.conn_strs.back(), side_text(2, bytes)),
              native_query(db.conn_strs.front(), side_text(1, bytes)));
}

// SQLite keeps a value of any class in a column declared BLOB, BOOLEAN,
// DATE, DATETIME, NUMERIC, DECIMAL or INTEGER, a text or a blob in one
// declared REAL and a blob in one declared TEXT or CHAR (sqlite_affinity_table).
// Side 2 holds each row's values moved one row on (42 where side 1 has '42', a
// blob where it has the blob's text), lacks the last row and has one more:
// every row differs; the resync script, run by sqlite3, makes side 2 hold
// every value of side 1 of its class, and a second compare finds none.
TEST_P(datacomp_test, sqlite_values_of_another_class_than_their_column_are_scripted_as_such) {
    if (db.pg) GTEST_SKIP() << "SQLite's storage classes";
    const type_table t = sqlite_affinity_table();
    std::string ddl = "create table {T}af (id integer primary key";
    for (const typed_column& c : t.columns) ddl += ", " + c.name + " " + c.type;
    ddl += ")";
    const std::vector<std::string>& values = sqlite_affinity_values();
    std::vector<std::string> side1 = {ddl}, side2 = {ddl};
    for (std::size_t r = 0; r <= values.size(); ++r) {
        std::string row = std::to_string(r + 1);
        for (std::size_t c = 0; c + 1 < t.columns.size(); ++c)
            row += ", " + values[(r + 1) % values.size()];
        if (r + 1 < values.size() || r == values.size())
            side2.push_back("insert into {T}af values (" + row + ", 'r" + std::to_string(r + 1) +
                            "')");
    }
    for (const std::string& r : t.rows) side1.push_back("insert into {T}af values (" + r + ")");
    make_sides(side1, side2);
    const std::string sides =
        "tab1=" + tab(1, "af") + ",pk1=(id),tab2=" + tab(2, "af") + ",pk2=(id)";
    ASSERT_EQ(compare(sides + ",genscript=2"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 9 rows compared. 9 differences found. Rows read=(8,8).")
        << join_lines(file_lines(report));
    native_apply(db.conn_strs.back(), script);
    ASSERT_EQ(compare(sides), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 8 rows compared. 0 differences found. Rows read=(8,8).")
        << join_lines(file_lines(report)) << join_lines(file_lines(script));
    const std::string shown = shown_values_query(t, dbms::sqlite, "af", {});
    EXPECT_EQ(
        native_query(db.conn_strs.back(), side_text(2, replace_all(shown, "\"af\"", "{T}af"))),
        native_query(db.conn_strs.front(), side_text(1, replace_all(shown, "\"af\"", "{T}af"))))
        << join_lines(file_lines(script));
}

// A key column that holds a NULL: the script's statement for that row said
// "k=NULL", which finds no row, so side 2 stayed different after it ran; the
// second pass read the row again by "k = ?", which no NULL matches either,
// and reported a row that both sides hold as "Row not in either table".
// Keys of one column and of two, each part NULL in some row, in one pass
// and in two; the script, run by the side's own client, makes side 2 the
// same.
TEST_P(datacomp_test, a_null_key_value_is_found_by_the_script_and_the_second_pass) {
    struct null_key_case {
        std::string columns, pk, rows1, rows2;
        int rows, differences;
    };
    const null_key_case cases[] = {
        {"k varchar(5), v integer", "k", "('a', 1), (NULL, 2)", "('a', 1), (NULL, 3)", 2, 1},
        {"k varchar(5), j integer, v integer", "k,j",
         "('a', 1, 1), (NULL, 1, 2), ('b', NULL, 3), (NULL, NULL, 4), (NULL, 2, 5)",
         "('a', 1, 1), (NULL, 1, 3), ('b', NULL, 4), (NULL, NULL, 5), (NULL, 2, 5)", 5, 3},
    };
    int tables = 0;
    for (const null_key_case& c : cases) {
        for (const std::string mode : {"", ",twopass=y,gendiff=y"}) {
            SCOPED_TRACE(c.pk + mode);
            const std::string t = "nk" + std::to_string(++tables);
            const std::string ddl = "create table {T}" + t + " (" + c.columns + ")";
            make_sides({ddl, "insert into {T}" + t + " values " + c.rows1},
                       {ddl, "insert into {T}" + t + " values " + c.rows2});
            const std::string sides = "tab1=" + tab(1, t) + ",pk1=(" + c.pk +
                                      "),tab2=" + tab(2, t) + ",pk2=(" + c.pk + ")";
            const std::string n = std::to_string(c.rows);
            ASSERT_EQ(compare(sides + ",genscript=2" + mode), 0) << result;
            EXPECT_EQ(count_line(result),
                      "Compare completed. " + n + " rows compared. " +
                          std::to_string(c.differences) +
                          (c.differences == 1 ? " difference" : " differences") +
                          " found. Rows read=(" + n + "," + n + ").")
                << join_lines(file_lines(report));
            const std::string rpt = read_file(report).text;
            EXPECT_EQ(rpt.find("Row not in either table"), std::string::npos) << rpt;
            native_apply(db.conn_strs.back(), script);
            ASSERT_EQ(compare(sides), 0) << result;
            EXPECT_EQ(count_line(result), "Compare completed. " + n +
                                              " rows compared. 0 differences found. Rows read=(" +
                                              n + "," + n + ").")
                << join_lines(file_lines(script));
        }
    }
}

// A filter with "or" of its own: the second pass joined it to the key
// without parentheses, read another row than the one listed, and reported a
// row that still differs as now the same.
TEST_P(datacomp_test, the_second_pass_reads_the_listed_row_whatever_the_filter) {
    const std::string ddl = "create table {T}fo (k integer not null primary key, v integer)";
    make_sides({ddl, "insert into {T}fo values (1, 1), (2, 2), (3, -9)"},
               {ddl, "insert into {T}fo values (1, 1), (2, 20), (3, -90)"});
    const std::string sides = "tab1=" + tab(1, "fo") + ",pk1=(k),tab2=" + tab(2, "fo") +
                              ",pk2=(k),filter1=(v > 0 or v < -5),filter2=(v > 0 or v < -5)";
    ASSERT_EQ(compare(sides + ",twopass=y,gendiff=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 3 rows compared. 2 differences found. Rows read=(3,3).")
        << join_lines(file_lines(report));
}

// The resync script, the report and the difference file were UTF-16LE with
// a mark: psql refused the script ("invalid byte sequence for encoding
// UTF8: 0xff"). They are UTF-8 without a mark, and psql runs the script.
TEST_P(datacomp_test, the_resync_script_runs_in_psql_and_every_file_is_utf8) {
    const std::string ddl =
        "create table {T}names (id integer not null primary key, name varchar(20))";
    make_sides({ddl, "insert into {T}names values (1, 'Zoë'), (2, 'Ünal €'), (3, 'same')"},
               {ddl, "insert into {T}names values (1, 'Zoe'), (3, 'same'), (4, 'Łukasz')"});
    const std::string sides =
        "tab1=" + tab(1, "names") + ",pk1=(id),tab2=" + tab(2, "names") + ",pk2=(id)";
    ASSERT_EQ(compare(sides + ",genscript=2,gendiff=y"), 0) << result;
    for (const std::string& file : {script, report, diff}) {
        SCOPED_TRACE(file);
        const std::string bytes = read_file_bytes(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE");
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_TRUE(is_valid_utf8(bytes));
    }
    EXPECT_NE(read_file_bytes(script).find("'Zoë'"), std::string::npos);
    if (!db.pg) return;

    // The side-2 database, reached as the psql user reaches it.
    const std::string cs = db.conn_strs.back();
    auto value = [&cs](const std::string& key) {
        const std::size_t at = cs.find(key + "=");
        const std::size_t from = at + key.size() + 1;
        return cs.substr(from, cs.find(';', from) - from);
    };
    const int code =
        run_program(pg_client_program("psql"),
                    {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", value("Server"), "-p",
                     value("Port"), "-U", value("Uid"), "-d", value("Database"), "-f", script},
                    {{"PGPASSWORD", value("Pwd")}, {"PGCLIENTENCODING", "UTF8"}});
    ASSERT_EQ(code, 0);
    ASSERT_EQ(compare(sides), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 3 rows compared. 0 differences found. Rows read=(3,3).")
        << result;
}

namespace {

// A table of SQLite whose column v holds values of the kinds its declared
// type and the table's options let it hold: each row's key, its value on
// side 1 and on side 2 (SQL; "-" where the side lacks the row), and the
// keys whose rows differ.
struct stored_values_case {
    std::string table, columns;
    std::vector<std::array<std::string, 3>> rows;
    std::string differing;
};

// The parts of text cut at each sep (none when text is empty).
std::vector<std::string> parts_of(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

const stored_values_case stored_values_cases[] = {
    // A rowid alias holds integers only.
    {"rowid_alias",
     "(id integer primary key, v real)",
     {{"9007199254740993", "1.5", "-"},
      {"9007199254740992", "-", "1.5"},
      {"1", "0.30000000000000004", "0.3"},
      {"2", "1e308", "1e308"},
      {"3", "-0.0", "-0.0"},
      {"4", "4.9e-324", "4.9e-324"},
      {"5", "4.9e-324", "9.9e-324"},
      {"6", "2.2250738585072014e-308", "2.225073858507201e-308"},
      {"7", "NULL", "NULL"},
      {"8", "NULL", "1.0"},
      {"9", "-85.83333333333333", "-85.8333333333333"},
      {"10", "7", "7.0"}},
     "1 5 6 8 9 9007199254740992 9007199254740993"},
    // The key of a WITHOUT ROWID table is an ordinary column, here holding
    // REALs; a text column turns numbers into texts.
    {"without_rowid",
     "(id integer primary key, v varchar(30)) without rowid",
     {{"1", "'1.5'", "1.5"},
      {"1.5", "'a'", "'a'"},
      {"2.5", "'x'", "-"},
      {"2.5000000000000004", "-", "'x'"},
      {"3", "x'31'", "'1'"},
      {"4", "char(1) || 'i5'", "char(1) || 'i5'"},
      {"5", "char(1) || 'i5'", "5"},
      {"6", "'1.50000000000000000000e+00'", "'1.5'"},
      {"7", "x'0001ff'", "x'0001ff'"}},
     "2.5 2.5000000000000004 3 5 6"},
    // A STRICT table's columns hold their type or NULL; ANY holds anything.
    {"strict_int",
     "(id integer primary key, v int) strict",
     {{"1", "9007199254740993", "9007199254740992"}, {"2", "-5", "-5"}, {"3", "NULL", "0"}},
     "1 3"},
    {"strict_real",
     "(id integer primary key, v real) strict",
     {{"1", "0.1", "0.1"},
      {"2", "1.7976931348623157e308", "1.7976931348623155e308"},
      {"3", "5", "5.0"},
      {"4", "4.9e-324", "0.0"}},
     "2 4"},
    {"strict_text",
     "(id integer primary key, v text) strict",
     {{"1", "'1.5'", "'1.50'"}, {"2", "char(1) || 'x'", "char(1) || 'x'"}, {"3", "''", "NULL"}},
     "1 3"},
    {"strict_blob",
     "(id integer primary key, v blob) strict",
     {{"1", "x'00'", "x'0000'"}, {"2", "x'ff'", "x'ff'"}},
     "1"},
    {"strict_any",
     "(id integer primary key, v any) strict",
     {{"2", "x'31'", "'1'"},
      {"3", "0.30000000000000004", "0.3"},
      {"4", "'1.50000000000000000000e+00'", "1.5"},
      {"5", "5", "5"}},
     "2 3 4"},
    // Plain tables: INTEGER and NUMERIC affinities keep REALs, texts that
    // are no numbers and blobs; no declared type keeps every kind.
    {"integer_affinity",
     "(id integer not null primary key, v integer)",
     {{"1", "1.5", "1.5"},
      {"2", "0.30000000000000004", "0.3"},
      {"3", "'abc'", "'abc'"},
      {"4", "x'01'", "x'02'"},
      {"5", "9007199254740993", "9007199254740992"},
      {"6", "'1.5x'", "1.5"}},
     "2 4 5 6"},
    {"numeric_affinity",
     "(id integer not null primary key, v numeric(10,2))",
     {{"1", "1e308", "1e308"},
      {"2", "-0.5", "-0.5000000000000001"},
      {"3", "'n/a'", "'n/a'"},
      {"4", "x'6e2f61'", "'n/a'"}},
     "2 4"},
    // The first of SQLite's rules that a declared type meets gives the
    // affinity: "INT" before "CHAR", so this one keeps REALs.
    {"int_in_a_character_type",
     "(id integer not null primary key, v charint)",
     {{"1", "0.30000000000000004", "0.3"}, {"2", "5", "5"}, {"3", "'5'", "5"}},
     "1"},
    {"untyped",
     "(id integer not null primary key, v)",
     {{"1", "'1.50000000000000000000e+00'", "1.5"},
      {"2", "1.5", "1.5"},
      {"3", "'1.50000000000000000000e+00'", "'1.5'"},
      {"4", "x'41'", "'A'"},
      {"5", "2.5", "2.5"},
      {"6", "9007199254740993", "9007199254740992"}},
     "1 3 4 6"},
};

}  // namespace

// Each value is compared as SQLite holds it, whatever the column lets it
// hold: a table's catalog spares the tests for kinds a column cannot hold
// (a rowid alias, a STRICT table's types, a text column's texts), and the
// same rows read through a query, where every column may hold anything,
// give the same report. sqlite3 judges which rows differ.
TEST_P(datacomp_test, sqlite_values_compare_exactly_whatever_the_column_may_hold) {
    if (db.pg) GTEST_SKIP() << "SQLite's storage classes";
    for (const stored_values_case& c : stored_values_cases) {
        SCOPED_TRACE(c.table);
        std::array<std::vector<std::string>, 2> sides;
        for (int s = 0; s < 2; ++s) {
            auto& st = sides[static_cast<std::size_t>(s)];
            st.push_back("create table {T}" + c.table + " " + c.columns);
            for (const auto& r : c.rows)
                if (r[static_cast<std::size_t>(s) + 1] != "-")
                    st.push_back("insert into {T}" + c.table + " values (" + r[0] + ", " +
                                 r[static_cast<std::size_t>(s) + 1] + ")");
        }
        make_sides(sides[0], sides[1]);
        // sqlite3's view of each row: its value's class and exact value,
        // nothing where the side lacks the row.
        std::string view;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            view += (i ? " union all select " : "select ") + std::to_string(i) +
                    ", (select typeof(v) || ':' || case typeof(v) when 'real' then "
                    "printf('%!.20e', v) else quote(v) end from {T}" +
                    c.table + " where id = " + c.rows[i][0] + ")";
        std::array<std::vector<std::string>, 2> held;
        for (int s = 0; s < 2; ++s) {
            const std::string cs = db.conn_strs[std::min<std::size_t>(static_cast<std::size_t>(s),
                                                                      db.conn_strs.size() - 1)];
            held[static_cast<std::size_t>(s)] =
                parts_of(native_query(cs, side_text(s + 1, view)), '\n');
        }
        std::set<std::string> judged, expected;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            if (held[0].at(i) != held[1].at(i)) judged.insert(c.rows[i][0]);
        for (const std::string& k : parts_of(c.differing, ' ')) expected.insert(k);
        ASSERT_EQ(judged, expected) << join_lines(held[0]) << "\n" << join_lines(held[1]);

        std::array<std::vector<std::string>, 2> reports, diffs;
        const std::string table_sides =
            "tab1=" + tab(1, c.table) + ",pk1=(id),tab2=" + tab(2, c.table) + ",pk2=(id),gendiff=y";
        const std::string query_sides = "query1=(select * from " + tab(1, c.table) +
                                        " order by id),pk1=(id),query2=(select * from " +
                                        tab(2, c.table) + " order by id),pk2=(id),gendiff=y";
        for (const std::string& keys : {table_sides, query_sides}) {
            const std::size_t form = keys == table_sides ? 0 : 1;
            ASSERT_EQ(compare(keys), 0) << result;
            for (const std::string& l : file_lines(report))
                if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0)
                    reports[form].push_back(l);
            diffs[form] = file_lines(diff);
        }
        std::set<std::string> found;
        for (const std::string& l : diffs[0]) found.insert(l.substr(0, l.find(';')));
        EXPECT_EQ(found, expected) << join_lines(reports[0]);
        EXPECT_EQ(reports[0], reports[1]);
        EXPECT_EQ(diffs[0], diffs[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(sides, datacomp_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("two_connections")
                                            : std::string("one_connection");
                         });

}  // namespace vyx::test
