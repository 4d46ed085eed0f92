// The Database Explorer on a database of many tables, through the shipped
// profile. Prints: the time from opening the explorer to its first tree
// level (goal under 1 s) and of one node's expansion (only that node's
// children are queried; a DBMS without schemas, SQLite, has no node to
// expand: its type nodes have no child nodes, and the benchmark says so);
// with the larger schema, the middle grid's fill against a raw ODBC fetch
// of the same query in the same run (goal at most 1.5 times), a "." filter
// (goal under 0.1 s), the restore from the display history (goal under
// 0.3 s), and the columns of one table of the list in the right grid, as a
// click on the table shows them. Nothing is asserted.
//
// Usage: explorer_bench [tables] [more tables]   (defaults 10000 and 20000;
// PostgreSQL too when VYX_TEST_PG is set)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/catalog_targets.h"
#include "catalog/sysq_run.h"
#include "connect/inifiles.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "explorer/explorer_session.h"
#include "explorer_bench_setup.h"
#include "odbc/prepare.h"
#include "shell/main_load.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

struct null_viewer : vyx::text_viewer {
    void set_text(const std::string&) override {}
    void move_to_top() override {}
};

struct null_tree : vyx::tree_target {
    int nodes = 0;
    void add_child(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&) override {
        ++nodes;
    }
    void set_node_tag(const std::string&, const std::string&) override {}
    void ensure_visible(const std::string&) override {}
};

// Rows of sql fetched by a plain ODBC loop, every column as text.
double raw_fetch(const std::string& conn_str, const std::string& sql, const std::string& marker) {
    SQLHDBC dbc = connect(conn_str);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    const auto t = clock_type::now();
    std::string text = sql;
    if (!marker.empty()) text.replace(text.find('?'), 1, "'" + marker + "'");
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    char buf[512];
    SQLLEN len = 0;
    long rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        ++rows;
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(cols); ++c)
            SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &len);
    }
    const double s = seconds(t);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    disconnect(dbc);
    return s;
}

void pg_exec(SQLHSTMT st, std::string sql) {
    const SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) die("setup failed: " + sql);
    SQLFreeStmt(st, SQL_CLOSE);
}

// Drops the bench's schema in steps: one transaction holding a lock per table
// runs out of the server's lock table.
void drop_bench_schema(SQLHSTMT st) {
    for (int step = 0; step < 25; ++step)
        pg_exec(st,
                "do $$ declare r record; begin for r in select tablename from pg_tables where "
                "schemaname = 'xbench' limit 2000 loop execute format('drop table xbench.%I', "
                "r.tablename); end loop; end $$");
    pg_exec(st, "drop schema if exists xbench cascade");
}

void run(const std::string& label, const std::string& conn_str, const std::string& schema,
         const std::function<void(int)>& make_tables, int first, int second) {
    for (int n : {first, second}) {
        make_tables(n);
        vyx::do_conn_args a;
        a.dbnum = 1;
        a.conn_str = conn_str;
        a.dsn = "bench";
        if (const std::string err = vyx::do_conn(a).message(); !err.empty()) die(err);
        const auto t0 = clock_type::now();
        vyx::explorer_session s(1);
        const auto nodes = s.type_nodes();
        const double tree = seconds(t0);
        double expand = 0;
        int children = 0;
        const bool expands = s.lists_schemas(1);
        if (expands) {
            null_tree t;
            const auto t1 = clock_type::now();
            s.add_schema_nodes(1, t, {});
            expand = seconds(t1);
            children = t.nodes;
        }
        s.choose_node(1, schema, schema);
        vyx::platform::grid_model grid;
        const auto t2 = clock_type::now();
        const auto out = s.fill_list(grid, 1, "", true, "T1", {});
        const double fill = seconds(t2);
        if (out.failed) die(out.status);
        const int q = vyx::prof_menu2[s.dbgroup][s.menu2_show].queries[1];
        const double raw = raw_fetch(conn_str, vyx::prof_queries[s.dbgroup][q].sql, schema);
        const auto t3 = clock_type::now();
        vyx::explorer_session::apply_filter(grid, ".t1");
        const double filter = seconds(t3);
        vyx::explorer_session::apply_filter(grid, "");
        const auto t4 = clock_type::now();
        s.fill_list(grid, 1, "", false, "T1", {});
        const double restore = seconds(t4);
        // A click on table t1 of the list: its columns in the right grid.
        std::int32_t row = 0;
        for (std::int32_t r = 1; r <= grid.row_count() && row == 0; ++r)
            if (vyx::trim_blanks(std::string(grid.cell(r, 1))) == "t1") row = r;
        if (row == 0) die(label + ": table t1 is not in the list");
        vyx::platform::grid_model right;
        null_viewer viewer;
        const auto t5 = clock_type::now();
        s.select_row(grid, row);
        s.details(s.sel_objtype);
        const auto detail = s.fill_detail(right, viewer, 1, {});
        const double columns = seconds(t5);
        if (detail.failed) die(detail.status);
        if (expands)
            std::printf(
                "%s, %d tables: first tree level (%zu nodes) %.3f s; expansion %.3f s "
                "(%d children)\n",
                label.c_str(), n, nodes.size(), tree, expand, children);
        else
            std::printf(
                "%s, %d tables: first tree level (%zu nodes) %.3f s; expansion: none to "
                "measure (no schemas: a type node has no child nodes, its tables fill the "
                "middle grid)\n",
                label.c_str(), n, nodes.size(), tree);
        std::printf(
            "  middle grid %d rows %.3f s, raw fetch %.3f s, ratio %.2f (goal 1.5); "
            "filter %.3f s (goal 0.1); restore %.3f s (goal 0.3)\n",
            grid.row_count(), fill, raw, raw > 0 ? fill / raw : 0.0, filter, restore);
        std::printf("  columns of one table (%s) %.3f s, %d rows\n", detail.caption.c_str(),
                    columns, right.row_count());
        vyx::close_connection(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int first = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int second = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::string dir = explorer_bench_setup("vyx_explorer_bench");
    vyx::explorer_history_size = 10;

    const std::string file = dir + "/bench.db";
    const std::string lite = "Driver=SQLite3;Database=" + file + ";StepAPI=1;";
    run(
        "SQLite", lite, "",
        [&](int n) {
            std::filesystem::remove(file);
            make_tables(lite, n);
        },
        first, second);

    if (const char* pg = std::getenv("VYX_TEST_PG"); pg && *pg) {
        run(
            "PostgreSQL", pg, "xbench",
            [&](int n) {
                SQLHDBC dbc = connect(pg);
                SQLHSTMT st = SQL_NULL_HSTMT;
                SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
                drop_bench_schema(st);
                pg_exec(st, "create schema xbench");
                for (int from = 1; from <= n; from += 2000)
                    pg_exec(st,
                            "do $$ begin for i in " + std::to_string(from) + ".." +
                                std::to_string(std::min(n, from + 1999)) +
                                " loop execute format('create table xbench.t%s (a integer)', i); "
                                "end loop; end $$");
                SQLFreeHandle(SQL_HANDLE_STMT, st);
                disconnect(dbc);
            },
            first, second);
        SQLHDBC dbc = connect(pg);
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        drop_bench_schema(st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        disconnect(dbc);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
