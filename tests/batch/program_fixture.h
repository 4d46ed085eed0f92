#pragma once
// The vyx program started with a script, as a scheduler starts it: no
// display, private settings and data folders in the test's folder, the
// exit status and the files it leaves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_env.h"

namespace vyx::test {

class program_test : public ::testing::Test {
  protected:
    // Starts vyx with the arguments and a private environment: settings in
    // the folder config of the test's folder, extra variables on top, in
    // the folder cwd ("" the test's folder, so that nothing the program
    // writes beside a relative name lands where the tests were started).
    // The process id, or -1.
    pid_t start_vyx(const std::vector<std::string>& args, const std::string& config = "config",
                    const std::map<std::string, std::string>& extra = {},
                    const std::string& cwd = "") {
        std::map<std::string, std::string> env = {
            {"HOME", dir_.file("home")},
            {"VYX_CONFIG_HOME", dir_.file(config)},
            {"VYX_MACHINE_CONFIG", dir_.file("machine/settings.ini")},
            {"XDG_DATA_HOME", dir_.file("data")}};
        for (const auto& [k, v] : extra) env[k] = v;
        // No display of any kind: batch mode must not need one.
        return start_program(VYX_PROGRAM, args, env,
                             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                             cwd.empty() ? dir_.path() : cwd);
    }
    // Runs vyx with the arguments; its exit status (-1 when it did not end
    // normally).
    int run_vyx(const std::vector<std::string>& args, const std::string& config = "config") {
        return exit_code(wait_for(start_vyx(args, config)));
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

}  // namespace vyx::test
