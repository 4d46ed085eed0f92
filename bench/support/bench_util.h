#pragma once
// What every benchmark program needs: wall-clock seconds, resident memory,
// the median of runs, a connection on the program's ODBC environment, and
// a way out with a message.
#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/statement.h"

namespace vyx::bench {

using clock_type = std::chrono::steady_clock;

inline double seconds(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Processor seconds this process has used so far (user and system, all
// threads): steadier than elapsed time on a shared machine.
inline double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident memory of this process, in kB.
inline long rss_kb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Peak resident memory of this process so far, in kB.
inline long peak_rss_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Sets the peak resident memory mark back to the memory resident now, so a
// later peak_rss_kb() gives the peak of what runs in between. What the
// process has freed but still holds goes back to the system first: reused,
// it hid the growth of what ran next (a load of an 8 MB line grew by 0 kB
// after one of an 8 MB field). False where the kernel does not allow it.
inline bool reset_peak_rss() {
    malloc_trim(0);
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

// A raw connection on the program's environment (henv), for the peer loops.
inline SQLHDBC connect(const std::string& conn_str) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, vyx::henv, &dbc);
    std::u16string cs(conn_str.begin(), conn_str.end());
    if (!SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(cs.data()),
                                         static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr,
                                         SQL_DRIVER_NOPROMPT)))
        die("cannot connect: " + conn_str.substr(0, conn_str.find("Pwd=")));
    return dbc;
}

inline void disconnect(SQLHDBC dbc) {
    SQLDisconnect(dbc);
    vyx::forget_driver(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// The engine state every benchmark starts from: the ODBC environment, the
// most result columns, and the default display options.
inline void init_engine() {
    if (!vyx::alloc_henv().empty()) die("no ODBC environment");
    vyx::cache_size = 500;
    vyx::null_text = "(null)";
    vyx::col_len_limit = vyx::fetch_rows = 200;
    vyx::date_format = "yyyy-mm-dd";
    vyx::time_format = "hh:nn:ss";
}

// The program's own start-up values, read from settings of the run's own in
// dir (the statement kinds by which a statement takes its path: a query a
// grid's, with PostgreSQL's dates as the server's text and SQLite's REALs
// whole; a change its Safe Update rules), then the engine state above, as a
// user's run starts. Messages go to the batch host.
inline void start_as_program(const std::string& dir) {
    static vyx::batch_host host;
    vyx::set_host(&host);
    setenv("VYX_CONFIG_HOME", dir.c_str(), 1);
    vyx::init_globals();
    vyx::get_options();
    vyx::init();
    init_engine();
}

// A row of the benchmark table (id, name, amount, day) bound to native buffers.
struct bench_row {
    SQLINTEGER id = 0;
    char name[128] = {};
    double amount = 0;
    SQL_DATE_STRUCT day{};
    SQLLEN ind[4] = {};
};

// Executes select_sql on a new statement and binds its four columns to row.
inline SQLHSTMT open_bench_rows(SQLHDBC dbc, const char* select_sql, bench_row& row) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)select_sql, SQL_NTS))) die("raw select failed");
    SQLBindCol(st, 1, SQL_C_SLONG, &row.id, 0, &row.ind[0]);
    SQLBindCol(st, 2, SQL_C_CHAR, row.name, sizeof row.name, &row.ind[1]);
    SQLBindCol(st, 3, SQL_C_DOUBLE, &row.amount, 0, &row.ind[2]);
    SQLBindCol(st, 4, SQL_C_TYPE_DATE, &row.day, 0, &row.ind[3]);
    return st;
}

// The raw peer loop over the benchmark table (id, name, amount, day): the
// four columns bound to native buffers, one SQLFetch per row. Returns the
// rows fetched.
inline long raw_fetch(SQLHDBC dbc, const char* select_sql) {
    bench_row row;
    SQLHSTMT st = open_bench_rows(dbc, select_sql, row);
    long rows = 0, check = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        ++rows;
        check += row.id + row.name[0] + static_cast<long>(row.amount) + row.day.day;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return check == 0 ? -1 : rows;
}

// Runs a command-line tool (an argument list, no shell) with its output
// thrown away; returns its time, or -1 when it failed.
inline double time_tool(const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env) {
    std::fflush(stdout);
    auto start = clock_type::now();
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds(start);
}

// The value of key in an ODBC connection string ("" when absent).
inline std::string attribute(const std::string& cs, const std::string& key) {
    size_t pos = cs.find(key + "=");
    if (pos == std::string::npos) return "";
    pos += key.size() + 1;
    return cs.substr(pos, cs.find(';', pos) - pos);
}

// psql's arguments for the server of an ODBC connection string, and its
// password in the environment (never on the command line).
inline std::vector<std::string> psql_client(const std::string& cs,
                                            std::map<std::string, std::string>& env) {
    env["PGPASSWORD"] = attribute(cs, "Pwd");
    return {"psql",
            "-h",
            attribute(cs, "Server"),
            "-p",
            attribute(cs, "Port"),
            "-U",
            attribute(cs, "Uid"),
            "-d",
            attribute(cs, "Database"),
            "-q"};
}

// The time psql takes to copy the rows of select_sql to CSV on the server of
// an ODBC connection string (the outside reference for PostgreSQL).
inline double time_psql_copy(const std::string& cs, const std::string& select_sql) {
    std::map<std::string, std::string> env;
    std::vector<std::string> args = psql_client(cs, env);
    args.insert(args.end(), {"-c", "\\copy (" + select_sql + ") to stdout csv"});
    return time_tool(args, env);
}

// The mariadb client's arguments for the server of an ODBC connection
// string, and its password in the environment (never on the command line).
inline std::vector<std::string> mariadb_client(const std::string& cs,
                                               std::map<std::string, std::string>& env) {
    env["MYSQL_PWD"] = attribute(cs, "Pwd");
    return {"mariadb",
            "--no-defaults",
            "--protocol=tcp",
            "-h",
            attribute(cs, "Server"),
            "-P",
            attribute(cs, "Port"),
            "-u",
            attribute(cs, "Uid"),
            "-D",
            attribute(cs, "Database")};
}

// The time the mariadb client takes to write the rows of select_sql as
// tab-separated text (the outside reference for MariaDB).
inline double time_mariadb_select(const std::string& cs, const std::string& select_sql) {
    std::map<std::string, std::string> env;
    std::vector<std::string> args = mariadb_client(cs, env);
    args.insert(args.end(), {"--batch", "--quick", "-e", select_sql});
    return time_tool(args, env);
}

}  // namespace vyx::bench
