// Two tables of (integer key, text, real, date), equal but for 1% changed
// rows, 0.5% only in side 1 and 0.5% only in side 2, compared the way the
// DATACOMP directive runs it (report, sync script and difference file on),
// on SQLite (two files, StepAPI=1) and, with VYX_TEST_PG, on PostgreSQL (the
// test server's two databases, UseDeclareFetch=1). In the same run a raw
// ODBC loop fetches both sides with the ordered SELECTs the compare issues,
// and a DATACOMP directive in a script does the same compare as a user runs
// it (default options, its own CONNECT lines). Prints the compare time,
// rows/s, the time ratio (goal: at most 2), and for the engine call and the
// directive the compare's own memory growth against the size of the rows
// compared (both sides streamed: the growth stays flat as the rows grow).
//
// Usage: compare_data_bench [rows]
#include <sql.h>
#include <sqlext.h>

#include <malloc.h>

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
#include "script/batch_run.h"
#include "script/services.h"
#include "shell/main_load.h"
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
    raw_exec(dbc,
             "create table dcb (id integer not null primary key, name varchar(40), "
             "amount real, day date)");
    const std::string rows = std::to_string(n);
    if (pg) {
        raw_exec(dbc,
                 "insert into dcb select i, 'name ' || i, i * 1.5, date '2000-01-01' + "
                 "(i % 3000) from generate_series(1, " +
                     rows + ") i");
    } else {
        raw_exec(dbc,
                 "insert into dcb with recursive c(i) as (select 1 union all select i + 1 "
                 "from c where i < " +
                     rows +
                     ") select i, 'name ' || i, i * 1.5, "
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

// The size of a side's rows as text, in bytes.
double text_bytes(const std::string& cs) {
    SQLHDBC dbc = connect(cs);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    const char* sql =
        "select sum(length(cast(id as varchar(20))) + length(name) + "
        "length(cast(amount as varchar(40))) + length(cast(day as varchar(20)))) "
        "from dcb";
    double bytes = 0;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql, SQL_NTS)) || !SQL_SUCCEEDED(SQLFetch(st)) ||
        !SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_DOUBLE, &bytes, 0, &ind)))
        die("cannot read the size of the rows");
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    disconnect(dbc);
    return bytes;
}

// The memory a run adds: the peak resident memory during it less the
// memory resident before it (freed memory handed back first).
struct growth_meter {
    long before = 0;
    growth_meter() {
        malloc_trim(0);
        reset_peak_rss();
        before = rss_kb();
    }
    long kb() const { return peak_rss_kb() - before; }
};

void print_growth(const char* what, long kb, double row_bytes, double goal) {
    std::printf(
        "  %s: memory growth %ld kB for %.0f MB of rows compared: ratio %.3f "
        "(goal <= %.2f)\n",
        what, kb, row_bytes / 1e6, kb * 1024.0 / row_bytes, goal);
}

// The DATACOMP directive as a user runs it: a script that connects to both
// sides and compares them with the same outputs, default options.
long run_directive(const std::string& cs1, const std::string& cs2, const std::string& dbs1,
                   const std::string& dbs2, const std::string& folder, int& exit_status) {
    const std::string script = folder + "/datacomp.sql";
    std::ofstream(script) << "--vyx connect,conn=" << cs1 << "\n--vyx connect,conn=" << cs2
                          << "\n--vyx datacomp,tab1=dcb,dbs1=" << dbs1
                          << ",pk1=id,tab2=dcb,dbs2=" << dbs2
                          << ",pk2=id,genscript=2,genfile=" << folder
                          << "/sync2.sql,rptfile=" << folder
                          << "/report2.txt,gendiff=y,diff_file=" << folder << "/diff2.txt\n";
    vyx::batch_script_file = script;
    vyx::batch_log_file = folder + "/datacomp.log";
    vyx::batch_mode = true;
    growth_meter m;
    exit_status = vyx::run_batch().exit_status;
    return m.kb();
}

void run(const std::string& what, const std::string& cs1, const std::string& cs2,
         const std::string& dbs1, const std::string& dbs2, long n, bool pg,
         const std::string& folder) {
    make_side(cs1, 1, n, pg);
    make_side(cs2, 2, n, pg);
    const double row_bytes = text_bytes(cs1) + text_bytes(cs2);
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
    long engine_kb = 0;
    auto t = clock_type::now();
    vyx::dc_outcome r;
    {
        growth_meter m;
        r = vyx::datacomp_batch_run(nullptr, {});
        engine_kb = m.kb();
    }
    const double compare = seconds(t);
    if (r.rc != 0) die("compare failed: " + r.text);
    vyx::close_connection(1);
    vyx::close_connection(2);

    int exit_status = 0;
    const long directive_kb = run_directive(cs1, cs2, dbs1, dbs2, folder, exit_status);
    if (exit_status != 0) die("the DATACOMP directive ended with " + std::to_string(exit_status));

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
    std::printf("  time ratio %.2f (goal <= 2)\n", compare / raw);
    // Flat: a few MB of buffers whatever the rows, so at a million rows per
    // side well under a third of the rows' size.
    print_growth("engine call", engine_kb, row_bytes, 0.3);
    print_growth("DATACOMP directive", directive_kb, row_bytes, 0.3);
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path() / "vyx_data_compare_bench";
    std::filesystem::create_directories(folder);
    vyx::install_engine_services();
    vyx::install_script_services();
    vyx::init_globals();
    init_engine();
    vyx::batch_mode = true;
    run("SQLite, two files", "Driver=SQLite3;Database=" + folder + "/a.db;StepAPI=1",
        "Driver=SQLite3;Database=" + folder + "/b.db;StepAPI=1", "SQLite3", "SQLite3 (2)", n, false,
        folder);
    const char* cs = std::getenv("VYX_TEST_PG");
    if (cs && *cs)
        run("PostgreSQL, two databases", cs,
            vyx::replace_all(cs, "Database=vyxtest;", "Database=vyxtest2;"), "PostgreSQL Unicode",
            "PostgreSQL Unicode (2)", n, true, folder);
    else
        std::printf("PostgreSQL: VYX_TEST_PG is not set\n");
    std::filesystem::remove_all(folder);
    return 0;
}
