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
        exec_hooks().export_options_window = open_result_export_options;
        export_defaults();
        export_opts.file = dir_.file("out.txt");
        export_opts.delim = ",";
        export_opts.header = true;
    }
    void TearDown() override {
        exec_hooks().export_options_window = nullptr;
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
