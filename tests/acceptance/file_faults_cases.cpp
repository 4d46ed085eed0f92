// Faults of the files a job reads and writes, on every driver: an INSERT
// script names its table as the loader does (read back by the database's
// own client), a workbook cell whose shared string is missing is an
// error row with its reason, and a file that meets the file size limit or
// a full disk is an error of the run, not its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/file_size_limit.h"
#include "support/native_client.h"
#include "support/small_disk.h"
#include "support/workbook_parts.h"

namespace vyx::test {
namespace {

class file_faults : public acceptance {};

// insert_tab was written as typed: "Insert into order (...)" and "Insert
// into Price List (...)", which no database takes.
TEST_F(file_faults, an_insert_script_names_its_table_as_the_loader_does) {
    make_sample("order");
    for (const std::string& target : {std::string("order"), std::string("Price List")}) {
        SCOPED_TRACE(target);
        if (target != "order")
            exec({drop(target), "create table " + q(target) + " (id integer primary key, " +
                                    q("select") + " varchar(40), " + q("User Name") +
                                    " varchar(40))" + table_options()});
        ASSERT_EQ(
            run(connect_line() + "--vyx export,type=insert,filemode=replace,file={DIR}ins.sql," +
                "insert_tab=" + target + "\n" + select_all("order") + ";\n"),
            0)
            << log_text();
        exec({"delete from " + q(target)});
        ASSERT_NO_THROW(native_apply(conn, file("ins.sql"))) << bytes("ins.sql");
        EXPECT_EQ(rows(select_all(target)), sample_rows) << bytes("ins.sql");
    }
}

// A cell that names a shared string the workbook does not hold loaded as
// NULL, with no error row and no word of it.
TEST_F(file_faults, a_workbook_cell_whose_shared_string_is_missing_is_an_error_row) {
    exec({drop("Sheet Rows"), "create table " + q("Sheet Rows") + " (id integer primary key, " +
                                  q("select") + " varchar(40), " + q("User Name") +
                                  " varchar(40))" + table_options()});
    test::write_workbook_parts(
        file("book.xlsx"),
        test::sheet_part(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                         R"(<c r="C1" t="s"><v>2</v></c></row>)"
                         R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                         R"(<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="s"><v>99</v></c></row>)"
                         R"(<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="s"><v>4</v></c></row>)"),
        "<si><t>id</t></si><si><t>select</t></si><si><t>User Name</t></si>"
        "<si><t>one</t></si><si><t>three</t></si>");
    ASSERT_EQ(run(connect_line() +
                  "--vyx load,dbs={NAME},tab=Sheet Rows,source=excel,filename={DIR}book.xlsx,"
                  "sheet=Data,fileheader=y,errorfile={DIR}errors.csv,reportfile={DIR}report.csv\n"),
              0)
        << log_text();
    EXPECT_EQ(rows(select_all("Sheet Rows")), "1|one|(null)\n3|three|(null)\n");
    EXPECT_EQ(bytes("errors.csv"), "\"2\",,\r\n");
    EXPECT_NE(bytes("report.csv")
                  .find("Cell B3 of worksheet Data refers to shared string \"99\", "
                        "which the workbook does not hold (it holds 5)"),
              std::string::npos)
        << bytes("report.csv");
}

// A load told to empty its table first (del=y) emptied it, then failed on
// its source before the first row: the table was left empty. The delete
// now goes with the load's first commit, with a commit every so many rows
// (the default) or after every row; a load that reads no row still leaves
// the table empty.
TEST_F(file_faults, a_load_that_fails_before_its_first_row_leaves_the_table_as_it_was) {
    struct del_case {
        const char* what;
        const char* options;
        const char* query;
        int exit_status;
        bool emptied;
    };
    const del_case cases[] = {
        {"default commits, missing source table", "", "select * from no_such_table", 8, false},
        {"commit after every row, missing source table", ",commitrows=1",
         "select * from no_such_table", 8, false},
        {"default commits, no row read", "", "select * from {Q:order} where id < 0", 0, true},
        {"commit after every row, no row read", ",commitrows=1",
         "select * from {Q:order} where id < 0", 0, true},
    };
    for (const del_case& c : cases) {
        SCOPED_TRACE(c.what);
        make_sample("order");
        EXPECT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=order,del=y" + c.options +
                      ",source=query,querytext=" + c.query + ",fromdbs={NAME}\n"),
                  c.exit_status)
            << log_text();
        EXPECT_EQ(rows(select_all("order")), c.emptied ? "" : sample_rows) << log_text();
    }
}

// A load refused for what its file holds named another cause: a UTF-16
// big-endian file (its mark FE FF) was "not valid UTF-8 ... read as UTF-8,
// or as UTF-16 with its byte order mark", and a file of 1,001 fields to a
// new table (tabcreate=y) sent an empty CREATE TABLE: "HY090 Invalid string
// or buffer length".
TEST_F(file_faults, a_refused_load_names_what_its_file_holds) {
    std::string big_endian = "\xFE\xFF";
    for (const char ch : std::string("id,body\r\n1,one\r\n")) big_endian += {'\0', ch};
    std::string header, row;
    for (int k = 1; k <= 1001; ++k) {
        header += (k > 1 ? ",c" : "c") + std::to_string(k);
        row += (k > 1 ? "," : "") + std::to_string(k);
    }
    struct refusal_case {
        const char* what;
        std::string bytes;    // of the file
        const char* options;  // after the file name
        std::string said;
    };
    const refusal_case cases[] = {
        {"UTF-16 big-endian", big_endian, ",fileheader=y",
         "is UTF-16 big-endian (its byte order mark is FE FF), which is not read: save it as "
         "UTF-8, or as UTF-16 little-endian with its byte order mark"},
        {"1,001 fields into a new table", header + "\r\n" + row + "\r\n",
         ",fileheader=y,tabcreate=y",
         "has 1001 fields: a line may have fewer than 500 (Maximum Query Columns in the "
         "options)"},
    };
    exec({drop("loaded"),
          "create table loaded (id integer primary key, body varchar(20))" + table_options()});
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(file("in.csv"), c.bytes);
        EXPECT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=" +
                      (std::string(c.options).find("tabcreate") != std::string::npos ? "fresh"
                                                                                     : "loaded") +
                      ",filename={DIR}in.csv" + c.options + "\n"),
                  8);
        EXPECT_NE(log_text().find(c.said), std::string::npos) << log_text();
        EXPECT_EQ(log_text().find("HY090"), std::string::npos) << log_text();
    }
    EXPECT_EQ(rows("select count(*) from loaded"), "0\n");
}

// A script whose connection the server dropped before the end (a server
// that stopped, a session ended) said "Rollback at end of script failed:
// changes not committed", as if the rollback had gone wrong. Here a second
// connection ends the first one's session while its transaction is open.
TEST_F(file_faults, a_connection_the_server_dropped_is_named_at_the_end_of_the_script) {
    if (db == dbms::sqlite) GTEST_SKIP() << "a SQLite database has no server to drop it";
    exec({drop("loaded"),
          "create table loaded (id integer primary key, body varchar(20))" + table_options()});
    const std::string end_the_first =
        db == dbms::pg
            ? "select pg_terminate_backend(pid) from pg_stat_activity where pid <> "
              "pg_backend_pid() and state like 'idle in transaction%';\n"
            : "set @ended = (select trx_mysql_thread_id from information_schema.innodb_trx "
              "where trx_mysql_thread_id <> connection_id() limit 1);\n"
              "execute immediate concat('kill ', @ended);\n";
    EXPECT_EQ(run(connect_line() + "--vyx tran,mode=on\ninsert into loaded values (1, 'one');\n" +
                  "--vyx connect,conn={CONN2}\n" + end_the_first),
              8);
    EXPECT_NE(log_text().find("Connection " + name +
                              " was lost before the end of the script: the server rolled back "
                              "its transaction, so its changes are not committed; run the "
                              "script again once the server answers"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(log_text().find("Rollback at end of script failed"), std::string::npos) << log_text();
    EXPECT_EQ(rows("select count(*) from loaded"), "0\n");
}

std::vector<std::string> part_files_in(const std::string& dir) {
    std::vector<std::string> parts;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(".", 0) == 0) parts.push_back(e.path().string());
    return parts;
}

// Under the file size limit an export, a compare's script or a load into a
// SQLite database was killed by SIGXFSZ (exit 153): the log stopped at the
// statement, a part file stayed. A full disk is the same fault in the
// disk's words. Then the other writers: a workbook whose parts the limit
// cut short (libxlsxwriter writes them to temporary files unchecked) was
// zipped as it stood and reported written ("8000 rows written", exit 0); a
// LOB file beside an export took the place of the old one as it was
// written, half of it left; a compare report cut short replaced the old one.
TEST_F(file_faults, a_file_past_the_size_limit_or_a_full_disk_is_an_error_of_the_run) {
    // 8,000 rows of 190 bytes and more, each body its own: over a megabyte
    // in any form.
    exec({drop("big"), drop("big copy"), drop("big other"), drop("lobs"),
          "create table big (id integer primary key, body varchar(200))" + table_options(),
          "create table " + q("big copy") + " (id integer primary key, body varchar(200))" +
              table_options(),
          "create table " + q("big other") + " (id integer primary key, body varchar(200))" +
              table_options(),
          "create table lobs (id integer primary key, b " +
              std::string(db == dbms::pg       ? "bytea"
                          : db == dbms::sqlite ? "longvarbinary"
                                               : "longblob") +
              ")" + table_options()});
    const std::string body(190, 'v');
    std::string csv;
    for (int r = 0; r < 8000; r += 200) {
        std::string insert = "insert into big values ";
        for (int i = r; i < r + 200; ++i) {
            insert +=
                (i > r ? ", (" : "(") + std::to_string(i) + ", '" + body + std::to_string(i) + "')";
            csv += std::to_string(i) + "," + body + std::to_string(i) + "\r\n";
        }
        exec({insert});
    }
    // Every row of the other table differs from its twin; one long binary
    // value of 1,100,000 bytes.
    exec({"insert into " + q("big other") +
              " (id, body) select id, replace(body, 'v', 'w') from big",
          "insert into lobs values (1, " +
              std::string(db == dbms::pg       ? "decode(repeat('ab', 1100000), 'hex')"
                          : db == dbms::sqlite ? "zeroblob(1100000)"
                                               : "unhex(repeat('AB', 1100000))") +
              ")"});
    write_file_bytes(file("big.csv"), csv);
    const std::string exporting =
        "{CONNECT}--vyx export,filemode=replace,file={OUT}out.txt\nselect * from big;\n";
    const std::string comparing =
        "{CONNECT}--vyx datacomp,dbs1={NAME},tab1=big,dbs2={NAME},tab2=big copy,genscript=2,"
        "genfile={OUT}out.txt\n";
    const std::string loading =
        "--vyx connect,conn=Driver=SQLite3;Database={OUT}load.db;StepAPI=1\n"
        "create table big (id integer primary key, body varchar(200));\n"
        "--vyx load,dbs=SQLite3,tab=big,filename={DIR}big.csv\n";
    const std::string workbook =
        "{CONNECT}--vyx export,type=excel,filemode=replace,file={OUT}out.xlsx\n"
        "select * from big{ROWS};\n";
    const std::string lob_files =
        "{CONNECT}--vyx export,type=xml,filemode=replace,file={OUT}out.xml,showlobs=y,"
        "lobdir=files,lobtype=bin,lobpref=lob\nselect * from lobs;\n";
    const std::string reporting =
        "{CONNECT}--vyx datacomp,dbs1={NAME},tab1=big,dbs2={NAME},tab2=big other,rpt=y,"
        "rptfile={OUT}out.txt,showdiff=y\n";
    const std::string limit = "the file size limit (ulimit -f) does not let the file grow larger",
                      full = "No space left on device";
    struct fault_case {
        const char* what;
        std::string script;              // writes {OUT}out.txt or, on SQLite, {OUT}load.db
        bool disk_full;                  // else the file size limit
        std::string said;                // in the log
        std::string target = "out.txt";  // the file whose old version stays
        bool old_workbook = false;       // the old file a small workbook, else "old"
    };
    const fault_case cases[] = {
        {"export, file size limit", exporting, false,
         "Export file {OUT}out.txt cannot be written: " + limit},
        {"export, full disk", exporting, true,
         "Export file {OUT}out.txt cannot be written: " + full},
        // The compare holds its inserts in a work file until the end.
        {"compare script, file size limit", comparing, false,
         "Error writing change data Unable to write a work file\r\n" + limit},
        {"compare script, full disk", comparing, true,
         "Error writing change data Script file {OUT}out.txt cannot be written: " + full},
        {"load into a SQLite database, file size limit", loading, false, "***ERROR"},
        {"load into a SQLite database, full disk", loading, true, "***ERROR"},
        // The workbook's parts are written in the private temporary folder:
        // only the limit reaches them.
        {"workbook, file size limit", workbook, false,
         "Export file {OUT}out.xlsx cannot be written: " + limit, "out.xlsx", true},
        {"LOB file, file size limit", lob_files, false,
         "LOB file {OUT}files/lob_00000001002.bin cannot be written: " + limit,
         "files/lob_00000001002.bin"},
        {"LOB file, full disk", lob_files, true,
         "LOB file {OUT}files/lob_00000001002.bin cannot be written: " + full,
         "files/lob_00000001002.bin"},
        {"compare report, file size limit", reporting, false,
         "The compare report could not be written: Report file {OUT}out.txt cannot be "
         "written: " +
             limit},
        {"compare report, full disk", reporting, true,
         "The compare report could not be written: Report file {OUT}out.txt cannot be "
         "written: " +
             full},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script == loading && db != dbms::sqlite) continue;
        const std::string out = file(c.disk_full ? "small" : "limited");
        std::optional<small_disk> disk;
        if (c.disk_full && !disk.emplace(out, "1m").mounted())
            GTEST_SKIP() << "no tmpfs: " << disk->why_not();
        const std::string target = out + "/" + c.target;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        auto put = [&out, this](std::string text, const std::string& rows) {
            for (const auto& [key, value] :
                 {std::pair<std::string, std::string>{"{CONNECT}", connect_line()},
                  {"{OUT}", out + "/"},
                  {"{ROWS}", rows}})
                for (std::size_t at; (at = text.find(key)) != std::string::npos;)
                    text.replace(at, key.size(), value);
            return text;
        };
        if (c.old_workbook)
            ASSERT_EQ(run(put(c.script, " where id < 10")), 0) << log_text();
        else
            write_file_bytes(target, "old\r\n");
        const std::string old = read_file_bytes(target);
        int status = 0;
        if (c.disk_full) {
            status = run(put(c.script, ""));
        } else {
            // ulimit -f 1000: 1,024,000 bytes, for the program started.
            const test::file_size_limit limited(1000 * 1024, false);
            status = run(put(c.script, ""));
        }
        EXPECT_EQ(status, 8) << log_text();
        EXPECT_NE(log_text().find(put(c.said, "")), std::string::npos) << log_text();
        EXPECT_NE(log_text().find("-----VYX terminating code 8"), std::string::npos) << log_text();
        EXPECT_EQ(read_file_bytes(target), old);
        EXPECT_EQ(part_files_in(out), std::vector<std::string>{});
        EXPECT_EQ(part_files_in(std::filesystem::path(target).parent_path().string()),
                  std::vector<std::string>{});
        if (c.script == loading) {
            EXPECT_EQ(native_query("Driver=SQLite3;Database=" + out + "/load.db",
                                   "pragma integrity_check"),
                      "ok\n");
        }
        std::filesystem::remove(out + "/load.db");
    }
}

}  // namespace
}  // namespace vyx::test
