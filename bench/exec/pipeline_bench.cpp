// Runs "select * from" a 1,000,000-row table of (integer, text, real, date)
// through do_sql into the grid model, and the same rows through a raw ODBC
// loop over bound columns in the same run; prints the times and their ratio
// (goal: at most 1.5), and the peak growth of resident memory while
// do_sql runs against the size of the same rows as CSV (goal: at most 2).
// The run starts with the program's own start-up values, so that the query
// takes the path a user's query into a grid takes (on SQLite its REALs read
// whole and its values with their storage classes).
//
// Usage: exec_pipeline_bench [rows]   (PostgreSQL too when VYX_TEST_PG is set)
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/do_sql.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int runs = 3;
const char* const select_sql = "select * from vyx_bench";

// Samples resident memory whenever the fetch lets window events run
// (every 100 rows); only used where the kernel's peak mark cannot be reset,
// as reading /proc costs the fill about 0.1 s per 1,000,000 rows.
class sampling_host : public vyx::batch_host {
  public:
    bool sampling = false;
    long peak = 0;
    void pump_events() override {
        if (sampling) peak = std::max(peak, rss_kb());
    }
};

void exec(int dbnum, const std::string& sql) {
    std::string err = vyx::execute_direct(dbnum, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

// The rows' size as CSV: the cells, a comma between them, a line end each.
long long csv_bytes(const vyx::platform::grid_model& grid) {
    long long n = 0;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) {
        for (std::int32_t c = 1; c <= grid.col_count(); ++c) n += grid.cell(r, c).size() + 1;
    }
    return n;
}

struct pipeline_run {
    double secs = 0;
    long rows = 0;
    long peak_kb = 0;
    long long csv = 0;
    std::size_t grid_bytes = 0;
};

pipeline_run pipeline_fetch() {
    sampling_host host;
    vyx::scoped_host installed(host);
    pipeline_run out;
    // Measured once what an earlier run freed has gone back to the system.
    host.sampling = !reset_peak_rss();
    long before = rss_kb();
    host.peak = before;
    {
        vyx::platform::grid_model grid;
        vyx::sql_call c = vyx::new_sql_call(1, select_sql, "Y", vyx::no_row_limit, vyx::fetch_rows);
        c.grid = &grid;
        auto t = clock_type::now();
        vyx::do_sql(c);
        out.secs = seconds(t);
        if (!c.ok) die("do_sql failed: " + c.msg);
        long peak = host.sampling ? host.peak : peak_rss_kb();
        out.peak_kb = std::max(peak, rss_kb()) - before;
        out.rows = grid.row_count();
        out.csv = csv_bytes(grid);
        out.grid_bytes = grid.memory_bytes();
    }
    return out;
}

// dbms: the connection's DBMS code, as signing on sets it, so that the
// statement takes the path a user's statement on that DBMS takes.
void bench_driver(const char* driver, const std::string& cs, long rows_wanted, const char* dbms) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = driver;
    vyx::conns[1].dbms_type = dbms;
    vyx::conns[1].hdbc = connect(cs);
    SQLHDBC raw_dbc = connect(cs);
    std::vector<double> raw, pipe;
    pipeline_run last;
    for (int i = 0; i < runs; ++i) {
        auto t = clock_type::now();
        long rows = raw_fetch(raw_dbc, select_sql);
        raw.push_back(seconds(t));
        last = pipeline_fetch();
        pipe.push_back(last.secs);
        if (rows != rows_wanted || last.rows != rows_wanted) die("row counts differ");
    }
    double r = median(raw), p = median(pipe);
    double csv_kb = static_cast<double>(last.csv) / 1024.0;
    std::printf(
        "%s, %ld rows: raw ODBC loop %.2f s, do_sql into the grid model %.2f s, ratio %.2f "
        "(goal <= 1.5)\n",
        driver, rows_wanted, r, p, p / r);
    std::printf(
        "%s: peak resident memory growth %ld kB, CSV size of the data %.0f kB, ratio %.2f "
        "(goal <= 2); grid model holds %zu kB\n",
        driver, last.peak_kb, csv_kb, static_cast<double>(last.peak_kb) / csv_kb,
        last.grid_bytes / 1024);
    disconnect(raw_dbc);
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-exec-bench-" +
                      std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // The query takes the grid's path a user's takes.
    start_as_program(dir);
    std::string sqlite_cs = "Driver=SQLite3;Database=" + dir + "/bench.db;StepAPI=1";
    vyx::conns[1].conn_name = "setup";
    vyx::conns[1].hdbc = connect(sqlite_cs);
    exec(1, "create table vyx_bench (id integer, name varchar(40), amount real, day date)");
    exec(1,
         "insert into vyx_bench with recursive c(x) as (select 1 union all select x + 1 from c "
         "where x < " +
             std::to_string(rows) +
             ") select x, 'name ' || x, x * 0.5, "
             "date('2000-01-01', '+' || (x % 10000) || ' days') from c");
    disconnect(vyx::conns[1].hdbc);
    bench_driver("SQLite (StepAPI=1)", sqlite_cs, rows, "?");

    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg) {
        std::string cs = pg;
        vyx::conns[1].conn_name = "setup";
        vyx::conns[1].hdbc = connect(cs);
        exec(1, "drop table if exists vyx_bench");
        exec(1, "create table vyx_bench (id integer, name varchar(40), amount real, day date)");
        exec(1,
             "insert into vyx_bench select x, 'name ' || x, x * 0.5, date '2000-01-01' + "
             "(x % 10000) from generate_series(1, " +
                 std::to_string(rows) + ") x");
        disconnect(vyx::conns[1].hdbc);
        bench_driver("PostgreSQL (UseDeclareFetch=1)", cs, rows, "P");
        vyx::conns[1].hdbc = connect(cs);
        exec(1, "drop table vyx_bench");
        disconnect(vyx::conns[1].hdbc);
        vyx::conns[1] = vyx::conn_info{};
    } else {
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    }
    std::filesystem::remove_all(dir);
    vyx::free_henv();
    return 0;
}
