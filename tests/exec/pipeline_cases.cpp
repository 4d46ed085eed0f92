// do_sql against a real database, one body for every driver.
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "connect/conn_actions.h"
#include "connect/dbms_info.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/parm_lists.h"
#include "exec/reexec.h"
#include "exec/user_parms.h"
#include "exec_db.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/wait.h"
#include "output/export_options.h"
#include "sqltext/type_list.h"
#include "support/native_client.h"
#include "support/test_env.h"
#include "support/type_tables.h"

namespace vyx::test {

void exec_db::export_inserts_into(const std::string& conn, const std::string& sql,
                                  const std::string& table) {
    export_defaults();
    export_opts.file = dir_.file(table + ".sql");
    export_opts.delim = "I";
    export_opts.insert_tab = table;
    export_opts.isrtcols = true;
    const sql_call c = user_call(sql, "F");
    ASSERT_TRUE(c.ok) << c.msg;
    native_apply(conn, export_opts.file);
}

std::string exec_db::export_csv(const std::string& sql, const std::string& name) {
    export_defaults();
    export_opts.file = dir_.file(name);
    export_opts.delim = ",";
    const sql_call c = user_call(sql, "F");
    EXPECT_TRUE(c.ok) << c.msg;
    return read_file_bytes(export_opts.file);
}

namespace {

using rows_t = std::vector<std::vector<std::string>>;

// A binary literal of the bytes whose hexadecimal digits hex gives.
std::string blob_literal(bool pg, const std::string& hex) {
    return pg ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'";
}

// Sets abort_flag once the fetch into grid has passed a number of rows, as
// the Abort button would from a window event.
class aborting_host : public test_host {
  public:
    explicit aborting_host(const platform::grid_model& g) : grid(g) {}
    std::int32_t after_rows = 250;
    const platform::grid_model& grid;
    void pump_events() override {
        test_host::pump_events();
        if (row_filled(grid, after_rows)) abort_flag = true;
    }
};

TEST_F(exec_db, statement_results_commit_and_busy_refusal) {
    run("drop table if exists t1");
    run("create table t1 (id integer)");
    sql_call c = user_call("insert into t1 values (1)");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.msg, "SQL executed OK. Number of rows affected=1");
    EXPECT_EQ(conns[1].txn_stmts, 1);
    EXPECT_EQ(c.rows_affected, 1);
    // A transaction the statements began on the server ends there: the
    // commit keeps the row, the rollback drops the next one.
    ASSERT_TRUE(user_call("BEGIN").ok);
    ASSERT_TRUE(user_call("insert into t1 values (2)").ok);
    std::string history = read_file_bytes(hist_file);
    c = user_call("COMMIT");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.msg, "Commit processed OK");
    EXPECT_EQ(read_file_bytes(hist_file), history);
    EXPECT_EQ(conns[1].txn_stmts, 0);
    ASSERT_TRUE(user_call("BEGIN").ok);
    ASSERT_TRUE(user_call("insert into t1 values (3)").ok);
    c = user_call("rollback");
    EXPECT_EQ(c.msg, "Rollback processed OK");
    EXPECT_EQ(select_rows("select id from t1 order by id"),
              (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));

    // Mode "P": the caller fetches, the statement stays busy.
    sql_call p = user_call("select id from t1", "P");
    ASSERT_TRUE(p.ok) << p.msg;
    EXPECT_TRUE(query_running);
    int handles = statement::open_handles();
    c = user_call("select id from t1");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, "Cannot process SQL as a query is already in process");
    EXPECT_EQ(statement::open_handles(), handles);
    finish_statement(1, p.stmt, "test", false);
    EXPECT_FALSE(query_running);

    c = user_call("select id from t1", "N");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, "Warning: SQL returns a result-set, but cannot display it");
    EXPECT_EQ(statement::open_handles(), handles - 1);
    c = user_call("select id, id * 2 as twice from t1", "C");
    EXPECT_TRUE(c.ok);
    ASSERT_EQ(c.column_count(), 2);
    EXPECT_EQ(c.columns[2].name, "twice");
    c = user_call("select nonsense from nowhere");
    EXPECT_FALSE(c.ok);
    EXPECT_FALSE(c.msg.empty());
    EXPECT_FALSE(query_running);
}

// With "Format numbers in grid" a NUMERIC(38,20) column showed
// 0.69999999999999995559 and a 20-digit value lost its last digits: the
// cells hold the database's digits and the column's format works on them.
// No window shows what a batch run's statements leave, so the parse a
// batch statement's call hands back keeps no copy of its text (one may be a
// hundred megabytes); the statement's kind is still there for the run.
TEST_F(exec_db, a_batch_statement_leaves_no_copy_of_its_text_in_its_parse) {
    run("drop table if exists ex_kept");
    run("create table ex_kept (v varchar(20))");
    sql_call c = new_sql_call(1, "insert into ex_kept values ('" + std::string(20, 'x') + "')", "F",
                              max_rows, fetch_rows);
    c.query_text_for_windows = false;
    c.text_read_after_call = false;
    do_sql(c);
    EXPECT_TRUE(c.ok) << c.msg;
    EXPECT_EQ(c.qinfo.stmt_kind, "INS");
    EXPECT_EQ(c.qinfo.sql, "");
}

// A host whose wait step runs, once, what another window starts while a
// result is fetched.
class host_with_event : public test_host {
  public:
    std::function<void()> event;
    void pump_events() override {
        test_host::pump_events();
        if (std::function<void()> e = std::exchange(event, nullptr)) e();
    }
};

// The program's own statement another window runs while a result is
// fetched, into a grid of its own.
sql_call run_nested_statement() {
    platform::grid_model grid;
    sql_call n = new_sql_call(1, "select 7 as n", "Y", max_rows, fetch_rows);
    n.grid = &grid;
    n.internal = true;
    n.allow_nested = true;
    do_sql(n);
    n.grid = nullptr;
    return n;
}

// A statement another window runs while a result is fetched (a compare's or
// a load's, which may run inside another statement's wait) leaves the
// result's parse to its own statement: the window that shows the rows keeps
// the query they came from.
TEST_F(exec_db, a_statement_run_during_a_fetch_leaves_the_results_parse) {
    make_rows("ex_many", 120);
    exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                  const std::string&) -> data_window* { return &window_; };
    host_with_event events;
    const scoped_host installed(events);
    bool nested_ran = false;
    events.event = [&nested_ran] { nested_ran = run_nested_statement().ok; };
    const std::string query = "select id, name from ex_many order by id";
    sql_call c = user_call(query);
    ASSERT_TRUE(c.ok) << c.msg;
    EXPECT_TRUE(nested_ran);
    EXPECT_EQ(window_.last.qinfo.sql, query);
    EXPECT_EQ(window_.last.qinfo.first_table, "ex_many");
    exec_hooks().getform = nullptr;
}

// A lookup another window makes while a result is fetched (a column list
// of its own statement, a catalog call, a statement run at once) ends as it
// began: the fetching statement still runs, so every other command is still
// refused, and its connection still counts as in use (an idle check does
// not close it), until the rows are in.
TEST_F(exec_db, a_lookup_during_a_fetch_leaves_the_statement_running) {
    make_rows("ex_many", 120);
    struct lookup {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<lookup> lookups = {
        {"a statement of its own",
         [] {
             const sql_call n = run_nested_statement();
             EXPECT_TRUE(n.ok) << n.msg;
         }},
        {"a catalog call",
         [] {
             std::string err;
             stmt_ptr st = statement::allocate(1, "test lookup", err);
             EXPECT_TRUE(st) << err;
             finish_statement(1, st, "test lookup", false);
         }},
        {"a statement run at once",
         [] { EXPECT_EQ(execute_direct(1, "select 1", false, false, false), ""); }},
    };
    for (const lookup& l : lookups) {
        SCOPED_TRACE(l.name);
        host_with_event events;
        const scoped_host installed(events);
        std::vector<std::string> refused;
        bool in_use = false;
        events.event = [&] {
            l.run();
            in_use = conns[1].stmt_active;
            for (const meanwhile_command& c : refused_meanwhile_commands())
                refused.push_back(c.run());
        };
        sql_call c = user_call("select id, name from ex_many order by id");
        ASSERT_TRUE(c.ok) << c.msg;
        EXPECT_EQ(refused, std::vector<std::string>(2, query_in_process));
        EXPECT_TRUE(in_use);
        EXPECT_FALSE(query_running);
        EXPECT_FALSE(conns[1].stmt_active);
    }
}

TEST_F(exec_db, numeric_cells_show_the_databases_digits) {
    run("drop table if exists decs");
    run("create table decs (id integer, n38 numeric(38,20), n numeric(20,2))");
    run("insert into decs values (1, 0.7, 123456789012345678.12)");
    run("insert into decs values (2, 0.05, 99.5)");
    run("insert into decs values (3, -2, 123456789012345678)");
    grid_num_format = true;
    sql_call c = user_call("select n38, n from decs order by id");
    ASSERT_TRUE(c.ok) << c.msg;
    platform::grid_model& g = window_.grid();
    ASSERT_EQ(g.row_count(), 3);
    // SQLite keeps a REAL where the text would lose digits; the scale the
    // column declares is applied to what it keeps.
    using rows = std::vector<std::vector<std::string>>;
    rows shown;
    for (std::int32_t r = 1; r <= 3; ++r)
        shown.push_back({g.display_text(r, 1), g.display_text(r, 2)});
    const rows want = {
        {"0.70000000000000000000", pg || maria ? "123456789012345678.12" : "123456789012345680.00"},
        {"0.05000000000000000000", "99.50"},
        {"-2.00000000000000000000", "123456789012345678.00"}};
    EXPECT_EQ(shown, want);
    g.sort_by_column(2, platform::sort_order::ascending);
    EXPECT_EQ(g.cell(1, 2), "99.50");
    g.sort_by_column(1, platform::sort_order::descending);
    EXPECT_EQ(g.cell(1, 1), "0.70000000000000000000");
    EXPECT_EQ(g.cell(3, 1), "-2.00000000000000000000");
}

// Binary cells read as the display option says: the bytes as text (a zero
// byte shows as a blank in a cell), or hexadecimal between the connection's
// binary literal prefix and suffix, a value that is not printable cut to
// its first 50 bytes.
TEST_F(exec_db, binary_cells_follow_the_display_option) {
    auto literal = [this](const std::string& hex) { return blob_literal(pg, hex); };
    std::string long_hex = "01";
    for (int i = 1; i < 200; ++i) long_hex += "41";
    run("drop table if exists bin");
    run(std::string("create table bin (id integer, b ") + (pg ? "bytea" : "blob") + ")");
    const std::vector<std::string> values = {"41420043", "41000042", "4142", long_hex};
    for (size_t i = 0; i < values.size(); ++i)
        run("insert into bin values (" + std::to_string(i + 1) + ", " + literal(values[i]) + ")");
    const std::string sql = "select b from bin order by id";
    struct display_case {
        int mode;
        rows_t want;
    };
    const std::string cut_hex = "0x" + long_hex.substr(0, 100);
    const display_case cases[] = {
        {2, {{"AB C"}, {"0x41000042"}, {"AB"}, {cut_hex}}},
        {1, {{"0x41420043"}, {"0x41000042"}, {"0x4142"}, {cut_hex}}},
        {0, {{"AB C"}, {"A  B"}, {"AB"}, {std::string("\x01") + std::string(199, 'A')}}},
    };
    max_rows = 10;
    fetch_rows = col_len_limit = 1000;
    for (const display_case& c : cases) {
        bin_display = c.mode;
        EXPECT_EQ(select_rows(sql), c.want) << "mode " << c.mode;
    }
    // A connection of the DB2 family writes binary literals as x'...'.
    set_dbms_conventions(conns[1], "D");
    bin_display = 1;
    EXPECT_EQ(select_rows("select b from bin where id = 3"), rows_t{{"x'4142'"}});
}

// An option changed in a window while a statement's rows are fetched holds
// from the next statement on: every row of the running fetch reads as its
// first rows did, as the same fetch reads with the option left alone.
TEST_F(exec_db, an_option_changed_while_rows_are_fetched_holds_from_the_next_statement) {
    auto literal = [this](const std::string& hex) { return blob_literal(pg, hex); };
    std::string long_hex = "01";
    for (int i = 1; i < 40; ++i) long_hex += "41";
    run("drop table if exists opt");
    run(std::string("create table opt (id integer, t varchar(20), b ") + (pg ? "bytea" : "blob") +
        ", r double precision)");
    run("insert into opt values (1, 'ab  ', " + literal("41004200") + ", 0.1)");
    run("insert into opt values (2, NULL, NULL, NULL)");
    run("insert into opt values (3, 'c', " + literal(long_hex) + ", 1e20)");
    make_rows("seq", 100);
    const std::string sql =
        "select s.id, o.t, o.b, o.r from opt o cross join seq s order by s.id, o.id";
    max_rows = 1000;
    fetch_rows = 1000;
    struct option_case {
        const char* option;
        std::function<void()> start, change;
    };
    const option_case cases[] = {
        {"NULL text", [] { null_text = "(null)"; }, [] { null_text = "-"; }},
        {"trailing blanks removed", [] { rtrim_strings = false; }, [] { rtrim_strings = true; }},
        {"trailing blanks kept", [] { rtrim_strings = true; }, [] { rtrim_strings = false; }},
        {"NUL bytes as blanks",
         [] {
             bin_display = 0;
             hex0_as_space = false;
         },
         [] { hex0_as_space = true; }},
        {"binary display", [] { bin_display = 1; }, [] { bin_display = 0; }},
        {"smart binary display", [] { bin_display = 2; }, [] { bin_display = 1; }},
        {"Max Column Size",
         [] {
             bin_display = 1;
             col_len_limit = 1000;
         },
         [] { col_len_limit = 2; }},
        {"all columns as strings",
         [] {
             getdata_all = true;
             bind_all_strings = false;
         },
         [] { bind_all_strings = true; }},
    };
    const std::string saved_null = null_text;
    const bool saved_rtrim = rtrim_strings, saved_hex0 = hex0_as_space, saved_getdata = getdata_all,
               saved_strings = bind_all_strings;
    const int saved_bin = bin_display;
    const std::int32_t saved_limit = col_len_limit;
    auto restore = [&] {
        null_text = saved_null;
        rtrim_strings = saved_rtrim;
        hex0_as_space = saved_hex0;
        getdata_all = saved_getdata;
        bind_all_strings = saved_strings;
        bin_display = saved_bin;
        col_len_limit = saved_limit;
    };
    for (const option_case& c : cases) {
        c.start();
        const rows_t unchanged = select_rows(sql);
        ASSERT_EQ(unchanged.size(), 300u) << c.option << ": " << last_call.msg;
        options_window_host h;
        h.change = c.change;
        platform::grid_model grid;
        h.grid = &grid;
        {
            scoped_host installed(h);
            c.start();
            const rows_t rows = select_rows_into(grid, sql);
            EXPECT_TRUE(h.changed) << c.option;
            ASSERT_EQ(rows.size(), unchanged.size()) << c.option;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i] == unchanged[i]) continue;
                ADD_FAILURE() << c.option << ": row " << i + 1 << " reads differently";
                break;
            }
        }
        restore();
    }
}

// SQLite's driver gives a column's name byte by byte ("\xC3\xA9" came as
// "\xC3\x83\xC2\xA9") and a blob in a column declared LONGBLOB as the text
// X'00FF41': the headings show the names, the cell the bytes.
TEST_F(exec_db, grid_headings_of_non_ascii_names_and_cells_of_declared_blobs) {
    run("drop table if exists nm");
    const char* quote = maria ? "`" : "\"";
    run(std::string("create table nm (") + quote + "\xC3\xA9" + quote + " integer, " + quote +
        "\xE6\x9D\xB1\xE4\xBA\xAC" + quote + " " + (pg ? "bytea" : "longblob") + ")");
    run(std::string("insert into nm values (1, ") + (pg ? "'\\x00ff41'::bytea" : "X'00FF41'") +
        ")");
    bin_display = 1;
    sql_call c = user_call("select * from nm");
    ASSERT_TRUE(c.ok) << c.msg;
    EXPECT_EQ(window_.grid().column(1).caption, "\xC3\xA9");
    EXPECT_EQ(window_.grid().column(2).caption, "\xE6\x9D\xB1\xE4\xBA\xAC");
    EXPECT_EQ(window_.grid().cell(1, 2), "0x00FF41");
}

// Marker descriptions named the standard ODBC type where the profile's
// type names were meant.
TEST_F(exec_db, parameter_descriptions_take_the_profiles_type_names) {
    run("drop table if exists t");
    run("create table t (id integer)");
    const int group = conns[1].profile_group;
    ASSERT_GT(group, 0);
    stmt_ptr st;
    std::string sql = "select * from t where id = ?";
    ASSERT_EQ(prepare_sql(1, group, st, sql, 0, false, nullptr, false, false, false, false), "");
    // SQLite's and MariaDB's drivers describe every marker as a long text
    // type.
    EXPECT_EQ(st->markers.at(1).type_text, pg      ? "INT4"
                                           : maria ? "VARCHAR(25165824)"
                                                   : "TEXT(65536)");
    // A profile naming the type its own way is followed.
    bool has_prefix = false;
    const std::string name = col_type_name(group, st->markers.at(1).sql_type, has_prefix);
    for (int i = 1; i <= prof_type_count[group]; ++i)
        if (iequals(prof_types[group][i].ddl_name, name))
            prof_types[group][i].ddl_name = "whole_num";
    finish_statement(1, st, "test", false);
    sql = "select * from t where id = ?";
    ASSERT_EQ(prepare_sql(1, group, st, sql, 0, false, nullptr, false, false, false, false), "");
    EXPECT_EQ(to_upper(st->markers.at(1).type_text).rfind("WHOLE_NUM", 0), 0u)
        << st->markers.at(1).type_text;
    finish_statement(1, st, "test", false);
}

TEST_F(exec_db, row_limit_and_get_more_rows) {
    make_rows("big", 1000);
    max_rows = 500;
    get_more_rows = true;
    sql_call c = user_call("select id, name from big order by id");
    ASSERT_TRUE(c.ok) << c.msg;
    EXPECT_EQ(c.msg, "First 500 rows displayed");
    EXPECT_TRUE(c.kept_open);
    EXPECT_FALSE(query_running);
    ASSERT_TRUE(window_.statement_kept);
    EXPECT_TRUE(window_.last.more_rows);
    EXPECT_TRUE(window_.last.locked);
    EXPECT_EQ(window_.grid().row_count(), 500);
    EXPECT_EQ(window_.grid().column(2).caption, "name");
    EXPECT_EQ(window_.status.text().rfind("First 500 rows displayed (", 0), 0u);

    sql_call more = window_.more_rows_call(1, 500);
    do_sql(more);
    EXPECT_EQ(more.msg, "Rows 501 to 1000 retrieved");
    EXPECT_EQ(window_.grid().row_count(), 1000);
    EXPECT_EQ(window_.grid().cell(1000, 1), "1000");
    ASSERT_TRUE(window_.statement_kept);
    more = window_.more_rows_call(1, 500);
    int handles = statement::open_handles();
    do_sql(more);
    EXPECT_EQ(more.msg, "No more rows retrieved");
    EXPECT_FALSE(window_.statement_kept);
    EXPECT_EQ(statement::open_handles(), handles - 1);

    get_more_rows = false;
    c = user_call("select id from big where id < 0");
    EXPECT_EQ(c.msg, "No rows displayed");
    c = user_call("select id from big where id = 7");
    EXPECT_EQ(c.msg, "1 row displayed");
    EXPECT_FALSE(window_.statement_kept);
}

TEST_F(exec_db, abort_stops_the_fetch_within_a_hundred_rows) {
    make_rows("big", 5000);
    aborting_host h(window_.grid());
    scoped_host installed(h);
    sql_call c = user_call("select id, name from big order by id");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, "Query aborted after 300 rows");
    EXPECT_EQ(window_.grid().row_count(), 300);
    EXPECT_FALSE(abort_flag);
    EXPECT_FALSE(query_running);
}

// Sets abort_flag once the windows have run for a while, as the Abort
// button would; answers every question only after a pause.
class slow_user_host : public test_host {
  public:
    double abort_after = 1e9;
    std::chrono::milliseconds answer_after{0};
    void pump_events() override {
        test_host::pump_events();
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >
            abort_after)
            abort_flag = true;
    }
    msg_answer show_msgbox(const msg_request& request) override {
        std::this_thread::sleep_for(answer_after);
        return test_host::show_msgbox(request);
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The seconds a run reports count the work of the statement wherever the
// driver does it (SQLite's streaming driver at the first fetch), a
// cancelled statement included, and never the time a question stood open.
TEST_F(exec_db, elapsed_time_counts_the_statements_work_and_not_the_users_answer) {
    make_rows("t1", 3);
    safe_mode = true;
    safe_rows = 0;
    const std::string slow_count =
        pg      ? "select count(*) from generate_series(1, 3000000) g"
        : maria ? "select sleep(0.3)"
                : "with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                  "300000) select count(*) from c";
    const std::string endless =
        pg      ? "select pg_sleep(30)"
        : maria ? "select sleep(30)"
                : "with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                  "500000000) select count(*) from c";
    struct run_case {
        std::string name, sql;
        double abort_after;
        int answer_ms;
        bool ok;
        bool at_least_half_a_second;  // else: less than the answer's pause
    };
    const std::vector<run_case> cases = {
        {"slow query", slow_count, 1e9, 0, true, false},
        {"cancelled", endless, 0.6, 0, false, true},
        {"safe update", "update t1 set name = 'x'", 1e9, 1500, true, false},
    };
    for (const run_case& rc : cases) {
        SCOPED_TRACE(rc.name);
        slow_user_host h;
        h.abort_after = rc.abort_after;
        h.answer_after = std::chrono::milliseconds(rc.answer_ms);
        h.answers.push_back(msg_answer::yes);
        scoped_host installed(h);
        status_.set_text("");
        sql_call c = user_call(rc.sql);
        EXPECT_EQ(c.ok, rc.ok) << c.msg;
        const double secs = std::stod(c.history.elapsed);
        if (rc.at_least_half_a_second) {
            EXPECT_GE(secs, 0.5) << c.history.elapsed;
        } else if (rc.answer_ms > 0) {
            EXPECT_LT(secs, rc.answer_ms / 1000.0) << c.history.elapsed;
        } else {
            EXPECT_NE(c.history.elapsed, "0.00");
            EXPECT_EQ(status_.text().find("(0.00 secs)"), std::string::npos) << status_.text();
        }
    }
    EXPECT_EQ(select_rows("select distinct name from t1"), (rows_t{{"x"}}));
}

// Notes, at each wait step while the driver runs the statement, how much
// text the call still holds.
class text_watch_host : public test_host {
  public:
    const sql_call* call = nullptr;
    std::vector<std::size_t> held;  // the capacity of the call's sql
    void pump_events() override {
        test_host::pump_events();
        if (call) held.push_back(call->sql.capacity());
    }
};

// A caller that reads no text after the call (a batch run) lets the call
// hold only the UTF-16 form while a driver that takes UTF-16 runs the
// statement; SQLite's driver takes the text itself, a query read again for
// its dates or REALs is prepared twice, and a caller that reads the text
// after keeps it. Rows, results and errors are those of the text kept.
TEST_F(exec_db, a_statement_nobody_reads_again_is_not_held_while_the_driver_runs_it) {
    run("drop table if exists lt");
    run(std::string("create table lt (id integer not null, body ") + (maria ? "longtext" : "text") +
        ")");
    const std::string body(200000, 'x');
    const std::string slow_from =
        pg      ? " from pg_sleep(0.3)"
        : maria ? " from (select sleep(0.3)) s"
                : " from (with recursive c(x) as (select 1 union all select x + 1 from c where x "
                  "< 400000) select count(*) from c)";
    const std::string insert = "insert into lt select 1, '" + body + "'" + slow_from;
    const std::string select = "select 1, length('" + body + "')" + slow_from;
    // Refused once the slow part has run: a NULL for a NOT NULL column.
    const std::string failing = "insert into lt select nullif(n, n), '" + body +
                                "' from (select count(*) as n" + slow_from + ") z";
    const bool wide_driver = pg || maria;
    struct text_case {
        std::string name, sql, mode;
        bool read_after;  // text_read_after_call
        bool let_go;      // the text is not held during the driver call
    };
    // Each case where the text is let go follows the one where it is kept.
    const std::vector<text_case> cases = {
        {"insert, the caller reads it again", insert, "N", true, false},
        {"insert, nobody reads it again", insert, "N", false, wide_driver},
        {"query, the caller reads it again", select, "Y", true, false},
        {"query read again for its dates or REALs", select, "Y", false, maria},
        {"failing insert, the caller reads it again", failing, "N", true, false},
        {"failing insert, nobody reads it again", failing, "N", false, wide_driver},
    };
    std::string kept_failure;
    for (const text_case& tc : cases) {
        SCOPED_TRACE(tc.name);
        run("delete from lt");
        if (tc.mode == "Y") run("insert into lt values (1, '" + body + "')");
        platform::grid_model grid;
        sql_call c = new_sql_call(1, tc.sql, tc.mode, max_rows, fetch_rows);
        c.grid = &grid;
        c.dates_as_server_text = true;
        c.text_read_after_call = tc.read_after;
        text_watch_host h;
        h.call = &c;
        {
            scoped_host installed(h);
            do_sql(c);
        }
        ASSERT_FALSE(h.held.empty()) << "the driver call ended before the windows ran";
        for (std::size_t capacity : h.held)
            EXPECT_EQ(capacity < body.size(), tc.let_go)
                << "capacity " << capacity << " of " << h.held.size();
        if (tc.sql == failing) {
            EXPECT_FALSE(c.ok);
            if (tc.read_after) kept_failure = c.msg;
            EXPECT_EQ(c.msg, kept_failure);
            continue;
        }
        ASSERT_TRUE(c.ok) << c.msg;
        if (tc.mode == "Y") {
            EXPECT_EQ(grid_rows(grid), (rows_t{{"1", std::to_string(body.size())}}));
            continue;
        }
        EXPECT_EQ(c.msg, "SQL executed OK. Number of rows affected=1");
        EXPECT_EQ(select_rows("select count(*), min(length(body)) from lt"),
                  (rows_t{{"1", std::to_string(body.size())}}));
    }
}

// The Safe Update Mode's options a window changes while a statement runs
// hold from the next statement on: the running one is committed, asked
// about or rolled back as its options said when it started.
TEST_F(exec_db, a_safe_update_option_changed_while_the_statement_runs_holds_from_the_next) {
    if (conns[1].txn_capable < 1)
        GTEST_SKIP() << "Safe Update Mode needs transactions, and the driver reports none";
    make_rows("t1", 3);
    safe_mode = true;
    const std::string slow_update =
        pg      ? "update t1 set name = (select 'x' || count(*) from generate_series(1, 3000000) g)"
        : maria ? "update t1 set name = concat('x', sleep(0.3))"
                : "update t1 set name = (with recursive c(x) as (select 1 union all select x + 1 "
                  "from c where x < 1000000) select 'x' || count(*) from c)";
    struct safe_case {
        const char* option;
        std::int32_t rows;
        bool roll_back;
        std::function<void()> change;
        std::string msg;
        std::string told;  // the end of the one message shown; "": none
    };
    const safe_case cases[] = {
        {"most rows committed", 10, false, [] { safe_rows = 0; },
         "SQL executed OK. Number of rows affected=3", ""},
        {"rolled back", 0, true, [] { safe_rollback = false; },
         "Statement rolled back. 3 rows had been updated", "Your change will be rolled back"},
    };
    for (const safe_case& c : cases) {
        run("update t1 set name = 'start'");
        safe_rows = c.rows;
        safe_rollback = c.roll_back;
        options_window_host h;
        h.change = c.change;
        h.after_rows = 0;
        {
            scoped_host installed(h);
            sql_call call = user_call(slow_update);
            EXPECT_TRUE(h.changed) << c.option;
            EXPECT_EQ(call.msg, c.msg) << c.option;
            const std::vector<std::string> shown = h.messages();
            EXPECT_EQ(shown.size(), c.told.empty() ? 0u : 1u) << c.option;
            if (shown.size() == 1) {
                EXPECT_TRUE(shown[0].ends_with(c.told)) << shown[0];
            }
        }
        const rows_t names = select_rows("select distinct name from t1");
        EXPECT_EQ(names.size(), 1u) << c.option;
        if (names.size() == 1) {
            EXPECT_EQ(names[0][0] == "start", c.roll_back) << c.option;
        }
    }
}

TEST_F(exec_db, history_records_each_statement_once) {
    run("drop table if exists t1");
    run("create table t1 (id integer)");
    user_call("update t1\r\nset id = 2");
    user_call("update t1\r\nset id = 2");
    user_call("select id from t1");
    std::string bytes = read_file_bytes(hist_file);
    std::string text = read_file(hist_file).text;
    EXPECT_EQ(bytes, text) << "UTF-8 without a mark";
    std::vector<std::string> records;
    // Every record ends with its line end, the last one too.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        records.push_back(
            text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("\x03update t1\x01\x02set id = 2\x03"), std::string::npos);
    EXPECT_NE(records[0].find("SQL executed OK"), std::string::npos);
    EXPECT_EQ(std::count(records[0].begin(), records[0].end(), '\x03'), 10);
}

// A statement audited into a folder that cannot be made used to repeat the
// switch-off message for each line of its entry.
TEST_F(exec_db, an_unwritable_audit_folder_is_reported_once_per_statement) {
    temp_dir dir;
    write_file_bytes(dir.file("plain"), "a file, not a folder");
    audit_dir = dir.file("plain/audit");
    audit_filename = "audit.txt";
    audit_date = zero_date();
    audit_on = audit_select = true;
    const std::size_t before = host_.messages().size();
    user_call("select 1");
    EXPECT_FALSE(audit_on);
    std::vector<std::string> shown = host_.messages();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& m) {
                                return m.rfind("Error writing to audit file", 0) == 0;
                            }),
              1);
}

TEST_F(exec_db, read_only_mode_refuses_every_change) {
    make_rows("t1", 3);
    read_only_mode = true;
    set_stmt_rights(1);
    batch_mode = true;
    const char* refused[] = {
        "delete from t1",
        "COMMIT",
        "with x as (select 1) delete from t1",
        "select 1; delete from t1",
        "--vyx load,source=F",
        "(db2)delete from t1",
    };
    for (const char* sql : refused) {
        sql_call c = user_call(sql);
        EXPECT_FALSE(c.ok) << sql;
        EXPECT_EQ(c.msg, "You are not authorized to run this statement") << sql;
    }
    EXPECT_EQ(select_rows("select count(*) from t1"), (rows_t{{"3"}}));
    EXPECT_TRUE(last_call.ok);
    if (pg) {
        // The session itself refuses changes the statement check cannot see.
        sql_call c = new_sql_call(1, "delete from t1", "Y");
        c.internal = true;
        do_sql(c);
        EXPECT_FALSE(c.ok);
        EXPECT_NE(c.msg.find("read-only"), std::string::npos) << c.msg;
    }
    read_only_mode = false;
    set_stmt_rights(1);
    EXPECT_TRUE(user_call("delete from t1 where id = 1").ok);
}

TEST_F(exec_db, marker_values_from_presets_or_the_dialog) {
    make_rows("t1", 3);
    int dialogs = 0;
    std::vector<std::string> answers = {"", "1", "3"};
    exec_hooks().parms_dialog = [&](const parms_request& asked) {
        ++dialogs;
        EXPECT_TRUE(asked.from_pipeline);
        EXPECT_EQ(asked.dbnum, 1);
        // The preset value shows in its row as the value typed so far.
        EXPECT_EQ(asked.rows.size(), 2u);
        if (!asked.rows.empty()) {
            EXPECT_EQ(asked.rows[0].value, "2");
        }
        parms_reply reply{parms_answer::run, asked.rows};
        for (std::size_t n = 0; n < reply.rows.size(); ++n) reply.rows[n].value = answers[n + 1];
        return reply;
    };
    // A preset for marker 1 only: the dialog asks for both and the preset goes.
    parm_values.begin_preset(true);
    parm_values.set_typed(1, "2");
    parm_values.at(1).given = true;
    EXPECT_EQ(select_rows("select id from t1 where id = ? or id = ? order by id"),
              (rows_t{{"1"}, {"3"}}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(parm_values.preset());
    EXPECT_TRUE(last_call.parms_given);

    // Presets for every marker: no dialog.
    parm_values.begin_preset(true);
    for (int n = 1; n <= 2; ++n) {
        parm_values.set_typed(n, "2");
        parm_values.at(n).given = true;
    }
    EXPECT_EQ(select_rows("select id from t1 where id = ? or id = ?"), (rows_t{{"2"}}));
    EXPECT_EQ(dialogs, 1);

    exec_hooks().parms_dialog = [&](const parms_request&) {
        return parms_reply{parms_answer::cancelled, {}};
    };
    select_rows("select id from t1 where id = ?");
    EXPECT_TRUE(last_call.ok);
    EXPECT_EQ(last_call.msg, "SQL cancelled");
    exec_hooks().parms_dialog = nullptr;
    select_rows("select id from t1 where id = ?");
    EXPECT_FALSE(last_call.ok);
    EXPECT_EQ(last_call.msg, "SQL cancelled");
}

// The time a query is reported to have taken covers its work, also where
// the driver does that work at the first fetch (SQLite's streaming driver).
// An export's rate counts that time too.
TEST_F(exec_db, a_query_reports_the_time_its_work_took) {
    // MariaDB counts a sequence table without reading it, so its query waits
    // on the server instead: the reported time must still cover the wait.
    const std::string sql =
        maria ? "select sleep(1)"
              : "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000) "
                "select count(*) from c";
    export_defaults();
    for (const char* path : {"grid", "export", "fast_export"}) {
        SCOPED_TRACE(path);
        export_opts.file = dir_.file(std::string(path) + ".csv");
        export_opts.fastmode = std::string(path) == "fast_export";
        const auto start = std::chrono::steady_clock::now();
        const sql_call c = user_call(sql, std::string(path) == "grid" ? "S" : "F");
        const double wall = secs_since(start);
        ASSERT_TRUE(c.ok) << c.msg;
        // A query shown in a grid reports its statement's seconds; an export
        // reports its rate, timed by the writer from the fetch it counts.
        if (std::string(path) == "grid") {
            const double reported = c.secs;
            EXPECT_GE(reported, wall / 2) << "reported " << reported << " of " << wall << " secs";
            continue;
        }
        // PostgreSQL's and MariaDB's drivers do the work at execute, before
        // the export asks for rows: their rate is of the writing alone.
        if (pg || maria) continue;
        // The one row's rate counts at least half of the run's time (a rate
        // of the writing alone is some hundreds of rows a second).
        const std::size_t at = c.msg.rfind(" (");
        ASSERT_NE(at, std::string::npos) << c.msg;
        EXPECT_LE(std::atof(c.msg.c_str() + at + 2), 2.0 / wall) << c.msg << " in " << wall;
    }
}

// What the user types in the Enter Query Parameters dialog: a NULL word
// binds NULL, any other text is the text.
TEST_F(exec_db, null_words_typed_in_the_dialog_bind_null) {
    run("drop table if exists t4");
    run("create table t4 (id integer, name varchar(10))");
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"NULL", "<null>"}, {"nul", "nul"},       {"null", "<null>"}, {"(null)", "<null>"},
        {"NULLS", "NULLS"}, {"(NULL)", "<null>"}, {"Null", "<null>"}, {"", ""},
    };
    std::size_t k = 0;
    exec_hooks().parms_dialog = [&](const parms_request& asked) {
        parms_reply reply{parms_answer::run, asked.rows};
        reply.rows.at(0).value = std::to_string(k + 1);
        reply.rows.at(1).value = typed[k].first;
        return reply;
    };
    rows_t expected;
    for (k = 0; k < typed.size(); ++k) {
        select_rows("insert into t4 values (?, ?)");
        EXPECT_TRUE(last_call.ok) << typed[k].first << ": " << last_call.msg;
        expected.push_back({std::to_string(k + 1), typed[k].second});
    }
    exec_hooks().parms_dialog = nullptr;
    EXPECT_EQ(select_rows("select id, coalesce(name, '<null>') from t4 order by id"), expected);
}

// A value that reads "NULL" or "(null)" used to be bound as NULL.
TEST_F(exec_db, only_values_marked_null_are_bound_as_null) {
    run("drop table if exists t2");
    run("create table t2 (id integer, name varchar(40))");
    // The program's own values: NULL only by their mark.
    auto preset = [this](const std::string& first, const std::string& second, bool null) {
        parm_values.begin_preset(true);
        parm_values.set(1, first);
        parm_values.set(2, second, null);
        parm_values.at(1).given = parm_values.at(2).given = true;
    };
    preset("1", "NULL", false);
    select_rows("insert into t2 values (?, ?)");
    ASSERT_TRUE(last_call.ok) << last_call.msg;
    preset("2", "anything", true);
    select_rows("insert into t2 values (?, ?)");
    EXPECT_EQ(select_rows("select id, coalesce(name, '<null>') from t2 order by id"),
              (rows_t{{"1", "NULL"}, {"2", "<null>"}}));
}

// A bound value beginning "<vyxfile>" used to be read from that path.
TEST_F(exec_db, reexecution_sends_files_only_for_fetched_long_values) {
    run("drop table if exists t3");
    run("create table t3 (id integer primary key, body varchar(200))");
    write_file_bytes(dir_.file("secret.txt"), "secret contents");
    sql_call li = new_sql_call(1, "insert into t3 values (?, ?)", "LI");
    li.parms_given = true;
    do_sql(li);
    ASSERT_TRUE(li.ok) << li.msg;
    ASSERT_TRUE(li.stmt);
    EXPECT_FALSE(query_running);
    bool ok = false, file_failed = false;
    std::string msg;
    std::int32_t rows = -1;
    auto row = [&](std::vector<parm_value> v) {
        v.insert(v.begin(), parm_value{});
        rows = do_sql_reex(1, *li.stmt, ok, msg, nullptr, nullptr, file_failed, v);
    };
    row({{"1"}, {"(null)"}});
    EXPECT_TRUE(ok) << msg;
    row({{"2"}, {"", true}});
    row({{"1"}, {"duplicate"}});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(msg.empty());
    row({{"3"}, {"<vyxfile>" + dir_.file("secret.txt")}});
    EXPECT_TRUE(ok) << msg;
    row({{"4"}, {dir_.file("secret.txt"), false, true}});
    EXPECT_TRUE(ok) << msg;
    EXPECT_FALSE(query_running);
    finish_statement(1, li.stmt, "test", false);
    EXPECT_EQ(select_rows("select id, coalesce(body, '<null>') from t3 order by id"),
              (rows_t{{"1", "(null)"},
                      {"2", "<null>"},
                      {"3", "<vyxfile>" + dir_.file("secret.txt")},
                      {"4", "secret contents"}}));

    li = new_sql_call(1, "update t3 set body = ? where id = ?", "LI");
    li.parms_given = true;
    do_sql(li);
    ASSERT_TRUE(li.ok) << li.msg;
    row({{"x"}, {"99"}});
    EXPECT_TRUE(ok) << msg;
    EXPECT_EQ(rows, 0);
    finish_statement(1, li.stmt, "test", false);
}

// The export modes write the rows through the export writer: under the
// options the call brings (an EXPORT directive's, never the Export Options
// window), else under the user's; "FP" asks the window for those first.
TEST_F(exec_db, export_modes_hand_the_rows_to_the_writer) {
    make_rows("t1", 4);
    export_defaults();
    export_opts.file = dir_.file("user.csv");
    export_options given = export_opts;
    given.file = dir_.file("given.csv");
    given.header = false;
    const std::string rows = "1\r\n2\r\n3\r\n4\r\n";
    sql_call c = user_call("select id from t1", "F");
    EXPECT_TRUE(c.ok) << c.msg;
    EXPECT_EQ(c.msg.rfind("4 rows written to " + export_opts.file, 0), 0u) << c.msg;
    EXPECT_EQ(status_.text().rfind("4 rows written to ", 0), 0u) << status_.text();
    EXPECT_EQ(read_file_bytes(export_opts.file), "id\r\n" + rows);
    c = user_call("select id from t1", "FP");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, "The Export Options window is not available in this build");
    int asked = 0;
    exec_hooks().export_options_window = [&asked](int, const std::string&, const std::string&,
                                                  const std::string&,
                                                  const std::vector<std::string>&) {
        ++asked;
        return false;
    };
    c = user_call("select id from t1", "FP");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg, "Cancel was selected from the Export Data window");
    for (const char* mode : {"F", "FP"}) {
        SCOPED_TRACE(mode);
        std::remove(given.file.c_str());
        c = new_sql_call(1, "select id from t1", mode);
        c.export_request = given;
        do_sql(c);
        EXPECT_TRUE(c.ok) << c.msg;
        EXPECT_EQ(read_file_bytes(given.file), rows);
    }
    EXPECT_EQ(asked, 1);
    exec_hooks().export_options_window = nullptr;
}

// An EXPORT of SQLite REALs as INSERT statements, run by sqlite3 into a
// copy: each value arrives as the same 8 bytes. SQLite reads some shortest
// texts of a double as its neighbour (701.80727306, 1.5534e-07), and some
// doubles (about one in twelve between 4e-308 and 8e-292) from no decimal
// text at all: the copy held another number than the source. In a column
// of no declared type as in a REAL one, where a -0.0 keeps its sign (it
// had been read as 0.0: SQLite's printf drops the sign).
TEST_F(exec_db, an_insert_export_gives_sqlite_every_real_as_it_was) {
    if (pg || maria) GTEST_SKIP() << "SQLite's reading of REAL literals";
    const std::string conn = "Driver=SQLite3;Database=" + dir_.file("test1.db");
    native_query(
        conn,
        "create table re (id integer, x real, y); create table re_copy (id integer, x real, y)");
    const std::vector<std::string>& reals = sqlite_edge_reals();
    for (std::size_t k = 0; k < reals.size(); ++k)
        native_query(conn, "insert into re values (" + std::to_string(k + 1) + ", " + reals[k] +
                               ", " + reals[k] + ")");
    export_inserts_into(conn, "select id, x, y from re order by id", "re_copy");
    const std::string bytes =
        "select id || ' ' || typeof(x) || ' ' || hex(ieee754_to_blob(x)) || ' ' || "
        "typeof(y) || ' ' || hex(ieee754_to_blob(y)) from ";
    EXPECT_EQ(native_query(conn, bytes + "re_copy order by id"),
              native_query(conn, bytes + "re order by id"))
        << read_file_bytes(export_opts.file);
}

// SQLite keeps a value of any class in a column declared BLOB, BOOLEAN,
// DATE, DATETIME, NUMERIC, DECIMAL or INTEGER, a text or a blob in one
// declared REAL and a blob in one declared TEXT or CHAR (sqlite_affinity_table): an
// EXPORT of its rows as INSERT statements, run by sqlite3 into a copy,
// gives each value of its class, a blob byte for byte; a results file
// shows each. A BLOB column's texts and numbers had arrived as blobs, and
// been shown as their bytes' digits.
TEST_F(exec_db, an_insert_export_gives_sqlite_every_value_of_its_own_class) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    const std::string conn = "Driver=SQLite3;Database=" + dir_.file("test1.db");
    const type_table t = sqlite_affinity_table();
    for (const auto& [name, filled] : {std::pair{"af", true}, std::pair{"af_copy", false}})
        for (const std::string& sql : type_table_statements(t, dbms::sqlite, name, filled))
            native_query(conn, sql);
    export_inserts_into(conn, "select * from af order by id", "af_copy");
    EXPECT_EQ(native_query(conn, shown_values_query(t, dbms::sqlite, "af_copy", {})),
              native_query(conn, shown_values_query(t, dbms::sqlite, "af", {})))
        << read_file_bytes(export_opts.file);
    // A results file shows each value as it is stored, a blob as its
    // bytes' digits in a BLOB column as in another (a TEXT one's texts
    // quoted as texts).
    EXPECT_EQ(export_csv("select id, b, n, tx from af order by id", "af.csv"),
              "id,b,n,tx\r\n1,42,42,\"42\"\r\n2,1.5,1.5,\"1.5\"\r\n3,abc,abc,\"abc\"\r\n"
              "4,00FF41,00FF41,00FF41\r\n5,42,42,\"42\"\r\n"
              "6,2024-01-02,2024-01-02,\"2024-01-02\"\r\n7,0,0,\"0\"\r\n8,41,41,41\r\n");
}

// A column declared INTEGER, REAL, NUMERIC or DATE keeps a value of any
// class, a text spelled as the fetch's marks among them (the driver reads
// a text only up to a NUL): the grid shows each value with its class (the
// cell's type, its whole value), a results file and a one-column export
// write each as it is stored (SQLite keeps -0.0 as 0 in a column of
// INTEGER, NUMERIC or REAL affinity).
TEST_F(exec_db, every_class_in_a_declared_sqlite_column_shows_and_exports_as_it_is) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    const std::string conn = "Driver=SQLite3;Database=" + dir_.file("test1.db");
    const std::string nul(1, '\0');
    struct value_case {
        const char* sql;
        std::string text;                    // as a results file writes it
        std::string integer, real, untyped;  // each column's cell: text|type|whole value
    };
    const value_case cases[] = {
        {"5", "5", "5|-5|", "5|8|5.0", "5|-5|"},
        {"1.5", "1.5", "1.5|8|", "1.5|8|", "1.5|8|"},
        {"char(1) || 'i5'", "\x01i5", "\x01i5|12|", "\x01i5|12|", "\x01i5|0|"},
        {"char(1) || 'r1.5'", "\x01r1.5", "\x01r1.5|12|", "\x01r1.5|12|", "\x01r1.5|0|"},
        {"'a' || char(0) || 'b'", "a" + nul + "b", "a b|12|a" + nul + "b", "a b|12|a" + nul + "b",
         "a b|0|a" + nul + "b"},
        {"char(1)", "\x01", "\x01|12|", "\x01|12|", "\x01|0|"},
        {"x'0102'", "0102", "0x0102|-4|", "0x0102|-4|", "0x0102|-4|"},
        {"-0.0", "0", "0|-5|", "0|8|0.0", "-0.0|8|"},
        {"9e999", "Inf", "Inf|8|inf", "inf|8|", "Inf|8|inf"},
        {"NULL", "", "(null)|0|", "(null)|0|", "(null)|0|"},
        {"''", "", "|12|", "|12|", "|0|"},
        {"'abc'", "abc", "abc|12|", "abc|12|", "abc|0|"},
        {"-85.83333333333333", "-85.83333333333333", "-85.8333333333333|8|-85.83333333333333",
         "-85.8333333333333|8|-85.83333333333333", "-85.8333333333333|8|-85.83333333333333"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807|-5|",
         "9.22337203685478E+18|8|9223372036854775808.0", "9223372036854775807|-5|"},
        {"char(1) || 't41'", "\x01t41", "\x01t41|12|", "\x01t41|12|", "\x01t41|0|"},
        {"char(1) || char(1) || 'x'", "\x01\x01x", "\x01\x01x|12|", "\x01\x01x|12|",
         "\x01\x01x|0|"},
    };
    native_query(conn, "create table mk (id integer, i integer, r real, n numeric, d date, u)");
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string v = cases[k].sql;
        native_query(conn, "insert into mk values (" + std::to_string(k + 1) + ", " + v + ", " + v +
                               ", " + v + ", " + v + ", " + v + ")");
    }
    // NUMERIC and DATE columns show what the INTEGER one does.
    const std::pair<const char*, std::string value_case::*> columns[] = {
        {"i", &value_case::integer},
        {"r", &value_case::real},
        {"n", &value_case::integer},
        {"d", &value_case::integer},
        {"u", &value_case::untyped}};
    for (const auto& [col, shown] : columns) {
        SCOPED_TRACE(col);
        ASSERT_TRUE(user_call(std::string("select ") + col + " from mk order by id").ok);
        const platform::grid_model& g = window_.grid();
        ASSERT_EQ(g.row_count(), static_cast<std::int32_t>(std::size(cases)));
        for (std::int32_t r = 1; r <= g.row_count(); ++r) {
            const value_case& c = cases[r - 1];
            EXPECT_EQ(std::string(g.cell(r, 1)) + "|" + std::to_string(g.cell_value_type(r, 1)) +
                          "|" + std::string(g.cell_whole_value(r, 1)),
                      c.*shown)
                << c.sql;
        }
        // A one-column export writes the value (a REAL as its shortest
        // exact text, a blob as its digits).
        export_defaults();
        export_opts.file = dir_.file(std::string("fast_") + col + ".txt");
        export_opts.fastmode = true;
        ASSERT_TRUE(user_call(std::string("select ") + col + " from mk order by id", "F").ok);
        std::string want;
        for (const value_case& c : cases)
            want += (std::string(col) == "r" && c.text == "5"   ? std::string("5.0")
                     : std::string(col) == "r" && c.text == "0" ? std::string("0.0")
                     : std::string(col) == "r" && c.text == "9223372036854775807"
                         ? std::string("9223372036854775808.0")
                     : std::string(col) == "u" && c.text == "0" ? std::string("-0.0")
                                                                : c.text) +
                    "\r\n";
        EXPECT_EQ(read_file_bytes(export_opts.file), want);
    }
}

// SQLite keeps a blob as it is given in a column declared TEXT. An XML
// export gives such a blob, short or past the length a display cuts, as
// the BLOB column's (its bytes in Base64), and a long text of the column
// as itself; a results file writes the blob's digits, as the BLOB
// column's. The blob had left as the driver's text of it, X'..', a text.
TEST_F(exec_db, a_blob_in_a_sqlite_text_column_is_exported_as_a_blob) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    const std::string conn = "Driver=SQLite3;Database=" + dir_.file("test1.db");
    const std::string long_hex = std::string(3000, 'A') + "00FF";
    const std::string long_text(3000, 'x');
    native_query(conn,
                 "create table tb (id integer, body text, data blob); insert into tb "
                 "values (1, 'plain', X'0102FF'), (2, X'0102FF', X'0102FF'), (3, X'" +
                     long_hex + "', X'" + long_hex + "'), (4, '" + long_text + "', NULL)");
    export_defaults();
    export_opts.file = dir_.file("tb.xml");
    export_opts.delim = "M";
    export_opts.xmlformat = "XmlDataSet";
    ASSERT_TRUE(user_call("select id, body, data from tb order by id", "F").ok);
    const std::string xml = read_file_bytes(export_opts.file);
    const std::string long_blob = std::string(1500, '\xAA') + std::string("\x00\xFF", 2);
    const std::string rows[][3] = {{"1", "plain", "AQL/"},
                                   {"2", "AQL/", "AQL/"},
                                   {"3", Base64Encode(long_blob), Base64Encode(long_blob)},
                                   {"4", long_text, ""}};
    std::string expected;
    for (const auto& r : rows) {
        expected += "<row>\r\n";
        for (const std::string& v : r)
            expected += v.empty() ? "<null/>\r\n" : "<value>" + v + "</value>\r\n";
        expected += "</row>\r\n";
    }
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
    EXPECT_EQ(export_csv("select id, body, data from tb where id < 4 order by id", "tb.csv"),
              "id,body,data\r\n1,\"plain\",0102FF\r\n"
              "2,0102FF,0102FF\r\n3," +
                  long_hex + "," + long_hex + "\r\n");
}

// An export after an interactive query used to run under the query's
// "set rowcount N", cut to N rows; a count that failed was remembered too.
TEST_F(exec_db, export_resets_the_row_count_setting) {
    make_rows("t1", 40);
    conns[1].is_mssyb = true;
    use_set_rowcount = true;
    max_rows = 30;
    sql_call c = user_call("select id from t1", "Y");
    // Neither driver knows "set rowcount": the count is not remembered.
    EXPECT_EQ(conns[1].rowcount_set, -1);
    export_defaults();
    export_opts.file = dir_.file("t1.csv");
    conns[1].rowcount_set = 30;
    c = user_call("select id from t1", "F");
    EXPECT_EQ(c.msg.rfind("40 rows written to ", 0), 0u) << c.msg;
    EXPECT_NE(conns[1].rowcount_set, 30);
    conns[1].is_mssyb = false;
}

TEST_F(exec_db, user_parameters_are_substituted_before_the_parse) {
    make_rows("t1", 3);
    parms_on = true;
    user_parms = {{}, {"id", "", "2", false, ""}, {"idx", "", "3", false, ""}};
    user_parm_count = 2;
    EXPECT_EQ(select_rows("select id from t1 where id in ($id, $idx)"), (rows_t{{"2"}, {"3"}}));
}

// A number fetched with its text left for later (as the data compare reads
// its sides) gets, when asked, the text the fetch gives it at once: every
// kind of value of every driver, the largest and smallest integers, -0,
// NaN and the infinities, floats, decimals, dates and instants, a padded
// CHAR, trailing blanks, bytes and NULL. Values of other kinds keep their
// texts.
TEST_F(exec_db, numbers_with_texts_left_for_later_get_the_texts_fetched_at_once) {
    const std::string bytes_type = pg ? "bytea" : "blob";
    const std::string float4 = pg ? "real" : "float";
    run("drop table if exists later_texts");
    run("create table later_texts (id integer, i integer, b bigint, s smallint, "
        "d double precision, f " +
        float4 +
        ", n numeric(12,3), dt date, ts timestamp, c char(6), "
        "v varchar(20), x " +
        bytes_type + ")");
    const std::string blob = pg ? "'\\x00ff41'::bytea" : "X'00FF41'";
    const std::string ts = maria ? "'2024-02-29 12:34:56'" : "'2024-02-29 12:34:56.5'";
    std::vector<std::string> rows = {
        "1, 0, 0, 0, 0, 0, 0, '2024-02-29', " + ts + ", 'ab', 'x  ', " + blob,
        "2, 2147483647, 9223372036854775807, 32767, 0.1, 0.1, 12.5, '1999-12-31', "
        "'2000-01-01 00:00:00', 'abcdef', '', " +
            blob,
        "3, -2147483648, -9223372036854775807, -32768, -2.5, -3.25, -0.001, '0001-01-01', "
        "'1970-01-01 00:00:01', ' a', ' ', " +
            blob,
        "4, 7, 1, 1, 1e300, 3.4e38, 123456789.123, '2024-01-01', '2024-01-01 23:59:59', 'z', "
        "'7', " +
            blob,
        "5, -1, -1, -1, 1.7976931348623157e308, 1e-30, 0.000, '2024-01-01', "
        "'2024-01-01 00:00:00', '1.5', '1e3', " +
            blob,
        "6, 1, 1, 1, 2.2250738585072014e-308, 1, 1, '2024-01-01', '2024-01-01 00:00:00', 'a', "
        "'b', " +
            blob,
        "7, null, null, null, null, null, null, null, null, null, null, null"};
    if (pg) {
        rows.push_back(
            "8, 1, 1, 1, '-0', '-0', 1, '2024-01-01', '2024-01-01 00:00:00', 'a', 'b', " + blob);
        rows.push_back(
            "9, 1, 1, 1, 'NaN', 'Infinity', 1, '2024-01-01', '2024-01-01 00:00:00', "
            "'a', 'b', " +
            blob);
        rows.push_back(
            "10, 1, 1, 1, '-Infinity', 'NaN', 1, '2024-01-01', "
            "'2024-01-01 00:00:00', 'a', 'b', " +
            blob);
    } else {
        rows.push_back(
            "8, 1, 1, 1, -0.0, -0.0, 1, '2024-01-01', '2024-01-01 00:00:00', 'a', "
            "'b', " +
            blob);
    }
    for (const std::string& r : rows) run("insert into later_texts values (" + r + ")");
    struct fetched {
        rows_t texts;
        std::vector<std::vector<native_value>> numbers;
        std::vector<later_text> forms;
    };
    // The rows as the data compare reads them, with the texts of numbers
    // at once or left for later.
    auto fetch_all = [&](bool later) {
        fetched f;
        sql_call c = new_sql_call(1, "select * from later_texts order by id", "P", 0, 10000);
        c.internal = true;
        c.whole_values = true;
        c.dates_as_server_text = true;
        c.timestamps_at_utc = true;
        do_sql(c);
        EXPECT_TRUE(c.ok && c.stmt) << c.msg;
        if (!c.ok || !c.stmt) return f;
        const int cols = c.stmt->result.col_count;
        for (int i = 1; i <= cols; ++i) f.forms.push_back(later_text_of(*c.stmt, i));
        std::vector<native_value> numbers;
        fetch_options o;
        o.sql_form = true;
        o.binary_hex = true;
        o.whole_values = true;
        o.numbers = &numbers;
        o.number_texts_later = later;
        std::string err;
        while (fetch_next_row(1, *c.stmt, cols, err, nullptr, o) == fetch_row) {
            const std::vector<std::string>& row = c.stmt->result.row;
            f.texts.emplace_back(row.begin() + 1, row.begin() + 1 + cols);
            f.numbers.emplace_back(numbers.begin() + 1, numbers.begin() + 1 + cols);
        }
        EXPECT_EQ(err, "");
        finish_statement(1, c.stmt, "test", false);
        return f;
    };
    const fetched now = fetch_all(false), later = fetch_all(true);
    ASSERT_EQ(now.texts.size(), rows.size());
    ASSERT_EQ(later.texts.size(), rows.size());
    int left = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < now.texts[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                         ": " + now.texts[r][c]);
            const native_value& n = later.numbers[r][c];
            const native_value& m = now.numbers[r][c];
            EXPECT_EQ(n.what, m.what);
            EXPECT_EQ(n.integer, m.integer);
            EXPECT_EQ(std::memcmp(&n.real, &m.real, sizeof n.real), 0);
            std::string text = later.texts[r][c];
            if (text.empty() && n.what != native_value::kind::none) {
                ++left;
                later_number_text(text, n, later.forms[c]);
            }
            EXPECT_EQ(text, now.texts[r][c]);
        }
    EXPECT_GT(left, 0);
}

// Regression: Esc pressed as the cancel window was armed for a quick change
// (before any wait step could see it) let the change run, and the call
// returned as a success without its row count: the Data Display window
// said the row could not be found and put its old values back, while the
// database held the new ones.
TEST_F(exec_db, an_abort_no_wait_step_saw_cancels_the_call_and_keeps_what_it_changed) {
    make_rows("quick", 3);
    class esc_host : public test_host {
      public:
        void pump_events() override {
            test_host::pump_events();
            abort_flag = true;
        }
    } esc;
    scoped_host installed(esc);
    const auto armed = odbc_hooks().cancel_reshow;
    // The cancel window lets the windows run as it is armed.
    odbc_hooks().cancel_reshow = [](int, std::shared_ptr<cancel_target>, const std::string&) {
        current_host().pump_events();
    };
    sql_call c = new_sql_call(1, "update quick set name = 'x' where id = 2", "N");
    c.exec_direct = true;
    do_sql(c);
    odbc_hooks().cancel_reshow = armed;
    abort_flag = false;
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.msg.rfind(execution_cancelled, 0), 0u) << c.msg;
    // Cancelled in the driver, or run to its end first: then it says so and
    // counts its row.
    const std::string conn = pg      ? pg_connection_string()
                             : maria ? mariadb_connection_string()
                                     : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    const std::string name = native_query(conn, "select name from quick where id = 2");
    EXPECT_EQ(name, c.ran_despite_cancel ? "x\n" : "name 2\n");
    EXPECT_EQ(c.rows_affected, c.ran_despite_cancel ? 1 : 0);
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

SQLRETURN exec_direct(const statement& st, const std::string& sql) {
    return SQLExecDirect(st.handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                         static_cast<SQLINTEGER>(sql.size()));
}

// The bytes of every buffer a statement bound, as they stand.
std::string bound_bytes(const std::vector<param_binding>& params,
                        const std::vector<column_binding>& cols) {
    std::string bytes;
    for (const param_binding& p : params) bytes.append(p.buf.begin(), p.buf.end());
    for (const column_binding& c : cols) bytes.append(c.buf.begin(), c.buf.end());
    return bytes;
}

}  // namespace

// A handle kept for the next statement of a script takes nothing bound by
// the statement before: parameters bound for one run no value into the
// next (a marker left without one is refused), and columns bound for one
// result receive nothing of the next. Each way of binding, then a statement
// that binds nothing on the same handle; the earlier buffers are kept alive,
// so that a binding left behind shows in them.
TEST_F(exec_db, a_kept_handle_holds_no_binding_of_the_statement_before) {
    struct bind_case {
        const char* label;
        const char* sql;
        std::function<void(statement&)> bind;
    };
    const std::vector<bind_case> cases = {
        {"a marker's value", "select ? as v",
         [](statement& st) {
             ASSERT_EQ(bind_parameters(1, st, 1, parm_list(2), false, false, false), "");
             ASSERT_EQ(set_parameter_texts(1, 1, st, {"", "aaaa"}), "");
         }},
        {"a result's columns", "select 'aaaa' as v",
         [](statement& st) {
             int count = 0;
             ASSERT_EQ(describe_result(1, st, count), "");
             bool file_cols = false;
             ASSERT_EQ(bind_columns(1, conns[1].profile_group, st, count, "test", 100, false,
                                    file_cols, false, false, fetch_options{}),
                       "");
         }},
        {"nothing", "select 'aaaa' as v", [](statement&) {}},
    };
    for (const bind_case& c : cases) {
        SCOPED_TRACE(c.label);
        statement_spare spare;
        std::string err;
        stmt_ptr first = statement::allocate(1, "test", err, &spare);
        ASSERT_TRUE(first) << err;
        const SQLHSTMT handle = first->handle();
        std::string sql = c.sql;
        const bool marker = sql.find('?') != std::string::npos;
        if (marker) {
            c.bind(*first);
            ASSERT_TRUE(SQL_SUCCEEDED(exec_direct(*first, sql)));
        } else {
            ASSERT_TRUE(SQL_SUCCEEDED(exec_direct(*first, sql)));
            c.bind(*first);
            ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(first->handle())));
        }
        std::vector<param_binding> params = std::move(first->params);
        std::vector<column_binding> cols = std::move(first->cols);
        first.reset();
        const std::string before = bound_bytes(params, cols);

        stmt_ptr next = statement::allocate(1, "test", err, &spare);
        ASSERT_TRUE(next) << err;
        ASSERT_EQ(next->handle(), handle);
        EXPECT_FALSE(SQL_SUCCEEDED(exec_direct(*next, "select ? as v")));
        SQLFreeStmt(next->handle(), SQL_CLOSE);
        ASSERT_TRUE(SQL_SUCCEEDED(exec_direct(*next, "select 'zzzz' as v")));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(next->handle())));
        char value[16] = {};
        SQLLEN ind = 0;
        ASSERT_TRUE(
            SQL_SUCCEEDED(SQLGetData(next->handle(), 1, SQL_C_CHAR, value, sizeof value, &ind)));
        EXPECT_STREQ(value, "zzzz");
        EXPECT_EQ(bound_bytes(params, cols), before);
        next.reset();
    }
}

}  // namespace vyx::test
