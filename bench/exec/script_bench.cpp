// A script of many small statements as a user writes one: single-row INSERTs
// between the script's own BEGIN and COMMIT, as a dump or a generated load
// holds them (committed one by one, SQLite's own client spends about 60 µs
// a statement syncing its journal, which would hide the program's own cost).
// The built program (its path built in) runs it in batch mode, and the
// database's own client (sqlite3, psql, mariadb) runs the same statements
// from a file; each whole process is timed (elapsed, and processor time:
// user and system of all its threads), in alternated rounds, and the
// medians are printed with their ratios (goal: at most 2 on every DBMS, and
// the program's processor time below its elapsed time). The rows each side
// leaves are counted by the client. A third process runs the same statements
// through the driver alone, one by one as the program sends them (the raw
// ODBC loop, the floor of anything that goes through the driver): its figure
// and the program's ratio to it show how much of the time is the program's
// own and how much the driver's.
//
// PostgreSQL runs when VYX_TEST_PG is set, MariaDB when VYX_TEST_MARIADB is;
// each says "skipped" otherwise. The SQLite file lies in the temporary
// folder (TMPDIR=/dev/shm keeps file syncs out of the figures).
//
// Then one statement of many megabytes (an INSERT of one long text, as a
// dump holds one; the program's also with a user parameter defined and, on
// PostgreSQL, with a "?" operator in it) runs the same two ways, and a
// third through the driver alone (a process that reads the text once, makes
// it UTF-16 where the driver takes UTF-16, and executes it: the driver's own
// share; on PostgreSQL and MariaDB also with the UTF-8 text given to the
// narrow calls, on the program's kind of connection and on one made with
// the narrow connect, see driver_call): the peak resident memory of each
// whole process is printed as a multiple of the statement's size, the
// program's beside the client's and the driver's, with what the program
// holds above the driver alone (goal: the program's near 2-3, the drivers'
// own copies of the text included).
// MariaDB runs it when the server's max_allowed_packet takes the statement
// (SET GLOBAL max_allowed_packet=1073741824 on a test server); its client is
// given the same limit.
//
// Usage: exec_script_bench [statements] [megabytes]   (100,000 and 100
// unless given)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "odbc/wide_text.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int rounds = 3;
const char* const table = "vyx_script_bench";

// One DBMS: the connection string the program signs on with, and the
// client's command line (its password in env).
struct target {
    std::string label, conn;
    std::vector<std::string> client;
    std::map<std::string, std::string> env;
    std::string db_file;  // SQLite only
};

struct process_time {
    double wall = 0, cpu = 0;
    long peak_kb = 0;  // the child's peak resident memory
    bool ok = false;
};

// Waits for the child pid started at start; its elapsed and processor time.
process_time wait_for(pid_t pid, clock_type::time_point start) {
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    process_time t;
    t.wall = seconds(start);
    t.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    t.peak_kb = u.ru_maxrss;
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

// Runs args with stdin from in_file (none when empty) and env added; the
// child's elapsed and processor time.
process_time run(const std::vector<std::string>& args, const std::string& in_file,
                 const std::map<std::string, std::string>& env, const std::string& out_file) {
    std::fflush(stdout);
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (!in_file.empty() && !std::freopen(in_file.c_str(), "r", stdin)) _exit(126);
        if (!std::freopen(out_file.c_str(), "w", stdout)) _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return wait_for(pid, start);
}

// Runs sql through the client; its output.
std::string client_text(const target& t, const std::string& dir, const std::string& sql) {
    const std::string in = dir + "/client.sql", out = dir + "/client.out";
    std::ofstream(in, std::ios::binary) << sql << "\n";
    if (!run(t.client, in, t.env, out).ok) die(t.label + ": the client failed on: " + sql);
    std::ifstream f(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void fresh_table(const target& t, const std::string& dir) {
    if (!t.db_file.empty()) std::filesystem::remove(t.db_file);
    client_text(t, dir,
                std::string("drop table if exists ") + table + ";\ncreate table " + table +
                    " (id integer, name varchar(40), amount numeric(12,2));");
}

// The rows left, as the last line of the client's output.
long rows_left(const target& t, const std::string& dir) {
    const std::string text =
        client_text(t, dir, std::string("select count(*) from ") + table + ";");
    return std::atol(text.substr(text.find_last_of('\n') + 1).c_str());
}

// Runs text on st through the wide or the narrow calls (Char: SQLWCHAR or
// SQLCHAR): with prepared, a prepare and an execute, as the program runs a
// direct statement on MariaDB.
template <typename Char>
SQLRETURN run_text(SQLHSTMT st, Char* text, SQLINTEGER len, bool prepared,
                   SQLRETURN (*prepare)(SQLHSTMT, Char*, SQLINTEGER),
                   SQLRETURN (*exec_direct)(SQLHSTMT, Char*, SQLINTEGER)) {
    if (!prepared) return exec_direct(st, text, len);
    const SQLRETURN rc = prepare(st, text, len);
    return SQL_SUCCEEDED(rc) ? SQLExecute(st) : rc;
}

// The statements of file (one a line, each ending in ";") through the
// driver alone, in a child process timed whole as run times the others: a
// connection as connect makes one, one statement handle, and each statement
// sent as the program sends a script's statement (UTF-8 to SQLite's narrow
// call, UTF-16 to the others' wide one; MariaDB's prepared, then executed),
// its row count read and its cursor closed.
process_time run_driver_loop(const target& t, const std::string& file) {
    std::fflush(stdout);
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!vyx::alloc_henv().empty()) _exit(125);
        SQLHDBC dbc = connect(t.conn);
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        std::ifstream f(file, std::ios::binary);
        const bool narrow = !t.db_file.empty(), prepared = t.label == "MariaDB";
        std::string line;
        std::u16string wide;
        while (std::getline(f, line)) {
            if (!line.empty() && line.back() == ';') line.pop_back();
            if (line.empty()) continue;
            SQLRETURN rc;
            if (narrow) {
                rc = run_text(st, reinterpret_cast<SQLCHAR*>(line.data()),
                              static_cast<SQLINTEGER>(line.size()), prepared, SQLPrepare,
                              SQLExecDirect);
            } else {
                wide.assign(line.begin(), line.end());
                rc = run_text(st, reinterpret_cast<SQLWCHAR*>(wide.data()),
                              static_cast<SQLINTEGER>(wide.size()), prepared, SQLPrepareW,
                              SQLExecDirectW);
            }
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) _exit(1);
            SQLLEN count = 0;
            SQLRowCount(st, &count);
            SQLFreeStmt(st, SQL_CLOSE);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        disconnect(dbc);
        _exit(0);
    }
    return wait_for(pid, start);
}

void bench_target(const target& t, const std::string& dir, long statements) {
    const std::string inserts = dir + "/inserts.sql", script = dir + "/script.sql",
                      log = dir + "/script.log";
    {
        std::ofstream plain(inserts, std::ios::binary), own(script, std::ios::binary);
        own << "--vyx connect,conn=" << t.conn << "\n";
        plain << "begin;\n";
        own << "begin;\n";
        for (long k = 0; k < statements; ++k) {
            const std::string line = std::string("insert into ") + table + " values (" +
                                     std::to_string(k) + ", 'name " + std::to_string(k) + "', " +
                                     std::to_string(k % 1000) + ".25);\n";
            plain << line;
            own << line;
        }
        plain << "commit;\n";
        own << "commit;\n";
    }
    std::map<std::string, std::string> own_env = {
        {"HOME", dir + "/home"},
        {"VYX_CONFIG_HOME", dir + "/config"},
        {"VYX_MACHINE_CONFIG", dir + "/machine/settings.ini"},
        {"XDG_DATA_HOME", dir + "/data"}};
    std::vector<double> own_wall, own_cpu, client_wall, client_cpu, loop_wall, loop_cpu;
    long own_rows = 0, client_rows = 0, loop_rows = 0;
    for (int r = 0; r < rounds; ++r) {
        fresh_table(t, dir);
        std::filesystem::remove(log);
        const process_time own = run({VYX_PROGRAM, script, log}, "", own_env, dir + "/own.out");
        if (!own.ok) die(t.label + ": the program failed; its log is " + log);
        own_rows = rows_left(t, dir);
        own_wall.push_back(own.wall);
        own_cpu.push_back(own.cpu);
        fresh_table(t, dir);
        const process_time client = run(t.client, inserts, t.env, dir + "/client.out");
        if (!client.ok) die(t.label + ": the client failed on the inserts");
        client_rows = rows_left(t, dir);
        client_wall.push_back(client.wall);
        client_cpu.push_back(client.cpu);
        fresh_table(t, dir);
        const process_time loop = run_driver_loop(t, inserts);
        if (!loop.ok) die(t.label + ": the driver alone failed on the inserts");
        loop_rows = rows_left(t, dir);
        loop_wall.push_back(loop.wall);
        loop_cpu.push_back(loop.cpu);
    }
    const double ow = median(own_wall), oc = median(own_cpu), cw = median(client_wall),
                 cc = median(client_cpu);
    std::printf("%s, %ld single-row INSERTs in one transaction (medians of %d alternated rounds)\n",
                t.label.c_str(), statements, rounds);
    const double per = 1e6 / static_cast<double>(statements);
    std::printf("  program: %.2f s elapsed, %.2f s processor (%.1f µs a statement), %ld rows\n", ow,
                oc, oc * per, own_rows);
    std::printf("  %s: %.2f s elapsed, %.2f s processor (%.1f µs a statement), %ld rows\n",
                t.client[0].c_str(), cw, cc, cc * per, client_rows);
    std::printf(
        "  ratio elapsed %.2f, processor %.2f (goal: at most 2: %s); program processor/elapsed "
        "%.2f (goal: below 1)\n",
        ow / cw, oc / cc, ow / cw <= 2 && oc / cc <= 2 ? "met" : "not met", oc / ow);
    const double lw = median(loop_wall), lc = median(loop_cpu);
    std::printf(
        "  the driver alone (raw ODBC loop): %.2f s elapsed, %.2f s processor (%.1f µs a "
        "statement), %ld rows; program/loop elapsed %.2f, loop/%s elapsed %.2f\n",
        lw, lc, lc * per, loop_rows, ow / lw, t.client[0].c_str(), lw / cw);
}

// A raw connection as connect makes one, but through the narrow
// SQLDriverConnect (driver_call::narrow_ansi_connection).
SQLHDBC connect_narrow(const std::string& conn_str) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, vyx::henv, &dbc);
    std::string cs = conn_str;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()),
                                        static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
        die("cannot connect: " + conn_str.substr(0, conn_str.find("Pwd=")));
    return dbc;
}

// How the driver alone is given the statement.
enum class driver_call {
    // As the program gives it: UTF-16 to the wide call, UTF-8 to SQLite's
    // narrow one.
    as_program,
    // The UTF-8 bytes to the narrow call on the connection the program
    // makes (SQLDriverConnectW): unixODBC marks a connection made with the
    // wide call to a driver that has the wide entries as Unicode and hands
    // every narrow call on it to the driver's wide entry, the text made
    // UTF-16 by the driver manager first.
    narrow,
    // The UTF-8 bytes to the narrow call on a connection made with the
    // narrow SQLDriverConnect: only there does the driver's own narrow
    // entry take them. The driver then serves an ANSI application
    // (psqlODBC describes text columns as SQL_VARCHAR, not SQL_WVARCHAR):
    // the figure of the narrow entry, not a path open to the program.
    narrow_ansi_connection,
};

// The statement of the file (its text up to the ";" at its end) through the
// driver alone, in a child process: what a minimal ODBC client holds is the
// text, once, in the form the driver is given (see driver_call); the rest
// is the driver's. As the program does, MariaDB's statement is prepared and
// then executed.
process_time run_driver_alone(const target& t, const std::string& file,
                              driver_call call = driver_call::as_program) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!vyx::alloc_henv().empty()) _exit(125);
        SQLHDBC dbc =
            call == driver_call::narrow_ansi_connection ? connect_narrow(t.conn) : connect(t.conn);
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        std::string sql;
        {
            std::ifstream f(file, std::ios::binary);
            sql.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
        sql.erase(sql.find_last_of(';'));
        const bool prepared = t.label == "MariaDB";
        SQLRETURN rc;
        if (t.db_file.empty() && call == driver_call::as_program) {
            std::u16string wide = vyx::odbc_detail::to_utf16(sql);
            std::string().swap(sql);
            rc = run_text(st, reinterpret_cast<SQLWCHAR*>(wide.data()),
                          static_cast<SQLINTEGER>(wide.size()), prepared, SQLPrepareW,
                          SQLExecDirectW);
        } else {
            rc = run_text(st, reinterpret_cast<SQLCHAR*>(sql.data()),
                          static_cast<SQLINTEGER>(sql.size()), prepared, SQLPrepare, SQLExecDirect);
        }
        _exit(SQL_SUCCEEDED(rc) ? 0 : 1);
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    process_time p;
    p.peak_kb = u.ru_maxrss;
    p.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return p;
}

// The client's command line for the long statement: the mariadb client
// sends nothing past its own packet limit either.
std::vector<std::string> long_statement_client(const target& t) {
    std::vector<std::string> args = t.client;
    if (t.label == "MariaDB") args.push_back("--max-allowed-packet=1073741824");
    return args;
}

// One line of the long statement's figures: what ran, its peak resident
// memory and that as a multiple of the statement's megabytes.
void print_peak(const std::string& what, const process_time& p, double mb) {
    const double peak = static_cast<double>(p.peak_kb) / 1000;
    std::printf("  %s: peak resident memory %.0f MB, %.1f times the statement\n", what.c_str(),
                peak, peak / mb);
}

void bench_long_statement(const target& t, const std::string& dir, long megabytes) {
    const std::string plain = dir + "/long.sql", script = dir + "/long_script.sql",
                      parm_script = dir + "/long_parm_script.sql",
                      operator_script = dir + "/long_operator_script.sql", log = dir + "/long.log";
    const bool pg = t.label == "PostgreSQL";
    const std::string long_table = "vyx_long_bench";
    const std::size_t size = static_cast<std::size_t>(megabytes) * 1000000;
    if (t.label == "MariaDB") {
        const long limit = std::atol(client_text(t, dir, "select @@max_allowed_packet;").c_str());
        if (static_cast<std::size_t>(limit) < size + 1000) {
            std::printf(
                "MariaDB, one long INSERT: skipped (the server's max_allowed_packet is %ld "
                "bytes)\n",
                limit);
            return;
        }
    }
    {
        const std::string statement =
            "insert into " + long_table + " values (1, '" + std::string(size, 'x') + "');\n";
        std::ofstream(plain, std::ios::binary) << statement;
        std::ofstream(script, std::ios::binary) << "--vyx connect,conn=" << t.conn << "\n"
                                                << statement;
        // A script's user parameter: the text that runs is the statement
        // with the parameters put in.
        std::ofstream(parm_script, std::ios::binary)
            << "--vyx connect,conn=" << t.conn << "\n--vyx setparm,parm=$id,value=1\n"
            << statement;
        // On PostgreSQL a "?" is an operator (jsonb's), and the statement
        // runs inside another that the program builds around it.
        if (pg)
            std::ofstream(operator_script, std::ios::binary)
                << "--vyx connect,conn=" << t.conn << "\ninsert into " << long_table
                << " select 1, '" << std::string(size, 'x') << "' where not '{}'::jsonb ? 'a';\n";
    }
    const std::map<std::string, std::string> own_env = {
        {"HOME", dir + "/home"},
        {"VYX_CONFIG_HOME", dir + "/config"},
        {"VYX_MACHINE_CONFIG", dir + "/machine/settings.ini"},
        {"XDG_DATA_HOME", dir + "/data"}};
    auto fresh = [&] {
        if (!t.db_file.empty()) std::filesystem::remove(t.db_file);
        client_text(t, dir,
                    "drop table if exists " + long_table + ";\ncreate table " + long_table +
                        " (id integer, body " + (t.label == "MariaDB" ? "longtext" : "text") +
                        ");");
    };
    fresh();
    std::filesystem::remove(log);
    const process_time own = run({VYX_PROGRAM, script, log}, "", own_env, dir + "/own.out");
    if (!own.ok) die(t.label + ": the program failed on the long statement; its log is " + log);
    fresh();
    const process_time with_parm =
        run({VYX_PROGRAM, parm_script, log}, "", own_env, dir + "/own.out");
    if (!with_parm.ok)
        die(t.label + ": the program failed on the long statement with a user parameter");
    process_time with_operator;
    if (pg) {
        fresh();
        with_operator = run({VYX_PROGRAM, operator_script, log}, "", own_env, dir + "/own.out");
        if (!with_operator.ok)
            die(t.label + ": the program failed on the long statement with a \"?\" operator");
    }
    fresh();
    const process_time client = run(long_statement_client(t), plain, t.env, dir + "/client.out");
    if (!client.ok) die(t.label + ": the client failed on the long statement");
    fresh();
    const process_time driver = run_driver_alone(t, plain);
    if (!driver.ok) die(t.label + ": the driver alone failed on the long statement");
    // Where the driver takes UTF-16, the same text given to the narrow call
    // instead: on the program's kind of connection, and on one made with the
    // narrow connect.
    process_time narrow, narrow_ansi;
    if (t.db_file.empty()) {
        fresh();
        narrow = run_driver_alone(t, plain, driver_call::narrow);
        if (!narrow.ok) die(t.label + ": the driver alone failed on the long narrow statement");
        fresh();
        narrow_ansi = run_driver_alone(t, plain, driver_call::narrow_ansi_connection);
        if (!narrow_ansi.ok)
            die(t.label +
                ": the driver alone failed on the long narrow statement of a "
                "connection made with the narrow connect");
    }
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("%s, one INSERT of %.0f MB\n", t.label.c_str(), mb);
    print_peak("program", own, mb);
    print_peak("program, a user parameter defined", with_parm, mb);
    if (pg) print_peak("program, a \"?\" operator in the statement", with_operator, mb);
    print_peak(t.client[0], client, mb);
    print_peak("the driver alone (the text held once)", driver, mb);
    if (t.db_file.empty()) {
        print_peak(
            "the driver alone, the UTF-8 text given to the narrow call (handed on as UTF-16 by "
            "the driver manager)",
            narrow, mb);
        print_peak(
            "the driver alone, the narrow call on a connection made with the narrow connect (not "
            "the program's)",
            narrow_ansi, mb);
    }
    const double above = static_cast<double>(own.peak_kb - driver.peak_kb) / 1000;
    std::printf("  the program above the driver alone: %.0f MB, %.1f times the statement\n", above,
                above / mb);
    std::filesystem::remove(plain);
    std::filesystem::remove(script);
    std::filesystem::remove(parm_script);
    std::filesystem::remove(operator_script);
    fresh();
}

}  // namespace

int main(int argc, char** argv) {
    const long statements = argc > 1 ? std::atol(argv[1]) : 100000;
    if (statements <= 0) die("the number of statements must be above 0");
    const long megabytes = argc > 2 ? std::atol(argv[2]) : 100;
    if (megabytes <= 0) die("the size of the long statement must be above 0");
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-script-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<target> targets;
    {
        target s{
            "SQLite", "Driver=SQLite3;Database=" + dir + "/bench.db", {}, {}, dir + "/bench.db"};
        s.client = {"sqlite3", s.db_file};
        targets.push_back(s);
    }
    if (const char* pg = std::getenv("VYX_TEST_PG"); pg && *pg) {
        target p{"PostgreSQL", pg, {}, {}, ""};
        p.env["PGPASSWORD"] = attribute(p.conn, "Pwd");
        p.client = {"psql", "-X",
                    "-q",   "-At",
                    "-v",   "ON_ERROR_STOP=1",
                    "-h",   attribute(p.conn, "Server"),
                    "-p",   attribute(p.conn, "Port"),
                    "-U",   attribute(p.conn, "Uid"),
                    "-d",   attribute(p.conn, "Database")};
        targets.push_back(p);
    } else {
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    }
    if (const char* maria = std::getenv("VYX_TEST_MARIADB"); maria && *maria) {
        target m{"MariaDB", maria, {}, {}, ""};
        m.client = mariadb_client(m.conn, m.env);
        m.client.insert(m.client.end(), {"--batch", "--skip-column-names"});
        targets.push_back(m);
    } else {
        std::printf("MariaDB: skipped (VYX_TEST_MARIADB is not set)\n");
    }
    for (const target& t : targets) bench_target(t, dir, statements);
    for (const target& t : targets) bench_long_statement(t, dir, megabytes);
    std::filesystem::remove_all(dir);
    return 0;
}
