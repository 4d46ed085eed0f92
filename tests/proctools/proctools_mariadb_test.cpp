// Run Procedure on MariaDB through the shipped profile: procedures take the
// call escape, functions (which no call syntax reaches) are selected and
// show their value as the return value.
#include <gtest/gtest.h>

#include <string>

#include "app/wiring.h"
#include "core/host.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/stmt_parms.h"
#include "exec_fixture.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "proctools/proc_run.h"
#include "script/services.h"

namespace vyx::test {
namespace {

class proc_mariadb : public exec_test {
  protected:
    void SetUp() override {
        exec_test::SetUp();
        VYX_REQUIRE_MARIADB(cs);
        sign_on(cs, "mariadbtest");
        install_engine_services();
        install_script_services();
        exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                      const std::string&) -> data_window* { return &window_; };
        clear_proc_cache();
        drop_all();
        run("create table vyx_credit (id integer primary key, amt decimal(10,2))");
        run("insert into vyx_credit values (1, 10)");
        run("create procedure vyx_bump_out(p_id integer, inout p_new decimal(10,2)) begin "
            "update vyx_credit set amt = amt + p_new where id = p_id; "
            "select amt into p_new from vyx_credit where id = p_id; end");
        run("create function vyx_add(a integer, b integer) returns integer return a + b");
        run("create function vyx_slow_add(a integer, b integer) returns integer begin "
            "do sleep(0.2); return a + b; end");
    }
    void TearDown() override {
        if (!IsSkipped()) drop_all();
        exec_test::TearDown();
    }
    void drop_all() {
        run("drop procedure if exists vyx_bump_out");
        run("drop function if exists vyx_add");
        run("drop function if exists vyx_slow_add");
        run("drop table if exists vyx_credit");
    }
    // The last recorded run, as the Run Procedure window keeps it.
    prochist_entry last_run;
};

TEST_F(proc_mariadb, a_procedure_runs_through_the_call_escape_with_its_inout_value) {
    // The explorer passes the database where other DBMSs have a schema.
    for (const std::string& schema : {std::string("vyxtest"), std::string()}) {
        proc_info info = get_proc_info(1, schema, "vyx_bump_out", &status_, nullptr);
        ASSERT_EQ(info.err, "");
        ASSERT_EQ(info.parms.size(), 3u) << schema;
        EXPECT_FALSE(info.call.has_return);
        EXPECT_TRUE(proc_call_text(info.call, parm_count(info.parms)).starts_with("{ call "))
            << proc_call_text(info.call, parm_count(info.parms));
        info.parms[1].value = "1";
        info.parms[2].value = "2.5";
        const std::string shown = run_procedure(info.call, 1, schema, "vyx_bump_out", info.parms,
                                                last_run, &status_, nullptr);
        // MariaDB hands the output values back as a result set too.
        EXPECT_NE(shown.find("Procedure executed OK"), std::string::npos) << shown;
        EXPECT_EQ(info.parms[2].value, schema.empty() ? "15.00" : "12.50");
    }
}

TEST_F(proc_mariadb, a_function_is_selected_and_shows_its_return_value) {
    proc_info info = get_proc_info(1, "vyxtest", "vyx_add", &status_, nullptr);
    ASSERT_EQ(info.err, "");
    ASSERT_EQ(info.parms.size(), 4u);
    // The value comes after the arguments.
    EXPECT_EQ(info.parms[1].name, "a");
    EXPECT_EQ(proc_parm_type_name(info.parms[3].io_type), "RC");
    EXPECT_EQ(proc_call_text(info.call, parm_count(info.parms)), "SELECT vyxtest.vyx_add (?,?)");
    info.parms[1].value = "2";
    info.parms[2].value = "40";
    const std::string shown =
        run_procedure(info.call, 1, "vyxtest", "vyx_add", info.parms, last_run, &status_, nullptr);
    EXPECT_TRUE(shown.starts_with("Procedure executed OK")) << shown;
    EXPECT_EQ(info.parms[3].value, "42");

    const std::string script =
        gen_proc_script(1, info.call, {{"1", "IN"}, {"2", "IN"}, {"", "RC"}}, info.parms);
    EXPECT_TRUE(script.ends_with("\r\nSELECT vyxtest.vyx_add (?,?)")) << script;
    EXPECT_EQ(script.find("parmno=3"), std::string::npos) << script;
}

// A run is judged by its own outcome: another window's command refused
// while the function runs (a second window's Execute, a statement run at
// once) leaves the run its value and its "Procedure executed OK".
TEST_F(proc_mariadb, a_run_keeps_its_outcome_while_another_window_is_refused) {
    for (const meanwhile_command& c : refused_meanwhile_commands()) {
        proc_info info = get_proc_info(1, "vyxtest", "vyx_slow_add", &status_, nullptr);
        ASSERT_EQ(info.err, "") << c.command;
        ASSERT_EQ(info.parms.size(), 4u) << c.command;
        info.parms[1].value = "2";
        info.parms[2].value = "40";
        std::string refused;
        options_window_host h;
        h.after_rows = 0;
        h.change = [&] { refused = c.run(); };
        std::string shown;
        {
            scoped_host installed(h);
            shown = run_procedure(info.call, 1, "vyxtest", "vyx_slow_add", info.parms, last_run,
                                  &status_, nullptr);
        }
        EXPECT_TRUE(h.changed) << c.command;
        EXPECT_EQ(refused, query_in_process) << c.command;
        EXPECT_TRUE(shown.starts_with("Procedure executed OK")) << c.command << ": " << shown;
        EXPECT_EQ(info.parms[3].value, "42") << c.command;
    }
}

}  // namespace
}  // namespace vyx::test
