// Rows on their way out of a database and into another, on every driver,
// judged by the database's own client and by the files read back whole:
// rows wider than the grid's most columns, texts that read like the word
// for NULL, PostgreSQL batches with a Boolean column, data file lines that
// are not UTF-8, and SQLite texts holding a NUL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_read.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

class load_paths : public acceptance {
  protected:
    // The rows the database's own client prints for the query.
    std::string client(const std::string& sql) const { return native_query(conn, expand(sql)); }
    bool log_has(const std::string& text) const {
        return log_text().find(text) != std::string::npos;
    }
};

// More columns than the most a result shows (500 by default).
constexpr int wide_columns = 600;

std::string wide_value(int id, int column) {
    return std::to_string(id * 10000 + column);
}

// Exports and a load with TABCREATE kept the first 500 columns and said
// "2 rows written" and "Loaded OK=2".
TEST_F(load_paths, rows_wider_than_the_result_limit_keep_every_column) {
    std::string create = "create table wide (id integer primary key";
    for (int c = 2; c <= wide_columns; ++c) create += ", c" + std::to_string(c) + " integer";
    std::vector<std::string> statements = {drop("wide"), drop("wide_copy"), create + ")"};
    for (int id = 1; id <= 2; ++id) {
        std::string insert = "insert into wide values (" + std::to_string(id);
        for (int c = 2; c <= wide_columns; ++c) insert += ", " + wide_value(id, c);
        statements.push_back(insert + ")");
    }
    exec(statements);
    ASSERT_EQ(
        run(connect_line() + "--vyx export,file={DIR}wide.csv\n" +
            "select * from wide order by id;\n" + "--vyx export,type=excel,file={DIR}wide.xlsx\n" +
            "select * from wide order by id;\n" +
            "--vyx load,dbs={NAME},tab=wide_copy,source=table,fromtab=wide,fromdbs={NAME},"
            "tabcreate=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
        0)
        << log_text();

    const std::vector<std::string> lines = lines_of(bytes("wide.csv"));
    ASSERT_EQ(lines.size(), 3u) << bytes("wide.csv");
    std::string header = "id", row2 = "2";
    for (int c = 2; c <= wide_columns; ++c) {
        header += ",c" + std::to_string(c);
        row2 += "," + wide_value(2, c);
    }
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[2], row2);

    platform::xlsx_book book;
    std::string error;
    ASSERT_TRUE(platform::read_xlsx(file("wide.xlsx"), book, error)) << error;
    const platform::xlsx_sheet& sheet = book.sheets.at(0);
    ASSERT_EQ(sheet.rows.size(), 3u);
    ASSERT_EQ(sheet.rows[0].size(), static_cast<size_t>(wide_columns));
    EXPECT_EQ(sheet.rows[0].back().text, "c" + std::to_string(wide_columns));
    EXPECT_EQ(sheet.rows[2].back().number, std::stod(wide_value(2, wide_columns)));

    EXPECT_EQ(
        client("select id, c501, c" + std::to_string(wide_columns) + " from wide_copy order by id"),
        "1|" + wide_value(1, 501) + "|" + wide_value(1, wide_columns) + "\n2|" +
            wide_value(2, 501) + "|" + wide_value(2, wide_columns) + "\n")
        << log_text();
}

// A text equal to a word for NULL came back as NULL through the default
// export and the default load.
TEST_F(load_paths, texts_that_read_like_null_stay_texts_through_files) {
    const std::string columns = " (id integer primary key, t varchar(20))" + table_options();
    exec({drop("nw"), drop("nw_csv"), drop("nw_xlsx"), "create table nw" + columns,
          "create table nw_csv" + columns, "create table nw_xlsx" + columns,
          "insert into nw values (1, 'NULL')", "insert into nw values (2, '(null)')",
          "insert into nw values (3, NULL)", "insert into nw values (4, 'null')",
          "insert into nw values (5, 'x')"});
    ASSERT_EQ(
        run(connect_line() + "--vyx export,file={DIR}nw.csv\n" + "select * from nw order by id;\n" +
            "--vyx export,type=excel,file={DIR}nw.xlsx\n" + "select * from nw order by id;\n" +
            "--vyx load,dbs={NAME},tab=nw_csv,filename={DIR}nw.csv,fileheader=y,"
            "errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n" +
            "--vyx load,dbs={NAME},tab=nw_xlsx,source=excel,filename={DIR}nw.xlsx,"
            "sheet=Sheet1,fileheader=y,errorfile={DIR}err2.csv,reportfile={DIR}rep2.csv\n"),
        0)
        << log_text();
    for (const char* table : {"nw_csv", "nw_xlsx"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(client(std::string("select id from ") + table + " where t is null order by id"),
                  "3\n")
            << bytes("nw.csv");
        EXPECT_EQ(
            client(std::string("select id, t from ") + table + " where t is not null order by id"),
            "1|NULL\n2|(null)\n4|null\n5|x\n")
            << bytes("nw.csv");
    }
}

// psqlODBC dropped the connection at a multi-row INSERT of about 8,000
// markers with a Boolean column (batches of 1,000 rows of 8 columns): the
// rows were lost and the next LOAD said "Cannot find table".
TEST_F(load_paths, batches_with_a_boolean_column_load_whole) {
    const std::string columns =
        " (id integer primary key, b boolean, c3 integer, c4 varchar(20), c5 integer, "
        "c6 varchar(20), c7 integer, c8 varchar(20))" +
        table_options();
    exec({drop("bt"), "create table bt" + columns});
    std::string csv;
    for (int id = 1; id <= 2500; ++id) {
        const std::string n = std::to_string(id);
        csv += n + "," + (id % 3 == 0 ? "1" : "0") + "," + n + ",t" + n + "," + n + ",u" + n + "," +
               n + ",v" + n + "\r\n";
    }
    write_file_bytes(file("bt.csv"), csv);
    for (const char* commit : {"1000", "0"}) {
        SCOPED_TRACE(commit);
        exec({"delete from bt"});
        ASSERT_EQ(run(connect_line() +
                      "--vyx load,dbs={NAME},tab=bt,filename={DIR}bt.csv,"
                      "commitrows=" +
                      commit + ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
                  0)
            << log_text();
        EXPECT_TRUE(log_has("Loaded OK=2500.")) << log_text();
        EXPECT_EQ(client("select count(*), sum(case when b then 1 else 0 end), max(c8) from bt"),
                  "2500|833|v999\n")
            << log_text();
    }
}

// After the connection was lost, the directives after it said "Cannot find
// table ... in database" of a table that exists.
TEST_F(load_paths, a_load_after_the_connection_is_lost_says_so) {
    if (db != dbms::pg) GTEST_SKIP() << "a session that ends itself on the server";
    make_sample("order");
    write_file_bytes(file("in.csv"), "4,four,x\r\n");
    EXPECT_NE(run(connect_line() + "select pg_terminate_backend(pg_backend_pid());\n" +
                  "--vyx load,dbs={NAME},tab=order,filename={DIR}in.csv,"
                  "errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    EXPECT_FALSE(log_has("Cannot find table")) << log_text();
    EXPECT_TRUE(log_has("The connection to PostgreSQL Unicode is lost")) << log_text();
    EXPECT_EQ(client("select id from {Q:order} order by id"), "1\n2\n3\n");
}

// A line that is not UTF-8 was read again as Latin-1, value by value, and
// loaded without a word; CESU-8 the same way.
TEST_F(load_paths, a_line_that_is_not_utf8_is_refused_with_its_reason) {
    exec({drop("u8"), "create table u8 (id integer primary key, t varchar(40))" + table_options()});
    const std::string latin1 = "3,caf\xE9";
    const std::string cesu8 = "4,\xED\xA0\xBD\xED\xB8\x80";
    write_file_bytes(file("u8.csv"), "id,t\r\n2,caf\xC3\xA9\r\n" + latin1 + "\r\n" + cesu8 +
                                         "\r\n5,\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=u8,filename={DIR}u8.csv,"
                                   "fileheader=y,errorfile={DIR}err.csv,"
                                   "reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    EXPECT_EQ(client("select id, t from u8 order by id"), "2|caf\xC3\xA9\n5|\xF0\x9F\x98\x80\n");
    EXPECT_EQ(bytes("err.csv"), latin1 + "\r\n" + cesu8 + "\r\n");
    EXPECT_TRUE(log_has("Other error=2.")) << log_text();
    const std::string report = bytes("rep.csv");
    EXPECT_NE(report.find("Line 3 is not valid UTF-8 (byte 0xE9 at byte 6 of the line)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Line 4 is not valid UTF-8 (byte 0xED at byte 3 of the line)"),
              std::string::npos)
        << report;
}

// SQLite's driver reads a text only up to its first NUL: a load from such a
// table loaded the part before it. Each text arrives whole, in a text
// column and in one of no declared type.
TEST_F(load_paths, sqlite_texts_holding_a_nul_arrive_whole) {
    if (db != dbms::sqlite) GTEST_SKIP() << "the SQLite driver's limit";
    exec({drop("tn"), drop("tn_copy"), "create table tn (id integer primary key, t text, u)"});
    client(
        "insert into tn values (1, 'a' || char(0) || 'b', 'a' || char(0) || 'b'), (2, 'ok', 'ok'), "
        "(3, 'c' || char(0), char(0))");
    const std::string shown = "select id, hex(t), typeof(t), hex(u), typeof(u) from ";
    const std::string before = client(shown + "tn order by id");
    ASSERT_EQ(run(connect_line() +
                  "--vyx load,dbs={NAME},tab=tn_copy,source=table,fromtab=tn,fromdbs={NAME},"
                  "tabcreate=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    EXPECT_TRUE(log_has("Loaded OK=3. Dups rejected=0. Other error=0.")) << log_text();
    EXPECT_EQ(client(shown + "tn_copy order by id"), before);
}

}  // namespace
}  // namespace vyx::test
