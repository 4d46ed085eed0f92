// The run loop on a real connection: stop rules, Skip, Pause, refusal of a
// second run, directive rows and gathered results. One body for every
// driver.
#include <gtest/gtest.h>
#include <sql.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/files.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/history_file.h"
#include "exec/proc_call.h"
#include "exec/stmt_parms.h"
#include "exec_fixture.h"
#include "odbc/parameters.h"
#include "output/export_options.h"
#include "platform/grid_model.h"
#include "run_fixture.h"
#include "sqlwin/err_codes.h"
#include "support/native_client.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

const std::string stopped =
    "Processing stopped. Click on SKIP to bypass this statement, or amend it and click on RUN";

class run_loop_test : public run_test {
  protected:
    void SetUp() override {
        run_test::SetUp();
        if (IsSkipped()) return;
        run("drop table if exists rl_t");
        run("create table rl_t (id integer)");
        err_codes.clear();
        err_codes_loaded = true;
    }
    // What the database's own client prints for sql on connection 1's
    // database.
    std::string client_reads(const std::string& sql) const {
        const char* server = std::getenv(pg ? "VYX_TEST_PG" : "VYX_TEST_MARIADB");
        return native_query(
            pg || maria ? std::string(server) : "Driver=SQLite3;Database=" + dir_.file("test1.db"),
            sql);
    }
};

TEST_F(run_loop_test, FailureStopsThenSkipGoesOn) {
    load(
        "insert into rl_t values (1);\ninsert into rl_missing values (2);\n"
        "insert into rl_t values (3);");
    s.stop = stop_choice::yes;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Completed", "Error", "Y"}));
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "N", ""}));
    EXPECT_FALSE(cell(2, col_sqlstate).empty());
    EXPECT_EQ(view.mode_label, stopped);
    EXPECT_TRUE(view.skip_visible);
    EXPECT_EQ(s.outcomes, "YN ");
    EXPECT_EQ(s.cur_row, 2);

    ASSERT_TRUE(skip_and_run(s, view, &status_, {}));
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Completed", "Skipped", "Completed"}));
    EXPECT_EQ(status_.text(), "Completed processing 3 statements");
    EXPECT_EQ(select_rows("select count(*) from rl_t")[0][0], "2");
    EXPECT_EQ(run_outcomes(s)[1], cell(2, col_result));
    EXPECT_EQ(run_outcomes(s)[0], "OK");
}

TEST_F(run_loop_test, RetryRunsTheAmendedStatement) {
    load("insert into rl_missing values (1);\ninsert into rl_t values (2);");
    s.stop = stop_choice::yes;
    ASSERT_TRUE(run_click());
    ASSERT_EQ(cell(1, col_run), "Error");
    s.sglog.set_cell(1, col_stmt, "insert into rl_t values (1)");
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y"}));
    EXPECT_EQ(select_rows("select count(*) from rl_t")[0][0], "2");
}

TEST_F(run_loop_test, NoGoesOnAndCountsErrors) {
    load(
        "insert into rl_missing values (1);\ninsert into rl_t values (2);\n"
        "insert into rl_missing values (3);\ninsert into rl_t values (4);");
    s.stop = stop_choice::no;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(status_.text(), "Completed processing 4 statements (2 errors)");
    EXPECT_EQ(s.outcomes, "NYNY");
    EXPECT_EQ(view.running_states, (std::vector<bool>{true, false}));
}

TEST_F(run_loop_test, IgnoreDropsGoesOnOnlyAfterDropAndBlank) {
    load("drop table rl_gone1;\ndrop\ttable rl_gone2;\ndrop\ntable rl_gone3;\nselect 1 from rl_t;");
    s.stop = stop_choice::ignore_drops;
    ASSERT_TRUE(run_click());
    // The drops that failed say so; the run went on past them.
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Failed", "Failed", "Error", "Y"}));
    EXPECT_EQ(s.error_count, 3);
}

TEST_F(run_loop_test, SuccessCodeGoesOn) {
    load("insert into rl_missing values (1);\ninsert into rl_t values (2);");
    s.stop = stop_choice::yes;
    ASSERT_TRUE(run_click());
    const std::string state = cell(1, col_sqlstate);
    ASSERT_FALSE(state.empty());

    load("insert into rl_missing values (1);\ninsert into rl_t values (2);");
    s.stop = stop_choice::yes;
    err_codes = "S0002," + state;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Failed", "Completed"}));
    // A failed row is passed over by the next run, as a completed one is.
    const std::string count = select_rows("select count(*) from rl_t")[0][0];
    s.sglog.set_cell(2, col_run, "Y");
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Failed", "Completed"}));
    EXPECT_EQ(std::stoi(select_rows("select count(*) from rl_t")[0][0]), std::stoi(count) + 1);
}

TEST_F(run_loop_test, PauseLetsTheStatementFinishAndMarksTheNext) {
    load(
        "insert into rl_t values (1);\ninsert into rl_t values (2);\ninsert into rl_t values (3);\n"
        "insert into rl_t values (4);\ninsert into rl_t values (5);");
    view.on_statement = [this](int n) {
        if (n == 3) s.paused = true;
    };
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_run),
              (std::vector<std::string>{"Completed", "Completed", "Completed", "Paused", "Y"}));
    EXPECT_EQ(view.mode_label, "Processing paused. Hit Run to continue");
    EXPECT_EQ(select_rows("select count(*) from rl_t")[0][0], "3");
    view.on_statement = nullptr;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(select_rows("select count(*) from rl_t")[0][0], "5");
    EXPECT_EQ(status_.text(), "Completed processing 5 statements");
}

TEST_F(run_loop_test, SecondRunIsRefusedAndClosingStopsTheLoop) {
    load(
        "insert into rl_t values (1);\ninsert into rl_t values (2);\ninsert into rl_t values (3);");
    bool second = true;
    view.on_statement = [&](int n) {
        if (n == 1) second = run_click();
        if (n == 2) s.stop_requested = true;
    };
    ASSERT_TRUE(run_click());
    EXPECT_FALSE(second);
    EXPECT_EQ(column(col_run), (std::vector<std::string>{"Completed", "Running", "Y"}));
    EXPECT_EQ(select_rows("select count(*) from rl_t")[0][0], "1");
    EXPECT_FALSE(s.running);
}

TEST_F(run_loop_test, CommentOnlyRowIsNoStatement) {
    load_items(s, {"-- nothing to run", "", "\r\n\t", "select 1 from rl_t"});
    s.outcomes = "  ";
    ASSERT_EQ(s.sglog.row_count(), 2);
    ASSERT_TRUE(run_click());
    EXPECT_EQ(cell(1, col_result), "No SQL statement");
    EXPECT_EQ(cell(1, col_status), "Y");
    EXPECT_EQ(cell(1, col_rows), "0");
}

// Each row's #Rows is its own statement's count: a query, or a change that
// failed, used to show the count of the change before it.
TEST_F(run_loop_test, EachRowShowsItsOwnStatementsRowCount) {
    load(
        "insert into rl_t values (1), (2);\nselect id from rl_t;\n"
        "update rl_missing set id = 1;\nupdate rl_t set id = 11 where id = 1;\n"
        "delete from rl_t where id = 99;");
    s.stop = stop_choice::no;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y", "N", "Y", "Y"}));
    EXPECT_EQ(column(col_rows), (std::vector<std::string>{"2", "0", "0", "1", "0"}));
}

TEST_F(run_loop_test, ConnectRowMovesTheRestToTheNewConnection) {
    const std::string cs = pg ? std::getenv("VYX_TEST_PG")
                              : "Driver=SQLite3;Database=" + dir_.file("other.db") + ";StepAPI=1";
    load("--vyx connect,conn=" + cs + ",dbs=runother\nselect 1 as n;");
    ASSERT_TRUE(run_click());
    EXPECT_EQ(cell(1, col_result), "Database changed to runother");
    EXPECT_NE(s.dbnum, 1);
    EXPECT_EQ(conns[s.dbnum].conn_name, "runother");
    EXPECT_EQ(view.caption_changes, 1);
    EXPECT_EQ(cell(2, col_status), "Y");
}

TEST_F(run_loop_test, ExportRowExportsTheFollowingResults) {
    run("insert into rl_t values (7)");
    const std::string out = dir_.file("run_export.csv");
    load("--vyx export,file=" + out + "\nselect id from rl_t;");
    ASSERT_TRUE(run_click());
    EXPECT_EQ(s.smode, "FP");
    EXPECT_EQ(cell(2, col_status), "Y") << cell(2, col_result);
    const read_outcome r = read_file(out);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_NE(r.text.find('7'), std::string::npos);
    EXPECT_TRUE(windows.empty());
    // Each Run writes the file anew under filemode=replace, adding nothing
    // to what the Run before wrote.
    load("--vyx export,file=" + out + ",filemode=replace\nselect id from rl_t;");
    ASSERT_TRUE(run_click());
    ASSERT_TRUE(run_click());
    EXPECT_EQ(cell(2, col_status), "Y") << cell(2, col_result);
    EXPECT_EQ(read_file(out).text, r.text);
}

// A row's Elapsed counts the statement's work wherever the driver does it
// (SQLite's streaming driver at the first fetch).
TEST_F(run_loop_test, ElapsedCountsTheWorkOfASlowQuery) {
    load(pg ? "select pg_sleep(0.3), 1"
         : maria
             ? "select sleep(0.3), 1"
             : "with recursive c(x) as (select 1 union all select x + 1 from c where x < 300000) "
               "select count(*) from c");
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y"}));
    EXPECT_NE(cell(1, col_elapsed), "0.00");
}

// With the scripts' statements recorded in the SQL history, each record
// says it came from a script: it used to take whatever source another
// window had named last (an inline edit's, the query builder's), or none.
TEST_F(run_loop_test, RecordedStatementsComeFromTheScript) {
    hist_from_scripts = true;
    load("insert into rl_t values (1);\nselect id from rl_t;");
    ASSERT_TRUE(run_click());
    hist_from_scripts = false;
    platform::grid_model history;
    history_read_grid(hist_file, history);
    std::vector<std::vector<std::string>> records;
    for (std::int32_t r = 1; r <= history.row_count(); ++r)
        records.push_back({std::string(history.cell(r, 3)), std::string(history.cell(r, 13))});
    EXPECT_EQ(records,
              (std::vector<std::vector<std::string>>{{"select id from rl_t", "Script"},
                                                     {"insert into rl_t values (1)", "Script"}}));
}

TEST_F(run_loop_test, MultipleQueriesGatherInOneWindow) {
    multi_queries_one_window = true;
    run("insert into rl_t values (1)");
    s.queryname = "three";
    load("select id from rl_t;\nselect id from rl_t;\nselect id from rl_t;");
    ASSERT_TRUE(run_click());
    multi_queries_one_window = false;
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(view.shown_result, windows[0].get());
    EXPECT_GE(windows[0]->grid().row_count(), 3);
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y", "Y"}));
}

// A run's statements are all run by the options the run started with: an
// option the user changes in Options while the run lets the windows run
// (here as the second query's row starts) holds from the next run on. Both
// queries export to one file, so the whole file shows what each one read.
struct option_switch_case {
    const char* name;
    std::function<void()> change;
};

void PrintTo(const option_switch_case& k, std::ostream* os) {
    *os << k.name;
}

const option_switch_case option_switch_cases[] = {
    {"col_len_limit", [] { col_len_limit = 2; }},
};

class run_option_switch_test : public run_loop_test,
                               public ::testing::WithParamInterface<option_switch_case> {};

TEST_P(run_option_switch_test, EveryStatementRunsByTheOptionsTheRunStartedWith) {
    run("drop table if exists rl_n");
    run("create table rl_n (id integer, v varchar(10))");
    run("insert into rl_n values (1, null)");
    run("insert into rl_n values (2, 'bcd  ')");
    const std::string out = dir_.file("run_options.csv");
    load("--vyx export,file=" + out +
         "\nselect id, v from rl_n order by id;\nselect id, v from rl_n order by id;");
    view.on_statement = [](int n) {
        if (n == 3) GetParam().change();
    };
    ASSERT_TRUE(run_click());
    view.on_statement = nullptr;
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y", "Y"}));
    const read_outcome r = read_file(out);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::string one = "id,v\r\n1,(null)\r\n2,\"bcd  \"\r\n";
    EXPECT_EQ(r.text, one + one);
}

INSTANTIATE_TEST_SUITE_P(run_loop, run_option_switch_test, ::testing::ValuesIn(option_switch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The options a statement's own calls and its fetch read (the display
// format of dates, the audit) hold for the whole run too: the run's two
// statements, alike, show the user alike whatever Options changes as the
// second one starts. seen(q) is what the user meets of statement q (1 or
// 2): its grid's date, or whether the audit file holds it.
struct statement_option_case {
    const char* name;
    std::function<void()> start, change;
    const char* query;
    std::function<std::string(const std::vector<std::unique_ptr<test_window>>& windows, int q)>
        seen;
};

void PrintTo(const statement_option_case& k, std::ostream* os) {
    *os << k.name;
}

std::string first_cell(const std::vector<std::unique_ptr<test_window>>& windows, int q) {
    return windows.size() >= static_cast<std::size_t>(q)
               ? std::string(windows[static_cast<std::size_t>(q) - 1]->grid().cell(1, 1))
               : std::string("no window");
}

std::string audited(const std::vector<std::unique_ptr<test_window>>&, int q) {
    const std::string text = read_file(audit_dir + "/" + audit_filename).text;
    int found = 0;
    for (std::size_t p = text.find("update rl_d"); p != std::string::npos;
         p = text.find("update rl_d", p + 1))
        ++found;
    return found >= q ? "audited" : "not audited";
}

const statement_option_case statement_option_cases[] = {
    {"date_format", [] { date_format.clear(); }, [] { date_format = "dd/mm/yyyy"; },
     "select d from rl_d", first_cell},
    {"audit_switched_off", [] { audit_on = true; }, [] { audit_on = false; },
     "update rl_d set n = n + 1", audited},
    {"audit_switched_on", [] { audit_on = false; }, [] { audit_on = true; },
     "update rl_d set n = n + 1", audited},
};

class run_statement_option_test : public run_loop_test,
                                  public ::testing::WithParamInterface<statement_option_case> {};

TEST_P(run_statement_option_test, EveryStatementKeepsTheOptionsTheRunStartedWith) {
    const statement_option_case& k = GetParam();
    run("drop table if exists rl_d");
    run("create table rl_d (n integer, d date)");
    run("insert into rl_d values (1, '2024-03-05')");
    temp_dir audit;
    audit_dir = audit.path();
    audit_filename = "audit.txt";
    audit_date = zero_date();
    k.start();
    load(std::string(k.query) + ";\n" + k.query + ";");
    view.on_statement = [&k](int n) {
        if (n == 2) k.change();
    };
    ASSERT_TRUE(run_click());
    view.on_statement = nullptr;
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y"}));
    EXPECT_EQ(k.seen(windows, 2), k.seen(windows, 1));
    audit_on = false;
    date_format.clear();
}

INSTANTIATE_TEST_SUITE_P(run_loop, run_statement_option_test,
                         ::testing::ValuesIn(statement_option_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What each query of a run has the server make under Max Rows: as many
// rows as a LIMIT clause (PostgreSQL) or the driver's row limit (MariaDB's
// driver hands it to the server; psqlODBC's streaming cursor has the server
// make every row) let it, or every row under Get More Rows. The query draws
// a sequence's next value for each row the server makes, and the sequence,
// read by the database's own client, counts them: the run's second query
// makes as many as its first, whatever the user changed in Options as it
// started.
struct server_rows_case {
    const char* name;
    // MariaDB's driver hands the row limit to the server itself: a LIMIT
    // clause changes nothing there.
    bool on_mariadb;
    std::function<void()> start;   // the options the run starts with
    std::function<void()> change;  // what Options changes as the second query starts
};

void PrintTo(const server_rows_case& k, std::ostream* os) {
    *os << k.name;
}

const server_rows_case server_rows_cases[] = {
    {"get_more_rows", true, [] { add_limit_clause = true; }, [] { get_more_rows = true; }},
    {"add_limit_clause", false, [] { add_limit_clause = true; }, [] { add_limit_clause = false; }},
};

class run_server_rows_test : public run_loop_test,
                             public ::testing::WithParamInterface<server_rows_case> {
  protected:
    long drawn_so_far() const {
        return std::stol(client_reads(pg ? "select last_value from rl_seq"
                                         : "select next_not_cached_value from rl_seq"));
    }
};

TEST_P(run_server_rows_test, EveryQueryHasTheServerMakeTheRowsTheRunStartedWith) {
    const server_rows_case& k = GetParam();
    if (!pg && !(maria && k.on_mariadb)) GTEST_SKIP() << "rows the server makes: a sequence";
    run("drop sequence if exists rl_seq");
    run(pg ? "create sequence rl_seq" : "create sequence rl_seq nocache");
    run(pg ? "select setval('rl_seq', 100)" : "select setval(rl_seq, 100)");
    const std::string query = pg ? "select nextval('rl_seq') from generate_series(1, 20);"
                                 : "select nextval(rl_seq) from seq_1_to_20;";
    max_rows = 3;
    k.start();
    load(query + "\n" + query);
    std::vector<long> drawn{drawn_so_far()};
    view.on_statement = [&](int n) {
        if (n != 2) return;
        drawn.push_back(drawn_so_far());
        k.change();
    };
    ASSERT_TRUE(run_click());
    view.on_statement = nullptr;
    drawn.push_back(drawn_so_far());
    EXPECT_EQ(column(col_status), (std::vector<std::string>{"Y", "Y"}));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1] - drawn[0], 3);
    EXPECT_EQ(drawn[2] - drawn[1], 3);
    ASSERT_EQ(windows.size(), 2u);
    for (const auto& w : windows) EXPECT_EQ(w->grid().row_count(), 3);
}

INSTANTIATE_TEST_SUITE_P(run_loop, run_server_rows_test, ::testing::ValuesIn(server_rows_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Safe Update Mode holds for every change of a run it started with: each
// UPDATE of more rows than it lets by asks, and the user's No rolls it
// back, whatever the user changed in Options as the second one started.
// "Use SQLExecDirect" ran such a change at once, past the question, and
// committed it.
const option_switch_case safe_update_switch_cases[] = {
    {"safe_mode", [] { safe_mode = false; }},
    {"use_exec_direct", [] { use_exec_direct = true; }},
};

class run_safe_update_test : public run_loop_test,
                             public ::testing::WithParamInterface<option_switch_case> {};

TEST_P(run_safe_update_test, EveryChangeOfTheRunIsHeldBackAsTheRunStarted) {
    if (maria) GTEST_SKIP() << "Safe Update Mode: MySQL connections count as without transactions";
    run("insert into rl_t values (1)");
    run("insert into rl_t values (2)");
    safe_mode = true;
    safe_rows = 1;
    host_.answers = {msg_answer::no, msg_answer::no};
    load("update rl_t set id = id + 10;\nupdate rl_t set id = id + 10;");
    // A change rolled back is a statement that failed: the run goes on.
    s.stop = stop_choice::no;
    view.on_statement = [](int n) {
        if (n == 2) GetParam().change();
    };
    ASSERT_TRUE(run_click());
    view.on_statement = nullptr;
    int asked = 0;
    for (const std::string& m : host_.messages())
        if (m.rfind("You have affected 2 rows. ", 0) == 0) ++asked;
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(client_reads("select id from rl_t order by id"), "1\n2\n");
}

INSTANTIATE_TEST_SUITE_P(run_loop, run_safe_update_test,
                         ::testing::ValuesIn(safe_update_switch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Check Syntax prepares each statement and runs none, however the run's
// statements are to be executed: by the option "Use SQLExecDirect", or at
// once as the admin windows' statements are. Both used to run them.
struct syntax_check_case {
    const char* name;
    std::function<void(run_script&)> direct;
};

void PrintTo(const syntax_check_case& k, std::ostream* os) {
    *os << k.name;
}

const syntax_check_case syntax_check_cases[] = {
    {"use_exec_direct", [](run_script&) { use_exec_direct = true; }},
    {"admin_statements", [](run_script& s) { s.exec_direct = true; }},
};

class run_syntax_check_test : public run_loop_test,
                              public ::testing::WithParamInterface<syntax_check_case> {};

TEST_P(run_syntax_check_test, CheckSyntaxRunsNoStatement) {
    run("insert into rl_t values (1)");
    load("delete from rl_t;\ninsert into rl_t values (2);");
    GetParam().direct(s);
    s.check_syntax = true;
    ASSERT_TRUE(run_click());
    EXPECT_EQ(column(col_result),
              (std::vector<std::string>{"Syntax checked OK", "Syntax checked OK"}));
    EXPECT_EQ(client_reads("select id from rl_t"), "1\n");
}

INSTANTIATE_TEST_SUITE_P(run_loop, run_syntax_check_test, ::testing::ValuesIn(syntax_check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a paused run's statements answered ($result(n), $parm(n)) is the
// run's own: a statement another window runs while the run is paused
// leaves it, and the run's next directive reads it.
enum class other_window { query, procedure };

struct answer_case {
    const char* name;
    bool pg_only;
    // The rows before the pause, which answer the reference.
    const char* before;
    const char* reference;
    // What another window runs during the pause.
    other_window other;
    const char* expected;
};

void PrintTo(const answer_case& k, std::ostream* os) {
    *os << k.name;
}

const std::string call_twice =
    "--vyx parms,parmno=1,value=5,ptype=inout,dtype=integer\n{call rl_twice(?)};";

const answer_case answer_cases[] = {
    {"result_after_another_windows_query", false, "select 'mine' as v;", "$result(1)",
     other_window::query, "mine"},
    {"result_after_a_procedure_run", true, "select 'mine' as v;", "$result(1)",
     other_window::procedure, "mine"},
    {"parm_after_another_windows_query", true, call_twice.c_str(), "$parm(1)", other_window::query,
     "10"},
    {"parm_after_a_procedure_run", true, call_twice.c_str(), "$parm(1)", other_window::procedure,
     "10"},
};

class run_answers_test : public run_loop_test, public ::testing::WithParamInterface<answer_case> {
  protected:
    void run_other(other_window other) {
        if (other == other_window::query) {
            // A query of another window, into its own grid.
            select_rows("select 'other' as v");
            return;
        }
        // Run Procedure's call of rl_twice(21), which returns 42.
        proc_call call;
        call.call_name = call.title_name = "rl_twice";
        parm_list parms(2);
        parms[1].value = "21";
        parms[1].io_type = parm_dir::in_out;
        parms[1].sql_type = SQL_INTEGER;
        parms[1].col_size = 10;
        const std::string result = do_proc(call, 1, parms, 1, &status_, nullptr);
        EXPECT_EQ(parms[1].value, "42") << result;
    }
};

TEST_P(run_answers_test, AnotherWindowsStatementDuringAPauseLeavesTheRunsAnswers) {
    const answer_case& k = GetParam();
    if (k.pg_only && !pg) GTEST_SKIP() << "output parameters and procedures: PostgreSQL";
    run("drop table if exists rl_v");
    run("create table rl_v (v varchar(20))");
    if (pg)
        run("create or replace function rl_twice(inout a integer) language sql as "
            "'select a * 2'");
    load(std::string(k.before) + "\n--vyx parms,parmno=1,value=" + k.reference +
         "\ninsert into rl_v values (?);");
    const std::int32_t rows = s.sglog.row_count();
    // Pause is pressed while the last row before the directive runs.
    view.on_statement = [this, rows](int n) {
        if (n == rows - 2) s.paused = true;
    };
    ASSERT_TRUE(run_click());
    ASSERT_EQ(cell(rows - 1, col_run), "Paused");
    view.on_statement = nullptr;
    run_other(k.other);
    ASSERT_TRUE(run_click());
    EXPECT_EQ(cell(rows, col_status), "Y") << cell(rows, col_result);
    EXPECT_EQ(select_rows("select v from rl_v"),
              (std::vector<std::vector<std::string>>{{k.expected}}));
    if (pg) run("drop function rl_twice(integer)");
}

INSTANTIATE_TEST_SUITE_P(answers, run_answers_test, ::testing::ValuesIn(answer_cases),
                         [](const ::testing::TestParamInfo<answer_case>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vyx::test
