// The Run Procedure, Explain Plan and DBMS Output windows offscreen on
// PostgreSQL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "connect/connect_hooks.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/settings.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "proc_window_fixture.h"
#include "proctools/explain_plan_window.h"
#include "proctools/output_function_dialog.h"
#include "proctools/proc_run.h"
#include "proctools/proctools_ui.h"
#include "proctools/run_procedure_window.h"
#include "proctools/server_output_window.h"
#include "server_output_objects.h"
#include "sqlwin/procedure_history_window.h"
#include "support/run_keys_case.h"
#include "support/test_env.h"
#include "window_kit/win_positions.h"

namespace vyx::test {

void proc_window_test::SetUp() {
    sqlwin_test::SetUp();
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on(cs, "pgtest");
    install_windows();
    schema_ = "public";
    run("create or replace function vyx_pp(a varchar(20), inout b integer) "
        "language sql as 'select b + length(a)'");
}

void proc_window_test::TearDown() {
    if (!IsSkipped()) run("drop function if exists vyx_pp(varchar, integer)");
    close_proc_window();
    sqlwin_test::TearDown();
}

namespace {

class windows_pg : public proc_window_test {
  protected:
    // The Run Procedure window as the explorer opens it on public.name.
    static run_procedure_window* open_proc(const std::string& name) {
        run_proc_request r;
        r.dbnum = 1;
        r.schema = "public";
        r.name = name;
        open_run_procedure(r);
        return run_procedure_window::instance(false);
    }
    template <typename T>
    static void on_modal(std::function<void(T*)> fn) {
        QTimer::singleShot(0, [fn] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) fn(d);
        });
    }
};

TEST_F(windows_pg, run_procedure_runs_checks_and_retrieves) {
    run_proc_request r;
    r.dbnum = 1;
    r.schema = "public";
    r.name = "vyx_pp";
    r.proc_names = [] { return std::vector<std::string>{"vyx_pp ", "other"}; };
    open_run_procedure(r);
    run_procedure_window* w = run_procedure_window::instance(false);
    ASSERT_NE(w, nullptr);
    platform::grid_model& g = w->sgparms->model();
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(std::string(g.cell(1, 2)), "(null)");
    EXPECT_EQ(std::string(g.cell(2, 4)), "INOUT");

    g.set_cell(1, 2, "ab|c");
    g.set_cell(2, 2, "5");
    w->run_click();
    EXPECT_EQ(std::string(g.cell(2, 2)), "9");
    EXPECT_TRUE(w->status().ends_with(" secs)")) << w->status();

    // OUT greys and empties the value; IN makes it editable again.
    g.set_cell(2, 4, "OUT");
    emit w->sgparms->after_edit(2, 4);
    EXPECT_TRUE(g.cell_read_only(2, 2));
    EXPECT_EQ(std::string(g.cell_style(2, 2)), "out");
    EXPECT_EQ(std::string(g.cell(2, 2)), "");
    g.set_cell(2, 4, "INOUT");
    emit w->sgparms->after_edit(2, 4);
    EXPECT_FALSE(g.cell_read_only(2, 2));

    // Letters in a number turn the cell red.
    g.set_cell(2, 2, "abc");
    emit w->sgparms->after_edit(2, 2);
    EXPECT_EQ(std::string(g.cell_style(2, 2)), "err");
    EXPECT_NE(w->status().find(". Warning: value is not numeric"), std::string::npos);

    // A name the catalog does not know says so and keeps the grid.
    host_.inputs.push_back(std::string("public.no_such_proc"));
    w->enter_name();
    EXPECT_NE(w->status().find("was not found"), std::string::npos) << w->status();
    EXPECT_EQ(g.row_count(), 2);
    EXPECT_EQ(std::string(g.cell(1, 1)), "a");

    w->txtfilter->setText("zzz");
    w->go_click();
    EXPECT_EQ(w->lstproc->count(), 0);
    EXPECT_TRUE(w->status().ends_with("No procedures")) << w->status();

    // Retrieving the run from the history fills the grid.
    g.set_cell(1, 2, "(null)");
    on_modal<procedure_history_window>([](procedure_history_window* d) {
        d->sghist->model().set_current(1, 1);
        emit d->sghist->row_col_change(0, 0);
        d->comret->click();
    });
    w->history_click();
    EXPECT_EQ(std::string(g.cell(1, 2)), "ab|c");

    // A profile reload forgets the remembered parameters.
    EXPECT_FALSE(proc_cache.name.empty());
    conn_hooks().profile_cleared(conns[1].profile_group);
    EXPECT_TRUE(proc_cache.name.empty());
}

// A run like the window's last one is recorded again only when its result
// differs; moving through the history without retrieving a run changes
// nothing of that (a run like the row last looked at went unrecorded).
TEST_F(windows_pg, browsing_the_history_leaves_the_windows_last_run) {
    prochist_file = dir_.file("prochist.txt");
    run_procedure_window* w = open_proc("vyx_pp");
    ASSERT_NE(w, nullptr);
    platform::grid_model& g = w->sgparms->model();
    const auto run_with = [&](const std::string& a) {
        g.set_cell(1, 2, a);
        g.set_cell(2, 2, "5");
        w->run_click();
    };
    const auto records = [] {
        platform::grid_model h;
        history_read_proc(prochist_file, h, 1);
        return h.row_count();
    };
    run_with("ab");
    run_with("cd");
    ASSERT_EQ(records(), 2);
    // The first run's row is looked at, then the window closed.
    on_modal<procedure_history_window>([](procedure_history_window* d) {
        d->sghist->model().set_current(2, 1);
        emit d->sghist->row_col_change(0, 0);
        d->reject();
    });
    w->history_click();
    run_with("ab");
    EXPECT_EQ(records(), 3);
    run_with("ab");
    EXPECT_EQ(records(), 3) << "the same run with the same result again";
}

// Keys as the user types them: into the open cell editor, else the grid.
void type_keys(platform::grid_widget* grid, const QString& text) {
    for (QChar ch : text) {
        QWidget* to = QApplication::focusWidget();
        if (!to || !grid->isAncestorOf(to)) to = grid->table();
        QTest::keyClicks(to, QString(ch));
    }
    QApplication::processEvents();
}

void press(platform::grid_widget* grid, Qt::Key key) {
    QWidget* to = QApplication::focusWidget();
    if (!to || !grid->isAncestorOf(to)) to = grid->table();
    QTest::keyClick(to, key);
    QApplication::processEvents();  // Enter ends an edit through a posted call
}

TEST_F(windows_pg, run_procedure_opens_in_its_place_and_takes_typed_values) {
    run_procedure_window* w = open_proc("vyx_pp");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(host_.messages().empty()) << testing::PrintToString(host_.messages());
    EXPECT_EQ(win_positions[23].key, "proc");
    EXPECT_EQ(win_positions[23].mode, 3);

    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    platform::grid_model& g = w->sgparms->model();
    g.set_current(1, 2);
    w->sgparms->apply_appearance();
    w->sgparms->table()->setFocus();
    type_keys(w->sgparms, "abc");
    press(w->sgparms, Qt::Key_Tab);
    EXPECT_EQ(std::string(g.cell(1, 2)), "abc");
    g.set_current(2, 2);
    w->sgparms->apply_appearance();
    type_keys(w->sgparms, "7");
    press(w->sgparms, Qt::Key_Return);
    EXPECT_EQ(std::string(g.cell(2, 2)), "7");
    w->run_click();
    EXPECT_EQ(std::string(g.cell(2, 2)), "10");

    w->close();
    EXPECT_TRUE(host_.messages().empty()) << testing::PrintToString(host_.messages());
    EXPECT_TRUE(win_positions[23].changed);
}

// A call statement run in a SQL window between two runs leaves the Run
// Procedure window's results named for its own procedure.
TEST_F(windows_pg, run_procedure_results_keep_their_title_beside_a_sql_window_call) {
    run("create or replace function vyx_rows(n integer) returns table(v integer) "
        "language sql as 'select generate_series(1, n)'");
    run_procedure_window* w = open_proc("vyx_rows");
    ASSERT_NE(w, nullptr);
    w->sgparms->model().set_cell(1, 2, "3");
    w->run_click();
    ASSERT_EQ(window_.results, 1) << w->status();
    const std::string title = window_.last.name;
    EXPECT_EQ(title.rfind("Run Procedure ", 0), 0u) << title;
    EXPECT_NE(title.find("vyx_rows"), std::string::npos) << title;

    const sql_call other = user_call("{call vyx_pp('ab', 1)}");
    ASSERT_TRUE(other.ok) << other.msg;
    EXPECT_NE(window_.last.name.find("vyx_pp"), std::string::npos) << window_.last.name;

    w->run_click();
    ASSERT_EQ(window_.results, 3) << w->status();
    EXPECT_EQ(window_.last.name, title);
    run("drop function vyx_rows(integer)");
}

TEST_F(windows_pg, explain_plan_with_a_profile_of_plan_queries) {
    const int group = conns[1].profile_group;
    const prof_header kept_hdr = prof_hdr[group];
    const auto kept_queries = prof_queries[group];
    auto query = [group](int n, const std::string& sql, const std::string& title) {
        prof_queries[group][static_cast<std::size_t>(n)].sql = sql;
        prof_queries[group][static_cast<std::size_t>(n)].kind = "Z";
        prof_queries[group][static_cast<std::size_t>(n)].title = title;
    };
    query(190, "select 'p2' union all select 'p1' order by 1 desc", "list");
    query(191, "select 1234.5 where ? = 'p2'", "cost");
    // A plan step longer than the grid is wide, as PostgreSQL writes them.
    query(192,
          "select repeat('Hash Join  (cost=0.00..22.70 rows=1270 width=36) ', 12) as step, "
          "10 as est_rows, ? as plan",
          "Steps");
    prof_hdr[group].explainlist_query = 190;
    prof_hdr[group].explaincost_query = 191;
    prof_hdr[group].explain_query_count = 1;
    prof_hdr[group].explain_queries[1] = 192;
    {
        explain_plan_window w(1);
        ASSERT_EQ(w.cmbexpl->count(), 2);
        EXPECT_EQ(w.current_id(), "p2");
        EXPECT_EQ(w.txtcost->text().toStdString(), "1,234.50");
        EXPECT_TRUE(w.cmbq->isHidden());
        const platform::grid_model& plan = w.sgex->model();
        ASSERT_EQ(plan.row_count(), 1);
        EXPECT_EQ(std::string(plan.cell(1, 3)), "p2");
        // The long step wraps within the grid's width (at least 200 pixels);
        // the short ones fit.
        EXPECT_TRUE(plan.column(1).word_wrap);
        EXPECT_LE(
            plan.column(1).width,
            platform::px_to_twips(w.sgex, std::max(200, w.sgex->table()->viewport()->width())));
        EXPECT_FALSE(plan.column(2).word_wrap);
        const platform::grid_model& det = w.sgdet->model();
        ASSERT_EQ(det.row_count(), 3);
        EXPECT_EQ(std::string(det.cell(2, 1)), "est_rows");
        EXPECT_EQ(std::string(det.cell(2, 2)), "10");
        w.cmbexpl->setCurrentIndex(1);
        EXPECT_EQ(w.txtcost->text().toStdString(), "");
        EXPECT_EQ(std::string(plan.cell(1, 3)), "p1");
    }
    // While the plans are read, Esc, the close box, OK and File > Close
    // stop the read and the window stays; with no read OK closes it.
    {
        explain_plan_window w(1);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        expect_esc_and_the_close_box_stop_the_run(&w, w.comabort, w.cmbexpl,
                                                  {click_on(w.comok), choose_item(&w, "&Close")});
    }
    prof_hdr[group] = kept_hdr;
    prof_queries[group] = kept_queries;
}

class oraout_pg : public windows_pg {
  protected:
    void SetUp() override {
        windows_pg::SetUp();
        if (IsSkipped()) return;
        make_server_output_objects([this](const std::string& sql) { run(sql); });
    }
    void TearDown() override {
        if (!IsSkipped()) drop_server_output_objects([this](const std::string& sql) { run(sql); });
        windows_pg::TearDown();
    }
};

TEST_F(oraout_pg, lines_are_listed_and_a_missing_reader_is_reported_quietly) {
    Save_Setting(app_name, "Options", "dbmsfunc", "vyx_out.read_lines()");
    run("insert into vyx_out.pending(txt) values ('first'), ('second')");
    auto* w = new server_output_window();
    w->setvars(1);
    EXPECT_EQ(w->windowTitle().toStdString(), "DBMS Output - pgtest");
    const platform::grid_model& g = w->sg->model();
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(std::string(g.cell(2, 2)), "second");
    w->set_interval("45");
    EXPECT_EQ(w->steps().tick_secs, 22);
    EXPECT_EQ(w->Timer1->interval(), 22000);
    delete w;

    // The reader is missing: the dialog comes, Cancel, and each fetch
    // says why in the status bar without a message box.
    Save_Setting(app_name, "Options", "dbmsfunc", "vyx_out.gone()");
    bool asked = false;
    on_modal<output_function_dialog>([&asked](output_function_dialog* d) {
        asked = true;
        d->comcan->click();
    });
    w = new server_output_window();
    const std::size_t boxes = host_.messages().size();
    w->setvars(1);
    EXPECT_TRUE(asked);
    w->get_data();
    EXPECT_EQ(w->sg->model().row_count(), 0);
    EXPECT_EQ(w->status().rfind("Query failed with: ", 0), 0u) << w->status();
    EXPECT_EQ(host_.messages().size(), boxes);
    delete w;
}

// Each DBMS Output window reads through its own reader function: a second
// window, on another database where the reader is missing, whose Create
// DBMS Function dialog makes another one, leaves the first window reading
// its lines through its own.
TEST_F(oraout_pg, each_window_reads_through_its_own_reader_function) {
    run("drop database if exists vyx_out_b with (force)");
    run("create database vyx_out_b");
    std::string other = pg_connection_string();
    other.replace(other.find("Database=vyxtest"), 16, "Database=vyx_out_b");
    sign_on(other, "pgother", 2);
    make_server_output_objects([this](const std::string& sql) { run(sql, 2); });
    run("drop function vyx_out.read_lines()", 2);
    const int group = conns[2].profile_group;
    const std::string kept_line = prof_hdr[group].dbms_line;
    prof_hdr[group].dbms_line =
        "create function <name> returns text language sql as $$ with d as (delete from "
        "vyx_out.pending returning id, txt) select coalesce(string_agg(txt, '<vyx>' order by id) "
        "|| '<vyx>', '<vyx>') from d $$";
    Save_Setting(app_name, "Options", "dbmsfunc", "vyx_out.read_lines()");
    run("insert into vyx_out.pending(txt) values ('a0')");
    run("insert into vyx_out.pending(txt) values ('b0')", 2);
    const auto lines = [](const server_output_window* w) {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= w->sg->model().row_count(); ++r)
            out.emplace_back(w->sg->model().cell(r, 2));
        return out;
    };
    auto* first = new server_output_window();
    first->setvars(1);
    bool asked = false;
    on_modal<output_function_dialog>([&asked](output_function_dialog* d) {
        asked = true;
        d->txtfunc->setText("vyx_out.read_b()");
        d->comok->click();
    });
    auto* second = new server_output_window();
    second->setvars(2);
    EXPECT_TRUE(asked);
    run("insert into vyx_out.pending(txt) values ('a1')");
    run("insert into vyx_out.pending(txt) values ('b1')", 2);
    first->get_data();
    second->get_data();
    EXPECT_EQ(lines(first), (std::vector<std::string>{"a0", "a1"})) << first->status();
    EXPECT_EQ(lines(second), (std::vector<std::string>{"b0", "b1"})) << second->status();
    delete first;
    delete second;
    prof_hdr[group].dbms_line = kept_line;
    drop_server_output_objects([this](const std::string& sql) { run(sql, 2); });
    run("drop database vyx_out_b with (force)");
}

}  // namespace
}  // namespace vyx::test
