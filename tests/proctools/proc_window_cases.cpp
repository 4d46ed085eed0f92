// Cases of the Run Procedure window that every DBMS with procedures runs
// (proc_window_fixture.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/exec_hooks.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "proc_window_fixture.h"
#include "proctools/proc_run.h"
#include "proctools/proctools_ui.h"
#include "proctools/run_procedure_window.h"
#include "script/services.h"

namespace vyx::test {

void proc_window_test::install_windows() {
    install_script_services();
    register_proctools_windows();
    exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                  const std::string&) -> data_window* { return &window_; };
    clear_proc_cache();
}

void proc_window_test::close_proc_window() {
    if (run_procedure_window* w = run_procedure_window::instance(false)) delete w;
}

run_procedure_window* proc_window_test::open_proc() {
    run_proc_request r;
    r.dbnum = 1;
    r.schema = schema_;
    r.name = "vyx_pp";
    open_run_procedure(r);
    return run_procedure_window::instance(false);
}

namespace {

// Statements a SQL window runs between the Run Procedure window's lookup
// and its Run (parameter presets of other types, more markers than the
// lists held) leave the window's parameters as its own procedure has them:
// the value checks and the run go by the procedure's types.
TEST_F(proc_window_test, run_procedure_keeps_its_parameters_beside_a_sql_window_statement) {
    std::string many = "select 1";
    for (int i = 1; i <= 40; ++i) many += ", ?";
    const std::vector<std::string> cases = {
        "--vyx parms,parmno=1,value=7,dtype=integer\r\n"
        "--vyx parms,parmno=2,value=x,dtype=\"varchar(1)\"\r\n"
        "select ?, ?",
        many,
    };
    exec_hooks().parms_dialog = [](const parms_request& asked) {
        parms_reply reply{parms_answer::run, asked.rows};
        for (parm_row& row : reply.rows) row.value = "1";
        return reply;
    };
    for (const std::string& other : cases) {
        SCOPED_TRACE(other.substr(0, 40));
        run_procedure_window* w = open_proc();
        ASSERT_NE(w, nullptr);
        platform::grid_model& g = w->sgparms->model();
        ASSERT_EQ(g.row_count(), 2);

        sql_window* s = open(other);
        s->run_command();
        ASSERT_EQ(grid(s).size(), 1u) << status(s);

        // a is a text, b an integer: each value is checked as such.
        struct typed_case {
            std::int32_t row;
            const char* text;
            const char* style;
            const char* warning;
        };
        for (const typed_case& t :
             {typed_case{1, "ab|c", "Normal", ""}, typed_case{2, "abc", "err", "not numeric"},
              typed_case{2, "15", "Normal", ""}}) {
            g.set_cell(t.row, 2, t.text);
            emit w->sgparms->after_edit(t.row, 2);
            EXPECT_EQ(std::string(g.cell_style(t.row, 2)), t.style) << t.text;
            if (*t.warning)
                EXPECT_NE(w->status().find(t.warning), std::string::npos) << w->status();
            else
                EXPECT_EQ(w->status().find("Warning"), std::string::npos) << w->status();
        }
        g.set_cell(1, 2, "ab|c");
        w->run_click();
        EXPECT_EQ(std::string(g.cell(2, 2)), "19") << w->status();
        delete w;
    }
}

}  // namespace
}  // namespace vyx::test
