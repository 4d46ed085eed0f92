// Compares two PostgreSQL schemas of 1,000 tables of 10 columns (2% of the
// tables differing) in full, pairing columns by name, with the report to a
// file, the way the COMPSCHEMA directive runs it with the default options
// (the shipped profile's table list, no object type named). In the same
// run a raw ODBC loop reads what the compare has to read: both table lists
// (SQLTables) and both schemas' columns (one SQLColumns per schema). Prints
// the median times, their ratio (goal: at most 1.5; compare under 2 s) and
// the peak resident memory; stops when the report does not hold every
// table and difference.
//
// Usage: compare_schema_bench [tables]   (needs VYX_TEST_PG)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compare/compschema.h"
#include "connect/services.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/prepare.h"
#include "script/script_hooks.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

constexpr int runs = 3;
const char* const schemas[] = {"vyx_cmp_a", "vyx_cmp_b"};

void exec(const std::string& sql) {
    std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql.substr(0, 80) + ": " + err);
}

// Both schemas with n tables of 10 columns; every 50th table of the second
// one has a wider name column.
void create_schemas(int n) {
    for (int s = 0; s < 2; ++s) {
        const std::string schema = schemas[s];
        exec("drop schema if exists " + schema + " cascade");
        exec("create schema " + schema);
        const std::string wide = s == 1 ? "i % 50 = 0" : "false";
        exec("do $$ begin for i in 1.." + std::to_string(n) +
             " loop execute format('create table " + schema +
             ".t%s (id integer not null, name varchar(%s), amount numeric(10,2), day date, "
             "note varchar(200), qty integer, price numeric(12,4), flag char(1), created "
             "timestamp, code varchar(20))', i, case when " +
             wide + " then 60 else 40 end); end loop; end $$");
    }
}

std::u16string wide(const std::string& s) {
    return {s.begin(), s.end()};
}

// The raw reads: SQLTables, then SQLColumns with the table pattern "%", for
// both schemas; returns the rows read.
long raw_reads(SQLHDBC dbc) {
    long rows = 0;
    for (const char* schema : schemas) {
        std::u16string sch = wide(schema), types = wide("TABLE,VIEW,ALIAS,SYNONYM"), all = u"%";
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLWCHAR name[256];
        SQLLEN ind = 0;
        if (!SQL_SUCCEEDED(SQLTablesW(st, nullptr, 0, reinterpret_cast<SQLWCHAR*>(sch.data()),
                                      SQL_NTS, nullptr, 0,
                                      reinterpret_cast<SQLWCHAR*>(types.data()), SQL_NTS)))
            die("raw SQLTables failed");
        SQLBindCol(st, 3, SQL_C_WCHAR, name, sizeof name, &ind);
        while (SQL_SUCCEEDED(SQLFetch(st))) ++rows;
        SQLFreeStmt(st, SQL_CLOSE);
        SQLFreeStmt(st, SQL_UNBIND);
        if (!SQL_SUCCEEDED(SQLColumnsW(st, nullptr, 0, reinterpret_cast<SQLWCHAR*>(sch.data()),
                                       SQL_NTS, reinterpret_cast<SQLWCHAR*>(all.data()), SQL_NTS,
                                       nullptr, 0)))
            die("raw SQLColumns failed");
        SQLWCHAR table[256], column[256], type[256];
        SQLINTEGER size = 0;
        SQLSMALLINT digits = 0, nullable = 0;
        SQLLEN i[6] = {};
        SQLBindCol(st, 3, SQL_C_WCHAR, table, sizeof table, &i[0]);
        SQLBindCol(st, 4, SQL_C_WCHAR, column, sizeof column, &i[1]);
        SQLBindCol(st, 6, SQL_C_WCHAR, type, sizeof type, &i[2]);
        SQLBindCol(st, 7, SQL_C_SLONG, &size, 0, &i[3]);
        SQLBindCol(st, 9, SQL_C_SSHORT, &digits, 0, &i[4]);
        SQLBindCol(st, 11, SQL_C_SSHORT, &nullable, 0, &i[5]);
        while (SQL_SUCCEEDED(SQLFetch(st))) ++rows;
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    const int tables = argc > 1 ? std::atoi(argv[1]) : 1000;
    const char* cs = std::getenv("VYX_TEST_PG");
    if (!cs || !*cs) die("VYX_TEST_PG is not set");
    const std::string folder = std::filesystem::temp_directory_path() / "vyx_compare_bench";
    std::filesystem::create_directories(folder);
    vyx::install_connect_services();
    vyx::init_globals();
    init_engine();
    vyx::do_conn_args a;
    a.dbnum = 1;
    a.conn_str = cs;
    a.dsn = "bench";
    if (!vyx::do_conn(a).message().empty()) die("cannot sign on");
    create_schemas(tables);
    // Visible to the raw connection too, whatever the transaction mode.
    exec("commit");

    vyx::schema_compare_request q;
    q.side1 = {1, "", schemas[0], "", ""};
    q.side2 = {1, "", schemas[1], "", ""};
    q.full = true;
    q.by_col_number = false;
    q.report_file = folder + "/compschema.txt";
    q.replace = true;
    const long rss_before = rss_kb();
    std::vector<double> compare_times, raw_times;
    for (int r = 0; r < runs; ++r) {
        auto t = clock_type::now();
        const std::string err = vyx::run_schema_compare(q);
        compare_times.push_back(seconds(t));
        if (!err.empty()) die("compare failed: " + err);
    }
    SQLHDBC dbc = connect(cs);
    long rows = 0;
    for (int r = 0; r < runs; ++r) {
        auto t = clock_type::now();
        rows = raw_reads(dbc);
        raw_times.push_back(seconds(t));
    }
    disconnect(dbc);
    std::ifstream report(q.report_file);
    std::string line, summary;
    while (std::getline(report, line))
        if (line.find("tables compared") != std::string::npos)
            summary = line.substr(0, line.find('\r'));
    const std::string expected = std::to_string(tables) + " tables compared. " +
                                 std::to_string(tables / 50) + " differences found.";
    if (summary != expected) die("the report says \"" + summary + "\", not \"" + expected + "\"");
    const double compare = median(compare_times), raw = median(raw_times);
    std::printf("schema compare, %d + %d tables, full by name, to a file: %.3f s (%s)\n", tables,
                tables, compare, summary.c_str());
    std::printf("raw ODBC reads (SQLTables + SQLColumns per schema, %ld rows): %.3f s\n", rows,
                raw);
    std::printf("ratio %.2f (goal <= 1.5; compare under 2 s)\n", compare / raw);
    std::printf("resident memory: %ld kB at the start, peak %ld kB\n", rss_before, peak_rss_kb());
    for (const char* schema : schemas) exec(std::string("drop schema ") + schema + " cascade");
    vyx::close_connection(1);
    return 0;
}
