// Pivots a 1,000,000-row result grid (region, customer, month, amount shown
// as "1,234.50") by customer and by region and customer, and prints: the
// time of the grid pivot against the same pivot as generated SQL run by
// SQLite over the same rows through a raw ODBC loop in the same run (goal at
// most 3 times), how often the run let the windows run and the longest
// pause between two such moments (the window's responsiveness), and how
// soon the run stops after Esc. Nothing is asserted.
//
// Usage: pivot_bench [rows]
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/host.h"
#include "core/state.h"
#include "core/status_text.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_options.h"
#include "pivot/pivot_sql.h"
#include "platform/grid_model.h"
#include "support/bench_util.h"

using namespace vyx;
using namespace vyx::bench;

namespace {

// Counts the pumps, keeps the longest pause between them (from the start of
// the run) and, once stop_after pumps have passed, sets abort_flag.
class timing_host : public host {
  public:
    msg_answer show_msgbox(const msg_request& r) override {
        std::fprintf(stderr, "message: %s\n", r.text.c_str());
        return r.safe_default;
    }
    std::optional<std::string> input_box(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    void set_status(const std::string&) override {}
    void pump_events() override {
        const double gap = seconds(last);
        if (gap > longest) longest = gap;
        last = clock_type::now();
        if (++pumps == stop_after) {
            abort_flag = true;
            aborted_at = clock_type::now();
        }
    }
    void start() {
        last = clock_type::now();
        longest = 0;
        pumps = 0;
    }
    clock_type::time_point last, aborted_at;
    double longest = 0;
    long pumps = 0, stop_after = -1;
};

struct null_status : status_text {
    std::string value;
    void set_text(const std::string& t) override { value = t; }
    std::string text() const override { return value; }
};

std::string shown_amount(long cents) {
    std::string whole = std::to_string(cents / 100);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
    const long c = cents % 100;
    return whole + "." + (c < 10 ? "0" : "") + std::to_string(c);
}

void fill(platform::grid_model& g, long rows) {
    g.set_row_count(0);
    g.remove_all_columns();
    for (const char* c : {"region", "customer", "month", "amount"})
        g.add_column(std::to_string(g.col_count() + 1), c);
    g.set_row_count(static_cast<std::int32_t>(rows));
    for (long i = 1; i <= rows; ++i) {
        const auto r = static_cast<std::int32_t>(i);
        g.set_cell(r, 1, "R" + std::to_string(i % 10));
        g.set_cell(r, 2, "C" + std::to_string(i % 1000));
        g.set_cell(r, 3, "M" + std::to_string(i % 12));
        g.set_cell(r, 4, shown_amount(i % 1000000));
    }
}

void make_table(SQLHDBC dbc, long rows) {
    const std::string sql =
        "create table sales as with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < " +
        std::to_string(rows) +
        ") select 'R' || (i % 10) as region, 'C' || (i % 1000) as customer, 'M' || (i % 12) "
        "as month, (i % 1000000) / 100.0 as amount from n";
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS)))
        die("cannot make the table");
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// The pivot SQL on SQLite, every cell fetched as text.
double run_sql(SQLHDBC dbc, const std::string& sql, long& result_rows) {
    const auto t = clock_type::now();
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS)))
        die("the pivot SQL failed");
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    char buf[256];
    SQLLEN ind = 0;
    result_rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        ++result_rows;
        for (SQLSMALLINT c = 1; c <= cols; ++c)
            SQLGetData(st, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buf, sizeof buf, &ind);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return seconds(t);
}

void choose(std::initializer_list<const char*> groups) {
    pivot_opts.group_count = 0;
    for (const char* g : groups) pivot_opts.group_cols[++pivot_opts.group_count] = g;
    pivot_opts.pivot_col = "month";
    pivot_opts.anal_col = "amount";
    pivot_opts.pivot_coltype = "C";
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    init_engine();
    reset_pivot_state();
    pivot_defaults();
    timing_host h;
    scoped_host scope(h);
    char dir[] = "/tmp/pivot_benchXXXXXX";
    if (!mkdtemp(dir)) die("no temporary folder");
    const std::string file = std::string(dir) + "/sales.db";
    SQLHDBC dbc = connect("Driver=SQLite3;Database=" + file + ";StepAPI=1");
    make_table(dbc, rows);

    platform::grid_model source, target;
    null_status status;
    const std::initializer_list<const char*> group_sets[] = {{"customer"}, {"region", "customer"}};
    for (const auto& groups : group_sets) {
        choose(groups);
        std::vector<double> grid_runs, sql_runs;
        long sql_rows = 0;
        for (int rep = 0; rep < 3; ++rep) {
            fill(source, rows);
            h.start();
            const auto t = clock_type::now();
            pivot(source, target, &status, false);
            grid_runs.push_back(seconds(t));
            sql_runs.push_back(run_sql(dbc, gen_pivot_sql(source, "sales", 0, false), sql_rows));
        }
        std::printf(
            "%zu group column(s), %ld rows: grid pivot %.2f s, SQL on SQLite %.2f s, ratio "
            "%.2f (goal at most 3); %d pivot rows (SQL %ld); windows ran %ld times, longest "
            "pause %.3f s\n",
            groups.size(), rows, median(grid_runs), median(sql_runs),
            median(grid_runs) / median(sql_runs), target.row_count() - 1, sql_rows, h.pumps,
            h.longest);
    }

    choose({"customer"});
    fill(source, rows);
    h.start();
    h.stop_after = rows / 100 + 100;  // the headings pass, then Esc after 10,000 rows
    abort_flag = false;
    pivot(source, target, &status, false);
    std::printf("Esc after %ld pumps: stopped %.4f s later (%s)\n", h.stop_after,
                seconds(h.aborted_at), status.text().c_str());

    disconnect(dbc);
    std::remove(file.c_str());
    rmdir(dir);
    return 0;
}
