/*
 * Children are started with posix_spawn and reaped with waitpid: a process id goes in, a raw wait
 * status comes out, and exit_code reduces that to a number. Failure travels along the chain as a
 * negative value, so a start that gives -1 becomes status -1 and then exit code -1 with no check
 * between the steps. A started process is to be waited for once, since reaping it frees its id.
 */
#include "support/run_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace vyx::test {

std::string program_under_test(const std::string& built) {
    const char* chosen = std::getenv("VYX_TEST_PROGRAM");
    return chosen && *chosen ? chosen : built;
}

pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& removed, const std::string& cwd) {
    // Removal comes before the additions below, so a name in both removed and env ends up with
    // env's value.
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::size_t eq = kv.find('=');
        if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const std::string& name : removed) all.erase(name);
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> env_text;
    for (const auto& [k, v] : all) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers lead into env_text's strings, which must stay unchanged until the spawn.
    for (std::string& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child, before program is looked up, so a relative
    // program path is taken from cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

int wait_for(pid_t pid, int seconds) {
    if (pid <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return status;
        if (got < 0) return -1;
        if (std::chrono::steady_clock::now() >= until) {
            // The process is still reaped after the kill, so that no zombie is left.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int exit_code(int status) {
    // Status 256 gives 1; a process ended by a signal gives -1, and so would the -2 of a timeout.
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env,
                const std::vector<std::string>& removed) {
    return exit_code(wait_for(start_program(program, args, env, removed)));
}

int run_program_for(int seconds, const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& removed) {
    const int status = wait_for(start_program(program, args, env, removed), seconds);
    return status == -2 ? -2 : exit_code(status);
}

}  // namespace vyx::test
