// Exports 1,000,000 rows of (integer, text, real, date) to CSV through the
// export writer (export_query: statement layer, row loop, delimited form),
// and in the same run writes the same rows with a raw ODBC loop over bound
// columns to a CSV file; prints the times, their ratio (goal: at most 1.2)
// how far the resident memory moved during the export (goal: flat) and the
// peak resident memory of the process during the export. The sqlite3, psql
// and mariadb command-line tools writing the same rows are timed as the
// outside reference. Then 100,000 of the rows go to a workbook.
//
// Usage: output_export_bench [rows]   (PostgreSQL too when VYX_TEST_PG is set,
// MariaDB when VYX_TEST_MARIADB is set; VYX_EXPORT_BENCH_ONLY=sqlite, pg or
// mariadb runs that one only)
#include <sql.h>
#include <sqlext.h>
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
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "output/export_options.h"
#include "output/export_query.h"
#include "output/export_spec.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int runs = 3;
const char* const select_sql = "select id, name, amount, day from vyx_export_bench";

void exec(const std::string& sql) {
    std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

// The raw loop: four columns bound to native buffers, each row formatted
// as a CSV line into a buffered file.
long raw_csv(SQLHDBC dbc, const std::string& file) {
    bench_row row;
    SQLHSTMT st = open_bench_rows(dbc, select_sql, row);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::vector<char> buffer(1 << 20);
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    std::fputs("id,name,amount,day\r\n", f);
    long rows = 0;
    char line[256];
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        int n = std::snprintf(line, sizeof line, "%d,\"%s\",%.15g,\"%04d-%02d-%02d\"\r\n", row.id,
                              row.name, row.amount, row.day.year, row.day.month, row.day.day);
        std::fwrite(line, 1, static_cast<size_t>(n), f);
        ++rows;
    }
    std::fclose(f);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
}

// Samples the resident memory at each progress text (every 100 rows).
class memory_probe : public vyx::status_text {
  public:
    void set_text(const std::string&) override {
        if (++calls % 100 != 0) return;
        long now = rss_kb();
        low = low == 0 ? now : std::min(low, now);
        high = std::max(high, now);
    }
    std::string text() const override { return ""; }
    long calls = 0, low = 0, high = 0;
};

long export_csv(const std::string& file, long& rss_move, long& peak_kb) {
    vyx::export_spec_reading spec =
        vyx::read_export_spec("--vyx export,file=" + file + ",type=csv,filemode=replace");
    if (!spec.message.empty()) die("bad export spec");
    memory_probe probe;
    vyx::export_sequence exports;
    vyx::export_call call;
    call.sequence = &exports;
    call.options = std::move(spec.options);
    call.dbnum = 1;
    call.status = &probe;
    const bool peak_mark = reset_peak_rss();
    std::string msg = vyx::export_query(call, select_sql);
    peak_kb = peak_mark ? peak_rss_kb() : -1;
    if (!call.success) die("export failed: " + msg);
    rss_move = probe.high - probe.low;
    return exports.rows;
}

void bench_driver(const char* driver, const std::string& cs, const std::string& dir,
                  long rows_wanted, const std::function<double()>& tool, const char* tool_name) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = driver;
    vyx::conns[1].date_fmt = "yyyy-mm-dd";
    vyx::conns[1].time_fmt = "hh:nn:ss";
    vyx::conns[1].hdbc = connect(cs);
    SQLHDBC raw_dbc = connect(cs);
    std::vector<double> raw, ours;
    long rows = 0, rss_move = 0, peak_kb = 0;
    // The raw loop and the export take turns, first one then the other, so
    // that a machine growing busier or quieter weighs on both alike.
    long got = 0;
    for (int i = 0; i < runs; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto t = clock_type::now();
            if ((turn == 0) == (i % 2 == 0)) {
                rows = raw_csv(raw_dbc, dir + "/raw.csv");
                raw.push_back(seconds(t));
            } else {
                got = export_csv(dir + "/export.csv", rss_move, peak_kb);
                ours.push_back(seconds(t));
            }
        }
        if (got != rows) die("row counts differ");
    }
    if (rows != rows_wanted) die("expected " + std::to_string(rows_wanted) + " rows");
    double r = median(raw), e = median(ours);
    std::printf(
        "%s, %ld rows to CSV: raw ODBC loop %.2f s, export %.2f s, ratio %.2f (goal <= 1.2); "
        "resident memory moved %ld kB during the export, peak %.1f MB\n",
        driver, rows, r, e, e / r, rss_move, peak_kb / 1024.0);
    std::vector<double> tools;
    for (int i = 0; i < runs; ++i) tools.push_back(tool());
    if (*std::min_element(tools.begin(), tools.end()) >= 0)
        std::printf("%s, outside reference: %s %.2f s (export / tool %.2f, raw loop / tool %.2f)\n",
                    driver, tool_name, median(tools), e / median(tools), r / median(tools));
    else
        std::printf("%s, outside reference: %s not available\n", driver, tool_name);

    std::string xlsx = dir + "/export.xlsx";
    vyx::export_spec_reading spec = vyx::read_export_spec(
        "--vyx export,file=" + xlsx + ",type=excel,sheet=Data,maxrows=100000,filemode=replace");
    if (!spec.message.empty()) die("bad export spec");
    vyx::export_sequence exports;
    vyx::export_call call;
    call.sequence = &exports;
    call.options = std::move(spec.options);
    call.dbnum = 1;
    auto t = clock_type::now();
    std::string msg = vyx::export_query(call, select_sql);
    if (!call.success) die("workbook export failed: " + msg);
    std::printf("%s, %d rows to .xlsx: %.2f s\n", driver, exports.rows, seconds(t));
    disconnect(raw_dbc);
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

// The benchmark table on a server: filled by fill_sql, exported as above,
// then dropped. tool(cs, select) times the server's own client.
void bench_server(const char* driver, const std::string& cs, const std::string& dir, long rows,
                  const std::string& fill_sql,
                  double (*tool)(const std::string&, const std::string&), const char* tool_name) {
    vyx::conns[1].conn_name = "setup";
    vyx::conns[1].hdbc = connect(cs);
    exec("drop table if exists vyx_export_bench");
    exec("create table vyx_export_bench (id integer, name varchar(40), amount real, day date)");
    exec(fill_sql);
    disconnect(vyx::conns[1].hdbc);
    bench_driver(
        driver, cs, dir, rows, [&] { return tool(cs, select_sql); }, tool_name);
    vyx::conns[1].hdbc = connect(cs);
    exec("drop table vyx_export_bench");
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    init_engine();
    vyx::data_font_name = "Arial";
    vyx::data_font_size = 9;
    vyx::export_defaults();

    std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-export-bench-" +
                      std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const char* only = std::getenv("VYX_EXPORT_BENCH_ONLY");
    auto wanted = [only](const char* name) { return !only || !*only || std::string(only) == name; };
    std::string db = dir + "/bench.db";
    std::string sqlite_cs = "Driver=SQLite3;Database=" + db + ";StepAPI=1";
    if (wanted("sqlite")) {
        vyx::conns[1].conn_name = "setup";
        vyx::conns[1].hdbc = connect(sqlite_cs);
        exec("create table vyx_export_bench (id integer, name varchar(40), amount real, day date)");
        exec(
            "insert into vyx_export_bench with recursive c(x) as (select 1 union all select x + 1 "
            "from c where x < " +
            std::to_string(rows) +
            ") select x, 'name ' || x, x * 0.5, date('2000-01-01', '+' || (x % 10000) || ' days') "
            "from c");
        disconnect(vyx::conns[1].hdbc);
        bench_driver(
            "SQLite (StepAPI=1)", sqlite_cs, dir, rows,
            [&] {
                return time_tool({"sqlite3", "-csv", db, select_sql}, {});
            },
            "sqlite3 -csv");
    }

    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg && wanted("pg"))
        bench_server("PostgreSQL (UseDeclareFetch=1)", pg, dir, rows,
                     "insert into vyx_export_bench select x, 'name ' || x, x * 0.5, date "
                     "'2000-01-01' + (x % 10000) from generate_series(1, " +
                         std::to_string(rows) + ") x",
                     time_psql_copy, "psql \\copy csv");
    else
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    // MariaDB: the connection string as a user types it, the driver's
    // default options.
    const char* maria = std::getenv("VYX_TEST_MARIADB");
    if (maria && *maria && wanted("mariadb"))
        bench_server("MariaDB", maria, dir, rows,
                     "insert into vyx_export_bench select seq, concat('name ', seq), seq * 0.5, "
                     "date '2000-01-01' + interval (seq % 10000) day from seq_1_to_" +
                         std::to_string(rows),
                     time_mariadb_select, "mariadb --batch --quick");
    else
        std::printf("MariaDB: skipped (VYX_TEST_MARIADB is not set)\n");
    std::filesystem::remove_all(dir);
    vyx::free_henv();
    return 0;
}
