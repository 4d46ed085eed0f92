// Statement-layer behaviour that PostgreSQL's driver shows.
#include <gtest/gtest.h>

#include <sqlext.h>
#include <sqlucode.h>

#include <chrono>
#include <memory>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/state.h"
#include "driver_layer.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/proc_cols.h"
#include "odbc/transactions.h"

#include <thread>

namespace vyx::test {
namespace {

// Two sleeps lie on either side of the two-second mark: 2.6 seconds has to bring the progress text
// and a call of enable_abort, 1.2 seconds neither.
TEST_F(driver_layer, the_wait_shows_progress_after_two_seconds) {
    int enabled = 0;
    wait_ui ui;
    ui.status = true;
    ui.enable_abort = [&] { ++enabled; };
    stmt_ptr st;
    std::string sql = "select pg_sleep(2.6)";
    // With the tenth argument true, prepare_sql runs the text itself, so the whole wait happens
    // inside this call. The tests that pass false there call execute_prepared afterwards.
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, &ui, false, false, true, false), "");
    finish_statement(1, st, "test", false);
    bool shown = false;
    // The number of seconds depends on timing, so just the fixed text before and after it is
    // compared.
    for (const auto& rec : host_.transcript)
        shown |= rec.kind == "status" && rec.text.rfind("Processing SQL. Secs=", 0) == 0 &&
                 rec.text.find(". Click on Abort (or hit Esc) to Cancel.") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_GT(enabled, 0);
    // The host has to be pumped again and again during the wait, or the window could not react to
    // Esc or a click on Abort.
    EXPECT_GT(host_.pumps, 10);
    ASSERT_EQ(host_.transcript.back().kind, "status");
    EXPECT_EQ(host_.transcript.back().text, "") << "the progress text goes when the wait ends";

    // Emptying the transcript and the counter leaves what the short wait adds; entries of the long
    // one would fail the checks below.
    host_.transcript.clear();
    enabled = 0;
    sql = "select pg_sleep(1.2)";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, &ui, false, false, true, false), "");
    finish_statement(1, st, "test", false);
    EXPECT_TRUE(host_.transcript.empty());
    EXPECT_EQ(enabled, 0);
}

// A handle freed and another allocated at its address (the allocator's
// usual way) is the next connection's: its statements follow its own
// driver. Here the same handle is signed on again, to PostgreSQL after
// SQLite, as a connection made after a freed one may find it.
TEST_F(driver_layer, a_connection_at_a_freed_handles_address_follows_its_own_driver) {
    open_sqlite(2);
    SQLHDBC dbc = conns[2].hdbc;
    // Shows that slot 2 counted as SQLite before the switch; without this the later psqlodbc
    // answer would prove no change.
    ASSERT_TRUE(driver_is_sqlite(2));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDisconnect(dbc)));
    // The handle keeps its value across the two sign-ons, so what is remembered under it has to go
    // before the new driver is asked for.
    forget_driver(dbc);
    // Widens byte by byte, which gives correct UTF-16 as long as the connection string is plain
    // ASCII.
    std::u16string cs(connection.begin(), connection.end());
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(
        dbc, nullptr, reinterpret_cast<SQLWCHAR*>(cs.data()), static_cast<SQLSMALLINT>(cs.size()),
        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    EXPECT_EQ(driver_of(2), driver_kind::psqlodbc);
    std::string err;
    const std::unique_ptr<statement> st = statement::allocate(2, "test", err);
    ASSERT_TRUE(st) << err;
    EXPECT_FALSE(st->sqlite_driver);
}

// Starts a ten-second sleep on the server and raises abort_flag from a second thread after half a
// second. The call has to return execution_cancelled long before the sleep would end.
TEST_F(driver_layer, a_prepared_statement_is_cancelled_while_executing) {
    stmt_ptr st;
    std::string sql = "select pg_sleep(?)";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, false, false), "");
    // Parameters count from 1 and element 0 stays unused, so a list of two holds one parameter.
    parm_list values(2);
    values[1].value = "10";
    ASSERT_EQ(
        bind_parameters(1, *st, st->num_parms, values, false, false, user_fetch_options().unicode),
        "");
    std::thread esc([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        abort_flag = true;
    });
    auto start = std::chrono::steady_clock::now();
    std::int32_t rows = 0;
    bool file_failed = false;
    // abort_flag is cleared when execution starts, so Esc comes later.
    EXPECT_EQ(execute_prepared(1, *st, rows, nullptr, nullptr, false, true, file_failed),
              execution_cancelled);
    // The check above is an EXPECT, so a failure still reaches this join; returning with the
    // thread unjoined would end the whole program.
    esc.join();
    // Three seconds is well over the half second before the flag and well under the ten of the
    // sleep, so a wait that ran to its end cannot pass.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    finish_statement(1, st, "test", false);
}

TEST_F(driver_layer, further_results_of_one_statement) {
    stmt_ptr st;
    std::string sql = "select 1; select 2, 3";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    std::vector<std::string> seen;
    // The first result is already current after prepare_sql, so the loop asks for more at its end.
    // Describing and binding are repeated because the results differ in width: one column, then
    // two.
    do {
        int cols = 0;
        bool files = false;
        ASSERT_EQ(describe_result(1, *st, cols), "");
        ASSERT_EQ(bind_columns(1, 0, *st, cols, "test", 200, false, files, false, false,
                               user_fetch_options()),
                  "");
        std::string err;
        // The last column of each row is kept: column 1 of the first result gives "1", column 2 of
        // the second gives "3".
        while (fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()) == fetch_row)
            seen.push_back(st->result.value(cols));
    } while (get_more_results(1, *st));
    finish_statement(1, st, "test", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "3"}));
}

// psqlODBC lists a function's result as a return value (direction 5); it
// used to be dropped.
TEST_F(driver_layer, procedure_columns_list_the_return_value) {
    // PostgreSQL keeps no length for a function's argument types, so the 32000 does not appear in
    // the expected rows, and the drop below names plain varchar.
    exec(
        "create or replace function vyx_add(a integer, b varchar(32000)) returns integer "
        "language sql as 'select a + length(b)'");
    // Entries count from 1. The return value comes first with an empty name, then a and b with
    // direction 1, which makes three.
    const proc_columns found = getODBCProcCols(1, "", "vyx_add", "");
    ASSERT_EQ(found.count(), 3) << found.error;
    std::vector<std::vector<std::string>> seen;
    for (int i = 1; i <= 3; ++i) {
        const proc_col_texts& e = found.rows[static_cast<size_t>(i)];
        seen.push_back({e[1], e[2], e[3], e[4]});
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"", "5", "4", "10"}, {"a", "1", "4", "10"}, {"b", "1", "-9", "255"}}));
    exec("drop function vyx_add(integer, varchar)");
}

TEST_F(driver_layer, isolation_levels_the_server_offers) {
    EXPECT_EQ(db_isolation(1, 1), "");
    EXPECT_EQ(db_isolation(1, 2), "");
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// One prepared insert is given bad and good values by three routes: bind_parameters,
// set_parameter_texts and set_parameter_values. A refused value must leave the statement usable,
// since it is executed twice afterwards without being prepared again.
TEST_F(driver_layer, parameter_values_that_do_not_fit_their_type) {
    fresh_table("num", "id integer");
    stmt_ptr st;
    std::string sql = "insert into num values (?)";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, false, false), "");
    // The checks below rest on the marker being described as an integer; with another type the
    // messages would differ.
    ASSERT_EQ(st->markers.at(1).sql_type, 4);
    const bool unicode = user_fetch_options().unicode;
    parm_list values(2);
    values[1].value = "abc";
    EXPECT_EQ(bind_parameters(1, *st, st->num_parms, values, false, true, unicode),
              "Error: parameter  1  is not numeric. Value=abc");
    // The value is all digits but exceeds 2147483647, the largest 32-bit integer, so it fails on
    // range and not on form. The message may continue after the compared beginning.
    values[1].value = "99999999999";
    EXPECT_EQ(bind_parameters(1, *st, st->num_parms, values, false, false, unicode)
                  .rfind("parameter value too large. parm=1 type=INTEGER val=99999999999", 0),
              0u);
    // Binding 2.5 succeeds but it is never stored: 3.5 replaces it before the first execution.
    values[1].value = "2.5";
    ASSERT_EQ(bind_parameters(1, *st, st->num_parms, values, false, true, unicode), "");
    EXPECT_EQ(set_parameter_texts(1, 1, *st, {"", "x1"}), "Value 'x1' for column 1 is not numeric");
    ASSERT_EQ(set_parameter_texts(1, 1, *st, {"", "3.5"}), "");
    std::int32_t rows = 0;
    bool file_failed = false;
    ASSERT_EQ(execute_prepared(1, *st, rows, nullptr, nullptr, false, true, file_failed), "");
    EXPECT_EQ(set_parameter_texts(1, 1, *st, {"", "NULL"}),
              "Value 'NULL' for column 1 is not numeric");
    // The text NULL is refused as a number; a null has to be given through the flag beside the
    // value.
    ASSERT_EQ(set_parameter_values(1, 1, *st, {{}, {"", true}}), "");
    ASSERT_EQ(execute_prepared(1, *st, rows, nullptr, nullptr, false, true, file_failed), "");
    finish_statement(1, st, "test", false);
    // Whole numbers are rounded half to even.
    EXPECT_EQ(query("select coalesce(id, -1) from num order by id nulls last"),
              (rows_t{{"4"}, {"-1"}}));
}

TEST_F(driver_layer, output_parameters_come_back_as_text) {
    exec(
        "create or replace function vyx_out(a integer, out twice integer, out nothing text) "
        "language sql as 'select a * 2, null::text'");
    stmt_ptr st;
    std::string sql = "{call vyx_out(?, ?, ?)}";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, true, nullptr, false, false, false, false), "");
    // The marker descriptions are filled in by hand, with an empty entry at index 0, so the types
    // and directions do not depend on what the driver reports.
    st->markers = {{},
                   {SQL_INTEGER, 10, 0, 0, parm_dir::in, "INTEGER"},
                   {SQL_INTEGER, 10, 0, 0, parm_dir::out, "INTEGER"},
                   {SQL_VARCHAR, 20, 0, 0, parm_dir::out, "VARCHAR(20)"}};
    parm_list proc_parms(4);
    proc_parms[1].value = "21";
    proc_parms[2].io_type = proc_parms[3].io_type = parm_dir::out;
    ASSERT_EQ(bind_parameters(1, *st, 3, proc_parms, true, false, user_fetch_options().unicode),
              "");
    std::int32_t rows = 0;
    bool file_failed = false;
    ASSERT_EQ(execute_prepared(1, *st, rows, nullptr, nullptr, false, true, file_failed), "");
    // Output values exist after execution, when this call copies them into proc_parms as text: 21
    // * 2 gives "42", and the null text becomes "(null)".
    get_output_parms(*st, proc_parms, 3);
    EXPECT_EQ(proc_parms[2].value, "42");
    EXPECT_EQ(proc_parms[3].value, "(null)");
    finish_statement(1, st, "test", false);
    // PostgreSQL identifies a function by its input arguments, so the two out parameters are not
    // named here.
    exec("drop function vyx_out(integer)");
}

}  // namespace
}  // namespace vyx::test
