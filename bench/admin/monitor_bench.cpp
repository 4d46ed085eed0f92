// One refresh round of the System Monitor against PostgreSQL: 20 monitor
// entries (the shipped ones and test entries of 100 to 1,000 rows with
// thresholds on several columns), each filled with its styles, the selected
// row kept and new rows marked. Prints the round's time, the raw ODBC
// execute-and-fetch of the same queries (every column read as text) and
// our own time as the difference (goal: under 0.1 s a round).
//
// Usage: monitor_bench   (needs VYX_TEST_PG)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin_bench_conn.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "monitor/monitor.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

// Runs on connection slot 1 and ends the run on any error text, showing at most the first 80
// characters of the statement.
void exec(const std::string& sql) {
    const std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql.substr(0, 80) + ": " + err);
}

// The raw peer: execute, then every column of every row as text.
long raw_rows(SQLHDBC dbc, const std::string& sql) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS))) die("raw: " + sql);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    long rows = 0;
    // Each column is asked for once, so of a longer text only the first 4,095 bytes and the
    // closing null are read.
    char buf[4096];
    SQLLEN ind = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        ++rows;
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(cols); ++c)
            SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
}

}  // namespace

int main() {
    const char* pg = std::getenv("VYX_TEST_PG");
    if (!pg || !*pg) {
        std::printf("monitor_bench: skipped (VYX_TEST_PG is not set)\n");
        return 0;
    }
    vyx::batch_host host;
    vyx::scoped_host installed(host);
    admin_bench_connect(pg);
    // Removes what an earlier run that ended early may have left, so that the create below does
    // not fail.
    exec("drop schema if exists mon_b cascade");
    exec("create schema mon_b");
    // The values follow from the row number, so every run sees the same data. As 37 shares no
    // factor with 100, n takes each value from 0 to 99 once in every 100 rows: 20 of them reach 80
    // and 5 reach 95. Row 7 has n = 59, p = 0.91 and s = 'LOCK WAIT', so it meets the critical
    // limit of P and the warning pattern of S.
    exec(
        "create table mon_b.vals as select i as k, (i * 37) % 100 as n, ((i * 13) % 100) / "
        "100.0 as p, case when i % 7 = 0 then 'LOCK WAIT' else 'RUNNING' end as s, md5(i::text) "
        "as t from generate_series(1, 1000) i");
    exec("commit");

    const char* env_data = std::getenv("VYX_DATA");
    const std::string data = env_data && *env_data ? env_data : VYX_SOURCE_DATA;
    vyx::adm_load_info(1, data + "/cfg/postgresql_adm.cfg", 1, false);
    vyx::adm_tables(1).loaded = true;
    int shipped = 0;
    for (const auto& g : vyx::mon_entry_groups(1)) shipped += static_cast<int>(g.entries.size());
    std::string extra;
    // Fills up to 20 entries: with 12 shipped ones, i runs from 1 to 8. With 20 or more shipped,
    // none is added.
    for (int i = 1; shipped + i <= 20; ++i) {
        // Grows by 90 rows an entry: 100, 190, and 1,000 at i = 11. Later entries ask for more,
        // but the table ends at 1,000 rows.
        const int rows = 100 + (i - 1) * 900 / 10;
        extra += "action;mon;Bench " + std::to_string(i) +
                 ";mon;bench;;;\r\n"
                 "\t(n=K,s=<Q1.k>,m=n,d=n);\r\n"
                 "\t(n=N,s=<Q1.n>,m=n,d=n,warn=\">=80\",crit=\">=95\");\r\n"
                 "\t(n=P,s=<Q1.p>,m=n,d=p,warn=\">0.8\",crit=\">0.9\");\r\n"
                 "\t(n=S,s=<Q1.s>,m=n,warn=\"=LOCKED,*WAIT\");\r\n"
                 "\t(n=T,s=<Q1.t>,m=n);\r\n"
                 "\tQ1=" +
                 std::to_string(100 + i) + ";\r\n";
        // The query's number must equal the one after Q1= in the entry above, so Bench 3 reads
        // query 103.
        extra += "query;" + std::to_string(100 + i) +
                 ";select k, n, p, s, t from mon_b.vals where k <= " + std::to_string(rows) +
                 " order by k;\r\n";
    }
    const std::string path = "/tmp/monitor_bench_adm.cfg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) die("cannot write " + path);
    std::fputs(extra.c_str(), f);
    // Closing writes out the buffered text, which has to be on disk before the file is read back
    // by its path.
    std::fclose(f);
    vyx::adm_load_info(1, path, 1, true);
    std::remove(path.c_str());

    std::vector<std::unique_ptr<vyx::admobj>> entries;
    std::vector<std::string> sqls;
    for (const auto& g : vyx::mon_entry_groups(1))
        for (int a : g.entries) {
            // Objects are built once, before the clock starts, so a round measures refreshing and
            // not building.
            auto o = std::make_unique<vyx::admobj>();
            if (!o->get_parms(1, 1, a)) die("cannot build entry " + std::to_string(a));
            // An entry without queries adds an empty text, which the raw loop skips. Of the
            // others, the first query is the one the raw peer runs.
            sqls.push_back(o->queries.empty()
                               ? ""
                               : o->queries[0]->get_sql(vyx::user_naming_rules(), 1, 1, false));
            entries.push_back(std::move(o));
        }
    std::vector<vyx::platform::grid_model> grids(entries.size());
    // An untimed first fill, so that the timed rounds refresh grids that already have rows, styles
    // and a selection. Entry and grid share the index i.
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool sing = entries[i]->sections[0]->style == "sing";
        vyx::mon_add_recent_styles(grids[i]);
        vyx::mon_fill_grid(1, 1, *entries[i], grids[i], sing, true);
        // Selects a row in the middle, such as row 50 of 100. With a single row the half would be
        // 0, which the rounds below take as no selection.
        if (grids[i].row_count() > 1) grids[i].set_current(grids[i].row_count() / 2, 1);
    }
    std::vector<double> ours, raw;
    long rows = 0;
    // Our refresh and the raw fetch take turns, so a change in the machine's or server's load
    // weighs on both medians.
    for (int round = 0; round < 5; ++round) {
        auto start = clock_type::now();
        // Starts again each round, so the printed count is that of the last round and not the sum
        // of five.
        rows = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            vyx::platform::grid_model& g = grids[i];
            // The key is copied before the fill replaces the cells. It is what finds the selected
            // row again, as the row may have moved to another number.
            const std::string key =
                g.current_row() > 0 ? std::string(g.cell(g.current_row(), 1)) : "";
            // Also taken before the fill: the keys the grid had are what mon_mark_new_rows
            // compares the refilled rows with.
            const std::vector<std::string> before = vyx::mon_row_keys(g);
            const bool sing = entries[i]->sections[0]->style == "sing";
            const std::string err = vyx::mon_fill_grid(1, 1, *entries[i], g, sing, false);
            if (!err.empty()) die(err);
            const int r = vyx::mon_find_key_row(g, key);
            // When the key is no longer found, no row is selected here.
            if (r > 0) g.set_current(r, 1);
            vyx::mon_mark_new_rows(g, before);
            rows += g.row_count();
        }
        ours.push_back(seconds(start));
        start = clock_type::now();
        for (const std::string& sql : sqls)
            if (!sql.empty()) raw_rows(vyx::conns[1].hdbc, sql);
        raw.push_back(seconds(start));
    }
    // The difference of the two medians is our share: 0.15 s against 0.09 s would print 0.06 s.
    const double total = median(ours), peer = median(raw);
    std::printf("one refresh round of %zu entries (%ld rows): %.4f s\n", entries.size(), rows,
                total);
    std::printf("raw ODBC execute and fetch of the same queries: %.4f s\n", peer);
    std::printf("our own time: %.4f s (goal under 0.1 s)\n", total - peer);
    exec("drop schema if exists mon_b cascade");
    exec("commit");
    disconnect(vyx::conns[1].hdbc);
    return 0;
}
