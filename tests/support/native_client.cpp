/*
 * Runs a database's command-line client as a child process and returns what it printed. The public
 * query and script functions differ only in the input mode they pass to run_client, which chooses
 * the client by the connection string's driver, builds arguments and environment from the string's
 * attributes, and starts it through capture. Standard output and standard error come back as one
 * text, and a non-zero exit code becomes an exception unless the script is to run past its
 * failures.
 */
#include "support/native_client.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace vyx::test {

namespace {

// The value of key in an ODBC connection string (any case; braces removed).
std::string attribute(const std::string& cs, const std::string& key) {
    // Walks the key=value pairs from left to right; the first matching key wins and a missing one
    // gives "". With "Driver={SQLite3};Database=/tmp/a.db" and the key "Database", the first round
    // reads Driver and its value SQLite3, moves pos past the ";", and the second round takes
    // everything up to the end of the string.
    size_t pos = 0;
    while (pos < cs.size()) {
        const size_t eq = cs.find('=', pos);
        if (eq == std::string::npos) break;
        std::string k = cs.substr(pos, eq - pos);
        size_t end = eq + 1;
        std::string v;
        // A braced value may itself hold a ";", so its end is looked for at the "}" and not at the
        // next separator.
        if (end < cs.size() && cs[end] == '{') {
            const size_t close = cs.find('}', end);
            v = cs.substr(end + 1, close - end - 1);
            end = close + 1;
        } else {
            end = cs.find(';', end);
            v = cs.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
        }
        if (strcasecmp(k.c_str(), key.c_str()) == 0) return v;
        if (end == std::string::npos) break;
        pos = cs.find(';', end);
        if (pos == std::string::npos) break;
        ++pos;
    }
    return "";
}

// Runs program with args and the extra environment, its standard input read
// from the file input ("" to leave it as it is); its standard output and
// standard error, and the exit code.
std::string capture(const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env, int& code,
                    const std::string& input = "") {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child go into the same pipe, so error messages stand among the
    // rows in the order they were written.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    // argv holds pointers into these strings, so the vector must be complete before the pointers
    // are taken and must outlive the spawn; vars and envp below follow the same rule.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        // An inherited variable that env also names is left out, so the child sees one value for
        // it, the one given here.
        if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
    }
    for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its own write end, or the read loop below would never see the end
    // of the output.
    close(fds[1]);
    std::string out;
    char buf[65536];
    // The pipe is emptied before waitpid: a child with more output than the pipe holds would block
    // in its write and never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    // Checked only after the descriptors are closed, so a failed start does not leak them; there
    // is then no child to wait for.
    if (rc != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code; -1 makes it count as a failure.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace

std::string pg_client_program(const std::string& tool) {
    // The newest version's folder of programs, found once.
    static const std::string bin = [] {
        namespace fs = std::filesystem;
        // With the error code, a missing folder gives an empty loop instead of an exception, and
        // the result stays "".
        std::error_code ec;
        int newest = -1;
        std::string found;
        for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            const std::string version = e.path().filename().string();
            // Only names made of digits alone count as versions: "16" does, "9.6" does not. That
            // also keeps stoi from meeting text it cannot convert.
            if (version.empty() || version.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // Compared as numbers, since as text "9" would sort after "10".
            if (std::stoi(version) > newest) {
                newest = std::stoi(version);
                found = (e.path() / "bin").string();
            }
        }
        return found;
    }();
    const std::string program = bin + "/" + tool;
    return !bin.empty() && access(program.c_str(), X_OK) == 0 ? program : "/usr/bin/" + tool;
}

// Looks for a part of the Driver attribute in any letter case, so "PostgreSQL Unicode" gives 'P'.
// Whatever names neither of the first two, an absent Driver included, counts as 'M'.
char native_kind(const std::string& conn_str) {
    const std::string driver = attribute(conn_str, "Driver");
    if (strcasestr(driver.c_str(), "sqlite")) return 'S';
    if (strcasestr(driver.c_str(), "postgres")) return 'P';
    return 'M';
}

namespace {

// What the client is given: SQL text, or the path of an SQL file that it
// stops at the first failing statement of, or that it runs whole.
enum class client_input { text, file_to_failure, whole_file };

std::string run_client(const std::string& conn_str, const std::string& sql, client_input how) {
    int code = 0;
    std::string out;
    const bool from_file = how != client_input::text;
    const bool stop = how != client_input::whole_file;
    // The path that capture opens as standard input for sqlite3 and mariadb; psql is given the
    // file by -f instead. It stays empty for SQL text, which goes in as an argument.
    const std::string input = from_file ? sql : "";
    switch (native_kind(conn_str)) {
        case 'S': {
            std::vector<std::string> args = {"-batch", "-noheader", "-separator", "|"};
            if (from_file && stop) args.push_back("-bail");
            args.push_back(attribute(conn_str, "Database"));
            if (!from_file) args.push_back(sql);
            out = capture("/usr/bin/sqlite3", args, {}, code, input);
            break;
        }
        case 'P':
            // The password travels in the environment, so psql neither prompts for it nor shows it
            // among its arguments. -X skips the user's psqlrc, whose settings could change the
            // output.
            out = capture(
                pg_client_program("psql"),
                {"-X", "-q", "-A", "-t", "-F", "|", "-v",
                 stop ? "ON_ERROR_STOP=1" : "ON_ERROR_STOP=0", "-h", attribute(conn_str, "Server"),
                 "-p", attribute(conn_str, "Port"), "-U", attribute(conn_str, "Uid"), "-d",
                 attribute(conn_str, "Database"), from_file ? "-f" : "-c", sql},
                {{"PGPASSWORD", attribute(conn_str, "Pwd")}, {"PGCLIENTENCODING", "UTF8"}}, code);
            break;
        default: {
            std::vector<std::string> args = {"--batch",
                                             "--skip-column-names",
                                             "--raw",
                                             "--default-character-set=utf8mb4",
                                             "-h",
                                             attribute(conn_str, "Server"),
                                             "-P",
                                             attribute(conn_str, "Port"),
                                             "-u",
                                             attribute(conn_str, "Uid"),
                                             attribute(conn_str, "Database")};
            if (!from_file) args.insert(args.end(), {"-e", sql});
            if (!stop) args.insert(args.begin(), "--force");
            out = capture("/usr/bin/mariadb", args, {{"MYSQL_PWD", attribute(conn_str, "Pwd")}},
                          code, input);
            // The batch output separates fields with tabs; they become "|" to match the other two
            // clients. As --raw leaves values unescaped, a tab inside a value is turned as well.
            for (char& ch : out)
                if (ch == '\t') ch = '|';
        }
    }
    // When the script runs whole, failing statements are expected: the exit code is passed over
    // and the errors stay in the returned text.
    if (code != 0 && stop) throw std::runtime_error("the client failed: " + out);
    return out;
}

}  // namespace

std::string native_query(const std::string& conn_str, const std::string& sql) {
    return run_client(conn_str, sql, client_input::text);
}

std::string native_apply(const std::string& conn_str, const std::string& path) {
    return run_client(conn_str, path, client_input::file_to_failure);
}

std::string native_script(const std::string& conn_str, const std::string& path) {
    return run_client(conn_str, path, client_input::whole_file);
}

}  // namespace vyx::test
