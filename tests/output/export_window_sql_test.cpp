// Export > "Export to File" of a SQL window on SQLite (and PostgreSQL) shows Export Options;
// Run writes the file, Cancel writes nothing and says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "app/engine_links.h"
#include "core/files.h"
#include "exec/exec_hooks.h"
#include "output/export_options.h"
#include "output/export_options_dialog.h"
#include "output/output_ui.h"
#include "script/services.h"
#include "sqlwin_fixture.h"
#include "support/test_env.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

// Signs on to the database this program tests, with no table t.
#ifdef VYX_OUTPUT_PG
#define SIGN_ON_WITHOUT_T() \
    VYX_REQUIRE_PG(pg);     \
    sign_on(pg, "pg");      \
    run("drop table if exists t")
#else
#define SIGN_ON_WITHOUT_T() sign_on_sqlite()
#endif

class export_window_sql : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        install_engine_links();
        register_output_windows();
        // A window's directives run as the program runs them.
        install_script_services();
        exec_hooks().export_options_window = open_result_export_options;
        export_defaults();
        export_opts.file = dir_.file("out.txt");
        export_opts.delim = ",";
        export_opts.header = true;
    }
    void TearDown() override {
        exec_hooks().export_options_window = nullptr;
        exec_hooks().vyxcomm = nullptr;
        exec_hooks().process_batch_file = nullptr;
        set_copy_options_dialog(nullptr);
        export_defaults();
        sqlwin_test::TearDown();
    }
    static void answer(bool run) {
        QTimer::singleShot(0, [run] {
            auto* w = dynamic_cast<export_options_dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "Export Options did not open";
            (run ? w->comrun : w->comcancel)->click();
        });
    }
};

TEST_F(export_window_sql, export_to_file_runs_through_the_window) {
    SIGN_ON_WITHOUT_T();
    run("create table t (id integer)");
    run("insert into t values (1), (2), (3)");
    sql_window* w = open("select id from t order by id");
    answer(false);
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(status(w).rfind("Cancel was selected from the Export Data window", 0), 0u)
        << status(w);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("t.csv")));

    answer(true);
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(read_file_bytes(dir_.file("t.csv")).rfind("id\r\n1\r\n2\r\n3", 0), 0u) << status(w);
}

// Each SQL window's exports are a sequence of their own: an export to the
// file the window's export before it wrote appends to it, and its end
// message counts the window's own rows. A window's export to a file that
// another window's export wrote starts afresh: it replaced that file, while
// the exports of every window counted as one, so a second window's export
// was added to the first window's file and its message counted both
// windows' rows. Each Run of a window starts its sequence again: a second
// Run added its rows to the file of the first.
TEST_F(export_window_sql, each_window_exports_in_a_sequence_of_its_own) {
    SIGN_ON_WITHOUT_T();
    run("create table t (id integer)");
    run("insert into t values (1), (2), (3)");
    // The name Export Options proposes for the table's rows.
    const std::string file = dir_.file("t.csv");
    const std::string directive =
        "--vyx export,file=" + file + ",type=csv,header=no,filemode=replace,prompt=yes\n";
    const std::string first_two = "select id from t where id <= 2 order by id;\n";
    const std::string third = "select id from t where id = 3;\n";
    // A step runs text in window 0 or 1; through_window: Export > "Export
    // to File" with Run in Export Options, else the text's directive.
    struct step {
        int window;
        std::string text;
        bool through_window = false;
    };
    struct export_case {
        const char* name;
        std::vector<step> steps;
        std::string file_text;  // the file after the last step
        std::string summary;    // the last step's end message
    };
    const std::vector<export_case> cases = {
        {"two statements of one run make one file",
         {{0, directive + first_two + third}},
         "1\r\n2\r\n3\r\n",
         "3 rows"},
        {"a second window's export replaces the first window's file",
         {{0, directive + first_two}, {1, directive + third}},
         "3\r\n",
         "1 row"},
        {"after Export Options in one window, another window's export replaces the file",
         {{0, "select id from t where id <= 2 order by id", true}, {1, directive + third}},
         "3\r\n",
         "1 row"},
        {"a second run of one window replaces the file its first run wrote",
         {{0, directive + third}, {0, directive + third}},
         "3\r\n",
         "1 row"},
    };
    for (const export_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        sql_window* windows[] = {open(""), open("")};
        for (const step& s : c.steps) {
            sql_window* w = windows[s.window];
            host_.transcript.clear();
            w->setvars(s.text, 1, "", "", "", "", "", false, true);
            if (s.through_window) {
                export_opts.file = file;
                export_opts.header = false;
                answer(true);
                w->menu_item("menfile")->trigger();
            } else {
                w->run_command();
            }
        }
        EXPECT_EQ(read_file_bytes(file), c.file_text);
        const std::string asked = std::string(c.summary) + " of data written to " + file +
                                  ".\r\nDo you wish to view a sample of the file?";
        EXPECT_EQ(host_.messages(), std::vector<std::string>{asked});
        for (sql_window* w : windows) w->close();
    }
}

// File > "Generate Fast Export script" shows the script for the window's
// table with the chosen delimiters and writes nothing.
TEST_F(export_window_sql, fast_export_script_is_shown_for_the_table) {
    SIGN_ON_WITHOUT_T();
    run("create table t (id integer not null, name varchar(10) not null)");
    std::vector<viewer_request> shown;
    set_msgbox_viewer([&](const viewer_request& r) { shown.push_back(r); });
    export_options_dialog w(nullptr, 1, "select * from t", "t", "", {});
    w.optdel[1]->click();
    w.txtstring->setText("\"");
    w.txtfile->setText(QString::fromStdString(dir_.file("fast.txt")));
    QAction* fast = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == "Generate Fast Export script") fast = a;
    ASSERT_NE(fast, nullptr);
    fast->trigger();
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Fast Export script");
    EXPECT_NE(shown[0].text.find("select id || '\t\"' || name || '\"' from t"), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find("fastmode=yes"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("fast.txt")));

    // A window without a table (a query's result) does not offer it.
    export_options_dialog q(nullptr, 1, "select 1", "", "", {});
    for (QAction* a : q.findChildren<QAction*>()) {
        if (a->text() == "Generate Fast Export script") {
            EXPECT_FALSE(a->isEnabled());
        }
    }
}

}  // namespace
}  // namespace vyx::test
