// The main window's services that scripts call inside the interactive
// program: the connection lists of the SQL windows follow CONNECT and
// DISCONNECT, and a script past its STARTUP directive runs its statements
// in a SQL window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "connect/conn_trace.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_ui.h"
#include "datawin/layout_files.h"
#include "exec/exec_hooks.h"
#include "options/options_window.h"
#include "platform/grid_model.h"
#include "platform/grid_types.h"
#include "platform/grid_widget.h"
#include "script/script_hooks.h"
#include "script_window_fixture.h"
#include "shell/main_window.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {
namespace {

// A CONNECT or DISCONNECT run in a SQL window left the connection lists of
// the open SQL windows as they were.
TEST_F(script_window_services, connect_and_disconnect_directives_update_every_connection_list) {
    sign_on_sqlite(1);
    sql_window* a = open("");
    sql_window* b = open("");
    EXPECT_EQ(listed(b), std::vector<std::string>{"lite1"});
    a->setvars("--vyx connect,conn=Driver=SQLite3;Database=" + dir_.file("two.db"), 1, "", "", "",
               "", "", false, true);
    a->run_command();
    ASSERT_TRUE(conn_in_use(2)) << status(a);
    const std::string second = conns[2].conn_name;
    for (sql_window* w : {a, b}) EXPECT_EQ(listed(w), (std::vector<std::string>{"lite1", second}));
    a->setvars("--vyx disconnect,dbs=" + second, 1, "", "", "", "", "", false, true);
    a->run_command();
    EXPECT_FALSE(conn_in_use(2));
    for (sql_window* w : {a, b}) EXPECT_EQ(listed(w), std::vector<std::string>{"lite1"});
}

// An EXPORT run in a SQL window sends the results of the statements after
// it in that run to its file, and no others: a later run, with another
// directive before its statement, writes no file.
TEST_F(script_window_services, an_export_directive_steers_only_its_own_run) {
    sign_on_sqlite(1);
    run("create table t (id integer)");
    run("insert into t values (1), (2)");
    const std::string file = dir_.file("ids.csv");
    sql_window* w = open("");
    for (const char* directive : {"--vyx export,file=", "--vyx queryinfo,file="}) {
        SCOPED_TRACE(directive);
        std::filesystem::remove(file);
        w->setvars(directive + file + ",prompt=no\nselect id from t order by id;", 1, "", "", "",
                   "", "", false, true);
        w->run_command();
        const bool exported = directive == std::string("--vyx export,file=");
        EXPECT_EQ(std::filesystem::exists(file), exported) << status(w);
        if (exported) {
            EXPECT_EQ(read_file_bytes(file), "id\r\n1\r\n2\r\n");
        }
        EXPECT_EQ(status(w).find("written to") != std::string::npos, exported) << status(w);
    }
}

TEST_F(script_window_services, statements_after_startup_run_in_a_sql_window) {
    ASSERT_TRUE(setup_demo_database(false));
    script_hooks().start_interactive = [] {};
    const std::vector<std::string> lines = run_script(
        "--vyx connect,dbs=VYXDemo\n--vyx startup,mode=online\n"
        "select count(*) from customers;\n");
    EXPECT_FALSE(batch_mode);
    const std::vector<sql_window*> windows = sql_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(grid(windows[0]), (std::vector<std::vector<std::string>>{{"240"}}));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Running : select count(*) from customers");
    // The window's result text; its status bar adds the time taken.
    EXPECT_EQ(lines[lines.size() - 2], "Finished: 1 row displayed");
    EXPECT_EQ(status(windows[0]).rfind("1 row displayed (", 0), 0u) << status(windows[0]);
}

// While a script's statements run in the interactive program after its
// STARTUP directive, the windows the user opens follow the user's own
// options and the user's settings file keeps them; the run's choices (each
// result in a locked Data Display window of its own, no grid in the SQL
// window) hold for the script's statements alone. The run had put its
// choices into the options themselves for as long as it ran: a SQL window
// the user opened had no grid, the Options window's OK stored "Always open
// a new Data window" on, and a view change in a SQL window stored "Data
// Grid" off in the settings file.
TEST_F(script_window_services, the_users_windows_and_settings_keep_the_users_options_meanwhile) {
    ASSERT_TRUE(setup_demo_database(false));
    register_data_windows();
    // The program's folders, as its start makes them, in the test's folder.
    ini_dir = dir_.file("cfg");
    Save_Setting(app_name, "Options", "IniDir", ini_dir);
    for (const std::string& d : {def_dir, ini_dir, query_dir, hist_dir}) make_directory(d);
    // The user's options: no new Data window for each result, the rows in
    // the SQL window's own grid.
    new_data_window = false;
    sqlwin_data_grid = true;
    Save_Setting(app_name, "Options", "List1", encode_options());
    Save_Setting(app_name, "Options", "sqlopt", sql_view_text());
    const std::string list1 = Get_Setting(app_name, "Options", "List1", "");
    std::string sqlopt = Get_Setting(app_name, "Options", "sqlopt", "");
    bool user_window_grid = false;
    script_hooks().start_interactive = [this, &user_window_grid] {
        // The user, as the script goes on: New SQL Window, Line Numbers on
        // there, the window closed, then OK in the Options window.
        exec_hooks().open_sql_window(0, "");
        sql_window* mine = sql_windows().back();
        user_window_grid = mine->sgsql->isVisibleTo(mine);
        mine->toggle_line_numbers();
        mine->close();
        options_window options("", 0);
        ASSERT_TRUE(options.comsave()) << ::testing::PrintToString(host_.messages());
    };
    run_script(
        "--vyx connect,dbs=VYXDemo\n--vyx startup,mode=online\nselect count(*) from customers;\n");
    EXPECT_FALSE(batch_mode);
    EXPECT_TRUE(user_window_grid);
    // The script's statement: its rows in a locked Data Display window, none
    // in the grid of the SQL window it ran in.
    const std::vector<sql_window*> scripts = sql_windows();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_FALSE(scripts[0]->sgsql->isVisibleTo(scripts[0]));
    std::vector<data_display_window*> results;
    for (QWidget* f : loaded_forms())
        if (auto* d = dynamic_cast<data_display_window*>(f)) results.push_back(d);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->grid().cell(1, 1), "240");
    EXPECT_TRUE(results[0]->data_display_window_locked());
    // The user's options, in the session and in the settings file; Line
    // Numbers is the user's own change.
    EXPECT_FALSE(new_data_window);
    EXPECT_TRUE(sqlwin_data_grid);
    EXPECT_EQ(Get_Setting(app_name, "Options", "List1", ""), list1);
    sqlopt[2] = 'Y';
    EXPECT_EQ(Get_Setting(app_name, "Options", "sqlopt", ""), sqlopt);
}

// A SQL window's export after a script that left batch mode is the
// window's own: to the file the script's export wrote it replaces the
// file, and its message counts its own rows. The window's export had
// continued the script's exports, appending to the script's file and
// counting the script's rows in its message.
TEST_F(script_window_services, a_window_export_after_a_script_starts_its_own_sequence) {
    ASSERT_TRUE(setup_demo_database(false));
    script_hooks().start_interactive = [] {};
    const std::string file = dir_.file("customers.csv");
    const std::string directive =
        "--vyx export,file=" + file + ",type=csv,header=no,filemode=replace,prompt=yes\n";
    // The script's last statement runs in the SQL window the user goes on in.
    run_script("--vyx connect,dbs=VYXDemo\n" + directive +
               "select customer_id from customers where customer_id <= 2 order by 1;\n"
               "--vyx startup,mode=online\nselect count(*) from customers;\n");
    EXPECT_FALSE(batch_mode);
    ASSERT_EQ(read_file_bytes(file), "1\r\n2\r\n");
    const std::vector<sql_window*> windows = sql_windows();
    ASSERT_EQ(windows.size(), 1u);
    sql_window* w = windows[0];
    w->setvars(directive + "select customer_id from customers where customer_id = 3;",
               w->sql_window_dbnum, "", "", "", "", "", false, true);
    host_.transcript.clear();
    w->run_command();
    EXPECT_EQ(read_file_bytes(file), "3\r\n") << status(w);
    EXPECT_EQ(host_.messages(), std::vector<std::string>{"1 row of data written to " + file +
                                                         ".\r\nDo you wish to view a sample of "
                                                         "the file?"});
}

// A SQL window opened as New SQL Window opens one, inside the main window
// (which deletes it with the test's other windows).
sql_window* open_in_main_window(int dbnum) {
    std::vector<sql_window*> before;
    for (QWidget* f : loaded_forms())
        if (auto* w = dynamic_cast<sql_window*>(f)) before.push_back(w);
    exec_hooks().open_sql_window(dbnum, "");
    for (QWidget* f : loaded_forms())
        if (auto* w = dynamic_cast<sql_window*>(f);
            w && std::find(before.begin(), before.end(), w) == before.end()) {
            w->setProperty("from_script", true);
            return w;
        }
    return nullptr;
}

// The result windows on screen, each with the SQL window its rows came from.
std::vector<data_display_window*> result_windows_of(QWidget* sql) {
    std::vector<data_display_window*> found;
    for (QWidget* f : loaded_forms())
        if (auto* d = dynamic_cast<data_display_window*>(f);
            d && d->data_display_window_sql_window() == sql)
            found.push_back(d);
    return found;
}

// A grid layout file for a result of one column, id.
std::string write_id_layout(const std::string& path) {
    platform::grid_model g;
    g.set_col_count(1);
    g.edit_column(1).caption = "id";
    return save_layout_file(g, path);
}

// A LAYOUT run in one SQL window shapes the next result window of that
// window alone: a statement another window runs meanwhile, or after a
// script whose LAYOUT no statement took, opens its result without it. The
// layout had waited in one place for whichever SQL window ran a statement
// next.
TEST_F(script_window_services, a_layout_directive_shapes_only_its_own_runs_next_result) {
    sign_on_sqlite(1);
    register_data_windows();
    run("create table t (id integer)");
    run("insert into t values (1)");
    const std::string layout = dir_.file("ids.layout");
    ASSERT_EQ(write_id_layout(layout), "");
    // The script ends in the interactive program with its LAYOUT untaken.
    script_hooks().start_interactive = [] {};
    run_script("--vyx layout,file=" + layout + "\n--vyx startup,mode=online\n");
    EXPECT_FALSE(batch_mode);
    sql_window* a = open_in_main_window(1);
    sql_window* b = open_in_main_window(1);
    sql_window* c = open_in_main_window(1);
    ASSERT_TRUE(a && b && c);
    for (sql_window* w : {a, b, c}) w->show_data_grid = false;
    const auto run_in = [](sql_window* w, const std::string& text) {
        w->setvars(text, 1, "", "", "", "", "", false, true);
        w->run_command();
    };
    run_in(c, "select id from t");
    run_in(a, "--vyx layout,file=" + layout);
    run_in(b, "select id from t");
    run_in(a, "select id from t");
    const struct {
        const char* window;
        sql_window* w;
        bool layout;
    } cases[] = {
        {"after the script", c, false}, {"the other window", b, false}, {"its own", a, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.window);
        const std::vector<data_display_window*> results = result_windows_of(k.w);
        ASSERT_EQ(results.size(), 1u) << status(k.w);
        EXPECT_EQ(results[0]->grid().cell(1, 1), "1");
        EXPECT_EQ(results[0]->layout_applied, k.layout);
        EXPECT_EQ(results[0]->layout_file == layout, k.layout) << results[0]->layout_file;
    }
}

// A script's LAYOUT shapes the result window of its next statement, run in
// a SQL window after STARTUP.
TEST_F(script_window_services, a_scripts_layout_shapes_its_next_statements_result) {
    ASSERT_TRUE(setup_demo_database(false));
    register_data_windows();
    const std::string layout = dir_.file("ids.layout");
    ASSERT_EQ(write_id_layout(layout), "");
    script_hooks().start_interactive = [] {};
    run_script("--vyx connect,dbs=VYXDemo\n--vyx startup,mode=online\n--vyx layout,file=" + layout +
               "\nselect customer_id as id from customers where customer_id = 1;\n");
    const std::vector<sql_window*> windows = sql_windows();
    ASSERT_EQ(windows.size(), 1u);
    const std::vector<data_display_window*> results = result_windows_of(windows[0]);
    ASSERT_EQ(results.size(), 1u) << status(windows[0]);
    EXPECT_TRUE(results[0]->layout_applied);
    EXPECT_EQ(results[0]->layout_file, layout);
}

// The caption of the window-bar button of the window that showed w's last
// result.
std::string result_button_caption(main_window& mdi, QWidget* w) {
    const std::vector<data_display_window*> results = result_windows_of(w);
    if (results.empty()) return "(no result window)";
    sm_tool* button = mdi.button_of(results.back());
    return button ? button->caption() : "(no button)";
}

// A RENAMEBUTT run in a SQL window names the window-bar button of the
// window that showed that SQL window's last result, though another window's
// result came after it. The name had gone to whichever window received
// rows last.
TEST_F(script_window_services, a_renamebutt_directive_names_its_own_windows_result) {
    sign_on_sqlite(1);
    register_data_windows();
    mdi_ = std::make_unique<main_window>();
    register_form(mdi_.get(), "dbamdi");
    run("create table t (id integer)");
    sql_window* a = open_in_main_window(1);
    sql_window* b = open_in_main_window(1);
    ASSERT_TRUE(a && b);
    for (sql_window* w : {a, b}) {
        w->show_data_grid = false;
        w->setvars("select id from t", 1, "", "", "", "", "", false, true);
        w->run_command();
    }
    const std::string before = result_button_caption(*mdi_, b);
    a->setvars("--vyx renamebutt,name=Mine", 1, "", "", "", "", "", false, true);
    a->run_command();
    EXPECT_EQ(result_button_caption(*mdi_, a), "Mine") << status(a);
    EXPECT_EQ(result_button_caption(*mdi_, b), before);
}

// A script's RENAMEBUTT after STARTUP names the result window of the
// script's statement before it.
TEST_F(script_window_services, a_scripts_renamebutt_names_its_last_statements_result) {
    ASSERT_TRUE(setup_demo_database(false));
    register_data_windows();
    script_hooks().start_interactive = [] {};
    run_script(
        "--vyx connect,dbs=VYXDemo\n--vyx startup,mode=online\n"
        "select customer_id from customers where customer_id = 1;\n"
        "--vyx renamebutt,name=Script\n");
    const std::vector<sql_window*> windows = sql_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(result_button_caption(*mdi_, windows[0]), "Script");
}

// A Data Display window keeps the font the user gave its grid when it is
// activated after a SQL window showed rows in a grid of its own. That
// result had left the grid font pending for whichever Data Display window
// was activated next, which put the option font back over the user's.
TEST_F(script_window_services, a_sql_windows_own_grid_result_leaves_a_data_windows_font) {
    sign_on_sqlite(1);
    register_data_windows();
    mdi_ = std::make_unique<main_window>();
    register_form(mdi_.get(), "dbamdi");
    data_font_is_default = false;
    data_font_name = "DejaVu Sans";
    data_font_size = 10;
    run("create table t (id integer)");
    run("insert into t values (1)");
    sql_window* shows = open_in_main_window(1);
    sql_window* own = open_in_main_window(1);
    ASSERT_TRUE(shows && own);
    shows->setvars("select id from t", 1, "", "", "", "", "", false, true);
    shows->show_data_grid = false;
    shows->run_command();
    const std::vector<data_display_window*> results = result_windows_of(shows);
    ASSERT_EQ(results.size(), 1u) << status(shows);
    data_display_window* data = results[0];
    data->Form_Activate();
    ASSERT_EQ(data->grid().edit_style(platform::style_name::normal).font.name, "DejaVu Sans");
    // The user's own font for this grid.
    grid_set_font(data->grid(), "DejaVu Serif", 14, false, true);
    own->setvars("select id from t", 1, "", "", "", "", "", false, true, true);
    own->run_command();
    ASSERT_EQ(grid(own), (std::vector<std::vector<std::string>>{{"1"}})) << status(own);
    data->Form_Activate();
    EXPECT_EQ(data->grid().edit_style(platform::style_name::normal).font.name, "DejaVu Serif");
    EXPECT_EQ(data->grid().edit_style(platform::style_name::normal).font.size, 14);
}

TEST_F(script_window_services, an_unknown_startup_mode_fails_and_opens_no_window) {
    const std::vector<std::string> lines = run_script("--vyx startup,mode=sideways\n");
    EXPECT_TRUE(batch_mode);
    EXPECT_TRUE(sql_windows().empty());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 4],
              "Finished: ***ERROR: Startup mode SIDEWAYS invalid. Specify one of: "
              "BATCH,ONLINE,LINK,CONVERSE");
}

}  // namespace
}  // namespace vyx::test
