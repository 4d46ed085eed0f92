// The vyx program started with a script, as a scheduler starts it: no
// display, private settings, the exit status and the files it leaves.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/odbc_raw.h"
#include "support/test_env.h"

extern char** environ;

namespace vyx::test {
namespace {

class program_test : public ::testing::Test {
  protected:
    // Runs vyx with the arguments; its exit status (-1 when it did not end
    // normally).
    int run_vyx(const std::vector<std::string>& args) { return wait_vyx(start_vyx(args)); }
    // Starts vyx with the arguments; its process id (-1 when it did not start).
    pid_t start_vyx(const std::vector<std::string>& args) {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            std::size_t eq = kv.find('=');
            if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        // No display of any kind: batch mode must not need one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.erase(name);
        env["HOME"] = dir_.file("home");
        env["VYX_CONFIG_HOME"] = dir_.file("config");
        env["VYX_MACHINE_CONFIG"] = dir_.file("machine/settings.ini");
        env["XDG_DATA_HOME"] = dir_.file("data");
        std::vector<std::string> env_text;
        for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (std::string& s : env_text) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argv_text = {VYX_PROGRAM};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : argv_text) argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, VYX_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        return pid;
    }
    // The exit status of a started vyx (-1 when it did not end normally).
    static int wait_vyx(pid_t pid) {
        if (pid < 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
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

// Runs started together with no EXPORT each write the default output file;
// each must find its own rows in the file its log names.
TEST_F(program_test, runs_at_once_keep_their_own_rows) {
    constexpr int runs = 8;
    // Every run waits on this database's lock after its export, so all of
    // them are running at once when they write their files.
    const std::string gate = "Driver=SQLite3;Database=" + dir_.file("gate.db");
    raw_connection holder(gate);
    holder.exec("create table gate (k integer)");
    holder.exec("begin immediate");
    std::vector<pid_t> pids;
    std::vector<std::string> logs;
    for (int k = 1; k <= runs; ++k) {
        const std::string n = std::to_string(k);
        const std::string path =
            script("run" + n + ".sql",
                   "--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("run" + n + ".db") +
                       ";StepAPI=1\nwith recursive n(i) as (select 1 union all select i + 1 from n "
                       "where i < 200) select " +
                       n + " as run, i from n;\n--vyx connect,conn=" + gate +
                       ";Timeout=600000\ninsert into gate values (" + n + ");\n");
        logs.push_back(dir_.file("run" + n + ".log"));
        pids.push_back(start_vyx({path, logs.back()}));
        ASSERT_GT(pids.back(), 0);
    }
    auto waiting = [this, &logs](int k) {
        for (const std::string& line : log_texts(logs[static_cast<std::size_t>(k)]))
            if (line.rfind("Running : insert into gate", 0) == 0) return true;
        return false;
    };
    for (int k = 0, turns = 0; k < runs && turns < 30000; ++turns) {
        if (waiting(k))
            ++k;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    holder.exec("commit");
    std::vector<std::string> files;
    const std::string head = "Finished: 200 rows written to ";
    for (int k = 0; k < runs; ++k) {
        EXPECT_EQ(wait_vyx(pids[static_cast<std::size_t>(k)]), 0) << "run " << k + 1;
        for (const std::string& line : log_texts(logs[static_cast<std::size_t>(k)]))
            if (line.rfind(head, 0) == 0)
                files.push_back(line.substr(head.size(), line.find(" (") - head.size()));
        ASSERT_EQ(files.size(), static_cast<std::size_t>(k + 1)) << "run " << k + 1;
        std::string expected = "run,i\r\n";
        // SQLite types the expressions as text: quoted.
        for (int i = 1; i <= 200; ++i)
            expected += "\"" + std::to_string(k + 1) + "\",\"" + std::to_string(i) + "\"\r\n";
        EXPECT_EQ(read_file_bytes(files.back()), expected) << files.back();
    }
    std::vector<std::string> names = files;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // One run keeps the default name.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) {
                                return f.size() > 11 &&
                                       f.compare(f.size() - 11, 11, "/output.txt") == 0;
                            }),
              1);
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
