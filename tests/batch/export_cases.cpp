// Export files of unattended runs, against each driver: a refused export
// writes nothing, a failed export leaves the old file as it was, and the
// run's summary counts the rows of each file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/text_helpers.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

const std::string exists_text =
    " already exists. Use a different file, or specify a FILEMODE of APPEND, REPLACE or NEW";

// The names in the folder that an export left behind besides its targets.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".part") names.push_back(e.path().filename().string());
    return names;
}

TEST_F(batch_db, a_refused_export_leaves_its_file_and_its_statements_write_nothing) {
    const std::string kept = dir_.file("kept.csv");
    const std::string next = dir_.file("next.csv");
    write_file_bytes(kept, "precious\r\n");
    const std::string script = write_script(
        "refused.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + kept +
                           "\nselect 1 as n;\nselect 2 as n;\n" + "--vyx export,file=" + next +
                           ",sdelim=none\nselect 3 as n;\n");
    EXPECT_EQ(run_script(script).exit_status, 8);
    expect_log(script_lines(), {
                                   "-----Processing file " + script,
                                   "Running : --vyx connect,conn=" + masked_conn_str(),
                                   "Finished: Command processed OK",
                                   "Running : --vyx export,file=" + kept,
                                   "Finished: ***ERROR: Output file " + kept + exists_text,
                                   "Running : select 1 as n",
                                   "Finished: No rows written: Output file " + kept + exists_text,
                                   "Running : select 2 as n",
                                   "Finished: No rows written: Output file " + kept + exists_text,
                                   "Running : --vyx export,file=" + next + ",sdelim=none",
                                   "Finished: Command processed OK",
                                   "Running : select 3 as n",
                                   "Finished: 1 row written to " + next + " (* rows/sec)",
                                   "-----End of file " + script,
                               });
    EXPECT_EQ(read_file_bytes(kept), "precious\r\n");
    EXPECT_EQ(read_file_bytes(next), "n\r\n3\r\n");
}

// The rate in the log counts the time the query's rows took to come: on
// SQLite's streaming driver its work is done at the first fetch. (PostgreSQL
// does it at execute, which the rate of the export leaves out.)
TEST_F(batch_db, the_export_rate_counts_the_work_of_the_first_row) {
    if (pg) GTEST_SKIP() << "the server works at execute";
    const std::string out = dir_.file("count.csv");
    const std::string script = write_script(
        "count.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + out +
                         "\nwith recursive c(x) as (select 1 union all select x + 1 from c "
                         "where x < 300000) select count(*) as n from c;\n");
    EXPECT_EQ(run_script(script).exit_status, 0) << log_text();
    const std::string log = log_text();
    const std::string written = "1 row written to " + out + " (";
    const std::size_t at = log.find(written);
    ASSERT_NE(at, std::string::npos) << log;
    // One row after a query that takes a while: a few rows a second, where
    // the time of the export alone gives many thousands.
    EXPECT_LT(std::stoll(log.substr(at + written.size())), 100) << log.substr(at);
}

// Each EXPORT's statements are written under that directive's options
// alone: nothing of the one before carries over to the next.
TEST_F(batch_db, each_export_directive_brings_its_own_options) {
    const std::string first = dir_.file("first.txt");
    const std::string second = dir_.file("second.csv");
    const std::string script =
        write_script("two.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + first +
                                    ",type=tab,header=no,nulls=NULL,maxrows=1\n"
                                    "select 1 as n, null as m union all select 2, null;\n"
                                    "--vyx export,file=" +
                                    second + "\nselect 3 as n, null as m;\n");
    EXPECT_EQ(run_script(script).exit_status, 0) << log_text();
    EXPECT_EQ(read_file_bytes(first), "1\tNULL\r\n");
    EXPECT_EQ(read_file_bytes(second), "n,m\r\n3,(null)\r\n");
}

// The statements after one EXPORT make one file, an included script's
// among them: each export after the first appends to the file the one
// before it wrote. An export to another file starts that file anew.
TEST_F(batch_db, the_statements_after_an_export_make_one_file_across_included_scripts) {
    const std::string all = dir_.file("all.csv");
    const std::string other = dir_.file("other.csv");
    write_file_bytes(other, "old\r\n");
    write_script("more.sql", "select 2 as n;\n");
    const std::string script = write_script(
        "main.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + all +
                        "\nselect 1 as n;\n--vyx include,file=more.sql\nselect 3 as n;\n"
                        "--vyx export,file=" +
                        other + ",filemode=replace\nselect 4 as n;\nselect 5 as n;\n");
    EXPECT_EQ(run_script(script).exit_status, 0) << log_text();
    EXPECT_EQ(read_file_bytes(all), "n\r\n1\r\nn\r\n2\r\nn\r\n3\r\n");
    EXPECT_EQ(read_file_bytes(other), "n\r\n4\r\nn\r\n5\r\n");
}

TEST_F(batch_db, a_failing_query_leaves_the_old_file_in_every_form_and_mode) {
    // 30000 rows that fail at row 25000, after the first rows were written.
    const std::string failing =
        pg ? "select g, 1 / (g - 25000) as r from generate_series(1, 30000) g"
           : "with recursive n(g) as (select 1 union all select g + 1 from n where g < 30000) "
             "select g, case when g = 25000 then abs(-9223372036854775807 - 1) else g end as r "
             "from n";
    const struct {
        const char* type;
        const char* file;
    } forms[] = {{"csv", "f.csv"}, {"fixed", "f.txt"},  {"html", "f.html"},
                 {"xml", "f.xml"}, {"insert", "f.sql"}, {"excel", "f.xlsx"}};
    for (const auto& f : forms) {
        for (const char* mode : {"replace", "append"}) {
            SCOPED_TRACE(std::string(f.type) + " " + mode);
            const std::string out = dir_.file(f.file);
            std::filesystem::remove(out);
            const std::string spec = "--vyx export,file=" + out + ",type=" + f.type;
            run_script(write_script("old.sql", "--vyx connect,conn=" + conn_str + "\n" + spec +
                                                   "\nselect 'old' as v;\n"));
            const std::string old_bytes = read_file_bytes(out);
            ASSERT_FALSE(old_bytes.empty());
            const std::string script =
                write_script("fail.sql", "--vyx connect,conn=" + conn_str + "\n" + spec +
                                             ",filemode=" + mode + "\n" + failing + ";\n");
            EXPECT_EQ(run_script(script, "", "noappend").exit_status, 8);
            std::vector<std::string> lines = script_lines();
            ASSERT_GE(lines.size(), 3u);
            const std::vector<std::string> tail(lines.end() - 3, lines.end());
            expect_log(tail, {
                                 "Finished: *",
                                 "Export incomplete: * rows written before the error; " + out +
                                     " was not changed",
                                 "-----End of file " + script,
                             });
            EXPECT_EQ(read_file_bytes(out), old_bytes);
            EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{});
        }
    }
}

// A file the run wrote again in its place counts the rows it holds at the
// end, not those of both exports.
TEST_F(batch_db, the_run_summary_counts_the_rows_of_each_file) {
    const std::string a = dir_.file("a.csv");
    const std::string b = dir_.file("b.csv");
    const std::string export_a = "--vyx export,file=" + a + ",header=no,filemode=replace\n";
    const std::string script =
        write_script("two.sql", "--vyx connect,conn=" + conn_str + "\n" + export_a +
                                    "select 1 as n union all select 2;\n--vyx export,file=" + b +
                                    "\nselect 1 as n union all select 2 union all select 3;\n" +
                                    export_a + "select 7 as n;\n");
    EXPECT_EQ(run_script(script).exit_status, 0);
    EXPECT_EQ(read_file_bytes(a), "7\r\n");
    std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    expect_log(tail, {
                         "-----VYX finished",
                         "1 row of data written to " + a,
                         "3 rows of data written to " + b,
                         "-----VYX terminating code 0",
                     });
}

// filemode=replace removed what it was given and put a file in its place:
// the run's own SQLite database, a device, a fifo, a link. The database is
// refused, naming both; a device or a fifo with a reader is written in
// place; a link leads to the file it points to; in every form.
TEST_F(batch_db, an_export_replaces_only_a_plain_file_of_its_own) {
    namespace fs = std::filesystem;
    auto export_to = [&](const std::string& file, const std::string& type) {
        return run_script(write_script("out.sql", "--vyx connect,conn=" + conn_str +
                                                      "\ncreate table if not exists kept_t (n "
                                                      "integer);\n--vyx export,file=" +
                                                      file + ",filemode=replace,type=" + type +
                                                      "\nselect 1 as n;\n"));
    };
    ASSERT_EQ(::mkfifo(dir_.file("rows.fifo").c_str(), 0600), 0);
    // A link to a file there is (csv), and one to a file not yet made
    // (excel: a workbook there would be read and added to).
    write_file_bytes(dir_.file("old.csv"), "old\r\n");
    fs::create_symlink(dir_.file("old.csv"), dir_.file("csv.link"));
    fs::create_symlink("new.xlsx", dir_.file("excel.link"));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod(dir_.file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }
    for (const char* type : {"csv", "excel"}) {
        SCOPED_TRACE(type);
        const bool book = std::string(type) == "excel";
        if (!pg) {
            const std::string db = str_between(conn_str, "Database=", ";");
            EXPECT_EQ(export_to(db, type).exit_status, 8);
            EXPECT_NE(log_text().find("Export file " + db +
                                      " names the same file as the database of connection " + name +
                                      " " + db),
                      std::string::npos)
                << log_text();
            EXPECT_EQ(raw_connection(conn_str).scalar("select count(*) from kept_t"), "0");
        }
        const int reader = ::open(dir_.file("rows.fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const int status = export_to(dir_.file("rows.fifo"), type).exit_status;
        char buf[256];
        const ssize_t got = ::read(reader, buf, sizeof buf);
        ::close(reader);
        EXPECT_TRUE(fs::is_fifo(dir_.file("rows.fifo")));
        if (book) {
            // A workbook is made as a whole file: refused, the fifo kept.
            EXPECT_EQ(status, 8);
        } else {
            EXPECT_EQ(status, 0) << log_text();
            EXPECT_EQ(std::string(buf, got > 0 ? static_cast<size_t>(got) : 0), "n\r\n1\r\n");
        }
        const std::string link = dir_.file(std::string(type) + ".link");
        EXPECT_EQ(export_to(link, type).exit_status, 0) << log_text();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(read_file_bytes(dir_.file(book ? "new.xlsx" : "old.csv")).substr(0, book ? 2 : 6),
                  book ? "PK" : "n\r\n1\r\n");
        if (root) {
            EXPECT_EQ(export_to(dir_.file("null"), type).exit_status, book ? 8 : 0) << log_text();
            struct stat st {};
            ASSERT_EQ(::stat(dir_.file("null").c_str(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device became a file";
        }
    }
}

// With the default options a text was cut to 200 characters and a line
// break became a blank while the export said only "rows written": a table
// exported and loaded back lost every long text. The end message, and so
// the log, counts the values changed and names the option that did it.
TEST_F(batch_db, values_the_default_options_change_are_counted_and_named) {
    const std::string out = dir_.file("long.csv");
    const std::string lf = pg ? "chr(10)" : "char(10)";
    const std::string script =
        write_script("long.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + out +
                                     "\nselect 1 as id, '" + std::string(300, 'x') +
                                     "' as body union all select 2, 'two' || " + lf +
                                     " || 'lines' union all select 3, 'short' order by 1;\n");
    EXPECT_EQ(run_script(script).exit_status, 0) << log_text();
    EXPECT_EQ(read_file_bytes(out), "id,body\r\n1,\"" + std::string(200, 'x') +
                                        "\"\r\n2,\"two lines\"\r\n3,\"short\"\r\n");
    for (const char* note :
         {"Note: 1 value cut to 200 characters by the option Max Column Size (Options, Display "
          "Limits)",
          "Note: 1 value had line breaks made blanks by the export option remlf (Remove newline "
          "characters from strings)"})
        EXPECT_NE(log_text().find(note), std::string::npos) << log_text();
}

}  // namespace
}  // namespace vyx::test
