// The program's windows are a module it loads when it first needs a window:
// a batch run never maps the window toolkit, a STARTUP directive that
// leaves batch mode still opens the windows (which share the connections
// and hooks the script's engine made), and a module that cannot be loaded
// is named with its reason, never a crash. What the process has mapped is
// read from the outside, in /proc/PID/maps, while a statement of the
// script runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/native_client.h"
#include "support/run_program.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

using clock = std::chrono::steady_clock;

// A statement that runs until the test stops it.
const char slow_statement[] =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
    "SELECT count(*) FROM c;\n";

class window_module : public ::testing::Test {
  protected:
    void SetUp() override {
        conn_ = "Driver=SQLite3;Database=" + dir_.file("job.db") + ";StepAPI=1";
    }

    // program with the script, its log and standard error in the test's
    // folder, private settings, no display (windows: the offscreen one).
    pid_t start(const std::string& program, const std::string& script_text, bool windows) {
        write_file_bytes(dir_.file("job.sql"), script_text);
        std::map<std::string, std::string> env = {
            {"HOME", dir_.file("home")},
            {"VYX_CONFIG_HOME", dir_.file("config")},
            {"VYX_MACHINE_CONFIG", dir_.file("machine/settings.ini")},
            {"XDG_DATA_HOME", dir_.file("data")}};
        if (windows) env["QT_QPA_PLATFORM"] = "offscreen";
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" 2>err", program};
        if (!script_text.empty()) args.insert(args.end(), {dir_.file("job.sql"), log()});
        return start_program("/bin/sh", args, env,
                             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, dir_.path());
    }

    std::string log() const { return dir_.file("job.log"); }

    // Waits until the log holds text (false after a minute).
    bool wait_for_log(const std::string& text) {
        const auto give_up = clock::now() + std::chrono::seconds(60);
        while (read_file_bytes(log()).find(text) == std::string::npos) {
            if (clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The files the process has mapped, one a line.
    static std::string mapped_files(pid_t pid) {
        return read_file_bytes("/proc/" + std::to_string(pid) + "/maps");
    }

    // Ends a program that is still running by an exit signal: true when it
    // ended by that signal.
    static bool stop(pid_t pid) {
        ::kill(pid, SIGTERM);
        const int status = wait_for(pid, 60);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }

    std::string conn_;
    temp_dir dir_;
    const std::string program_ = program_under_test(VYX_PROGRAM);
};

// The libraries of the window part.
const char* const window_libraries[] = {"libQt6Core", "libQt6Gui", "libQt6Widgets",
                                        "libqscintilla2", "libvyxwindows"};

TEST_F(window_module, a_batch_run_maps_no_window_library) {
    struct row {
        const char* name;
        std::string directives;
    };
    // Plain statements, a STARTUP that stays in batch mode, and the
    // directives of windows and workbooks, which change nothing in one.
    const row rows[] = {
        {"statements", ""},
        {"startup in batch mode", "--vyx startup,mode=batch\n"},
        {"window directives", "--vyx queryinfo\n--vyx renamebutt,name=Go\n--vyx closexl\n"},
    };
    for (const row& r : rows) {
        std::filesystem::remove(log());
        const pid_t pid = start(
            program_, "--vyx connect,conn=" + conn_ + "\n" + r.directives + slow_statement, false);
        ASSERT_GT(pid, 0) << r.name;
        const bool running = wait_for_log("Running : WITH");
        const std::string maps = mapped_files(pid);
        EXPECT_TRUE(stop(pid)) << r.name;
        ASSERT_TRUE(running) << r.name << ": " << read_file_bytes(log());
        // Read while the statement runs: the driver is mapped by then.
        EXPECT_NE(maps.find("libsqlite3odbc"), std::string::npos) << r.name << ":\n" << maps;
        for (const char* lib : window_libraries)
            EXPECT_EQ(maps.find(lib), std::string::npos) << r.name << ": " << lib << " mapped";
    }
}

// The rest of the script runs in the SQL window the STARTUP directive
// opened, on the connection the script's CONNECT made: one copy of the
// engine's connections and hooks serves the batch run and the windows.
TEST_F(window_module, startup_online_opens_the_windows_on_the_scripts_connection) {
    const pid_t pid = start(program_,
                            "--vyx connect,conn=" + conn_ +
                                "\n--vyx startup,mode=online\n"
                                "create table made_in_window as select 42 as v;\n",
                            true);
    ASSERT_GT(pid, 0);
    const bool ended = wait_for_log("-----End of file");
    const std::string maps = mapped_files(pid);
    EXPECT_TRUE(stop(pid));
    ASSERT_TRUE(ended) << read_file_bytes(log());
    EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
    EXPECT_NE(maps.find("libvyxwindows.so"), std::string::npos);
    EXPECT_NE(read_file_bytes(log()).find("Finished: SQL executed OK"), std::string::npos)
        << read_file_bytes(log());
    EXPECT_EQ(native_query(conn_, "select v from made_in_window;"), "42\n");
}

// The program alone in a folder, beside no module or a file that is not
// one: a batch run works, and each start that needs a window ends with the
// module's path and the loader's reason, and a non-zero status.
TEST_F(window_module, a_module_that_cannot_be_loaded_is_named_with_its_reason) {
    struct module_case {
        const char* name;
        const char* content;  // null: no file
        const char* reason;
    };
    const module_case modules[] = {
        {"no module", nullptr, "No such file or directory"},
        {"not a library", "not a library\n", "file too short"},
    };
    struct start_case {
        const char* name;
        std::string script;  // "": no script, the main window
        int status;
    };
    const start_case starts[] = {
        {"batch run", "--vyx connect,conn=" + conn_ + "\nselect 1;\n", 0},
        {"startup online", "--vyx connect,conn=" + conn_ + "\n--vyx startup,mode=online\n", 1},
        {"main window", "", 1},
    };
    const std::string alone = dir_.file("alone");
    std::filesystem::create_directories(alone);
    const std::string copy = alone + "/vyx";
    std::filesystem::copy_file(program_, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const std::string module = alone + "/libvyxwindows.so";
    for (const module_case& m : modules) {
        std::filesystem::remove(module);
        if (m.content) write_file_bytes(module, m.content);
        for (const start_case& s : starts) {
            const std::string what = std::string(m.name) + ", " + s.name;
            std::filesystem::remove(log());
            const int status = exit_code(wait_for(start(copy, s.script, true), 60));
            EXPECT_EQ(status, s.status) << what;
            const std::string err = read_file_bytes(dir_.file("err"));
            if (s.status == 0) {
                EXPECT_EQ(err, "") << what;
                EXPECT_NE(read_file_bytes(log()).find("terminating code 0"), std::string::npos)
                    << what;
                continue;
            }
            const std::string said = "vyx: the windows cannot be opened. The window module " +
                                     module + " cannot be loaded: ";
            EXPECT_EQ(err.rfind(said, 0), 0u) << what << ": " << err;
            EXPECT_NE(err.find(m.reason), std::string::npos) << what << ": " << err;
            if (s.script.empty()) continue;
            const std::string logged =
                "***ERROR: Processing error: The window module " + module + " cannot be loaded: ";
            EXPECT_NE(read_file_bytes(log()).find(logged), std::string::npos)
                << what << ": " << read_file_bytes(log());
        }
    }
}

}  // namespace
}  // namespace vyx::test
