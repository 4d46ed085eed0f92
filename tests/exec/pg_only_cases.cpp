// What only PostgreSQL's driver offers here: several result sets of one
// call, and procedure calls with output parameters.
#include <sql.h>

#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/stmt_parms.h"
#include "exec_db.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"

namespace vyx::test {
namespace {

using rows_t = std::vector<std::vector<std::string>>;

TEST_F(exec_db, result_sets_in_one_window_or_new_windows) {
    test_window second;
    std::vector<bool> asked;
    exec_hooks().getform = [&](bool new_window, const std::string&, const std::string&,
                               const std::string&) -> data_window* {
        asked.push_back(new_window);
        return new_window ? &second : &window_;
    };
    multi_results_one_window = true;
    sql_call c = user_call("select 1 as a; select 2 as a; select 3 as a", "S");
    EXPECT_TRUE(c.ok) << c.msg;
    EXPECT_EQ(grid_rows(window_.grid()), (rows_t{{"1"}, {""}, {"2"}, {""}, {"3"}}));
    EXPECT_EQ(c.msg, "1 row displayed\r\n1 row displayed\r\n1 row displayed");

    multi_results_one_window = false;
    sql_call d = new_sql_call(1, "select 1 as a; select 2 as b", "S", max_rows);
    do_sql(d);
    EXPECT_TRUE(d.ok) << d.msg;
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(grid_rows(window_.grid()), (rows_t{{"1"}}));
    EXPECT_EQ(grid_rows(second.grid()), (rows_t{{"2"}}));
    EXPECT_EQ(second.grid().column(1).caption, "b");
}

// Where a statement's results go is decided by the options as they stood
// when it started: one changed while its first result is fetched holds from
// the next statement on.
TEST_F(exec_db, result_windows_follow_the_options_the_statement_started_with) {
    test_window second;
    exec_hooks().getform = [&](bool new_window, const std::string&, const std::string&,
                               const std::string&) -> data_window* {
        return new_window ? &second : &window_;
    };
    struct window_case {
        const char* option;
        bool one_window;  // multi_results_one_window as the statement starts
        bool* changed;    // the option the user changes while it runs
        rows_t first_rows, second_rows;
    };
    rows_t counted;
    for (int i = 1; i <= 300; ++i) counted.push_back({std::to_string(i)});
    rows_t appended = counted;
    appended.push_back({""});
    appended.push_back({"2"});
    const window_case cases[] = {
        {"results in one window", false, &multi_results_one_window, counted, {{"2"}}},
        {"results in new windows", true, &multi_results_one_window, appended, {}},
        {"new data window", false, &new_data_window, counted, {{"2"}}},
        {"blank line between results", true, &blank_line_between_results, appended, {}},
    };
    const bool saved_one_window = multi_results_one_window, saved_new_window = new_data_window,
               saved_blank_line = blank_line_between_results;
    for (const window_case& c : cases) {
        multi_results_one_window = c.one_window;
        new_data_window = false;
        blank_line_between_results = true;
        second.grid().remove_all_columns();
        second.grid().set_row_count(0);
        options_window_host h;
        h.change = [&c] { *c.changed = !*c.changed; };
        h.grid = &window_.grid();
        {
            scoped_host installed(h);
            sql_call call = new_sql_call(
                1, "select g as a from generate_series(1, 300) g; select 2 as b", "S", max_rows);
            do_sql(call);
            EXPECT_TRUE(call.ok) << c.option << ": " << call.msg;
        }
        EXPECT_TRUE(h.changed) << c.option;
        EXPECT_EQ(grid_rows(window_.grid()), c.first_rows) << c.option;
        EXPECT_EQ(grid_rows(second.grid()), c.second_rows) << c.option;
        EXPECT_FALSE(window_.last.locked) << c.option;
    }
    multi_results_one_window = saved_one_window;
    new_data_window = saved_new_window;
    blank_line_between_results = saved_blank_line;
}

TEST_F(exec_db, procedure_calls_and_output_presets) {
    run("create or replace function vyx_out(a integer, out twice integer, out nothing text) "
        "language sql as 'select a * 2, null::text'");
    exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                  const std::string&) -> data_window* { return &window_; };
    proc_call call;
    call.call_name = call.title_name = "vyx_out";
    parm_list proc_parms(4);
    proc_parms[1].value = "21";
    proc_parms[1].io_type = parm_dir::in;
    proc_parms[1].sql_type = SQL_INTEGER;
    proc_parms[1].col_size = 10;
    for (int n : {2, 3}) {
        proc_parms[static_cast<size_t>(n)].io_type = parm_dir::out;
        proc_parms[static_cast<size_t>(n)].sql_type = n == 2 ? SQL_INTEGER : SQL_VARCHAR;
        proc_parms[static_cast<size_t>(n)].col_size = 20;
    }
    const std::string result = do_proc(call, 1, proc_parms, 3, &status_, nullptr);
    EXPECT_EQ(proc_parms[2].value, "42") << result;
    EXPECT_EQ(proc_parms[3].value, "(null)");
    EXPECT_TRUE(proc_parms[3].is_null);
    EXPECT_EQ(window_.last.name.rfind("Run Procedure vyx_out", 0), 0u);

    // PARMS presets: an input/output marker typed by its type text.
    run("create or replace function vyx_io(inout a integer) language sql as 'select a * 2'");
    parm_values.begin_preset(true);
    marker_value& m = parm_values.at(1);
    m.given = true;
    m.dir = parm_dir::in_out;
    m.type = "INTEGER";
    m.value = "5";
    sql_call c = user_call("{call vyx_io(?)}");
    EXPECT_TRUE(c.ok) << c.msg;
    EXPECT_NE(c.msg.find("\r\nParms returned: parmno=1 value=10"), std::string::npos) << c.msg;
    // The returned value comes back as the call's result.
    ASSERT_EQ(c.parms.size(), 2u);
    EXPECT_EQ(c.parms[1].value, "10");
    EXPECT_EQ(answers.returned_parms, (std::vector<std::string>{"", "10"}));
    run("drop function vyx_io(integer)");
    run("drop function vyx_out(integer)");
}

// What the server said of a statement belongs to that statement: another
// window's command that runs while its rows are fetched (a second SQL
// window's Execute, a timer's query), refused as a query is in process,
// leaves the running statement's warnings to its result text and to the
// Data Display window that shows its rows, also when the window keeps the
// statement open for Get More Rows.
TEST_F(exec_db, warnings_stay_with_their_statement_while_another_window_runs) {
    run("create or replace function vyx_noisy() returns setof integer language plpgsql as "
        "$$ begin raise notice 'counted the rows'; return query select generate_series(1, 300); "
        "end $$");
    const std::int32_t saved_limit = max_rows;
    for (const meanwhile_command& c : refused_meanwhile_commands()) {
        for (const std::int32_t limit : {saved_limit, 200}) {
            max_rows = limit;
            window_.statement_kept.reset();
            std::string refused;
            options_window_host h;
            h.change = [&] { refused = c.run(); };
            h.grid = &window_.grid();
            sql_call call;
            {
                scoped_host installed(h);
                call = user_call("select * from vyx_noisy()");
            }
            const std::string shown = std::string(c.command) + ", limit " + std::to_string(limit);
            EXPECT_TRUE(h.changed) << shown;
            EXPECT_EQ(refused, query_in_process) << shown;
            EXPECT_TRUE(call.ok) << shown << ": " << call.msg;
            EXPECT_EQ(call.msg.rfind("NOTICE: counted the rows\r\n", 0), 0u)
                << shown << ": " << call.msg;
            EXPECT_EQ(window_.last.diagrec, "NOTICE: counted the rows") << shown;
            EXPECT_EQ(window_.statement_kept != nullptr, limit == 200) << shown;
            window_.statement_kept.reset();
        }
    }
    max_rows = saved_limit;
    run("drop function vyx_noisy()");
}

}  // namespace
}  // namespace vyx::test
