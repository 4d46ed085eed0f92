// Run Procedure and server output on PostgreSQL: procedure parameters from
// the driver's catalog, runs with their history, the call script run back
// through the statement pipeline, and the server output reader against
// fixture objects named as the window calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/settings.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/query_runners.h"
#include "exec/stmt_parms.h"
#include "exec_fixture.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "proctools/proc_run.h"
#include "proctools/server_output.h"
#include "script/services.h"
#include "server_output_objects.h"
#include "support/statement_events.h"

namespace vyx::test {
namespace {

// Shared base for the PostgreSQL cases: signs on, installs the services and makes vyx_pp, a
// function whose inout b comes back as b plus the length of a. The tests pass 1 as the connection
// number and share status_ and last_run_ across the calls of one test.
class proc_pg : public exec_test {
  protected:
    // The base SetUp runs first because the connection string and sign-on belong to exec_test.
    // VYX_REQUIRE_PG can skip the test and leave this function before anything is created, which
    // is why TearDown and the derived fixtures ask IsSkipped().
    void SetUp() override {
        exec_test::SetUp();
        VYX_REQUIRE_PG(cs);
        sign_on(cs, "pgtest");
        install_engine_services();
        install_script_services();
        // Results go to the fixture's own window_ whatever the arguments are. The lambda captures
        // this, so the hook must not be called once the test object is gone.
        exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                      const std::string&) -> data_window* { return &window_; };
        // A lookup remembered from an earlier test could otherwise answer for a procedure that has
        // since been dropped and made again.
        clear_proc_cache();
        run("create or replace function vyx_pp(a varchar(20), inout b integer) "
            "language sql as 'select b + length(a)'");
    }
    void TearDown() override {
        // PostgreSQL identifies a function by its input argument types, and an inout argument
        // counts as one, so both types are listed. The length of varchar(20) is not part of that
        // identity.
        if (!IsSkipped()) run("drop function if exists vyx_pp(varchar, integer)");
        exec_test::TearDown();
    }

    // The last recorded run, as the Run Procedure window keeps it.
    prochist_entry last_run_;

    // Reads the procedure history back through a grid, as rows of two texts: column 6, where the
    // outcome of the run is found, and column 9, the packed parameter values that
    // proc_hist_restore takes. Grid rows count from 1, while the returned vector counts from 0,
    // newest run first.
    std::vector<std::vector<std::string>> history() {
        platform::grid_model g;
        history_read_proc(prochist_file, g, 1);
        std::vector<std::vector<std::string>> rows;
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            rows.push_back({std::string(g.cell(r, 6)), std::string(g.cell(r, 9))});
        return rows;
    }
};

// Runs vyx_pp twice with equal values and outcome, then once more with the function changed to
// fail. The history must hold one record after the first two runs and two after the third.
TEST_F(proc_pg, runs_show_outputs_and_record_history_once_per_outcome) {
    proc_info info = get_proc_info(1, "public", "vyx_pp", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    // Element 0 is not a parameter: the two parameters sit at 1 and 2, so the size is one more
    // than their number.
    ASSERT_EQ(info.parms.size(), 3u);
    EXPECT_EQ(info.parms[1].name, "a");
    EXPECT_EQ(info.parms[1].io_type, parm_dir::in);
    EXPECT_EQ(info.parms[2].io_type, parm_dir::in_out);
    info.parms[1].value = "ab|c";
    info.parms[2].value = "5";
    std::string shown =
        run_procedure(info.call, 1, "public", "vyx_pp", info.parms, last_run_, &status_, nullptr);
    EXPECT_TRUE(shown.ends_with(" secs)")) << shown;
    // "ab|c" has four characters, so 5 + 4 = 9 is written back over the value that was passed in.
    EXPECT_EQ(info.parms[2].value, "9");
    // The first run left 9 here. Without the reset the second run would pass 9 and return 13, and
    // so would not repeat the first one.
    info.parms[2].value = "5";
    run_procedure(info.call, 1, "public", "vyx_pp", info.parms, last_run_, &status_, nullptr);
    ASSERT_EQ(history().size(), 1u);

    // The same values with another outcome: a second record, values kept.
    run("create or replace function vyx_pp(a varchar(20), inout b integer) "
        "language sql as 'select b / 0'");
    // Reset again for the same reason, so that only the outcome differs from the recorded run.
    info.parms[2].value = "5";
    shown =
        run_procedure(info.call, 1, "public", "vyx_pp", info.parms, last_run_, &status_, nullptr);
    EXPECT_NE(shown.find("division by zero"), std::string::npos) << shown;
    // A failed run must leave the entered values in place, so the user can correct and repeat it.
    EXPECT_EQ(info.parms[1].value, "ab|c");
    const auto h = history();
    ASSERT_EQ(h.size(), 2u);
    // The failing run is the later one and stands at h[0]; the successful run has moved to h[1].
    EXPECT_NE(h[0][0].find("division by zero"), std::string::npos) << h[0][0];

    // Retrieved from the history, the "|" comes back unchanged.
    info = get_proc_info(1, "public", "vyx_pp", &status_, nullptr);
    // The lookup above gives fresh parameters, so the values checked below can only come from the
    // history record. b comes back as 5, the value passed in, not the 9 that the run returned.
    proc_hist_restore(info.parms, h[1][1]);
    EXPECT_EQ(info.parms[1].value, "ab|c");
    EXPECT_EQ(info.parms[2].value, "5");
}

// Generates the script for several values of a, runs it line by line and compares the returned b
// with the expected sum, so the quoting of values is tested by reading them back and not by their
// spelling.
TEST_F(proc_pg, the_call_script_gives_the_same_result_as_run) {
    proc_info info = get_proc_info(1, "public", "vyx_pp", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    // A value holding '"' and "," used to read back as another value.
    for (const std::string& value :
         {std::string("x,y"), std::string("a\"b,c'd"), std::string("")}) {
        // Each pair is a value and its Parm Type word, starting with parameter 1; there is no
        // entry for element 0. info.parms supplies the data types.
        const std::string script =
            gen_proc_script(1, info.call, {{value, "IN"}, {"5", "INOUT"}}, info.parms);
        std::vector<std::string> lines;
        // Splits at CR LF. The last line has no line end, so e becomes the script's size and b = e
        // + 2 then passes the end and stops the loop.
        for (std::size_t b = 0, e; b < script.size(); b = e + 2) {
            e = script.find("\r\n", b);
            if (e == std::string::npos) e = script.size();
            lines.push_back(script.substr(b, e - b));
        }
        // One preset line for each of the two parameters, then the call.
        ASSERT_EQ(lines.size(), 3u) << script;
        EXPECT_EQ(lines[2], "{ call public.vyx_pp (?,?) }");
        std::string msg;
        // The preset lines only take effect on the call that follows, so the order matters. msg is
        // overwritten each time and ends as the message of the call.
        for (const std::string& l : lines) msg = user_call(l).msg;
        // With b = 5, the three characters of x,y give 8 and the seven of a"b,c'd give 12. A value
        // cut at the comma or the quote would give a smaller sum.
        EXPECT_NE(msg.find("Parms returned: parmno=2 value=" + std::to_string(5 + value.size())),
                  std::string::npos)
            << script << "\n"
            << msg;
    }
    proc_call p;
    p.call_name = "p";
    // Without parameters there are no preset lines, and the call has no parentheses.
    EXPECT_EQ(gen_proc_script(1, p, {}, info.parms), "{ call p }");
    const std::string s = gen_proc_script(1, p, {{"null", "IN"}, {"", "OUT"}}, info.parms);
    // rfind with position 0 tests for a prefix. The typed null is written as value=Null, the form
    // for a null and not for a four-letter text.
    EXPECT_EQ(s.substr(0, s.find("\r\n")).rfind("--vyx parms,parmno=1,value=Null,dtype=", 0), 0u)
        << s;
    // An output parameter carries ptype=out and no value entry, as nothing is passed in.
    EXPECT_NE(s.find("--vyx parms,parmno=2,ptype=out,dtype="), std::string::npos) << s;
}

TEST_F(proc_pg, an_unknown_procedure_finds_no_parameters) {
    EXPECT_FALSE(get_proc_info(1, "public", "no_such_proc", &status_, nullptr).found);
    // A failed lookup must not count as remembered, or the next one could be answered from it.
    EXPECT_EQ(proc_cache.found, 0);
    EXPECT_TRUE(get_proc_info(1, "public", "vyx_pp", &status_, nullptr).found);
}

// Procedures, which PostgreSQL 11 and later run only through CALL, and a
// function whose return value the driver lists.
class routine_forms_pg : public proc_pg {
  protected:
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before any statement runs.
    void SetUp() override {
        proc_pg::SetUp();
        if (IsSkipped()) return;
        // A run that was broken off may have left the table, and create table, unlike the create
        // or replace statements below, fails on an existing one.
        run("drop table if exists vyx_credit");
        run("create table vyx_credit (id integer primary key, amt numeric)");
        // The starting amount of 10 is what the expected sums in the tests build on.
        run("insert into vyx_credit values (1, 10)");
        run("create or replace procedure vyx_bump(p_id integer, p_by numeric) language sql "
            "as 'update vyx_credit set amt = amt + p_by where id = p_id'");
        // p_new carries the amount to add on the way in and the new balance on the way out: 2.5
        // added to 15 returns 17.5.
        run("create or replace procedure vyx_bump_out(p_id integer, inout p_new numeric) "
            "language plpgsql as 'begin update vyx_credit set amt = amt + p_new where id = "
            "p_id returning amt into p_new; end'");
        run("create or replace function vyx_add(a integer, b integer) returns integer "
            "language sql as 'select a + b'");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // PostgreSQL accepts a drop without an argument list as long as the name is not
            // overloaded.
            run("drop procedure if exists vyx_bump");
            run("drop procedure if exists vyx_bump_out");
            run("drop function if exists vyx_add");
            run("drop table if exists vyx_credit");
        }
        proc_pg::TearDown();
    }
    // Reads the balance as text, with the scale the numeric has reached. Row 1 must exist, since
    // the first row is taken unchecked.
    std::string amount() { return select_rows("select amt from vyx_credit where id = 1")[0][0]; }
    // Runs a call script line by line as a SQL window does; the last result.
    std::string run_script(const std::string& script) {
        std::string msg;
        for (std::size_t b = 0, e; b < script.size(); b = e + 2) {
            e = script.find("\r\n", b);
            if (e == std::string::npos) e = script.size();
            msg = user_call(script.substr(b, e - b)).msg;
        }
        return msg;
    }
};

// The balance runs through the whole test, 10 to 15 to 17.5 to 18.0, so the steps depend on their
// order.
TEST_F(routine_forms_pg, procedures_run_through_call_and_return_inout_values) {
    proc_info info = get_proc_info(1, "public", "vyx_bump", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    ASSERT_EQ(info.parms.size(), 3u);
    EXPECT_EQ(proc_call_text(info.call, parm_count(info.parms)), "CALL public.vyx_bump (?,?)");
    info.parms[1].value = "1";
    info.parms[2].value = "5";
    std::string shown =
        run_procedure(info.call, 1, "public", "vyx_bump", info.parms, last_run_, &status_, nullptr);
    // vyx_bump has no output parameter and so no result set, hence a different message from
    // vyx_bump_out below.
    EXPECT_TRUE(shown.starts_with("Procedure executed OK")) << shown;
    EXPECT_EQ(amount(), "15");

    info = get_proc_info(1, "public", "vyx_bump_out", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    ASSERT_EQ(info.parms.size(), 3u);
    EXPECT_EQ(info.parms[2].io_type, parm_dir::in_out);
    info.parms[1].value = "1";
    info.parms[2].value = "2.5";
    shown = run_procedure(info.call, 1, "public", "vyx_bump_out", info.parms, last_run_, &status_,
                          nullptr);
    // The procedure's row of output values is a result set too.
    EXPECT_TRUE(shown.starts_with("1 row displayed")) << shown;
    EXPECT_EQ(info.parms[2].value, "17.5");

    // The call script takes the same form and runs in a SQL window.
    info = get_proc_info(1, "public", "vyx_bump", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    const std::string script =
        gen_proc_script(1, info.call, {{"1", "IN"}, {"0.5", "IN"}}, info.parms);
    ASSERT_TRUE(script.ends_with("\r\nCALL public.vyx_bump (?,?)")) << script;
    const std::string msg = run_script(script);
    // 17.5 + 0.5, which shows that the script's call really changed the table.
    EXPECT_EQ(amount(), "18.0") << msg;
}

TEST_F(routine_forms_pg, a_function_keeps_its_call_and_shows_its_return_value) {
    proc_info info = get_proc_info(1, "public", "vyx_add", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    // Element 0, the return value and the two arguments.
    ASSERT_EQ(info.parms.size(), 4u);
    // The driver lists the return value first, so it takes number 1 and the arguments move up to 2
    // and 3.
    EXPECT_EQ(proc_parm_type_name(info.parms[1].io_type), "RC");
    EXPECT_EQ(info.parms[2].name, "a");
    // Three parameters but two markers in the parentheses: the return value takes the marker
    // before the equals sign.
    EXPECT_EQ(proc_call_text(info.call, parm_count(info.parms)), "{ ?=call public.vyx_add (?,?) }");
    info.parms[2].value = "2";
    info.parms[3].value = "40";
    const std::string shown =
        run_procedure(info.call, 1, "public", "vyx_add", info.parms, last_run_, &status_, nullptr);
    EXPECT_TRUE(shown.starts_with("Procedure executed OK")) << shown;
    EXPECT_EQ(info.parms[1].value, "42");

    const std::string script =
        gen_proc_script(1, info.call, {{"", "RC"}, {"1", "IN"}, {"2", "IN"}}, info.parms);
    // The RC row is written as an output parameter, since the call's first marker receives the
    // value.
    EXPECT_NE(script.find("--vyx parms,parmno=1,ptype=out,"), std::string::npos) << script;
    EXPECT_TRUE(script.ends_with("{ ?=call public.vyx_add (?,?) }")) << script;
    const std::string msg = run_script(script);
    // 1 + 2, returned under parameter number 1, the return value's place.
    EXPECT_NE(msg.find("parmno=1 value=3"), std::string::npos) << msg;

    // A function without a return value row keeps the plain escape.
    info = get_proc_info(1, "public", "vyx_pp", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    EXPECT_EQ(proc_call_text(info.call, parm_count(info.parms)), "{ call public.vyx_pp (?,?) }");
}

// What a Run Procedure window shows of a lookup: the call and each
// parameter's name and Parm Type word.
std::string shown_lookup(const proc_info& info) {
    // The return value has an empty name, which leaves two spaces before RC in the expected texts.
    std::string text = proc_call_text(info.call, parm_count(info.parms));
    for (int i = 1; i <= parm_count(info.parms); ++i) {
        const proc_parm_rec& p = info.parms[static_cast<std::size_t>(i)];
        text += " | " + p.name + " " + proc_parm_type_name(p.io_type);
    }
    return text;
}

// A lookup is the lookup of its own procedure: another Run Procedure
// window that looks up another procedure while the first lookup waits (the
// cancel window, shown at each statement by default, lets the windows run)
// leaves the first its call and parameters, and the remembered lookup that
// of the procedure it names. The other window's lookup, which cannot ask
// the catalog for its call form while the first one's query is in
// process, says so and is not remembered.
TEST_F(routine_forms_pg, a_lookup_keeps_its_procedure_while_another_window_looks_up_another) {
    struct lookup_case {
        const char* first;
        const char* other;
        const char* shown;
        const char* other_shown;
    };
    // Each case pairs a CALL procedure with a function that uses the escape, so a mix-up shows
    // both in the call text and in the parameter list.
    const std::vector<lookup_case> cases = {
        {"vyx_bump", "vyx_add", "CALL public.vyx_bump (?,?) | p_id IN | p_by IN",
         "{ ?=call public.vyx_add (?,?) } |  RC | a IN | b IN"},
        {"vyx_add", "vyx_bump_out", "{ ?=call public.vyx_add (?,?) } |  RC | a IN | b IN",
         "CALL public.vyx_bump_out (?,?) | p_id IN | p_new INOUT"},
    };
    // Stays in force until the test ends, so that events run while a statement waits.
    const events_at_each_statement statement_events;
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.first);
        clear_proc_cache();
        // Undisturbed lookups first: they prove the expected texts before the two are interleaved.
        EXPECT_EQ(shown_lookup(get_proc_info(1, "public", c.first, &status_, nullptr)), c.shown);
        EXPECT_EQ(shown_lookup(get_proc_info(1, "public", c.other, &status_, nullptr)),
                  c.other_shown);
        // The lookup of c.other was just made and could be remembered, in which case the nested
        // one would be answered without a query and not be refused.
        clear_proc_cache();
        options_window_host h;
        h.after_rows = 0;
        proc_info other;
        bool looked = false;
        h.change = [&] {
            // The flag is set before the nested lookup, because events running during that lookup
            // could call this again.
            if (looked) return;
            looked = true;
            other = get_proc_info(1, "public", c.other, &status_, nullptr);
        };
        proc_info info;
        {
            // The host is installed for this one lookup only; the checks after the block run
            // undisturbed.
            scoped_host installed(h);
            info = get_proc_info(1, "public", c.first, &status_, nullptr);
        }
        // Without this check the test would pass even if the second lookup had never taken place.
        EXPECT_TRUE(looked);
        EXPECT_EQ(info.err, "");
        EXPECT_EQ(shown_lookup(info), c.shown);
        EXPECT_EQ(other.err, "Unable to get parameter info. " + query_in_process);
        // The next opening of either procedure finds its own parameters.
        EXPECT_EQ(shown_lookup(get_proc_info(1, "public", c.other, &status_, nullptr)),
                  c.other_shown);
        EXPECT_EQ(shown_lookup(get_proc_info(1, "public", c.first, &status_, nullptr)), c.shown);
    }
}

class server_output_pg : public proc_pg {
  protected:
    void SetUp() override {
        proc_pg::SetUp();
        if (IsSkipped()) return;
        // The fixture objects are made through run(), so they need the connection that
        // proc_pg::SetUp signed on.
        make_server_output_objects([this](const std::string& sql) { run(sql); });
    }
    void TearDown() override {
        if (!IsSkipped()) drop_server_output_objects([this](const std::string& sql) { run(sql); });
        proc_pg::TearDown();
    }
    // Collects what one fetch delivers, line by line. Errors do not appear in the result, only in
    // status_.
    std::vector<std::string> fetch(const std::string& reader) {
        std::vector<std::string> lines;
        fetch_server_output(1, reader, &status_, nullptr,
                            [&](const std::string& l) { lines.push_back(l); });
        return lines;
    }
};

TEST_F(server_output_pg, lines_are_read_until_the_reader_has_none) {
    EXPECT_EQ(enable_server_output(1, true), "");
    const std::string reader = "VYX_OUT.READ_LINES()";
    EXPECT_TRUE(reader_function_exists(1, reader, &status_, nullptr));
    run("insert into vyx_out.pending(txt) values ('  a '), ('b')");
    // The blanks around a are gone in the result, and the lines keep the order in which they were
    // inserted.
    EXPECT_EQ(fetch(reader), (std::vector<std::string>{"a", "b"}));
    // The first fetch used the lines up; a second one must not deliver them again.
    EXPECT_TRUE(fetch(reader).empty());
    EXPECT_EQ(enable_server_output(1, false), "");
}

// A reader that answers an empty text used to be called for ever.
TEST_F(server_output_pg, an_empty_value_ends_the_fetch) {
    EXPECT_TRUE(fetch("VYX_OUT.READ_EMPTY()").empty());
    // One recorded call shows that the fetch stopped at the first empty value.
    EXPECT_EQ(select_rows("select count(*) from vyx_out.calls"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

// The catalog is asked for the reader by its name as a value, whatever
// characters the name holds.
TEST_F(server_output_pg, the_reader_is_looked_up_by_its_whole_name) {
    // The function is made in lower case and looked up as IT'S, so the match must ignore case and
    // also cope with the apostrophe. Dollar quoting keeps the quotes in the body as they are.
    run("create function vyx_out.\"it's\"() returns text language sql as $$ select "
        "'<vyx>'::text $$");
    // In the last name the apostrophes would end a quoted literal and turn the condition true if
    // the name were pasted into the query text. Compared as one value, it matches no function.
    const std::vector<std::pair<std::string, bool>> readers = {
        {"VYX_OUT.READ_LINES()", true},
        {"VYX_OUT.IT'S()", true},
        {"VYX_OUT.NOT_THERE()", false},
        {"VYX_OUT.X' OR 'A'='A", false},
    };
    for (const auto& [reader, exists] : readers)
        EXPECT_EQ(reader_function_exists(1, reader, &status_, nullptr), exists) << reader;
}

TEST_F(server_output_pg, a_missing_reader_says_why_and_adds_nothing) {
    const std::string reader = "VYX_OUT.NOT_THERE()";
    EXPECT_FALSE(reader_function_exists(1, reader, &status_, nullptr));
    EXPECT_TRUE(fetch(reader).empty());
    // The fetch itself returns nothing in either case, so the status text is what tells a failed
    // query from a reader without lines.
    EXPECT_EQ(status_.text().rfind("Query failed with: ", 0), 0u) << status_.text();
}

TEST_F(server_output_pg, create_dbms_function_stores_the_name_and_sends_lf_text) {
    prof_hdr[conns[1].profile_group].dbms_line =
        "create function <name> returns text language sql<cr>as $$ select '<vyx>'::text $$";
    const std::string before = prof_hdr[conns[1].profile_group].dbms_line;
    // The <name> mark becomes the function's name and <cr> a single line feed without a carriage
    // return, while '<vyx>' in the body stays as it is.
    EXPECT_EQ(reader_function_text(conns[1].profile_group, "A.B"),
              "create function A.B returns text language sql\nas $$ select '<vyx>'::text $$");
    // Creates the function from the template. The name is given in lower case and comes back in
    // upper case, and that form is the one stored as the dbmsfunc setting and used for later
    // fetches.
    const reader_choice chosen = choose_reader_function(1, "vyx_out.made()", true);
    EXPECT_EQ(chosen.msg, "Function VYX_OUT.MADE() created successfully");
    EXPECT_EQ(chosen.name, "VYX_OUT.MADE()");
    EXPECT_EQ(Get_Setting(app_name, "Options", "dbmsfunc", ""), "VYX_OUT.MADE()");
    EXPECT_EQ(reader_function_name(1), "VYX_OUT.MADE()");
    // The function answers '<vyx>' at every call, so that value has to end the fetch without being
    // added as a line; otherwise the fetch would not end.
    EXPECT_TRUE(fetch(chosen.name).empty());
    EXPECT_EQ(status_.text(), "");
    prof_hdr[conns[1].profile_group].dbms_line = before;
}

}  // namespace
}  // namespace vyx::test
