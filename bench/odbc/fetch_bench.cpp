// Fetches 1,000,000 rows of (integer, text, real, date) into the statement's result
// through the statement layer, as a query shown or exported runs there (the
// connection with its DBMS code, PostgreSQL's dates as the server's text),
// and the same rows with a raw ODBC loop over bound columns in the same
// run; prints the times, their ratio (goal: at most 1.25) and how far the
// resident memory moved while fetching (goal: flat). The sqlite3 and psql command-line tools
// writing the same rows as CSV are timed as the outside reference.
//
// Usage: odbc_fetch_bench [rows]   (PostgreSQL too when VYX_TEST_PG is set)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/server_dates.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int runs = 5;
const char* const select_sql = "select id, name, amount, day from vyx_bench";

// Resident memory in kB.
void exec(int dbnum, const std::string& sql) {
    std::string err = vyx::execute_direct(dbnum, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

// The same rows as texts in the statement's result through the statement layer, as a
// query shown or exported runs there: on PostgreSQL with its dates read as
// the server writes them (read_dates_as_server_text).
long layer_fetch(int dbnum, long& rss_move) {
    vyx::stmt_ptr st;
    std::string sql = select_sql;
    std::string err =
        vyx::prepare_sql(dbnum, 0, st, sql, 0, false, nullptr, false, false, true, false);
    const bool server_dates = vyx::conns[dbnum].dbms_type == "P";
    std::vector<vyx::described_column> retyped;
    vyx::diag_answer said;
    if (err.empty() && server_dates)
        retyped = vyx::read_dates_as_server_text(dbnum, 0, st, sql, 0, nullptr, err, said);
    if (err.empty() && server_dates && retyped.empty())
        die("the dates are not read as the server's text");
    std::int32_t changed = 0;
    bool file_failed = false;
    if (err.empty() && server_dates)
        err =
            vyx::execute_prepared(dbnum, *st, changed, nullptr, nullptr, false, true, file_failed);
    int cols = 0;
    bool files = false;
    if (err.empty()) err = vyx::describe_result(dbnum, *st, cols);
    vyx::restore_described_columns(st->result, retyped);
    if (err.empty())
        err = vyx::bind_columns(dbnum, 0, *st, cols, "bench", vyx::fetch_rows, false, files, false,
                                false, vyx::user_fetch_options());
    if (!err.empty()) die("layer select failed: " + err);
    long rows = 0, low = rss_kb(), high = low;
    std::string text;
    // The options are read once for the whole result, as an export holds
    // them for its rows.
    const vyx::fetch_options options = vyx::user_fetch_options();
    while (vyx::fetch_next_row(dbnum, *st, cols, text, nullptr, options) == vyx::fetch_row) {
        if (++rows % 100000 == 0) {
            long now = rss_kb();
            low = std::min(low, now);
            high = std::max(high, now);
        }
    }
    vyx::finish_statement(dbnum, st, "bench", false);
    rss_move = high - low;
    return rows;
}

void report(const char* driver, long rows, const std::vector<double>& raw,
            const std::vector<double>& layer, long rss_move, double tool, const char* tool_name) {
    double r = median(raw), l = median(layer);
    std::printf(
        "%s, %ld rows: raw ODBC loop %.2f s, statement layer %.2f s, ratio %.2f "
        "(goal <= 1.25); resident memory moved %ld kB while fetching\n",
        driver, rows, r, l, l / r, rss_move);
    if (tool >= 0)
        std::printf("%s, outside reference: %s %.2f s (layer / tool %.2f)\n", driver, tool_name,
                    tool, l / tool);
    else
        std::printf("%s, outside reference: %s not available\n", driver, tool_name);
}

// dbms_type: the DBMS code sign-on gives the connection ("?" SQLite, "P"
// PostgreSQL), by which the layer reads values as it does for a user's.
void bench_driver(const char* driver, const char* dbms_type, const std::string& cs,
                  long rows_wanted, const std::function<double()>& tool, const char* tool_name) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = driver;
    vyx::conns[1].dbms_type = dbms_type;
    vyx::conns[1].hdbc = connect(cs);
    SQLHDBC raw_dbc = connect(cs);
    std::vector<double> raw, layer;
    long rows = 0, rss_move = 0;
    for (int i = 0; i < runs; ++i) {
        auto t = clock_type::now();
        rows = raw_fetch(raw_dbc, select_sql);
        raw.push_back(seconds(t));
        t = clock_type::now();
        long got = layer_fetch(1, rss_move);
        layer.push_back(seconds(t));
        if (got != rows) die("row counts differ");
    }
    if (rows != rows_wanted) die("expected " + std::to_string(rows_wanted) + " rows");
    std::vector<double> tools;
    for (int i = 0; i < runs; ++i) tools.push_back(tool());
    report(driver, rows, raw, layer, rss_move,
           *std::min_element(tools.begin(), tools.end()) < 0 ? -1 : median(tools), tool_name);
    disconnect(raw_dbc);
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    init_engine();

    std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-fetch-bench-" +
                      std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string db = dir + "/bench.db";
    std::string sqlite_cs = "Driver=SQLite3;Database=" + db + ";StepAPI=1";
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
    bench_driver(
        "SQLite (StepAPI=1)", "?", sqlite_cs, rows,
        [&] {
            return time_tool({"sqlite3", "-csv", db, select_sql}, {});
        },
        "sqlite3 -csv");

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
        bench_driver(
            "PostgreSQL (UseDeclareFetch=1)", "P", cs, rows,
            [&] { return time_psql_copy(cs, select_sql); }, "psql \\copy csv");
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
