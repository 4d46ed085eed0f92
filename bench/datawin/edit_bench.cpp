// Edit mode's write path on a 10,000-row table: Begin Trans, one cell of
// every row changed through the grid's edit path (the key condition, the
// UPDATE of the changed cell, apply_changes: one statement a row), Commit
// Trans. Printed as rows per second (goal: at least 5,000 rows/s, commit
// included) against the same UPDATEs prepared once and executed in a plain
// ODBC loop in one transaction, and, on the servers, against the DBMS's own
// client running a script of the same UPDATEs, one statement a row, in one
// transaction (psql -f, the mariadb client's source): the floor of one round
// trip a row on this machine. Beside them, the same edit path with its
// driver calls made on the calling thread, as a batch run makes them
// (calls_on_caller), one row after another. The window's path hands its
// driver calls to a worker thread so that the window stays alive and Esc
// can cancel; it runs the rows of a command ahead (changes_ahead), one
// hand-off for a batch of rows where a hand-off a row cost two thread
// wake-ups, and the difference between the two figures is what the
// hand-offs still cost. Beside the edit path's rate, the processor time
// the program spent a row on all its threads, which a loaded machine makes
// it wait for and which varies less than the rate from run to run. Three
// rounds in which the four take turns; medians. Nothing is asserted.
//
// Usage: edit_bench [rows] [edit]   (PostgreSQL too when VYX_TEST_PG is
//                                    set, MariaDB when VYX_TEST_MARIADB is)
// With "edit" only the window's edit path runs, once on each DBMS, for a
// profiler (valgrind --tool=callgrind --dump-before='*bench_driver*' keeps
// each DBMS's counts apart).
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "datawin/apply_changes.h"
#include "datawin/grid_changes.h"
#include "exec/do_sql.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

void exec(const std::string& sql) {
    std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

// The grid's edit path over every row; seconds. on_caller: the driver calls
// run on this thread instead of a worker's. cpu (if any): the processor
// seconds the program spent meanwhile, on every thread.
double edit_path(long rows, bool on_caller, double* cpu = nullptr) {
    vyx::platform::grid_model grid;
    vyx::sql_call c = vyx::new_sql_call(1, "select id, v from vyx_edit_bench order by id", "Y",
                                        vyx::no_row_limit, vyx::fetch_rows);
    c.grid = &grid;
    vyx::do_sql(c);
    if (!c.ok || grid.row_count() != rows) die("fetch failed: " + c.msg);
    std::vector<vyx::result_col> cols = c.columns;
    vyx::edit_key key;
    key.dbnum = 1;
    key.upd_table = {"", "", "vyx_edit_bench"};
    key.key_count = 1;
    key.key_col_names[1] = "id";
    key.key_is_db = true;
    std::string missing;
    vyx::find_key_columns(key, grid, missing);
    const vyx::edit_source src{key, grid, cols};
    vyx::batch_mode = on_caller;
    std::optional<vyx::calls_on_caller> here;
    if (on_caller) here.emplace();
    // As a paste over the rows keeps its statement handle from row to row.
    vyx::statement_spare spare;
    auto start = clock_type::now();
    const double cpu_start = cpu_seconds();
    if (!vyx::set_tran_mode(1, "ON", false).empty()) die("no transaction mode");
    // The change of grid row k + 1, made as a paste makes it.
    auto request = [&](std::size_t k) {
        const auto r = static_cast<std::int32_t>(k + 1);
        const std::string where = vyx::gen_where(src, r);
        // Values of their own: MariaDB counts an UPDATE that changes nothing
        // as no row, which the edit path reports as a row not found.
        grid.set_cell(r, 2, std::to_string(r * (on_caller ? 11 : 7)));
        std::string count;
        vyx::change_request req;
        req.dbnum = 1;
        req.sql = vyx::gen_update(src, r, {2}, where, count);
        req.updtype = "update";
        req.count_sql = count;
        req.key_is_db = true;
        req.spare = &spare;
        return req;
    };
    // A window's command runs its rows ahead; a batch run makes each row's
    // driver call on its own thread.
    const auto n = static_cast<std::size_t>(grid.row_count());
    std::optional<vyx::changes_ahead> ahead;
    if (!on_caller) ahead.emplace(n, request);
    for (std::size_t k = 0; k < n; ++k) {
        vyx::change_request req = request(k);
        if (ahead) req.ahead = ahead->before(k);
        if (!vyx::apply_changes(req)) die("update failed at row " + std::to_string(k + 1));
    }
    if (!vyx::do_commit(1, false, false).empty()) die("commit failed");
    vyx::set_tran_mode(1, "OFF", false);
    const double secs = seconds(start);
    if (cpu) *cpu = cpu_seconds() - cpu_start;
    here.reset();
    vyx::batch_mode = false;
    return secs;
}

// The same UPDATEs prepared once, one transaction; seconds.
double raw_loop(SQLHDBC dbc, long rows) {
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLINTEGER v = 0, id = 0;
    SQLPrepare(st, (SQLCHAR*)"update vyx_edit_bench set v = ? where id = ?", SQL_NTS);
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &v, 0, nullptr);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    auto start = clock_type::now();
    for (id = 1; id <= rows; ++id) {
        v = id * 3;
        if (!SQL_SUCCEEDED(SQLExecute(st))) die("raw update failed");
    }
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    const double secs = seconds(start);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    return secs;
}

// The native client's time for a script of the same UPDATEs in one
// transaction; -1 where there is no client for the DBMS or it failed.
double native_client(const char* dbms_type, const std::string& cs, const std::string& dir,
                     long rows, int round) {
    const bool pg = std::string(dbms_type) == "P";
    if (!pg && std::string(dbms_type) != "Y") return -1;
    const std::string script = dir + "/updates.sql";
    {
        std::ofstream out(script);
        out << (pg ? "begin;\n" : "start transaction;\n");
        for (long id = 1; id <= rows; ++id)
            out << "update vyx_edit_bench set v = " << id * 5 + round << " where id = " << id
                << ";\n";
        out << "commit;\n";
    }
    std::map<std::string, std::string> env;
    std::vector<std::string> args = pg ? psql_client(cs, env) : mariadb_client(cs, env);
    if (pg)
        args.insert(args.end(), {"-v", "ON_ERROR_STOP=1", "-f", script});
    else
        args.insert(args.end(), {"-e", "source " + script});
    return time_tool(args, env);
}

// dbms_type: the DBMS code sign-on gives the connection ("?" SQLite, "P"
// PostgreSQL, "Y" MariaDB), by which the edit path writes as it does for a
// user's.
void bench_driver(const char* driver, const char* dbms_type, const std::string& cs, long rows,
                  const std::string& fill, const std::string& dir, bool edit_only) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = "bench";
    vyx::conns[1].dbms_type = dbms_type;
    vyx::conns[1].hdbc = connect(cs);
    vyx::execute_direct(1, "drop table vyx_edit_bench", false, false, false);
    exec("create table vyx_edit_bench (id integer primary key, v integer)");
    exec(fill);
    if (edit_only) {
        double cpu = 0;
        const double o = edit_path(rows, false, &cpu);
        std::printf("%s, %ld rows: edit path %.0f rows/s, processor time %.1f us a row, one run\n",
                    driver, rows, rows / o, cpu / rows * 1e6);
        exec("drop table vyx_edit_bench");
        disconnect(vyx::conns[1].hdbc);
        vyx::conns[1] = vyx::conn_info{};
        return;
    }
    SQLHDBC raw = connect(cs);
    std::vector<double> ours, ours_cpu, here, peer, native;
    for (int round = 0; round < 3; ++round) {
        double cpu = 0;
        ours.push_back(edit_path(rows, false, &cpu));
        ours_cpu.push_back(cpu);
        here.push_back(edit_path(rows, true));
        peer.push_back(raw_loop(raw, rows));
        if (double n = native_client(dbms_type, cs, dir, rows, round); n > 0) native.push_back(n);
    }
    const double o = median(ours), p = median(peer);
    std::printf(
        "%s, %ld rows: edit path %.0f rows/s (goal >= 5000; median of 3), prepared ODBC loop "
        "%.0f rows/s, ratio %.2f",
        driver, rows, rows / o, rows / p, o / p);
    // What waits for a core on a loaded machine: the program's own work.
    std::printf("; the edit path's processor time %.1f us a row", median(ours_cpu) / rows * 1e6);
    std::printf("; driver calls on the calling thread: %.0f rows/s, ratio %.2f",
                rows / median(here), median(here) / p);
    if (!native.empty()) {
        const double n = median(native);
        std::printf("; its own client, one UPDATE a row: %.0f rows/s, ratio %.2f", rows / n, o / n);
    }
    std::printf("\n");
    disconnect(raw);
    exec("drop table vyx_edit_bench");
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 10000;
    const bool edit_only = argc > 2 && std::string(argv[2]) == "edit";
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-edit-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // The edit path judges its statements by the program's statement kinds.
    start_as_program(dir);
    const std::string n = std::to_string(rows);
    bench_driver("SQLite (StepAPI=1)", "?",
                 "Driver=SQLite3;Database=" + dir + "/bench.db;StepAPI=1", rows,
                 "insert into vyx_edit_bench with recursive c(x) as (select 1 union all select "
                 "x + 1 from c where x < " +
                     n + ") select x, x from c",
                 dir, edit_only);
    if (const char* pg = std::getenv("VYX_TEST_PG"); pg && *pg)
        bench_driver("PostgreSQL", "P", pg, rows,
                     "insert into vyx_edit_bench select x, x from generate_series(1, " + n + ") x",
                     dir, edit_only);
    if (const char* my = std::getenv("VYX_TEST_MARIADB"); my && *my)
        bench_driver("MariaDB", "Y", my, rows,
                     "insert into vyx_edit_bench select seq, seq from seq_1_to_" + n, dir,
                     edit_only);
    std::filesystem::remove_all(dir);
    return 0;
}
