// The vyx program started with a script, as a scheduler starts it: no
// display, private settings, the exit status and the files it leaves.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

class program_run : public program_test {
  protected:
    // "section/key" for every key of the settings file in folder config.
    std::set<std::string> setting_keys(const std::string& config) {
        std::set<std::string> keys;
        std::string section;
        std::istringstream in(read_file_bytes(dir_.file(config + "/settings.ini")));
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            if (line[0] == '[')
                section = line;
            else
                keys.insert(section + "/" + line.substr(0, line.find('=')));
        }
        return keys;
    }
};

TEST_F(program_run, script_runs_without_a_display_and_exits_with_its_code) {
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

TEST_F(program_run, exit_code_option_off_exits_zero_after_a_failure) {
    const std::string path = script("lenient.sql", "--vyx options,setexitcode=no\nselect 1;\n");
    EXPECT_EQ(run_vyx({path}), 0);
    EXPECT_EQ(log_texts(dir_.file("vyx_output.log")).back(), "-----VYX terminating code 8");
}

TEST_F(program_run, missing_script_exits_8_with_its_log_in_the_named_folder) {
    std::filesystem::create_directories(dir_.file("jobs"));
    EXPECT_EQ(run_vyx({dir_.file("jobs/none.sql")}), 8);
    std::vector<std::string> log = log_texts(dir_.file("jobs/vyx_output.log"));
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[2].rfind("***ERROR: Script file " + dir_.file("jobs/none.sql"), 0), 0u);
}

// Runs started together with no EXPORT each replace the default output
// file, as cron jobs do: the file keeps its name, a reader never sees half
// of it, and the last whole file wins. No other name and no lock file
// appears beside it.
TEST_F(program_run, runs_at_once_replace_one_file_whole) {
    constexpr int runs = 8;
    // Every run waits on this database's lock before its export, so all of
    // them write the file at once when the lock goes.
    const std::string gate = "Driver=SQLite3;Database=" + dir_.file("gate.db");
    raw_connection holder(gate);
    holder.exec("create table gate (k integer)");
    holder.exec("begin immediate");
    std::vector<pid_t> pids;
    std::vector<std::string> logs;
    for (int k = 1; k <= runs; ++k) {
        const std::string n = std::to_string(k);
        const std::string path = script(
            "run" + n + ".sql",
            "--vyx connect,conn=" + gate + ";Timeout=600000\ninsert into gate values (" + n +
                ");\n--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("run" + n + ".db") +
                ";StepAPI=1\nwith recursive n(i) as (select 1 union all select i + 1 from n "
                "where i < 20000) select " +
                n + " as run, i from n;\n");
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
    std::set<std::string> files;
    const std::string head = "Finished: 20000 rows written to ";
    for (int k = 0; k < runs; ++k) {
        EXPECT_EQ(exit_code(wait_for(pids[static_cast<std::size_t>(k)])), 0) << "run " << k + 1;
        for (const std::string& line : log_texts(logs[static_cast<std::size_t>(k)]))
            if (line.rfind(head, 0) == 0)
                files.insert(line.substr(head.size(), line.find(" (") - head.size()));
    }
    ASSERT_EQ(files.size(), 1u) << "every log names the one file";
    const std::filesystem::path file = *files.begin();
    EXPECT_EQ(file.filename(), "output.txt");
    // Whole, and one run's rows only. The expressions are numbers (their
    // values say so), written bare as sqlite3 writes them.
    const std::string text = read_file_bytes(file.string());
    ASSERT_GT(text.size(), 10u);
    const std::string run = text.substr(7, text.find(',', 7) - 7);
    std::string expected = "run,i\r\n";
    for (int i = 1; i <= 20000; ++i) expected += run + "," + std::to_string(i) + "\r\n";
    EXPECT_TRUE(text == expected)
        << "the file differs from one whole run's rows at byte "
        << std::mismatch(text.begin(), text.end(), expected.begin(), expected.end()).first -
               text.begin();
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        beside.push_back(e.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"output.txt"});
}

TEST_F(program_run, named_log_and_noappend) {
    const std::string path = script("ok.sql", "--vyx closexl\n");
    const std::string log = dir_.file("named.log");
    EXPECT_EQ(run_vyx({path, log}), 0);
    EXPECT_EQ(run_vyx({path, log}), 0);
    EXPECT_EQ(log_texts(log).size(), 14u);
    EXPECT_EQ(run_vyx({path, log, "noappend"}), 0);
    EXPECT_EQ(log_texts(log).size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("vyx_output.log")));
}

// An argument that begins with "-" is an option, never a script: --help and
// --version answer on standard output, anything else is a usage error on
// standard error; none runs a script or writes a file.
TEST_F(program_run, options_answer_without_running_a_script) {
    struct row {
        std::vector<std::string> args;
        int exit;
        std::string out_starts, err_starts;
    };
    const row rows[] = {
        {{"--version"}, 0, "VYX v", ""},
        {{"--help"}, 0, "Usage: vyx", ""},
        {{"--bogus"}, 2, "", "vyx: unknown option --bogus\nUsage: vyx"},
        {{"-x", "job.sql"}, 2, "", "vyx: unknown option -x\nUsage: vyx"},
    };
    for (const row& r : rows) {
        const temp_dir cwd;
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >out 2>err", VYX_PROGRAM};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const int status = exit_code(
            wait_for(start_program("/bin/sh", args,
                                   {{"HOME", cwd.file("home")},
                                    {"VYX_CONFIG_HOME", cwd.file("config")},
                                    {"XDG_DATA_HOME", cwd.file("data")}},
                                   {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, cwd.path())));
        EXPECT_EQ(status, r.exit) << r.args[0];
        const std::string out = read_file_bytes(cwd.file("out"));
        const std::string err = read_file_bytes(cwd.file("err"));
        EXPECT_EQ(out.rfind(r.out_starts, 0), 0u) << r.args[0] << ": " << out;
        EXPECT_EQ(out.empty(), r.out_starts.empty()) << r.args[0] << ": " << out;
        EXPECT_EQ(err.rfind(r.err_starts, 0), 0u) << r.args[0] << ": " << err;
        EXPECT_EQ(err.empty(), r.err_starts.empty()) << r.args[0] << ": " << err;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(cwd.path()))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"err", "out"})) << r.args[0];
    }
}

// A run given its own settings folder (VYX_CONFIG_HOME) and nothing else
// made its work, query and history folders in the user's own data folder
// (~/.local/share/Brenlow/VYX) all the same. They are made in the settings
// folder: the run writes nothing outside it but the files its script names.
TEST_F(program_run, a_run_with_its_own_settings_folder_writes_nothing_outside_it) {
    const temp_dir cwd;
    write_file_bytes(cwd.file("job.sql"), "--vyx connect,conn=Driver=SQLite3;Database=" +
                                              cwd.file("run.db") + "\nselect 1;\n");
    const int status = exit_code(wait_for(
        start_program(VYX_PROGRAM, {"job.sql", "job.log"},
                      {{"HOME", cwd.file("home")}, {"VYX_CONFIG_HOME", cwd.file("config")}},
                      {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                       "XDG_CONFIG_HOME", "VYX_MACHINE_CONFIG"},
                      cwd.path())));
    EXPECT_EQ(status, 0) << read_file_bytes(cwd.file("job.log"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(cwd.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"config", "job.log", "job.sql", "run.db"}));
    for (const char* folder : {"workfiles", "queries"})
        EXPECT_TRUE(std::filesystem::is_directory(cwd.file(std::string("config/") + folder)))
            << folder;
}

// Programs started at once on an empty settings folder used to write their
// own stale copies of the settings over each other, losing whole entries.
TEST_F(program_run, first_runs_at_once_keep_every_setting) {
    const std::string path = script("ok.sql", "--vyx closexl\n");
    ASSERT_EQ(run_vyx({path, dir_.file("reference.log")}, "reference"), 0);
    const std::set<std::string> expected = setting_keys("reference");
    ASSERT_GT(expected.size(), 100u);
    std::vector<pid_t> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(start_vyx({path, dir_.file("run" + std::to_string(i) + ".log")}, "shared"));
    for (pid_t pid : runs) EXPECT_EQ(exit_code(wait_for(pid)), 0);
    EXPECT_EQ(setting_keys("shared"), expected);
}

// A schema compare against a file that is no SQLite database fails with
// the file named, whichever way the option "Table Information" reads the
// tables (through the ODBC catalog, whose driver lists none and says
// nothing, or through the profile), and reports no table missing from it;
// an empty file is an empty database.
TEST_F(program_run, a_schema_compare_names_a_side_that_is_no_database) {
    ASSERT_EQ(run_vyx({script("first.sql", "--vyx closexl\n")}), 0);
    const std::string ini = dir_.file("config/settings.ini");
    const std::string defaults = read_file_bytes(ini);
    const std::size_t list1 = defaults.find("\nList1=");
    ASSERT_NE(list1, std::string::npos);
    const std::size_t catalog_flag = list1 + 7 + 2;  // the option string's third character
    std::string noise(3000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 89 + 5) % 249);
    const std::string side2 = dir_.file("side2.db");
    const std::string not_database =
        "The file " + side2 + " is not a SQLite database (file is not a database)";
    const std::string list_error =
        "Finished: ***ERROR: Error getting table-list for schema  for database SQLite3 (2): ";
    struct {
        const char* name;
        std::string bytes;
        char catalog;
        int exit_status;
        std::string finished;
    } cases[] = {
        {"noise", noise, 'Y', 8, list_error + not_database},
        {"text", "not a database\n", 'Y', 8, list_error + not_database},
        {"noise", noise, 'N', 8, list_error + " HY000(26)[SQLite]file is not a database (26)"},
        {"empty", "", 'Y', 0, "Finished: Command processed OK"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with catalog option " + c.catalog);
        std::string settings = defaults;
        settings[catalog_flag] = c.catalog;
        write_file_bytes(ini, settings);
        write_file_bytes(side2, c.bytes);
        const std::string n = std::to_string(++run);
        const std::string report = dir_.file("report" + n + ".txt");
        const std::string log = dir_.file("compare" + n + ".log");
        const std::string path = script(
            "compare" + n + ".sql",
            "--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("side1.db") +
                ";StepAPI=1\n"
                "create table if not exists customers (id integer);\n"
                "create table if not exists orders (id integer);\n"
                "--vyx connect,conn=Driver=SQLite3;Database=" +
                side2 +
                ";StepAPI=1\n"
                "--vyx compschema,dbs1=SQLite3,dbs2=SQLite3 (2),object1=Tables and Views,file=" +
                report + "\n");
        EXPECT_EQ(run_vyx({path, log}), c.exit_status);
        const std::vector<std::string> lines = log_texts(log);
        std::string finished;
        for (const std::string& l : lines)
            if (l.rfind("Finished: ", 0) == 0) finished = l;
        EXPECT_EQ(finished, c.finished);
        const std::string text = read_file_bytes(report);
        std::size_t missing = 0;
        for (std::size_t at = text.find("Table not in Schema2"); at != std::string::npos;
             at = text.find("Table not in Schema2", at + 1))
            ++missing;
        EXPECT_EQ(missing, c.exit_status == 0 ? 2u : 0u) << text;
        EXPECT_EQ(read_file_bytes(side2), c.bytes);
    }
}

// Default entries lost from a settings file (as earlier programs lost them)
// are put back by the next run; the user's own values stay.
TEST_F(program_run, a_later_run_puts_back_lost_default_entries) {
    const std::string path = script("ok.sql", "--vyx closexl\n");
    ASSERT_EQ(run_vyx({path}), 0);
    const std::set<std::string> expected = setting_keys("config");
    const std::string ini = dir_.file("config/settings.ini");
    std::istringstream in(read_file_bytes(ini));
    std::string damaged;
    for (std::string line; std::getline(in, line);) {
        bool lost = false;
        for (const char* key : {"dbs5=", "ini5=", "adm5=", "type5=", "dbs17=", "ini17=", "adm17=",
                                "type17=", "String_ForeColor=", "Keyword_Bold="})
            lost = lost || line.rfind(key, 0) == 0;
        if (line.rfind("Comment_Bold=", 0) == 0) line = "Comment_Bold=n";
        if (!lost) damaged += line + "\n";
    }
    write_file_bytes(ini, damaged);
    ASSERT_NE(setting_keys("config"), expected);
    ASSERT_EQ(run_vyx({path}), 0);
    EXPECT_EQ(setting_keys("config"), expected);
    const std::string repaired = read_file_bytes(ini);
    EXPECT_NE(repaired.find("dbs5=DB2\n"), std::string::npos);
    EXPECT_NE(repaired.find("Comment_Bold=n\n"), std::string::npos);
}

// Settings were read from the whole file at every read, about 200 times in
// a run, each at a cost that grew faster than the file: a swollen settings
// file made every run crawl. Now a run reads the file again only when it
// changed. Its opens are counted by inotify.
TEST_F(program_run, a_run_reads_its_settings_file_once) {
    const std::string first = script("first.sql", "--vyx closexl\n");
    ASSERT_EQ(run_vyx({first}), 0);
    // A swollen file: a value of a megabyte among the program's own.
    const std::string ini = dir_.file("config/settings.ini");
    write_file_bytes(ini, read_file_bytes(ini) + "[Brenlow\\Junk]\nBig=" +
                              std::string(std::size_t{1} << 20, 'x') + "\n");
    std::string text =
        "--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("n.db") + ";StepAPI=1\n";
    for (int i = 0; i < 100; ++i) text += "select " + std::to_string(i) + ";\n";
    const std::string path = script("n.sql", text);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Closes are watched too: inotify folds repeated events that are alike
    // into one.
    ASSERT_GE(inotify_add_watch(fd, dir_.file("config").c_str(), IN_OPEN | IN_CLOSE), 0);
    EXPECT_EQ(run_vyx({path}), 0);
    int opens = 0;
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & IN_OPEN) && e->len > 0 && std::string(e->name) == "settings.ini")
                ++opens;
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(fd);
    EXPECT_LE(opens, 3);
    // What the run wrote is still there, the swollen value too.
    EXPECT_NE(read_file_bytes(ini).find("Big=" + std::string(1000, 'x')), std::string::npos);
}

// An exit signal used to leave the private temporary folder behind, in the
// window program and in a batch run alike.
TEST_F(program_run, exit_signals_remove_the_private_temporary_folder) {
    const std::string db = dir_.file("slow.db");
    const std::string slow = script(
        "slow.sql", "--vyx connect,conn=Driver=SQLite3;Database=" + db +
                        ";StepAPI=1\nWITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                        "FROM c WHERE x < 2000000000) SELECT count(*) FROM c;\n");
    // The program's private folders in folder (the toolkit may add its own).
    auto entries = [](const std::string& folder) {
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind("vyx-", 0) == 0) ++n;
        return n;
    };
    using clock = std::chrono::steady_clock;
    for (bool batch : {true, false}) {
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            const std::string what =
                (batch ? "batch, signal " : "window, signal ") + std::to_string(sig);
            const std::string tmp = dir_.file("tmp" + std::to_string(batch) + std::to_string(sig));
            const std::string log = tmp + ".log";
            std::filesystem::create_directories(tmp);
            std::map<std::string, std::string> extra = {{"TMPDIR", tmp}};
            if (!batch) extra["QT_QPA_PLATFORM"] = "offscreen";
            const pid_t pid =
                start_vyx(batch ? std::vector<std::string>{slow, log} : std::vector<std::string>{},
                          "config", extra);
            ASSERT_GT(pid, 0) << what;
            // Signalled once its private folder exists (in a batch run, once
            // the slow statement runs); never left running.
            const auto give_up = clock::now() + std::chrono::seconds(60);
            auto ready = [&] {
                return entries(tmp) > 0 &&
                       (!batch || read_file_bytes(log).find("Running : WITH") != std::string::npos);
            };
            while (!ready() && clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(pid, sig);
            int status = 0;
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (clock::now() > give_up) {
                    ::kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    ADD_FAILURE() << what << ": still running";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": " << status;
            EXPECT_EQ(entries(tmp), 0u) << what;
        }
    }
}

// A run killed outright (SIGKILL, a crash) left its private temporary
// folder for ever. The next run removes the folders of runs that are gone,
// and only those: a running one's, another account's, a link and what it
// points to stay.
TEST_F(program_run, a_later_run_removes_the_private_folders_of_killed_runs) {
    namespace fs = std::filesystem;
    const std::string slow = script(
        "slow.sql", "--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("slow.db") +
                        ";StepAPI=1\nWITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                        "FROM c WHERE x < 2000000000) SELECT count(*) FROM c;\n");
    const std::string tmp = dir_.file("tmp");
    fs::create_directories(tmp);
    const std::map<std::string, std::string> extra = {{"TMPDIR", tmp}};
    // The folders of a process that has ended: another account's, and a
    // link to a folder outside.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    wait_for(gone);
    const std::string others = tmp + "/vyx-" + std::to_string(gone) + "-others";
    const std::string link = tmp + "/vyx-" + std::to_string(gone) + "-linked";
    fs::create_directories(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0) << std::strerror(errno);
    fs::create_directories(dir_.file("outside"));
    write_file_bytes(dir_.file("outside/kept.txt"), "kept");
    fs::create_directory_symlink(dir_.file("outside"), link);
    auto folders = [&tmp] {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(tmp))
            if (e.path().filename().string().rfind("vyx-", 0) == 0) out.insert(e.path());
        return out;
    };
    using clock = std::chrono::steady_clock;
    // Starts the slow job and gives the folder it made, once its statement runs.
    auto start_slow = [&](const std::string& log, pid_t& pid) {
        const std::set<std::string> before = folders();
        pid = start_vyx({slow, log}, "config", extra);
        const auto give_up = clock::now() + std::chrono::seconds(60);
        while (read_file_bytes(log).find("Running : WITH") == std::string::npos &&
               clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string made;
        for (const std::string& f : folders())
            if (!before.count(f)) made = f;
        return made;
    };
    pid_t killed = -1, running = -1;
    const std::string killed_folder = start_slow(dir_.file("killed.log"), killed);
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    wait_for(killed);
    ASSERT_FALSE(killed_folder.empty());
    ASSERT_TRUE(fs::exists(killed_folder));
    const std::string running_folder = start_slow(dir_.file("running.log"), running);
    ASSERT_GT(running, 0);
    EXPECT_FALSE(running_folder.empty());
    EXPECT_EQ(exit_code(wait_for(start_vyx(
                  {script("quick.sql", "--vyx options,stoponerror=yes\n"), dir_.file("quick.log")},
                  "config", extra))),
              0)
        << read_file_bytes(dir_.file("quick.log"));
    ::kill(running, SIGKILL);
    wait_for(running);
    EXPECT_FALSE(fs::exists(killed_folder)) << "the killed run's folder stayed";
    EXPECT_TRUE(fs::exists(running_folder)) << "the running run's folder was removed";
    EXPECT_TRUE(fs::exists(others));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file_bytes(dir_.file("outside/kept.txt")), "kept");
}

// The log keeps its file open for the next line and holds a script's lines
// for at most a tenth of a second: a run killed outright (no handler runs)
// in a statement that ran longer still leaves every line before, up to
// that statement.
TEST_F(program_run, a_killed_run_leaves_every_log_line_before_it) {
    const std::string db = dir_.file("killed.db");
    const std::string log = dir_.file("killed.log");
    std::string text = "--vyx connect,conn=Driver=SQLite3;Database=" + db +
                       ";StepAPI=1\ncreate table t (id integer);\n";
    for (int k = 1; k <= 200; ++k) text += "insert into t values (" + std::to_string(k) + ");\n";
    text +=
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
        "SELECT count(*) FROM c;\n";
    const pid_t pid = start_vyx({script("killed.sql", text), log}, "config", {});
    ASSERT_GT(pid, 0);
    using clock = std::chrono::steady_clock;
    const auto give_up = clock::now() + std::chrono::seconds(60);
    while (read_file_bytes(log).find("Running : WITH") == std::string::npos &&
           clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::vector<std::string> lines = log_texts(log);
    ASSERT_EQ(lines.size(), 2u + 2 * 202 + 1) << read_file_bytes(log);
    EXPECT_EQ(lines[0].rfind("-----VYX v", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Running : --vyx connect", 0), 0u);
    EXPECT_EQ(lines[3], "Finished: Command processed OK");
    for (int k = 1; k <= 200; ++k) {
        const size_t at = 2 + 2 * static_cast<size_t>(k + 1);
        EXPECT_EQ(lines[at], "Running : insert into t values (" + std::to_string(k) + ")");
        EXPECT_EQ(lines[at + 1], "Finished: SQL executed OK. Number of rows affected=1");
    }
    EXPECT_EQ(lines.back().rfind("Running : WITH", 0), 0u);
}

}  // namespace
}  // namespace vyx::test
