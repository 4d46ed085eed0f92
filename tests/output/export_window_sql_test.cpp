// Export > "Export to File" of a SQL window on SQLite (and PostgreSQL) shows Export Options;
// Run writes the file, Cancel writes nothing and says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "core/files.h"
#include "exec/exec_hooks.h"
#include "output/dbaoutput.h"
#include "output/export_options.h"
#include "output/output_ui.h"
#include "shell/engine_links.h"
#include "shell/window_utils.h"
#include "sqlwin_fixture.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class export_window_sql : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        install_engine_links();
        register_output_windows();
        export_defaults();
        export_opts.export_pending = false;
        export_opts.file = dir_.file("out.txt");
        export_opts.delim = ",";
        export_opts.header = true;
    }
    void TearDown() override {
        exec_hooks().export_options_window = nullptr;
        exec_hooks().export_result = nullptr;
        exec_hooks().export_prepared = nullptr;
        set_copy_options_dialog(nullptr);
        export_defaults();
        sqlwin_test::TearDown();
    }
    static void answer(bool run) {
        QTimer::singleShot(0, [run] {
            auto* w = dynamic_cast<dbaoutput*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "Export Options did not open";
            (run ? w->comrun : w->comcancel)->click();
        });
    }
};

TEST_F(export_window_sql, export_to_file_runs_through_the_window) {
#ifdef VYX_OUTPUT_PG
    VYX_REQUIRE_PG(pg);
    sign_on(pg, "pg");
    run("drop table if exists t");
#else
    sign_on_sqlite();
#endif
    run("create table t (id integer)");
    run("insert into t values (1), (2), (3)");
    dbasql* w = open("select id from t order by id");
    answer(false);
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(status(w).rfind("Cancel was selected from the Export Data window", 0), 0u)
        << status(w);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("t.csv")));

    answer(true);
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(read_file_bytes(dir_.file("t.csv")).rfind("id\r\n1\r\n2\r\n3", 0), 0u) << status(w);
}

}  // namespace
}  // namespace vyx::test
