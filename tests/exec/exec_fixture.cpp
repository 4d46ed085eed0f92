/*
 * Brings the engine up for each pipeline test and down again, signs connection slots on, and runs
 * statements by three routes: execute_direct for those without rows, a do_sql call into a grid
 * with no window, and a do_sql call shaped like a user's. SetUp has to allocate the ODBC
 * environment before a sign-on, and a slot has to be signed on before a statement runs on it. The
 * do_sql routes read the globals max_rows and fetch_rows at each call, so a test that changes them
 * after SetUp changes its later calls.
 */
#include "exec_fixture.h"

#include "connect/inifiles.h"
#include "connect/services.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/services.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/services.h"

namespace vyx::test {

// Moves the kept statement into the call, so statement_kept is null until take_result hands one
// back. With 200 rows in the grid the call starts at row 201.
sql_call test_window::more_rows_call(int dbnum, std::int32_t row_limit) {
    sql_call c = new_sql_call(dbnum, "", "A", row_limit);
    c.window = this;
    c.grid = &grid_;
    c.stmt = std::move(statement_kept);
    c.start_row = grid_.row_count() + 1;
    c.keep_open_allowed = true;
    return c;
}

std::vector<std::vector<std::string>> grid_rows(const platform::grid_model& grid) {
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) {
        std::vector<std::string> row;
        for (std::int32_t c = 1; c <= grid.col_count(); ++c) row.emplace_back(grid.cell(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

void exec_test::SetUp() {
    settings_test::SetUp();
    install_odbc_services();
    install_connect_services();
    install_exec_services();
    exec_hooks() = exec_services{};
    init_globals();
    get_options_editing();
    get_lob_options();
    get_options();
    load_hist_options();
    init();
    make_directory(hist_dir);
    make_directory(def_dir);
    user_parms_file = def_dir + "/parms.txt";
    // Assigned after the options are read, so these limits hold whatever the option loads set.
    max_rows = no_row_limit;
    fetch_rows = 200;
    set_default_inifiles(false);
    installed_ = new scoped_host(host_);
    ASSERT_EQ(alloc_henv(), "");
}

void exec_test::TearDown() {
    // Statements go before their connections: an ODBC disconnect frees the statements of its
    // connection, and a later release would use a dead handle.
    window_.statement_kept.reset();
    last_call.stmt.reset();
    for (int d = 1; d <= max_connections; ++d)
        if (conns[d].hdbc) close_connection(d);
    exec_hooks() = exec_services{};
    delete installed_;
    installed_ = nullptr;
    settings_test::TearDown();
}

// The assertion ends only this helper; a test that must stop after a refused sign-on has to check
// for the failure itself.
void exec_test::sign_on(const std::string& conn_str, const std::string& name, int dbnum) {
    do_conn_args a;
    a.dbnum = dbnum;
    a.conn_str = conn_str;
    a.dsn = name;
    ASSERT_EQ(do_conn(a).message(), "") << name;
}

// Each slot gets its own database file and name, slot 2 for example test2.db and lite2, so tables
// made on one slot don't appear on another.
void exec_test::sign_on_sqlite(int dbnum) {
    sign_on("Driver=SQLite3;Database=" + dir_.file("test" + std::to_string(dbnum) + ".db") +
                ";StepAPI=1",
            "lite" + std::to_string(dbnum), dbnum);
}

void exec_test::run(const std::string& sql, int dbnum) {
    ASSERT_EQ(execute_direct(dbnum, sql, false, false, false), "") << sql;
}

std::vector<meanwhile_command> refused_meanwhile_commands() {
    return {
        {"another window's statement",
         [] {
             sql_call other = new_sql_call(1, "select 1", "Y", max_rows);
             do_sql(other);
             return other.msg;
         }},
        {"a statement run at once",
         [] { return execute_direct(1, "select 1", false, true, true); }},
    };
}

void options_window_host::pump_events() {
    test_host::pump_events();
    if (changed || (after_rows > 0 && (!grid || !row_filled(*grid, after_rows)))) return;
    change();
    changed = true;
}

// The row count alone doesn't prove a row was fetched, so one non-empty cell is required; a row of
// empty texts counts as unfilled.
bool row_filled(const platform::grid_model& grid, std::int32_t n) {
    if (n < 1 || grid.row_count() < n) return false;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c)
        if (!grid.cell(n, c).empty()) return true;
    return false;
}

std::vector<std::vector<std::string>> exec_test::select_rows(const std::string& sql, int dbnum) {
    platform::grid_model grid;
    return select_rows_into(grid, sql, dbnum);
}

std::vector<std::vector<std::string>> exec_test::select_rows_into(platform::grid_model& grid,
                                                                  const std::string& sql,
                                                                  int dbnum) {
    last_call = new_sql_call(dbnum, sql, "Y", max_rows, fetch_rows);
    last_call.grid = &grid;
    last_call.parm_values = &parm_values;
    do_sql(last_call);
    // last_call outlives the grid, which in select_rows is a local, so the pointer is dropped
    // before returning.
    last_call.grid = nullptr;
    return grid_rows(grid);
}

sql_call exec_test::user_call(const std::string& sql, const std::string& mode, int dbnum) {
    sql_call c = new_sql_call(dbnum, sql, mode, max_rows, fetch_rows);
    c.window = mode == "S" || mode == "T" ? &window_ : nullptr;
    c.status = &status_;
    c.write_history = true;
    c.keep_open_allowed = true;
    c.show_progress = true;
    c.parm_values = &parm_values;
    c.answers = &answers;
    do_sql(c);
    return c;
}

// n must be at least 1: the SQLite recursion starts from row 1 and adds x + 1 while x < n, so n =
// 3 gives 1, 2, 3.
void exec_test::make_rows(const std::string& table, int n, int dbnum) {
    run("drop table if exists " + table, dbnum);
    run("create table " + table + " (id integer, name varchar(40))", dbnum);
    if (pg)
        run("insert into " + table + " select g, 'name ' || g from generate_series(1, " +
                std::to_string(n) + ") g",
            dbnum);
    else if (maria)
        run("insert into " + table + " select seq, concat('name ', seq) from seq_1_to_" +
                std::to_string(n),
            dbnum);
    else
        run("insert into " + table +
                " with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                std::to_string(n) + ") select x, 'name ' || x from c",
            dbnum);
}

}  // namespace vyx::test
