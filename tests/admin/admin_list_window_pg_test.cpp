// The multi-object, authorities, Generate DDL and configuration windows
// against PostgreSQL with the shipped definitions, driven as a user does:
// ticks cleared after the Run window closes, grants run and their cells
// back to normal, a script generated and saved (or kept when the file
// cannot be written), and definitions edited and generated to the profile
// folder's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <filesystem>

#include "admin/admin_config.h"
#include "admin/admin_config_window.h"
#include "admin/admin_definitions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_list_window.h"
#include "admin/admin_object_model.h"
#include "admin/generate_ddl_window.h"
#include "admin_fixture.h"
#include "admin_table_ui_fixture.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "stmttools/run_window.h"
#include "support/test_env.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Tests add the windows they create to windows and leave the deleting to TearDown. Texts sent to
// the message viewer are collected in shown, so a test can read what a user would have seen.
class adm_windows_pg : public test::admin_db_test {
  protected:
    bool start() {
        static const char* const setup[] = {"drop schema if exists adm_w2 cascade",
                                            "create schema adm_w2"};
        if (!start_pg_admin(setup)) return false;
        // The viewer captures this fixture, so TearDown has to take it out again before the
        // fixture is gone.
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
        return true;
    }
    void TearDown() override {
        // The windows work on connection 1, so they go before the schema is dropped and the base
        // class cleans up. instance(false) returns a window only if one exists, so nothing is
        // created here just to be deleted.
        for (auto& w : windows) delete w;
        if (generate_ddl_window* w = generate_ddl_window::instance(false)) delete w;
        if (run_window* log = run_window::instance(false)) delete log;
        set_msgbox_viewer(nullptr);
        if (conn_in_use(1))
            execute_direct(1, "drop schema if exists adm_w2 cascade", false, false, false);
        admin_db_test::TearDown();
    }
    // pass_of("adm_w2", "t") gives "adm_w2", "t" and "adm_w2.t". An empty name leaves the third
    // value empty too, instead of "adm_w2." with nothing after the point. Names are joined without
    // quotes, so only plain ones will do.
    static adm_pass_values pass_of(const std::string& schema, const std::string& name) {
        adm_pass_values p{};
        p[0] = schema;
        p[1] = name;
        p[2] = name.empty() ? "" : schema + "." + name;
        return p;
    }
    std::vector<std::string> shown;
    std::vector<QWidget*> windows;
};

// Three rows cover the three outcomes: a is dropped, b fails because of its view, and c is never
// sent because the filter hides it. Only a may lose its tick.
TEST_F(adm_windows_pg, multi_object_run_clears_the_ticks_of_what_ran) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    for (const char* t : {"a", "b", "c"})
        run(1, std::string("create table adm_w2.") + t + " (id int)");
    run(1, "create view adm_w2.bv as select id from adm_w2.b");
    auto* w = new admin_list_window;
    windows.push_back(w);
    ASSERT_TRUE(w->setvars(conns[1].profile_group, 1, action(1, "DB", "Tables"),
                           pass_of("adm_w2", ""), nullptr, "table", false));
    platform::grid_model& m = w->grid()->model();
    ASSERT_EQ(m.row_count(), 3);
    EXPECT_EQ(w->actions()->currentText().toStdString(), "Drop Table");
    for (int r = 1; r <= 3; ++r) adm_set_tick(m, r, true);
    // The filter hides "c": its tick does not count.
    w->filter()->setText("-c");
    EXPECT_TRUE(m.row_hidden(3));
    // The answer is queued beforehand because the question comes up inside run().
    host_.answers.push_back(msg_answer::yes);  // run what was not previewed
    w->run();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("drop table adm_w2.b"), std::string::npos) << shown.back();
    EXPECT_EQ(shown.back().find("adm_w2.c"), std::string::npos);
    // The ticks are settled only when the run has finished, so checking them before this call
    // would be too early.
    test::finish_run();
    EXPECT_FALSE(adm_row_ticked(m, 1));
    EXPECT_TRUE(adm_row_ticked(m, 2));  // its view stopped the drop
    EXPECT_TRUE(adm_row_ticked(m, 3));
    // c is still there, which shows that the hidden row was left out of the run and not merely out
    // of the displayed text.
    EXPECT_EQ(column(1,
                     "select table_name from information_schema.tables where table_schema = "
                     "'adm_w2' and table_type = 'BASE TABLE' order by 1"),
              "b|c");
}

TEST_F(adm_windows_pg, authorities_run_and_the_cells_return_to_normal) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    run(1, "create table adm_w2.t (id int)");
    run(1, "grant select, update on adm_w2.t to pg_monitor with grant option");
    auto* w = new authorities_window;
    windows.push_back(w);
    ASSERT_TRUE(w->setvars(conns[1].profile_group, 1, action(1, "table", "Grant/Revoke"),
                           pass_of("adm_w2", "t"), nullptr, "table"));
    platform::grid_widget* g = w->grid();
    ASSERT_EQ(g->model().row_count(), 1);
    EXPECT_EQ(std::string(g->model().cell(1, 2)), "G");
    // G to Y takes away only the right to pass select on; the select itself must remain, as
    // SELECT:NO below shows.
    test::edit_cell(g, 1, 2, "Y");  // select: G to Y
    test::edit_cell(g, 1, 3, "Y");  // insert: N to Y
    EXPECT_EQ(std::string(g->model().cell_style(1, 2)), "alt");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    w->run();  // as previewed: no question
    test::finish_run();
    for (int c : {2, 3}) EXPECT_EQ(std::string(g->model().cell_style(1, c)), "Normal") << c;
    // update was not edited and keeps its grant option, so unchanged cells are left alone on the
    // server as well.
    EXPECT_EQ(column(1,
                     "select privilege_type || ':' || is_grantable from "
                     "information_schema.role_table_grants where grantee = 'pg_monitor' "
                     "and table_schema = 'adm_w2' order by 1"),
              "INSERT:NO|SELECT:NO|UPDATE:YES");
    // Grant all and Revoke all cover every authority shown.
    w->set_gen_mode(2);
    std::vector<std::string> got;
    for (const auto& s : w->statements()) got.push_back(s.text);
    EXPECT_EQ(got,
              (std::vector<std::string>{"revoke select, insert on table adm_w2.t from pg_monitor",
                                        "revoke update on table adm_w2.t from pg_monitor"}));
    w->set_gen_mode(1);
    got.clear();
    for (const auto& s : w->statements()) got.push_back(s.text);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "grant select, insert on table adm_w2.t to pg_monitor",
                       "grant update on table adm_w2.t to pg_monitor with grant option"}));
    // An edited skeleton makes this window's statements.
    host_.inputs.push_back("grant <auth> on <$3> to <grantee:*>");
    w->edit_skeleton(0);
    got.clear();
    for (const auto& s : w->statements()) got.push_back(s.text);
    EXPECT_EQ(got.front(), "grant select, insert on adm_w2.t to pg_monitor");
}

TEST_F(adm_windows_pg, ddl_window_generates_and_keeps_the_script_when_it_cannot_save) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    run(1, "create table adm_w2.p (id int primary key)");
    run(1, "create table adm_w2.q (id int)");
    // This window is a single shared instance. It is not added to windows, since TearDown deletes
    // it separately and a second delete would crash.
    generate_ddl_window* w = generate_ddl_window::instance();
    w->dbnum = 1;
    w->dbgroup = conns[1].profile_group;
    w->actno = action(1, "table", "Generate DDL");
    w->creator = "adm_w2";
    w->objtype = "table";
    // The fields have to be filled before setvars(), which builds the list from them and ticks the
    // table named here.
    w->selected_name = "q";
    ASSERT_TRUE(w->setvars());
    platform::grid_model& m = w->grid()->model();
    ASSERT_EQ(m.row_count(), 2);
    EXPECT_FALSE(adm_row_ticked(m, 1));
    EXPECT_TRUE(adm_row_ticked(m, 2));  // the explorer's selection
    adm_set_tick(m, 1, true);
    w->terminator()->setCurrentText("/");
    w->option(3)->setChecked(true);
    w->generate();
    const std::string text = w->output()->toPlainText().toStdString();
    EXPECT_NE(text.find("create table adm_w2.p"), std::string::npos) << text;
    EXPECT_NE(text.find("--drop table adm_w2.q"), std::string::npos) << text;
    EXPECT_NE(text.find("\n/"), std::string::npos) << text;
    // The keyword pwd belongs to a connection string; the script's text must not carry it.
    EXPECT_EQ(text.find("pwd"), std::string::npos);

    // Old messages are cleared so that the last one can only come from the failed save.
    host_.transcript.clear();
    EXPECT_FALSE(w->save(dir_.file("no/such/folder/x.sql")));
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("The DDL could not be saved"), std::string::npos);
    // A failed save must leave the output untouched, so the user can save the same text elsewhere,
    // as the next step does.
    EXPECT_EQ(w->output()->toPlainText().toStdString(), text);
    const std::string file = dir_.file("x.sql");
    EXPECT_TRUE(w->save(file));
    EXPECT_NE(test::read_file_bytes(file).find("create table adm_w2.p"), std::string::npos);
}

TEST_F(adm_windows_pg, configuration_edits_reach_the_profile_files) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // The connection is pointed at files in the test's own folder before the window is built, so
    // generate() writes to the copy and the shipped definitions stay as they are.
    conns[1].adm_cfg_file = dir_.file("postgresql_adm.cfg");
    conns[1].usr_cfg_file = dir_.file("postgresql_adm_usr.cfg");
    std::filesystem::copy_file(std::string(std::getenv("VYX_DATA")) + "/cfg/postgresql_adm.cfg",
                               conns[1].adm_cfg_file);
    const int g = conns[1].profile_group;
    auto* w = new admin_config_window(g, 1);
    windows.push_back(w);
    platform::grid_widget* e = w->entries();
    // The entry is found by its key in column 2, so the test does not depend on its position in
    // the shipped file; 0 means it was not found.
    int relauth = 0;
    for (int r = 1; r <= e->model().row_count(); ++r)
        if (e->model().cell(r, 2) == "relauth") relauth = r;
    ASSERT_GT(relauth, 0);
    w->show_entry(relauth);
    EXPECT_EQ(std::string(w->parms()->model().cell(1, 15)), "auth-user");
    EXPECT_GT(w->queries()->model().row_count(), 40);
    host_.transcript.clear();
    // A key with a semicolon is refused: the message names the old key, and the cell goes back to
    // it.
    test::edit_cell(e, relauth, 2, "rel;auth");
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("(relauth)"), std::string::npos) << messages().back();
    EXPECT_EQ(std::string(e->model().cell(relauth, 2)), "relauth");
    // A parameter edit rewrites its line.
    test::edit_cell(w->parms(), 2, 11, "Read rows");
    // Row 2 of the parameter grid is parms[1], which counts from 0. Its line is the number of the
    // text line that defines it, valid both in the lines grid and in adm_entry.
    const int line = adm_config_object_of(g, 1, relauth).parms[1].line;
    EXPECT_EQ(std::string(w->lines()->model().cell(line, 2)), "(n=Select,desc=Read rows,stype=a)");
    // An empty result means the files were written.
    EXPECT_EQ(w->generate(), "");
    EXPECT_NE(test::read_file_bytes(conns[1].adm_cfg_file).find("(n=Select,desc=Read rows"),
              std::string::npos);
    // After reloading, the definitions come from the files again, so finding the edited line shows
    // that it was both written and read back correctly.
    w->reload();
    EXPECT_EQ(adm_entry(g, relauth).line(line), "(n=Select,desc=Read rows,stype=a)");
}

}  // namespace
}  // namespace vyx
