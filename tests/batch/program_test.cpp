// The vyx program started with a script, as a scheduler starts it: no
// display, private settings, the exit status and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class program_test : public ::testing::Test {
  protected:
    // Runs vyx with the arguments; its exit status (-1 when it did not end
    // normally).
    int run_vyx(const std::vector<std::string>& args) {
        // No display of any kind: batch mode must not need one.
        return run_program(VYX_PROGRAM, args,
                           {{"HOME", dir_.file("home")},
                            {"VYX_CONFIG_HOME", dir_.file("config")},
                            {"VYX_MACHINE_CONFIG", dir_.file("machine/settings.ini")},
                            {"XDG_DATA_HOME", dir_.file("data")}},
                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    }
    std::string script(const std::string& name, const std::string& text) {
        write_file_bytes(dir_.file(name), text);
        return dir_.file(name);
    }
    // The log's texts without the date and time in front.
    std::vector<std::string> log_texts(const std::string& path) {
        std::vector<std::string> out;
        const std::string text = read_file_bytes(path);
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            out.push_back(line.size() > 20 && line[4] == '-' ? line.substr(20) : line);
            start = end + 2;
        }
        return out;
    }
    temp_dir dir_;
};

TEST_F(program_test, script_runs_without_a_display_and_exits_with_its_code) {
    const std::string db = dir_.file("run.db");
    const std::string out = dir_.file("out.txt");
    const std::string path =
        script("job.sql", "--vyx connect,conn=Driver=SQLite3;Database=" + db +
                              ";StepAPI=1\ncreate table t (id integer, name varchar(10));\n"
                              "insert into t values (7, 'seven');\n"
                              "--vyx export,file=" +
                              out +
                              ",delim=tab,header=n\n"
                              "select * from t;\nselect * from absent_table;\n");
    EXPECT_EQ(run_vyx({path}), 8);
    std::vector<std::string> log = log_texts(dir_.file("vyx_output.log"));
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front().rfind("-----VYX v", 0), 0u);
    EXPECT_EQ(log[1], "-----Processing file " + path);
    EXPECT_EQ(log.back(), "-----VYX terminating code 8");
    EXPECT_NE(std::find(log.begin(), log.end(), "-----VYX finished"), log.end());
    EXPECT_EQ(read_file_bytes(out), "7\t\"seven\"\r\n");
}

TEST_F(program_test, exit_code_option_off_exits_zero_after_a_failure) {
    const std::string path = script("lenient.sql", "--vyx options,setexitcode=no\nselect 1;\n");
    EXPECT_EQ(run_vyx({path}), 0);
    EXPECT_EQ(log_texts(dir_.file("vyx_output.log")).back(), "-----VYX terminating code 8");
}

TEST_F(program_test, missing_script_exits_8_with_its_log_in_the_named_folder) {
    std::filesystem::create_directories(dir_.file("jobs"));
    EXPECT_EQ(run_vyx({dir_.file("jobs/none.sql")}), 8);
    std::vector<std::string> log = log_texts(dir_.file("jobs/vyx_output.log"));
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[2].rfind("***ERROR: Script file " + dir_.file("jobs/none.sql"), 0), 0u);
}

TEST_F(program_test, named_log_and_noappend) {
    const std::string path = script("ok.sql", "--vyx closexl\n");
    const std::string log = dir_.file("named.log");
    EXPECT_EQ(run_vyx({path, log}), 0);
    EXPECT_EQ(run_vyx({path, log}), 0);
    EXPECT_EQ(log_texts(log).size(), 14u);
    EXPECT_EQ(run_vyx({path, log, "noappend"}), 0);
    EXPECT_EQ(log_texts(log).size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("vyx_output.log")));
}

}  // namespace
}  // namespace vyx::test
