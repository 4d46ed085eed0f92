// Two tables of (integer key, text, real, date), equal but for 1% changed
// rows, 0.5% only in side 1 and 0.5% only in side 2, compared the way the
// DATACOMP directive runs it (report, sync script and difference file on),
// on SQLite (two files, StepAPI=1) and, with VYX_TEST_PG, on PostgreSQL (the
// test server's two databases, UseDeclareFetch=1). In the same run a raw
// ODBC loop fetches both sides with the ordered SELECTs the compare issues.
// Prints the compare time, rows/s, the ratio (goal: at most 2) and the peak
// resident memory (goal: flat, both sides streamed).
//
// Usage: compare_data_bench [rows]
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compare/data_compare.h"
#include "compare/datacomp_options.h"
#include "connect/services.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

void raw_exec(SQLHDBC dbc, const std::string& sql) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    const SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) die(sql.substr(0, 80) + " failed");
}

// Side 1 holds ids 1..n; side 2 changes every 100th name, lacks every 200th
// row (from 7 on) and has n/200 rows of its own after n.
void make_side(const std::string& cs, int side, long n, bool pg) {
    SQLHDBC dbc = connect(cs);
    raw_exec(dbc, "drop table if exists dcb");
    raw_exec(dbc, "create table dcb (id integer not null primary key, name varchar(40), "
                  "amount real, day date)");
    const std::string rows = std::to_string(n);
    if (pg) {
        raw_exec(dbc, "insert into dcb select i, 'name ' || i, i * 1.5, date '2000-01-01' + "
                      "(i % 3000) from generate_series(1, " + rows + ") i");
    } else {
        raw_exec(dbc, "insert into dcb with recursive c(i) as (select 1 union all select i + 1 "
                      "from c where i < " + rows + ") select i, 'name ' || i, i * 1.5, "
                      "date('2000-01-01', '+' || (i % 3000) || ' days') from c");
    }
    if (side == 2) {
        raw_exec(dbc, "update dcb set name = 'changed' where id % 100 = 0");
        raw_exec(dbc, "delete from dcb where id % 200 = 7");
        raw_exec(dbc, "insert into dcb select id + " + rows +
                          ", name, amount, day from dcb where id % 200 = 3");
    }
    if (pg) raw_exec(dbc, "analyze dcb");
    disconnect(dbc);
}

void run(const std::string& what, const std::string& cs1, const std::string& cs2, long n,
         bool pg, const std::string& folder) {
    make_side(cs1, 1, n, pg);
    make_side(cs2, 2, n, pg);
    for (int d = 1; d <= 2; ++d) {
        vyx::do_conn_args a;
        a.dbnum = d;
        a.conn_str = d == 1 ? cs1 : cs2;
        a.dsn = d == 1 ? "side1" : "side2";
        if (!vyx::do_conn(a).empty()) die("cannot sign on");
    }
    vyx::datacomp_defaults();
    vyx::datacomp_options& o = vyx::datacomp_opts;
    for (int s = 0; s < 2; ++s) {
        o.side[static_cast<std::size_t>(s)].tab = "dcb";
        o.side[static_cast<std::size_t>(s)].pk = "id";
        o.side[static_cast<std::size_t>(s)].dbs = vyx::conns[s + 1].conn_name;
    }
    o.genscript = 2;
    o.genfile[0] = folder + "/sync.sql";
    o.rptfile = folder + "/report.txt";
    o.gendiff = true;
    o.diff_file = folder + "/diff.txt";
    const long rss_before = rss_kb();
    auto t = clock_type::now();
    const vyx::dc_outcome r = vyx::datacomp_batch_run(nullptr, {});
    const double compare = seconds(t);
    if (r.rc != 0) die("compare failed: " + r.text);
    const long rss_peak = peak_rss_kb();
    vyx::close_connection(1);
    vyx::close_connection(2);

    SQLHDBC d1 = connect(cs1), d2 = connect(cs2);
    t = clock_type::now();
    const long rows = raw_fetch(d1, "select id, name, amount, day from dcb order by id") +
                      raw_fetch(d2, "select id, name, amount, day from dcb order by id");
    const double raw = seconds(t);
    disconnect(d1);
    disconnect(d2);
    std::printf("%s: %ld rows per side, %d differences\n", what.c_str(), n, r.differences);
    std::printf("  compare (report, script, difference file): %.2f s, %.0f rows/s\n", compare,
                r.rows_compared / compare);
    std::printf("  raw ODBC fetch of both sides (%ld rows): %.2f s\n", rows, raw);
    std::printf("  ratio: %.2f (goal: at most 2)\n", compare / raw);
    std::printf("  resident memory: %ld kB before the compare, peak %ld kB\n", rss_before,
                rss_peak);
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path() / "vyx_data_compare_bench";
    std::filesystem::create_directories(folder);
    vyx::install_connect_services();
    vyx::init_globals();
    init_engine();
    vyx::batch_mode = true;
    vyx::catalog_via_odbc = "Y";
    run("SQLite, two files", "Driver=SQLite3;Database=" + folder + "/a.db;StepAPI=1",
        "Driver=SQLite3;Database=" + folder + "/b.db;StepAPI=1", n, false, folder);
    const char* cs = std::getenv("VYX_TEST_PG");
    if (cs && *cs)
        run("PostgreSQL, two databases", cs,
            vyx::replace_all(cs, "Database=vyxtest;", "Database=vyxtest2;"), n, true, folder);
    else
        std::printf("PostgreSQL: VYX_TEST_PG is not set\n");
    std::filesystem::remove_all(folder);
    return 0;
}
