#pragma once
// Starts a program as a user or a scheduler starts it and waits for it.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vyx::test {

// Starts program with args, in this process's environment less the names in
// removed and with the values in env set; its process id, or -1.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& removed = {});

// The wait status of the process, or -1.
int wait_for(pid_t pid);

// The exit code of a wait status; -1 when the process did not end normally.
int exit_code(int status);

// start_program and wait for it: its exit code (-1 when it did not start or
// did not end normally).
int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env,
                const std::vector<std::string>& removed = {});

// run_program with the program's standard input read from in_path and its
// standard output and error written to out_path and err_path (each "" to
// leave the stream as it is).
int run_program_io(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const std::string& in_path,
                   const std::string& out_path, const std::string& err_path);

}  // namespace vyx::test
