/*
 * Drives the admin code of a test against live databases: it connects, loads a definitions file,
 * opens an action as an admobj and reads or changes its parameters. The connection comes first,
 * because loading and opening both take the profile group from conns[dbnum]. SQL goes through run,
 * which checks that it succeeded, and column reads results back as text. The free functions at the
 * end start client programs that hold a long query open, so that a test has a foreign session to
 * find; their process ids go to wait_for_child.
 */
#include "admin_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "admin_table_fixture.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/prepare.h"
#include "support/test_env.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace vyx::test {

void admin_db_test::SetUp() {
    catalog_test::SetUp();
    adm_reset_state();
}

// The admin state is reset at both ends, so definitions loaded by one test do not reach the next.
void admin_db_test::TearDown() {
    adm_reset_state();
    catalog_test::TearDown();
}

void admin_db_test::load_shipped(int dbnum, const std::string& file) {
    const char* data = std::getenv("VYX_DATA");
    ASSERT_TRUE(data);
    const int g = conns[dbnum].profile_group;
    host_.transcript.clear();
    EXPECT_EQ(adm_load_info(g, std::string(data) + "/cfg/" + file, dbnum, false), "");
    EXPECT_TRUE(messages().empty());
}

// Returns false, with nothing connected, when no PostgreSQL connection string is configured, so
// the caller can skip. The setup statements run before the definitions load.
bool admin_db_test::start_pg_admin(std::span<const char* const> setup) {
    const std::string pg = pg_connection_string();
    if (pg.empty()) return false;
    connect_pg(1, pg);
    for (const char* s : setup) run(1, s);
    load_shipped(1, "postgresql_adm.cfg");
    return true;
}

void admin_db_test::start_sqlite_admin() {
    connect_sqlite(1, "lite");
    exec(1, emp_tables);
    load_shipped(1, "default_adm.cfg");
}

// Returns the number of the key's action with exactly this caption, or 0 when there is none.
int admin_db_test::action(int dbnum, const std::string& key, const std::string& caption) {
    const int g = conns[dbnum].profile_group;
    for (int n : adm_get_actions_for_type(g, dbnum, key, 50))
        if (adm_entry(g, n).action_name == caption) return n;
    return 0;
}

// Passes at most eight values, by position; further ones are ignored and missing ones stay empty.
std::unique_ptr<admobj> admin_db_test::open(int dbnum, int action_no,
                                            const std::vector<std::string>& pass) {
    auto o = std::make_unique<admobj>();
    EXPECT_TRUE(o->get_parms(conns[dbnum].profile_group, dbnum, action_no)) << action_no;
    adm_pass_values p{};
    for (size_t i = 0; i < pass.size() && i < 8; ++i) p[i] = pass[i];
    adm_pass_parms(o.get(), p);
    return o;
}

std::unique_ptr<admobj> admin_db_test::properties(int dbnum, const std::string& key,
                                                  const std::vector<std::string>& pass) {
    const int a = action(dbnum, key, "Properties");
    EXPECT_NE(a, 0) << key;
    auto o = open(dbnum, a, pass);
    adm_get_object_values_obj(user_catalog_rules(), conns[dbnum].profile_group, dbnum, o.get(),
                              nullptr);
    return o;
}

void admin_db_test::run(int dbnum, const std::string& sql) {
    ASSERT_EQ(execute_direct(dbnum, sql, false, false, false), "") << sql;
}

// Lines end in CR LF, and a statement ends at a line whose last character is a semicolon, which is
// cut off. Lines "create table t" and "(a int);" run as one statement, while "a; b" on one line is
// not split.
void admin_db_test::run_script(int dbnum, const std::string& script) {
    std::string stmt;
    std::size_t pos = 0;
    while (pos < script.size()) {
        std::size_t end = script.find("\r\n", pos);
        const std::string line =
            script.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? script.size() : end + 2;
        // Only comment lines between statements are dropped; one inside a statement stays part of
        // its text.
        if (stmt.empty() && line.rfind("--", 0) == 0) continue;
        if (!line.empty() && line.back() == ';') {
            stmt += line.substr(0, line.size() - 1);
            run(dbnum, stmt);
            stmt.clear();
        } else if (!line.empty()) {
            // The line break must be kept, or a "--" comment inside the statement would swallow
            // the lines after it.
            stmt += line + "\n";
        }
    }
    // A last statement without its semicolon was never run, and fails here.
    EXPECT_EQ(stmt, "") << "left over";
}

void admin_db_test::run_list(int dbnum, const std::vector<genned_sql>& stmts) {
    for (const auto& e : stmts)
        if (e.kind != "c") run(dbnum, e.text);
}

// Joins the first column of the rows with "|": rows 7 and 9 give "7|9", no rows give "". Cells
// count from 1, hence row[1].
std::string admin_db_test::column(int dbnum, const std::string& sql) {
    const adm_result r = adm_run_query(dbnum, sql, {});
    EXPECT_TRUE(r.ok) << sql << " " << r.error;
    std::string out;
    for (const auto& row : r.rows) out += (out.empty() ? "" : "|") + (row.size() > 1 ? row[1] : "");
    return out;
}

// An unknown id yields a marker text, so a failed comparison names the parameter.
std::string admin_db_test::value(const admobj& o, const std::string& id) {
    const int k = adm_find_parm(&o, id, 0);
    return k ? o.parm(k).value : "<no parameter " + id + ">";
}

void admin_db_test::set(admobj& o, const std::string& id, const std::string& v) {
    const int k = adm_find_parm(&o, id, 0);
    ASSERT_NE(k, 0) << id;
    o.parm(k).value = v;
    o.parm(k).changed = true;
}

// Looks for the application name that start_pg_sleeper sets, tag plus this process's id, so both
// must run in the same process. It pauses 50 ms between tries but not after the last: 20 tries
// wait about 950 ms, then "" is returned.
std::string admin_db_test::sleeper_pid(int dbnum, const std::string& tag, int tries) {
    const std::string find = "select pid from pg_stat_activity where application_name = '" + tag +
                             "_" + std::to_string(::getpid()) + "' and state = 'active'";
    std::string pid;
    for (int i = 0; i < tries && pid.empty(); ++i) {
        // The server keeps its activity figures for the rest of a transaction.
        column(dbnum, "select pg_stat_clear_snapshot()");
        pid = column(dbnum, find);
        if (pid.empty() && i + 1 < tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid;
}

// Polls 20 times a second, so 3 seconds means 60 polls. Returns the exit code, -1 if a signal
// ended the child, or -2 after a timeout, when the child is terminated and reaped.
int wait_for_child(pid_t child, int seconds) {
    int status = 0;
    for (int i = 0; i < seconds * 20; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    return -2;
}

namespace {

// The attributes of an ODBC connection string, keys in lower case.
std::map<std::string, std::string> conn_parts(const std::string& conn_str) {
    std::map<std::string, std::string> kv;
    std::string cur;
    // The added semicolon flushes the last attribute.
    for (char c : conn_str + ";") {
        if (c != ';') {
            cur += c;
            continue;
        }
        // Splits at the first equals sign, so a value may hold more of them: "PWD=a=b" gives pwd
        // the value "a=b".
        const size_t eq = cur.find('=');
        if (eq != std::string::npos) kv[to_lower(cur.substr(0, eq))] = cur.substr(eq + 1);
        cur.clear();
    }
    return kv;
}

// Starts a client program with its output discarded: its process id, 0 on
// failure.
pid_t spawn_quiet(std::vector<std::string> args, const std::vector<std::string>& extra_env) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    // Pointers are taken only once env is complete, since growing the vector could move the
    // strings.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly, with 0 for success.
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

}  // namespace

pid_t start_pg_sleeper(const std::string& tag) {
    auto kv = conn_parts(pg_connection_string());
    return spawn_quiet(
        {"psql", "-h", kv["server"], "-p", kv["port"], "-U", kv["uid"], "-d", kv["database"], "-q",
         "-c", "select pg_sleep(60)"},
        {"PGPASSWORD=" + kv["pwd"], "PGAPPNAME=" + tag + "_" + std::to_string(::getpid())});
}

// The tag becomes the column alias, which puts it in the statement's text. The client accepts
// --no-defaults only as its first option.
pid_t start_mariadb_sleeper(const std::string& tag) {
    auto kv = conn_parts(mariadb_connection_string());
    return spawn_quiet({"mariadb", "--no-defaults", "-h", kv["server"], "-P", kv["port"], "-u",
                        kv["uid"], kv["database"], "-e", "select sleep(60) as " + tag},
                       {"MYSQL_PWD=" + kv["pwd"]});
}

}  // namespace vyx::test
