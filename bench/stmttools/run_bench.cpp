// Loads a script of 10,000 INSERT statements into the Run window's script
// grid (goal: under 1 s) and runs it there through the run loop, against
// the SQL window's own loop (the statement splitter, then do_sql for each
// statement) over the same statements in the same run; prints the times
// and the ratio of the two runs (goal: at most 1.2).
//
// Usage: stmttools_run_bench [statements]   (PostgreSQL too when VYX_TEST_PG is set)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "exec/do_sql.h"
#include "odbc/prepare.h"
#include "sqlwin/stmt_collect.h"
#include "stmttools/run_loop.h"
#include "stmttools/run_script.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int runs = 3;

class null_view : public vyx::run_view {
  public:
    void set_mode_label(const std::string&, bool) override {}
    void set_skip_visible(bool) override {}
    void set_running(bool) override {}
    void show_statement(const std::string&) override {}
    void show_message(const std::string&) override {}
    void connection_changed() override {}
    void show_result_window(vyx::data_window*) override {}
    void show_row(std::int32_t) override {}
};

void exec(const std::string& sql) {
    std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
}

std::string script_text(long n) {
    std::string text;
    for (long i = 1; i <= n; ++i)
        text += "insert into vyx_run_bench values (" + std::to_string(i) + ", 'name " +
                std::to_string(i) + "');\r\n";
    return text;
}

// The SQL window's loop: split, then one do_sql per statement (with its
// leading comments taken off, as the SQL window does).
double sql_window_loop(const std::string& text) {
    auto t = clock_type::now();
    const vyx::collected_stmts stmts = vyx::collect_text_statements(text, 1, 1, false);
    for (const std::string& item : stmts.items) {
        const std::string text = vyx::remove_comments_from_start_of_sql(item);
        vyx::sql_call c = vyx::new_sql_call(1, text, "S", vyx::max_rows, vyx::fetch_rows);
        vyx::do_sql(c);
        if (!c.ok) die("do_sql failed: " + c.msg);
    }
    return seconds(t);
}

void bench_driver(const char* driver, const std::string& cs, long n) {
    vyx::conns[1] = vyx::conn_info{};
    vyx::conns[1].conn_name = driver;
    vyx::conns[1].hdbc = vyx::bench::connect(cs);
    exec("drop table if exists vyx_run_bench");
    exec("create table vyx_run_bench (id integer, name varchar(40))");
    const std::string text = script_text(n);
    std::vector<double> loads, grid_runs, window_runs;
    for (int i = 0; i < runs; ++i) {
        vyx::platform::grid_model grid;
        vyx::run_script s(grid);
        s.dbnum = 1;
        s.stop = vyx::stop_choice::yes;
        vyx::setup_grid_log(grid);
        auto t = clock_type::now();
        vyx::load_script_text(s, text, 0, false, {});
        loads.push_back(seconds(t));
        if (grid.row_count() != n) die("rows loaded differ: " + std::to_string(grid.row_count()));
        s.outcomes.assign(static_cast<std::size_t>(n), ' ');
        exec("delete from vyx_run_bench");
        null_view view;
        t = clock_type::now();
        vyx::run_rows(s, view, nullptr, {});
        grid_runs.push_back(seconds(t));
        if (s.error_count != 0 || s.stmts_done != n) die("the run had errors");
        exec("delete from vyx_run_bench");
        window_runs.push_back(sql_window_loop(text));
    }
    const double load = median(loads), run = median(grid_runs), peer = median(window_runs);
    std::printf("%s, %ld statements: load into the Run window %.3f s (goal < 1 s)\n", driver, n,
                load);
    std::printf("%s: Run window run %.2f s, SQL window loop %.2f s, ratio %.2f (goal <= 1.2)\n",
                driver, run, peer, run / peer);
    exec("drop table vyx_run_bench");
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 10000;
    init_engine();
    vyx::max_rows = vyx::no_row_limit;
    vyx::sql_delim = ";";
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-run-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    bench_driver("SQLite", "Driver=SQLite3;Database=" + dir + "/bench.db;StepAPI=1;SyncPragma=off",
                 n);
    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg)
        bench_driver("PostgreSQL", pg, n);
    else
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    std::filesystem::remove_all(dir);
    vyx::free_henv();
    return 0;
}
