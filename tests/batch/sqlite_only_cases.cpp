// Script cases that need no second driver: the command line's log, missing
// scripts, INCLUDE resolution, the exit code option, prompting and the
// switch to the interactive program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "batch_fixture.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/state.h"
#include "exec/do_sql.h"
#include "exec/statement_answers.h"
#include "exec/user_parms.h"
#include "script/script_hooks.h"

namespace vyx::test {
namespace {

// The script's path names a file that is not there, yet the run is still logged from start to end:
// the error stands between the Processing and End of file lines, and the code 8 in the last line
// is also the exit status.
TEST_F(batch_db, missing_script_is_an_error_with_exit_code_8) {
    const std::string script = dir_.file("jobs/absent.sql");
    // Only the folder is made, not the script: the log is expected beside the script, so its
    // folder has to exist.
    std::filesystem::create_directories(dir_.file("jobs"));
    batch_outcome r = run_script(script);
    EXPECT_EQ(r.exit_status, 8);
    expect_log(log_lines(dir_.file("jobs/vyx_output.log")),
               {
                   "-----VYX v*.*.* started",
                   "-----Processing file " + script,
                   "***ERROR: Script file " + script + " cannot be read: *",
                   "-----End of file " + script,
                   "-----VYX finished",
                   "-----VYX terminating code 8",
               });
}

TEST_F(batch_db, log_beside_the_script_appended_unless_noappend) {
    const std::string script = write_script("quiet.sql", "--vyx closexl\n");
    const std::string log = dir_.file("vyx_output.log");
    // Counts the runs the log holds. Each run opens with one line starting "-----VYX v"; the v
    // keeps out "-----VYX finished" and "-----VYX terminating". The comparison adds 1 or 0 per
    // line.
    auto started = [this, &log] {
        int n = 0;
        for (const std::string& line : log_lines(log)) n += line.rfind("-----VYX v", 0) == 0;
        return n;
    };
    run_script(script);
    run_script(script);
    EXPECT_EQ(started(), 2);
    // Two runs are in the log by now; noappend drops both, so the count falls to 1. The upper-case
    // word below is not recognised, so that run is appended and makes 2.
    run_script(script, "", "noappend");
    EXPECT_EQ(started(), 1);
    // Only the word in lower case starts afresh.
    run_script(script, "", "NOAPPEND");
    EXPECT_EQ(started(), 2);
    // A log named on the command line goes where it is named.
    const std::string other = dir_.file("logs/run.log");
    std::filesystem::create_directories(dir_.file("logs"));
    run_script(script, other, "noappend");
    // Seven lines are one whole run of a one-command script: started, Processing file, Running,
    // Finished, End of file, finished, terminating.
    EXPECT_EQ(log_lines(other).size(), 7u);
}

// Each INCLUDE logs its Finished line before the included file's Processing line: the directive
// ends first and the script it named runs afterwards. The End of file lines then come innermost
// first, b before a before main.
TEST_F(batch_db, include_resolves_beside_the_script_nests_and_honours_notfounderror) {
    const std::string b = fixture_script("jobs/b.sql");
    const std::string a = fixture_script("jobs/a.sql");
    const std::string script = fixture_script("jobs/main.sql");
    const std::string missing = dir_.file("jobs/missing.sql");
    // The 8 comes from the last INCLUDE alone. The one with notfounderror=n reports the same
    // missing file, but its command counts as processed OK.
    EXPECT_EQ(run_script(script).exit_status, 8);
    expect_log(script_lines(), {
                                   "-----Processing file " + script,
                                   "Running : --vyx include,file=a.sql",
                                   "Finished: Command processed OK",
                                   "-----Processing file " + a,
                                   "Running : --vyx include,file=b.sql",
                                   "Finished: Command processed OK",
                                   "-----Processing file " + b,
                                   "Running : --vyx setparm,parm=seen,value=b",
                                   "Finished: Command processed OK",
                                   "-----End of file " + b,
                                   "-----End of file " + a,
                                   "Running : --vyx include,file=missing.sql,notfounderror=n",
                                   "Error: file " + missing + " does not exist",
                                   "Finished: Command processed OK",
                                   "Running : --vyx include,file=missing.sql",
                                   "Finished: ***ERROR: Error: file " + missing + " does not exist",
                                   "-----End of file " + script,
                               });
    // The parameter set two levels down outlives the scripts that set it. The list is read from
    // index 1, so with a count of 1 the only entry is user_parms[1].
    ASSERT_EQ(user_parm_count, 1);
    EXPECT_EQ(user_parms[1].value, "b");
}

// An INCLUDE that would run a script already running is refused, whatever
// its spelling, and the including script goes on; so is a folder.
TEST_F(batch_db, include_of_a_running_script_or_a_folder_is_refused) {
    std::filesystem::create_directories(dir_.file("inc/sub"));
    const std::string top = dir_.file("inc/top.sql");
    const std::string b = dir_.file("inc/b.sql");
    const std::string link = dir_.file("inc/link.sql");
    const std::string after = "\n--vyx setparm,parm=after,value=ran\n";
    // One INCLUDE that must be refused: the texts of the top script and of b.sql, and the log
    // lines the refusal gives.
    struct row {
        const char* name;
        std::string top_text, b_text;
        std::vector<std::string> log;  // after top's first two lines
    };
    // The messages keep each path as it was spelt or resolved, such as inc/../inc/./top.sql or the
    // link's own name, although it is recognised as the running top.sql. The chain lists the
    // running scripts from the outermost inwards and ends with the refused one.
    const row rows[] = {
        {"itself",
         "--vyx include,file=top.sql" + after,
         "",
         {"Finished: ***ERROR: Error: file " + top + " is already running: INCLUDE chain " + top +
          " > " + top}},
        {"through another script, spelt otherwise",
         "--vyx include,file=b.sql" + after,
         "--vyx include,file=../inc/./top.sql\n",
         {"Finished: Command processed OK", "-----Processing file " + b,
          "Running : --vyx include,file=../inc/./top.sql",
          "Finished: ***ERROR: Error: file " + dir_.file("inc/../inc/./top.sql") +
              " is already running: INCLUDE chain " + top + " > " + b + " > " +
              dir_.file("inc/../inc/./top.sql"),
          "-----End of file " + b}},
        {"through a link",
         "--vyx include,file=link.sql" + after,
         "",
         {"Finished: ***ERROR: Error: file " + link + " is already running: INCLUDE chain " + top +
          " > " + link}},
        {"a folder",
         "--vyx include,file=sub" + after,
         "",
         {"Finished: ***ERROR: Error: " + dir_.file("inc/sub") + " is a folder, not a file"}},
    };
    // Made once, before the loop, since creating a link that exists would throw. It points at the
    // path of top.sql, so it still leads to the right file after each row rewrites the script.
    std::filesystem::create_symlink(top, link);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_script("inc/top.sql", r.top_text);
        write_script("inc/b.sql", r.b_text);
        // Without this reset the value "ran" left by the row before would satisfy the checks at
        // the end, even if the including script had stopped at the refusal.
        user_parms.clear();
        user_parm_count = 0;
        // One refused INCLUDE makes the exit code 8 even though the commands after it succeed;
        // noappend keeps the log to this row's run.
        EXPECT_EQ(run_script(top, dir_.file("inc.log"), "noappend").exit_status, 8);
        const std::string include_line = r.top_text.substr(0, r.top_text.find('\n'));
        std::vector<std::string> expected{"-----Processing file " + top,
                                          "Running : " + include_line};
        expected.insert(expected.end(), r.log.begin(), r.log.end());
        expected.insert(expected.end(),
                        {"Running : --vyx setparm,parm=after,value=ran",
                         "Finished: Command processed OK", "-----End of file " + top});
        expect_log(script_lines(dir_.file("inc.log")), expected);
        // The SETPARM after the refused INCLUDE took effect, so the script did go on.
        ASSERT_EQ(user_parm_count, 1);
        EXPECT_EQ(user_parms[1].value, "ran");
    }
}

// A directive under way lets the windows run; an INCLUDE one of them runs
// meanwhile is that command's own: the directive under way ends without
// running the included script a second time.
TEST_F(batch_db, an_include_run_while_another_directive_runs_is_run_once) {
    // Runs the command at the first pump once the log says the compare
    // started.
    struct window_command_host : test_host {
        std::function<bool()> under_way;
        std::function<void()> command;
        void pump_events() override {
            // The command is emptied before it is called, so a pump that happens while it runs
            // finds nothing to do and cannot start it again. Testing it first also spares reading
            // the log once it has run.
            if (command && under_way()) std::exchange(command, {})();
        }
    } host;
    host.under_way = [] {
        return read_file_bytes(batch_log_file).find("Running : --vyx datacomp") !=
               std::string::npos;
    };
    // From here the program's pumps reach this host; it has to be in place before the script runs.
    scoped_host installed(host);
    const std::string inc = write_script("inc.sql", "select 1 as included;\n");
    // The window's command goes through do_sql like any statement, so its INCLUDE is raised while
    // the DATACOMP is still under way.
    host.command = [&] {
        sql_call c = new_sql_call(1, "--vyx include,file=" + inc, "S");
        do_sql(c);
    };
    const std::string script =
        write_script("main.sql", "--vyx connect,conn=" + conn_str +
                                     "\ncreate table t (id integer primary key);\n"
                                     "create table u (id integer primary key);\n"
                                     "insert into t values (1);\ninsert into u values (1);\n"
                                     "--vyx datacomp,dbs1=" +
                                     name + ",dbs2=" + name + ",tab1=t,tab2=u,pk1=(id),pk2=(id)\n");
    run_script(script);
    // An empty command proves that the pump fired during the compare; otherwise the count below
    // would say nothing about the overlap.
    EXPECT_FALSE(host.command);
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "-----Processing file " + inc), 1)
        << log_text();
}

// With a cap of 32, s1 to s32 are opened and the INCLUDE of s33 inside s32 is refused. The scripts
// from s33 on are there so that the cap, not a missing file, ends the chain.
TEST_F(batch_db, include_nesting_is_capped) {
    // s1 includes s2 includes ... s40.
    for (int i = 1; i <= 40; ++i)
        write_script("s" + std::to_string(i) + ".sql",
                     "--vyx include,file=s" + std::to_string(i + 1) + ".sql\n");
    EXPECT_EQ(run_script(dir_.file("s1.sql")).exit_status, 8);
    const std::vector<std::string> lines = script_lines();
    std::vector<std::string> refused;
    for (const std::string& line : lines)
        if (line.rfind("Finished: ***ERROR: ", 0) == 0) refused.push_back(line);
    // The refusal is reported once, by s32; the 31 scripts above it end without an error of their
    // own.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("Finished: ***ERROR: Error: file " + dir_.file("s33.sql") +
                                   " cannot be included: INCLUDE chain deeper than 32 scripts: " +
                                   dir_.file("s1.sql") + " > ",
                               0),
              0u)
        << refused[0];
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("-----Processing file ", 0) == 0; }),
              32);
}

// A marker number is checked before the lists grow to hold it.
TEST_F(batch_db, parms_marker_number_out_of_range_is_refused) {
    struct row {
        const char* parmno;
        std::string result;
    };
    const std::string out_of_range = "Finished: ***ERROR: Processing error: PARMNO ";
    // The limit lies between 32757, accepted, and 32758, refused. 2147483647 is the largest 32-bit
    // int, where adding one to get a list size would overflow. The accepted number comes last,
    // which also shows that the refusals before it do not stop the script.
    const row rows[] = {
        {"2147483640", out_of_range + "2147483640 is out of range"},
        {"2147483647", out_of_range + "2147483647 is out of range"},
        {"10000000", out_of_range + "10000000 is out of range"},
        {"32758", out_of_range + "32758 is out of range"},
        {"0", out_of_range + "0 is out of range"},
        {"-3", out_of_range + "-3 is out of range"},
        {"32757", "Finished: Command processed OK"},
    };
    // All rows go into one script, and its expected log is built in step: a Running and a Finished
    // line for each.
    std::string text;
    std::vector<std::string> expected{"-----Processing file " + dir_.file("parmno.sql")};
    for (const row& r : rows) {
        const std::string line = std::string("--vyx parms,parmno=") + r.parmno + ",value=x";
        text += line + "\n";
        expected.push_back("Running : " + line);
        expected.push_back(r.result);
    }
    expected.push_back("-----End of file " + dir_.file("parmno.sql"));
    EXPECT_EQ(run_script(write_script("parmno.sql", text)).exit_status, 8);
    expect_log(script_lines(), expected);
}

TEST_F(batch_db, setexitcode_no_logs_8_and_exits_0) {
    // The script never connects, so its SELECT fails and the code becomes 8; the option changes
    // only what the process returns, not what the log says.
    const std::string script =
        write_script("lenient.sql", "--vyx options,setexitcode=no\nselect 1;\n");
    batch_outcome r = run_script(script);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(log_lines().back(), "-----VYX terminating code 8");
}

TEST_F(batch_db, prompting_connect_signs_on_without_a_dialog_in_batch) {
    const std::string script =
        write_script("prompt.sql", "--vyx connect,conn=" + conn_str + ",prompt=always\n");
    // The notice that no prompt is possible is not an error: the sign-on goes ahead and the exit
    // status stays 0.
    EXPECT_EQ(run_script(script).exit_status, 0);
    expect_log(script_lines(),
               {
                   "-----Processing file " + script,
                   "Running : --vyx connect,conn=" + masked_conn_str() + ",prompt=always",
                   "PROMPT=ALWAYS cannot prompt in batch mode; signing on without prompting",
                   "Finished: Command processed OK",
                   "-----End of file " + script,
               });
}

TEST_F(batch_db, startup_online_hands_the_rest_to_the_interactive_program) {
    int started = 0;
    std::vector<std::string> ran;
    // The hooks take the place of the interactive program: one counts its starts, the other
    // records each statement with its connection number and answers as a window would.
    script_hooks().start_interactive = [&started] { ++started; };
    script_hooks().run_in_sql_window = [&ran](int dbnum, const std::string& sql, script_run&,
                                              std::string& result, bool&) {
        ran.push_back(std::to_string(dbnum) + ":" + sql);
        result = "1 row displayed";
        return true;
    };
    const std::string script =
        write_script("online.sql",
                     "--vyx connect,conn=" + conn_str + "\n--vyx startup,mode=online\nselect 1;\n");
    batch_outcome r = run_script(script);
    EXPECT_TRUE(r.interactive);
    EXPECT_EQ(started, 1);
    // The SELECT after the switch reached the window once, on connection 1 and without its
    // semicolon.
    EXPECT_EQ(ran, std::vector<std::string>{"1:select 1"});
    EXPECT_EQ(batch_script_file, "");
    const std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 2u);
    // The text the hook put in result becomes the Finished line. It is last but one, with only the
    // End of file line after it, as the run does not log its termination here.
    EXPECT_EQ(lines[lines.size() - 2], "Finished: 1 row displayed");
    // The program goes on: the connection stays open for it.
    EXPECT_TRUE(conn_in_use(1));
    close_connection(1);
}

TEST_F(batch_db, unexpected_error_in_a_script_sets_exit_code_8) {
    // The return type is spelt out because a body that only throws would be deduced as void, which
    // does not fit the hook.
    script_hooks().run_in_sql_window = [](int, const std::string&, script_run&, std::string&,
                                          bool&) -> bool {
        throw std::runtime_error("window gone");
    };
    const std::string script =
        write_script("broken.sql", "--vyx startup,mode=online\nselect 1;\nselect 2;\n");
    run_script(script);
    // The code is read from the program's state, not from the outcome, since the switch to online
    // mode keeps the program running after the script.
    EXPECT_EQ(batch_exit_code, 8);
    const std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 3u);
    // The exception is caught in the script's run: its place and its text take a line each, and
    // the End of file line is still written after them.
    EXPECT_EQ(lines[lines.size() - 3], "Processing error at process_batch_file");
    EXPECT_EQ(lines[lines.size() - 2], "window gone");
    EXPECT_EQ(lines.back(), "-----End of file " + script);
}

}  // namespace
}  // namespace vyx::test
