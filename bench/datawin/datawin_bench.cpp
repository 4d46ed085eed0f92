// Opens a 1,000,000-row, 10-column result in a Data Display window under
// the offscreen platform and prints: the time until the first rows are
// shown, the time until all rows are in (against a raw ODBC fetch loop of
// the same rows in the same run: goal at most 1.5 times), the peak growth
// of resident memory against the size of the rows' text (goal at most 2),
// how soon Abort stops the fetch, and the times of scrolling to the end,
// sorting, filtering and grouping by one column. Nothing is asserted.
//
// Usage: datawin_bench [rows]   (PostgreSQL too when VYX_TEST_PG is set)
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <QApplication>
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
#include "datawin/data_display_window.h"
#include "datawin/datawin_state.h"
#include "datawin/datawin_ui.h"
#include "exec/do_sql.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "platform/grid_widget.h"
#include "shell/main_window.h"
#include "support/bench_util.h"
#include "window_kit/forms.h"

namespace {

using namespace vyx::bench;

const char* const select_sql = "select * from vyx_datawin_bench";
constexpr int bench_cols = 10;
constexpr int runs = 3;

// Window events run every 100 rows of the fetch: the host notes the moment
// the window first shows rows and (when asked) sets Abort after a number of
// those turns. Memory is read from the kernel's peak mark, not here: reading
// /proc at every turn would be timed as part of the fill.
class sampling_host : public vyx::batch_host {
  public:
    vyx::platform::grid_model* watched = nullptr;
    clock_type::time_point start;
    double first_rows = -1;
    int abort_after = 0;
    int turns = 0;

    void pump_events() override {
        if (first_rows < 0 && watched && watched->appearance().visible &&
            watched->row_count() >= 100)
            first_rows = seconds(start);
        if (abort_after > 0 && ++turns == abort_after) vyx::abort_flag = true;
        QApplication::processEvents();
    }
};

void exec(const std::string& sql) {
    std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

// The raw loop: every column bound as text, one SQLFetch per row.
long raw_fetch(SQLHDBC dbc) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)select_sql, SQL_NTS))) die("raw select failed");
    char cells[bench_cols][64];
    SQLLEN ind[bench_cols];
    for (int c = 0; c < bench_cols; ++c)
        SQLBindCol(st, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR, cells[c], sizeof cells[c],
                   &ind[c]);
    long rows = 0, check = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        ++rows;
        for (int c = 0; c < bench_cols; ++c) check += cells[c][0];
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return check == 0 ? -1 : rows;
}

long long text_bytes(const vyx::platform::grid_model& grid) {
    long long n = 0;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r)
        for (std::int32_t c = 1; c <= grid.col_count(); ++c) n += grid.cell(r, c).size() + 1;
    return n;
}

template <typename F>
double timed(F&& f) {
    auto t = clock_type::now();
    f();
    QApplication::processEvents();
    return seconds(t);
}

// One window fill: the seconds until all rows are in, the first rows shown
// and the peak growth of resident memory.
struct window_run {
    double all_secs = 0, first_rows = 0;
    long peak_kb = 0;
};

window_run fill_window(sampling_host& host, vyx::data_display_window* w, long rows_wanted) {
    if (!reset_peak_rss()) die("the kernel does not let the peak memory mark be reset");
    const long before = rss_kb();
    host.first_rows = -1;
    host.watched = &w->grid();
    vyx::sql_call c = vyx::new_sql_call(1, select_sql, "S", vyx::no_row_limit, vyx::fetch_rows);
    c.window = w;
    host.start = clock_type::now();
    vyx::do_sql(c);
    window_run out;
    out.all_secs = seconds(host.start);
    if (!c.ok) die("do_sql failed: " + c.msg);
    out.first_rows = host.first_rows;
    out.peak_kb = peak_rss_kb() - before;
    if (w->grid().row_count() != rows_wanted)
        die("the window holds " + std::to_string(w->grid().row_count()));
    return out;
}

// dbms_type: the DBMS code sign-on gives the connection ("?" SQLite, "P"
// PostgreSQL), by which a query runs as it does for a user's.
void bench_driver(const char* driver, const char* dbms_type, const std::string& cs,
                  long rows_wanted) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = driver;
    vyx::conns[1].dbms_type = dbms_type;
    vyx::conns[1].hdbc = connect(cs);
    SQLHDBC raw_dbc = connect(cs);
    sampling_host host;
    vyx::scoped_host installed(host);
    // Each repetition times the raw loop, the fill of a grid model no window
    // shows, and the fill of the window; the ratios are of the medians.
    std::vector<double> raw, model, all, first, raw_cpu, all_cpu;
    window_run last;
    vyx::data_display_window* w = nullptr;
    for (int i = 0; i < runs; ++i) {
        auto t = clock_type::now();
        double cpu = cpu_seconds();
        long raw_rows = raw_fetch(raw_dbc);
        raw.push_back(seconds(t));
        raw_cpu.push_back(cpu_seconds() - cpu);
        if (raw_rows != rows_wanted) die("the raw loop read " + std::to_string(raw_rows) + " rows");
        {
            vyx::platform::grid_model bare;
            vyx::sql_call c =
                vyx::new_sql_call(1, select_sql, "Y", vyx::no_row_limit, vyx::fetch_rows);
            c.grid = &bare;
            model.push_back(timed([&c] { vyx::do_sql(c); }));
        }
        if (w) vyx::unload_form(w);
        // The window is made first so that the host can watch its grid.
        w = dynamic_cast<vyx::data_display_window*>(
            vyx::main_mdi()->getform(true, "bench", select_sql, "bench"));
        cpu = cpu_seconds();
        last = fill_window(host, w, rows_wanted);
        all_cpu.push_back(cpu_seconds() - cpu);
        all.push_back(last.all_secs);
        first.push_back(last.first_rows);
    }
    const double raw_secs = median(raw);
    {
        vyx::platform::grid_model& g = w->grid();
        const double text_kb = static_cast<double>(text_bytes(g)) / 1024.0;
        std::printf("%s, %ld rows x %d columns (medians of %d runs):\n", driver, rows_wanted,
                    bench_cols, runs);
        std::printf("  first rows shown after %.3f s (goal < 0.3 s)\n", median(first));
        std::printf(
            "  all rows in the window after %.2f s, raw ODBC loop %.2f s, ratio %.2f "
            "(goal <= 1.5); into a grid model no window shows %.2f s, ratio %.2f\n",
            median(all), raw_secs, median(all) / raw_secs, median(model), median(model) / raw_secs);
        std::printf("  processor time: window fill %.2f s, raw ODBC loop %.2f s, ratio %.2f\n",
                    median(all_cpu), median(raw_cpu), median(all_cpu) / median(raw_cpu));
        std::printf(
            "  peak resident memory growth %ld kB, text of the rows %.0f kB, ratio %.2f "
            "(goal <= 2); grid model %zu kB\n",
            last.peak_kb, text_kb, static_cast<double>(last.peak_kb) / text_kb,
            g.memory_bytes() / 1024);
        std::printf("  scroll to the last row %.3f s\n",
                    timed([w, &g] { w->grid_view()->ensure_visible(g.row_count(), 1); }));
        std::printf("  sort by the text column %.2f s\n",
                    timed([&g] { g.sort_by_column(2, vyx::platform::sort_order::descending); }));
        vyx::data_find_text = "name 99";
        vyx::data_find_text2.clear();
        std::printf("  filter on 'name 99' (only matching rows) %.2f s\n",
                    timed([w] { w->findit2(1); }));
        w->run_command("menshowall");
        std::printf("  group by a column of 100 values %.2f s\n",
                    timed([&g] { g.add_group("5"); }));
        g.clear_groups();
    }
    {
        // Abort at the third turn of window events (every 100 rows): the
        // fetch stops within the next 100 rows.
        vyx::sql_call c = vyx::new_sql_call(1, select_sql, "S", vyx::no_row_limit, vyx::fetch_rows);
        c.window = w;
        host.abort_after = 3;
        host.turns = 0;
        vyx::do_sql(c);
        std::printf("  Abort set at the third turn of window events: %s\n", c.msg.c_str());
    }
    vyx::unload_form(w);
    disconnect(raw_dbc);
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

const char* const create_sql =
    "create table vyx_datawin_bench (id integer, name varchar(40), amount real, day date, "
    "code varchar(10), qty integer, price real, note varchar(40), flag integer, city "
    "varchar(20))";

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    init_engine();
    vyx::display_while_fetching = true;
    vyx::main_window mdi;
    vyx::register_form(&mdi, "dbamdi");
    mdi.resize(1100, 760);
    mdi.show();
    vyx::register_data_windows();

    std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-datawin-bench-" +
                      std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string fill =
        "x, 'name ' || x, x * 0.5, %DAY%, 'C' || (x % 100), x % 1000, x * 0.25, "
        "'note for row ' || x, x % 2, 'city ' || (x % 50)";
    auto with_day = [&fill](const std::string& day) {
        std::string s = fill;
        s.replace(s.find("%DAY%"), 5, day);
        return s;
    };
    std::string sqlite_cs = "Driver=SQLite3;Database=" + dir + "/bench.db;StepAPI=1";
    vyx::conns[1].conn_name = "setup";
    vyx::conns[1].hdbc = connect(sqlite_cs);
    exec(create_sql);
    exec(
        "insert into vyx_datawin_bench with recursive c(x) as (select 1 union all select x + 1 "
        "from c where x < " +
        std::to_string(rows) + ") select " +
        with_day("date('2000-01-01', '+' || (x % 10000) || ' days')") + " from c");
    disconnect(vyx::conns[1].hdbc);
    bench_driver("SQLite (StepAPI=1)", "?", sqlite_cs, rows);

    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg) {
        std::string cs = pg;
        vyx::conns[1].conn_name = "setup";
        vyx::conns[1].hdbc = connect(cs);
        exec("drop table if exists vyx_datawin_bench");
        exec(create_sql);
        exec("insert into vyx_datawin_bench select " + with_day("date '2000-01-01' + (x % 10000)") +
             " from generate_series(1, " + std::to_string(rows) + ") x");
        disconnect(vyx::conns[1].hdbc);
        bench_driver("PostgreSQL (UseDeclareFetch=1)", "P", cs, rows);
        vyx::conns[1].hdbc = connect(cs);
        exec("drop table vyx_datawin_bench");
        disconnect(vyx::conns[1].hdbc);
        vyx::conns[1] = vyx::conn_info{};
    } else {
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    }
    std::filesystem::remove_all(dir);
    vyx::free_henv();
    return 0;
}
