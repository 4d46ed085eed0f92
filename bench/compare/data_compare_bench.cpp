// Two tables of (integer key, text, real, date), equal but for 1% changed
// rows, 0.5% only in side 1 and 0.5% only in side 2, compared the way the
// DATACOMP directive runs it (report, sync script and difference file on),
// on SQLite (two files), with VYX_TEST_PG on PostgreSQL and with
// VYX_TEST_MARIADB on MariaDB (the test servers' two databases), signed on with connection strings
// as a user types them, without the drivers' streaming options: the sign-on adds those. The tables
// are compared through the engine call and through a DATACOMP directive in a script run by the
// batch entry point (default options, its own CONNECT lines), first at a tenth of the rows, then at
// all of them. A raw ODBC loop fetches both sides with the ordered SELECTs
// the compare issues.
//
// Prints the compare time (the engine call and the directive), rows/s and the time ratio against
// the raw fetch (goal: at most 2). For memory, each run's growth (the peak resident memory during
// the run less the memory resident before it) and the process's peak during the run; the memory
// ratio is the growth at all the rows over the growth at a tenth of them (at least 1 MB, so that a
// tiny growth does not make a large ratio). Both sides stream, so the compare holds a few MB of
// buffers whatever the rows: the goal is at most 1.5, where holding the
// rows would give about 10. MariaDB's driver (Connector/ODBC 3.1) reads every result whole at
// execute whatever its options say, so there a raw loop holding both sides' results open at once
// measures the drivers' part of the growth, and the compare's own growth is printed apart.
//
// Usage: compare_data_bench [rows] [sqlite|pg|mariadb]   (a name: that DBMS
// only)
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "compare/data_compare.h"
#include "compare/datacomp_options.h"
#include "connect/conn_string.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "script/batch_run.h"
#include "script/services.h"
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
enum class dbms { sqlite, pg, mariadb };

void make_side(const std::string& cs, int side, long n, dbms kind) {
    SQLHDBC dbc = connect(cs);
    raw_exec(dbc, "drop table if exists dcb");
    raw_exec(dbc,
             "create table dcb (id integer not null primary key, name varchar(40), "
             "amount real, day date)");
    const std::string rows = std::to_string(n);
    if (kind == dbms::mariadb) {
        raw_exec(dbc,
                 "insert into dcb select seq, concat('name ', seq), seq * 1.5, date '2000-01-01' + "
                 "interval (seq % 3000) day from seq_1_to_" +
                     rows);
    } else if (kind == dbms::pg) {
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
    if (kind == dbms::pg) raw_exec(dbc, "analyze dcb");
    disconnect(dbc);
}

// The memory a run adds: the peak resident memory during it less the
// memory resident before it (freed memory handed back first), and the peak.
struct growth_meter {
    long before = 0;
    growth_meter() {
        reset_peak_rss();
        before = rss_kb();
    }
    long kb() const { return peak_rss_kb() - before; }
    double peak_mb() const { return peak_rss_kb() / 1024.0; }
};

struct memory_figures {
    long growth_kb = 0;
    double peak_mb = 0;
    double seconds = 0;  // the run's time
};

// The DATACOMP directive as a user runs it: a script that connects to both
// sides and compares them with the same outputs, default options.
memory_figures run_directive(const std::string& cs1, const std::string& cs2,
                             const std::string& dbs1, const std::string& dbs2,
                             const std::string& folder) {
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
    const auto t = clock_type::now();
    const int exit_status = vyx::run_batch().exit_status;
    const memory_figures f{m.kb(), m.peak_mb(), seconds(t)};
    if (exit_status != 0) die("the DATACOMP directive ended with " + std::to_string(exit_status));
    // The run ends by freeing the ODBC environment the raw loops use.
    if (!vyx::alloc_henv().empty()) die("no ODBC environment");
    return f;
}

// The lines of a file (the difference file has one a difference).
long lines_in(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<long>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

struct engine_run {
    vyx::dc_outcome outcome;
    double seconds = 0;
    double cpu = 0;  // processor seconds
    memory_figures memory;
};

// The engine call on slots 1 and 2, signed on as the program does.
engine_run run_engine(const std::string& cs1, const std::string& cs2, const std::string& folder) {
    for (int d = 1; d <= 2; ++d) {
        vyx::do_conn_args a;
        a.dbnum = d;
        a.conn_str = d == 1 ? cs1 : cs2;
        a.dsn = d == 1 ? "side1" : "side2";
        if (!vyx::do_conn(a).message().empty()) die("cannot sign on");
    }
    vyx::datacomp_options o;
    vyx::datacomp_defaults(o);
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
    engine_run r;
    const auto t = clock_type::now();
    const double cpu = cpu_seconds();
    {
        growth_meter m;
        r.outcome = vyx::datacomp_batch_run(o, vyx::user_compare_options(), nullptr, {}, true);
        r.memory = {m.kb(), m.peak_mb()};
    }
    r.seconds = seconds(t);
    r.cpu = cpu_seconds() - cpu;
    if (r.outcome.rc != 0) die("compare failed: " + r.outcome.text);
    vyx::close_connection(1);
    vyx::close_connection(2);
    return r;
}

// The growth of memory at all the rows over that at a tenth (at least 1 MB).
double growth_ratio(long small_kb, long large_kb) {
    return static_cast<double>(large_kb) / static_cast<double>(std::max(small_kb, 1024L));
}

// The memory the drivers alone hold while both sides' ordered SELECTs are
// open at once, as the compare has them: a raw loop reading the two results
// in turn, one row of each, signed on as the program signs on.
long raw_held_kb(const std::string& cs1, const std::string& cs2) {
    SQLHDBC d1 = connect(cs1), d2 = connect(cs2);
    const char* sql = "select id, name, amount, day from dcb order by id";
    long kb = 0;
    {
        growth_meter m;
        bench_row r1, r2;
        SQLHSTMT s1 = open_bench_rows(d1, sql, r1), s2 = open_bench_rows(d2, sql, r2);
        bool more1 = true, more2 = true;
        while (more1 || more2) {
            if (more1) more1 = SQL_SUCCEEDED(SQLFetch(s1));
            if (more2) more2 = SQL_SUCCEEDED(SQLFetch(s2));
        }
        kb = m.kb();
        SQLFreeHandle(SQL_HANDLE_STMT, s1);
        SQLFreeHandle(SQL_HANDLE_STMT, s2);
    }
    disconnect(d1);
    disconnect(d2);
    return kb;
}

// The compare's growth ratio; where the drivers hold results whole (their
// growth at all the rows more than 4 MB), also the growth less the drivers'
// own and its ratio, so that a miss says whose memory it is.
void print_memory(const char* what, const memory_figures& small, const memory_figures& large,
                  const std::array<long, 2>& drivers) {
    std::printf(
        "  %s: memory growth %ld kB (peak %.1f MB) at a tenth of the rows, %ld kB "
        "(peak %.1f MB) at all: ratio %.2f (goal <= 1.5)\n",
        what, small.growth_kb, small.peak_mb, large.growth_kb, large.peak_mb,
        growth_ratio(small.growth_kb, large.growth_kb));
    if (drivers[1] <= 4096) return;
    const long own_small = std::max(small.growth_kb - drivers[0], 0L);
    const long own_large = std::max(large.growth_kb - drivers[1], 0L);
    char ratio[48] = "under 1 MB at all the rows: no ratio";
    if (own_large >= 1024)
        std::snprintf(ratio, sizeof ratio, "ratio %.2f", growth_ratio(own_small, own_large));
    std::printf(
        "    the drivers hold %ld kB / %ld kB of it (the results read whole at execute); the "
        "compare's own growth %ld kB / %ld kB: %s\n",
        drivers[0], drivers[1], own_small, own_large, ratio);
}

void run(const std::string& what, const std::string& cs1, const std::string& cs2,
         const std::string& dbs1, const std::string& dbs2, long n, dbms kind,
         const std::string& folder) {
    // The raw loops read the way the program's sign-on has the driver read.
    auto streaming = [](const std::string& cs) {
        return vyx::with_streaming_options(cs, vyx::conn_str_driver(cs),
                                           [](const std::string&) { return std::string(); });
    };
    std::array<engine_run, 2> engine;
    std::array<memory_figures, 2> directive;
    std::array<long, 2> drivers{};
    for (int i = 0; i < 2; ++i) {
        const long rows = i == 0 ? n / 10 : n;
        make_side(cs1, 1, rows, kind);
        make_side(cs2, 2, rows, kind);
        engine[i] = run_engine(cs1, cs2, folder);
        directive[i] = run_directive(cs1, cs2, dbs1, dbs2, folder);
        drivers[static_cast<std::size_t>(i)] = raw_held_kb(streaming(cs1), streaming(cs2));
    }
    // Times at all the rows: three rounds of the raw fetch, the engine call
    // and the directive taking turns (the first round's engine call and
    // directive are the ones above), the medians compared, so that a
    // machine growing busier or quieter weighs on all alike.
    std::vector<double> raw_runs, raw_cpu_runs, our_runs{engine[1].seconds},
        our_cpu_runs{engine[1].cpu}, directive_runs{directive[1].seconds};
    long rows = 0;
    auto raw_round = [&] {
        SQLHDBC d1 = connect(streaming(cs1)), d2 = connect(streaming(cs2));
        const auto t = clock_type::now();
        const double cpu = cpu_seconds();
        rows = raw_fetch(d1, "select id, name, amount, day from dcb order by id") +
               raw_fetch(d2, "select id, name, amount, day from dcb order by id");
        raw_runs.push_back(seconds(t));
        raw_cpu_runs.push_back(cpu_seconds() - cpu);
        disconnect(d1);
        disconnect(d2);
    };
    auto engine_round = [&] {
        const engine_run e = run_engine(cs1, cs2, folder);
        our_runs.push_back(e.seconds);
        our_cpu_runs.push_back(e.cpu);
    };
    auto directive_round = [&] {
        directive_runs.push_back(run_directive(cs1, cs2, dbs1, dbs2, folder).seconds);
    };
    raw_round();
    engine_round();
    directive_round();
    raw_round();
    directive_round();
    engine_round();
    raw_round();
    const double raw = median(raw_runs), raw_cpu = median(raw_cpu_runs);
    const double ours = median(our_runs), our_cpu = median(our_cpu_runs);
    const double by_script = median(directive_runs);
    const engine_run& r = engine[1];
    // The sides differ by design (make_side): a changed name for every
    // 100th id, a row only in side 1 for every id % 200 == 7, one only in
    // side 2 for every id % 200 == 3. Both compares must find exactly those,
    // or their figures are of a wrong compare.
    const long expected =
        n / 100 + (n >= 7 ? (n - 7) / 200 + 1 : 0) + (n >= 3 ? (n - 3) / 200 + 1 : 0);
    const long by_directive = lines_in(folder + "/diff2.txt");
    const bool right = r.outcome.differences == expected && by_directive == expected;
    std::printf("%s: %ld rows per side, %d differences (DATACOMP directive: %ld; expected %ld)%s\n",
                what.c_str(), n, r.outcome.differences, by_directive, expected,
                right ? "" : ": WRONG COMPARE, the figures below are of it");
    std::printf("  compare (report, script, difference file): %.2f s, %.0f rows/s (median of 3)\n",
                ours, r.outcome.rows_compared / ours);
    std::printf("  raw ODBC fetch of both sides (%ld rows): %.2f s (median of 3)\n", rows, raw);
    std::printf("  time ratio %.2f (goal <= 2); processor time %.2f s against %.2f s, ratio %.2f\n",
                ours / raw, our_cpu, raw_cpu, our_cpu / raw_cpu);
    std::printf(
        "  DATACOMP directive (connects included): %.2f s (median of 3), time ratio %.2f (goal <= "
        "2)\n",
        by_script, by_script / raw);
    print_memory("engine call", engine[0].memory, engine[1].memory, drivers);
    print_memory("DATACOMP directive", directive[0], directive[1], drivers);
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path() / "vyx_data_compare_bench";
    std::filesystem::create_directories(folder);
    // Settings of its own, at their defaults: the user's options do not
    // change what is measured, and the run writes nothing into them.
    setenv("VYX_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("VYX_MACHINE_CONFIG", (folder + "/machine/settings.ini").c_str(), 1);
    vyx::install_engine_services();
    vyx::install_script_services();
    vyx::init_globals();
    init_engine();
    vyx::batch_mode = true;
    const std::string only = argc > 2 ? argv[2] : "";
    auto wanted = [&only](const char* name) { return only.empty() || only == name; };
    if (wanted("sqlite"))
        run("SQLite, two files", "Driver=SQLite3;Database=" + folder + "/a.db",
            "Driver=SQLite3;Database=" + folder + "/b.db", "SQLite3", "SQLite3 (2)", n,
            dbms::sqlite, folder);
    else
        std::printf("SQLite: not asked for\n");
    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg && wanted("pg")) {
        // The test server's string without the streaming options it carries.
        std::string cs;
        for (const vyx::conn_attribute& a : vyx::parse_conn_string(pg))
            if (!vyx::iequals(a.key, "UseDeclareFetch") && !vyx::iequals(a.key, "Fetch"))
                cs += vyx::conn_attr(a.key, a.value);
        run("PostgreSQL, two databases", cs,
            vyx::replace_all(cs, "Database=vyxtest;", "Database=vyxtest2;"), "PostgreSQL Unicode",
            "PostgreSQL Unicode (2)", n, dbms::pg, folder);
    } else if (wanted("pg")) {
        std::printf("PostgreSQL: VYX_TEST_PG is not set\n");
    } else {
        std::printf("PostgreSQL: not asked for\n");
    }
    const char* maria = std::getenv("VYX_TEST_MARIADB");
    if (maria && *maria && wanted("mariadb")) {
        const std::string cs = maria;
        run("MariaDB, two databases", cs,
            vyx::replace_all(cs, "Database=vyxtest;", "Database=vyxtest2;"), "MariaDB Unicode",
            "MariaDB Unicode (2)", n, dbms::mariadb, folder);
    } else if (wanted("mariadb")) {
        std::printf("MariaDB: VYX_TEST_MARIADB is not set\n");
    } else {
        std::printf("MariaDB: not asked for\n");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
