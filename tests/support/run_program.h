#pragma once
// Starts a program as a user or a scheduler starts it and waits for it.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vyx::test {

// Starts program with args, in this process's environment less the names in
// removed and with the values in env set, in the folder cwd ("" this
// process's own); its process id, or -1.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& removed = {}, const std::string& cwd = "");

// The wait status of the process, or -1.
int wait_for(pid_t pid);
// The same, but a process still running after `seconds` is killed: then -2.
int wait_for(pid_t pid, int seconds);

// The vyx program a test starts: the one named by VYX_TEST_PROGRAM when it is
// set (the release program, which the test run also puts through the
// acceptance cases), else `built`, the program of the test's own build.
std::string program_under_test(const std::string& built);

// The exit code of a wait status; -1 when the process did not end normally.
int exit_code(int status);

// start_program and wait for it: its exit code (-1 when it did not start or
// did not end normally).
int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env,
                const std::vector<std::string>& removed = {});

// The same, but a program still running after `seconds` is killed: then -2,
// so that a run that hangs fails its test rather than the whole test run.
int run_program_for(int seconds, const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& removed = {});

}  // namespace vyx::test
