// The main window's services that scripts call inside the interactive
// program: the connection lists of the SQL windows follow CONNECT and
// DISCONNECT, and a script past its STARTUP directive runs its statements
// in a SQL window.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <QComboBox>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "connect/conn_trace.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/state.h"
#include "script/batch_run.h"
#include "script/script_hooks.h"
#include "script/services.h"
#include "shell/main_window.h"
#include "sqlwin_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {
namespace {

class script_window_services : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        install_script_services();
        // Data sources registered here (the demo) go to a private odbc.ini;
        // unixODBC drops what it cached of the old one on any installer write.
        const char* ini = std::getenv("ODBCINI");
        old_odbcini_ = ini ? ini : "";
        write_file_bytes(dir_.file("odbc.ini"), "");
        ::setenv("ODBCINI", dir_.file("odbc.ini").c_str(), 1);
        SQLWritePrivateProfileString("scratch", "key", "value", dir_.file("scratch.ini").c_str());
    }
    void TearDown() override {
        // The SQL windows a script opened.
        for (sql_window* w : sql_windows())
            if (w->property("from_script").toBool()) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                form_unloaded(w);
                delete w;
            }
        script_hooks() = vyx::script_services{};
        mdi_.reset();
        if (old_odbcini_.empty())
            ::unsetenv("ODBCINI");
        else
            ::setenv("ODBCINI", old_odbcini_.c_str(), 1);
        batch_mode = false;
        batch_script_file.clear();
        batch_log_file.clear();
        sqlwin_test::TearDown();
    }
    // The connection names a SQL window lists once it is activated.
    static std::vector<std::string> listed(sql_window* w) {
        w->Form_Activate();
        std::vector<std::string> names;
        QComboBox* box = w->sm->tool("dbslist")->combo();
        for (int i = 0; i < box->count(); ++i) names.push_back(box->itemText(i).toStdString());
        return names;
    }
    static std::vector<sql_window*> sql_windows() {
        std::vector<sql_window*> found;
        for (QWidget* f : loaded_forms())
            if (auto* w = dynamic_cast<sql_window*>(f)) found.push_back(w);
        return found;
    }
    // Runs a script as "vyx script log" would; the log's lines.
    std::vector<std::string> run_script(const std::string& text) {
        mdi_ = std::make_unique<main_window>();
        register_form(mdi_.get(), "dbamdi");
        batch_script_file = dir_.file("script.sql");
        write_file_bytes(batch_script_file, text);
        batch_log_file = dir_.file("script.log");
        batch_mode = true;
        run_batch();
        for (sql_window* w : sql_windows()) w->setProperty("from_script", true);
        // Each line without its "yyyy-mm-dd hh:mm:ss " in front.
        const std::string log = read_file_bytes(dir_.file("script.log"));
        std::vector<std::string> lines;
        for (std::size_t start = 0, end = 0; start < log.size(); start = end + 2) {
            end = std::min(log.find("\r\n", start), log.size());
            lines.push_back(log.substr(start + std::min<std::size_t>(20, end - start),
                                       end - start - std::min<std::size_t>(20, end - start)));
        }
        return lines;
    }
    std::unique_ptr<main_window> mdi_;
    std::string old_odbcini_;
};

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
