// Export files of unattended runs, against each driver: a refused export
// writes nothing, a failed export leaves the old file as it was, and the
// run's summary counts the rows of each file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"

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

TEST_F(batch_db, the_run_summary_counts_the_rows_of_each_file) {
    const std::string a = dir_.file("a.csv");
    const std::string b = dir_.file("b.csv");
    const std::string script =
        write_script("two.sql", "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + a +
                                    "\nselect 1 as n union all select 2;\n--vyx export,file=" + b +
                                    "\nselect 1 as n union all select 2 union all select 3;\n");
    EXPECT_EQ(run_script(script).exit_status, 0);
    std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    expect_log(tail, {
                         "-----VYX finished",
                         "2 rows of data written to " + a,
                         "3 rows of data written to " + b,
                         "-----VYX terminating code 0",
                     });
}

}  // namespace
}  // namespace vyx::test
